// Every picture the LCD can show, rendered once from the SVG artwork at the
// screen's pixel ratio. Slots refer to pictures by set and index; they all
// share these pixmaps. Faces are large and costly to render, so each is
// rendered the first time it is shown; the glyphs are rendered up front.
#pragma once

#include <QCoreApplication>
#include <QPixmap>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "parts/lcd.h"

class QSvgRenderer;

namespace tw {

class Pictures {
    Q_DECLARE_TR_FUNCTIONS(Pictures)

public:
    // Artwork from the program's resources, or from another folder of the
    // same layout (glyphs/, faces/).
    explicit Pictures(QString root = QStringLiteral(":/assets"));
    ~Pictures();

    // Where a picture's artwork lives.
    QString path(Picture p) const;

    // Checks every picture and renders the glyphs for a device pixel ratio.
    // On failure returns the reason, naming the asset, and keeps the
    // previous pictures.
    std::optional<QString> load(qreal dpr);

    qreal dpr() const { return m_dpr; }
    // The pixmap of a picture; a null pixmap for GlyphSet::None.
    const QPixmap& pixmap(Picture p) const;

private:
    QString m_root;
    std::array<std::vector<QPixmap>, 5> m_sets;
    std::vector<std::unique_ptr<QSvgRenderer>> m_faceArt;
    mutable std::vector<QPixmap> m_faces;
    QPixmap m_none;
    qreal m_dpr = 0;
};

} // namespace tw
