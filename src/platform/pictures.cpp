/*
 * Loads the device's SVG artwork from files under the root path and keeps it as pixmaps at the
 * given pixel ratio. load renders every glyph set up front and stops with a message at the first
 * missing, invalid or unrenderable file. Skin faces keep only their SVG renderers and are drawn
 * when pixmap first asks for them. pixmap returns m_none for indices out of range.
 */
#include "platform/pictures.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

// The artwork lives in a static library; nothing else references its
// resource object, so register it by hand before the first lookup.
static void registerAssets()
{
    Q_INIT_RESOURCE(assets);
}

namespace tw {

namespace {
constexpr GlyphSet kSets[] = {GlyphSet::a, GlyphSet::b, GlyphSet::c, GlyphSet::skin};

QPixmap render(QSvgRenderer& renderer, Size size, qreal dpr)
{
    // The size is rounded up to whole device pixels: a width of 10.5 gives 21 at ratio 2 and 16 at
    // ratio 1.5.
    QImage image(static_cast<int>(std::ceil(size.w * dpr)), static_cast<int>(std::ceil(size.h * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    {
        // The painter is scoped so it finishes before the image becomes a pixmap.
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, image.width(), image.height()));
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // The ratio makes the pixmap draw at its logical size.
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}
} // namespace

Pictures::Pictures(QString root) : m_root(std::move(root)) {}

Pictures::~Pictures() = default;

QString Pictures::path(Picture p) const
{
    switch (p.set) {
    case GlyphSet::a: return QStringLiteral("%1/glyphs/a-%2.svg").arg(m_root).arg(p.index);
    case GlyphSet::b: return QStringLiteral("%1/glyphs/b-%2.svg").arg(m_root).arg(p.index);
    case GlyphSet::c: return QStringLiteral("%1/glyphs/c-%2.svg").arg(m_root).arg(p.index);
    case GlyphSet::skin: return QStringLiteral("%1/faces/face-%2.svg").arg(m_root).arg(p.index);
    case GlyphSet::None: break;
    }
    return {};
}

std::optional<QString> Pictures::load(qreal dpr)
{
    // The static initialiser registers the resources once, on the first load.
    static const bool registered = (registerAssets(), true);
    (void)registered;

    // Slots are indexed by the GlyphSet value. New pictures are built locally and moved in only
    // after every file succeeds, so a failed load keeps the previous pictures.
    std::array<std::vector<QPixmap>, 5> sets;
    std::vector<std::unique_ptr<QSvgRenderer>> faceArt;
    for (GlyphSet set : kSets) {
        auto& pixmaps = sets[static_cast<int>(set)];
        for (int i = 0; i < setCount(set); ++i) {
            const Picture p{set, static_cast<int8_t>(i)};
            const QString file = path(p);
            if (!QFile::exists(file))
                return tr("missing asset %1").arg(file);
            auto renderer = std::make_unique<QSvgRenderer>(file);
            if (!renderer->isValid())
                return tr("asset %1 is not a valid SVG picture").arg(file);
            if (set == GlyphSet::skin) {
                faceArt.push_back(std::move(renderer));
                continue;
            }
            QPixmap pixmap = render(*renderer, pictureSize(p), dpr);
            if (pixmap.isNull())
                return tr("asset %1 cannot be rendered").arg(file);
            pixmaps.push_back(std::move(pixmap));
        }
    }
    m_sets = std::move(sets);
    m_faceArt = std::move(faceArt);
    // Faces start as null pixmaps, to be rendered on demand at the ratio stored next.
    m_faces.assign(m_faceArt.size(), QPixmap());
    m_dpr = dpr;
    return std::nullopt;
}

const QPixmap& Pictures::pixmap(Picture p) const
{
    if (p.set == GlyphSet::skin) {
        if (p.index < 0 || static_cast<size_t>(p.index) >= m_faces.size())
            return m_none;
        QPixmap& face = m_faces[p.index];
        // A null face has not been rendered yet; it is drawn once and then cached.
        if (face.isNull())
            face = render(*m_faceArt[p.index], pictureSize(p), m_dpr);
        return face;
    }
    const auto& set = m_sets[static_cast<int>(p.set)];
    if (p.index < 0 || static_cast<size_t>(p.index) >= set.size())
        return m_none;
    return set[p.index];
}

} // namespace tw
