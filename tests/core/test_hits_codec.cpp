// A run's hits as the history keeps them: what comes back is what went in,
// within the bound of hits a run keeps.
#include "analysis/hits_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using B = tw::HitButton;
using S = tw::HitSource;

TEST(HitsCodec, HitsSurviveTheirPacking)
{
    struct Row {
        const char* what;
        std::vector<tw::Hit> hits;
    };
    const Row rows[] = {
        {"none", {}},
        {"one", {{0, B::A, S::Key}}},
        {"every kind", {{0, B::B, S::Click}, {0, B::A, S::Click}, {7, B::B, S::Key}, {10'000, B::A, S::Key}}},
        {"the longest interval a word holds", {{0, B::A, S::Key}, {0x3FFF, B::B, S::Key}}},
    };
    for (const Row& row : rows) {
        const std::string blob = tw::encodeHits(row.hits);
        EXPECT_EQ(blob.size(), 2 * row.hits.size()) << row.what;
        EXPECT_EQ(tw::decodeHits(blob), row.hits) << row.what;
    }
    // A controller's hit has no bit of its own: it comes back as a key's.
    EXPECT_EQ(tw::decodeHits(tw::encodeHits({{0, B::A, S::Pad}, {5, B::B, S::Pad}})),
              (std::vector<tw::Hit>{{0, B::A, S::Key}, {5, B::B, S::Key}}));
}

TEST(HitsCodec, DamageAndExcessAreBounded)
{
    EXPECT_FALSE(tw::decodeHits(std::string(3, '\0'))) << "an odd byte out is damage";
    // Neither more is written nor more read than a run keeps, whoever made
    // the blob.
    const std::vector<tw::Hit> many(tw::kMaxRunHits + 500);
    EXPECT_EQ(tw::encodeHits(many).size(), 2u * tw::kMaxRunHits);
    std::string blob;
    for (int i = 0; i < tw::kMaxRunHits + 500; ++i)
        blob += std::string("\x01\x00", 2); // an interval of 1 ms each
    const auto read = tw::decodeHits(blob);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), static_cast<size_t>(tw::kMaxRunHits));
    EXPECT_EQ(read->back().ms, tw::kMaxRunHits);
}

} // namespace
