// The artwork: every picture the LCD can show is packaged, renders, and has
// the size the LCD places it with, at ordinary and doubled pixel ratios.
#include "platform/pictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "test_app.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<tw::Picture> allPictures()
{
    std::vector<tw::Picture> out;
    for (tw::GlyphSet set : {tw::GlyphSet::a, tw::GlyphSet::b, tw::GlyphSet::c, tw::GlyphSet::skin})
        for (int i = 0; i < tw::setCount(set); ++i)
            out.push_back({set, static_cast<int8_t>(i)});
    return out;
}

bool hasInk(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

TEST(Pictures, EveryPictureRendersAtItsSizeForEachPixelRatio)
{
    startApp();
    tw::Pictures pictures;
    for (const qreal dpr : {1.0, 2.0}) {
        const auto error = pictures.load(dpr);
        ASSERT_FALSE(error) << error->toStdString();
        EXPECT_EQ(pictures.dpr(), dpr);
        for (const tw::Picture p : allPictures()) {
            const QString file = pictures.path(p);
            SCOPED_TRACE(file.toStdString() + " at " + std::to_string(dpr));
            const tw::Size size = tw::pictureSize(p);
            // The drawing's own size must match the place the LCD gives it.
            EXPECT_EQ(QSvgRenderer(file).defaultSize(), QSize(size.w, size.h));
            const QPixmap& pixmap = pictures.pixmap(p);
            ASSERT_FALSE(pixmap.isNull());
            EXPECT_EQ(pixmap.size(), QSize(size.w * dpr, size.h * dpr));
            EXPECT_EQ(pixmap.devicePixelRatio(), dpr);
            EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(size.w, size.h));
        }
    }
    // Blank glyphs exist (an empty place), but digits and faces must show.
    for (int i = 0; i <= 9; ++i) {
        EXPECT_TRUE(hasInk(pictures.pixmap({tw::GlyphSet::a, static_cast<int8_t>(i)}))) << "a-" << i;
        EXPECT_TRUE(hasInk(pictures.pixmap({tw::GlyphSet::b, static_cast<int8_t>(i)}))) << "b-" << i;
    }
    for (int i = 0; i < 5; ++i) {
        const QImage face = pictures.pixmap({tw::GlyphSet::skin, static_cast<int8_t>(i)}).toImage();
        EXPECT_EQ(qAlpha(face.pixel(face.width() / 2, face.height() / 2)), 255) << "face-" << i;
    }
    EXPECT_TRUE(pictures.pixmap({tw::GlyphSet::None, 0}).isNull());
}

TEST(Pictures, FacesLieTrueToTheOutlineAndTheLcd)
{
    startApp();
    tw::Pictures pictures;
    ASSERT_FALSE(pictures.load(2.0));
    for (int skin = 0; skin < 5; ++skin) {
        SCOPED_TRACE("face-" + std::to_string(skin));
        const QImage face = pictures.pixmap({tw::GlyphSet::skin, static_cast<int8_t>(skin)})
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        // The black disc under the hole reaches past the cut evenly all round:
        // the hole is a circle of radius 22 around (74, 79), 44 and (148, 158)
        // in device pixels. A disc off centre leaves the ring showing on one
        // side and a black sliver on the other.
        for (int step = 0; step < 32; ++step) {
            const double angle = step * M_PI / 16;
            const QPoint p(static_cast<int>(std::floor(148 + 44.5 * std::cos(angle))),
                           static_cast<int>(std::floor(158 + 44.5 * std::sin(angle))));
            const QRgb c = face.pixel(p);
            EXPECT_LT(std::max({qRed(c), qGreen(c), qBlue(c)}), 30)
                << "just outside the hole at " << step * 180 / 16 << " degrees (" << p.x() << "," << p.y() << ")";
        }
    }
    // On the faces with the small LCD window the glass shows as much to the
    // right of the last small figure (x 348 + 15) as left of the first large
    // one (x 235), measured across the middle of the glass.
    ASSERT_FALSE(pictures.load(1.0));
    for (int skin = 0; skin <= 2; ++skin) {
        SCOPED_TRACE("face-" + std::to_string(skin));
        const QImage face = pictures.pixmap({tw::GlyphSet::skin, static_cast<int8_t>(skin)})
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        auto glass = [&face](int x) {
            return qGray(face.pixel(x, 77)) > 150 && qGreen(face.pixel(x, 77)) > qRed(face.pixel(x, 77));
        };
        int left = 300;
        while (left > 200 && glass(left - 1))
            --left;
        int right = 300;
        while (right < 400 && glass(right))
            ++right;
        EXPECT_GE(235 - left, 5);
        EXPECT_NEAR(right - 363, 235 - left, 1) << "glass from " << left << " to " << right;
    }
}

TEST(Pictures, MissingOrBrokenArtworkIsReportedByName)
{
    startApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("glyphs")) && root.mkpath(QStringLiteral("faces")));
    tw::Pictures resources;
    tw::Pictures copy(dir.path());
    for (const tw::Picture p : allPictures())
        ASSERT_TRUE(QFile::copy(resources.path(p), copy.path(p)));
    ASSERT_FALSE(copy.load(1.0));

    const QString broken = copy.path({tw::GlyphSet::c, 4});
    QFile::remove(broken);
    auto error = copy.load(1.0);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(QStringLiteral("missing"))) << error->toStdString();
    EXPECT_TRUE(error->contains(broken)) << error->toStdString();
    // The pictures loaded before stay usable.
    EXPECT_FALSE(copy.pixmap({tw::GlyphSet::c, 4}).isNull());

    QFile garbage(broken);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("<svg oops");
    garbage.close();
    error = copy.load(1.0);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(broken)) << error->toStdString();
}

} // namespace
