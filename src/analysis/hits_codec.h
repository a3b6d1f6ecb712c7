// How a run's hits are kept in the history: one 16-bit little-endian word
// per hit, the interval to the previous hit in the low 14 bits (a run lasts
// ten seconds, so an interval needs at most 14), bit 14 set for a click,
// bit 15 set for the B button. A controller's hit has no bit of its own and
// is kept as a key's; the run's source names the controllers that played it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/run_history.h"

namespace tw {

// At most the first kMaxRunHits hits, as bytes.
std::string encodeHits(const std::vector<Hit>& hits);
// The hits of `blob`, whoever wrote it, at most kMaxRunHits of them;
// nullopt when it is damaged (an odd number of bytes).
std::optional<std::vector<Hit>> decodeHits(std::string_view blob);

} // namespace tw
