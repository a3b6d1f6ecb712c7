// Every picture the LCD can show, rendered once from the SVG artwork at the
// screen's pixel ratio. Slots refer to pictures by set and index; they all
// share these pixmaps.
#pragma once

#include <QPixmap>
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "display/lcd.h"

namespace tw {

class Pictures {
public:
    // The resource path of a picture's artwork.
    static QString path(Picture p);

    // Renders every picture for a device pixel ratio. On failure returns the
    // reason, naming the asset, and keeps the previous pictures.
    std::optional<QString> load(qreal dpr);

    bool loaded() const { return m_dpr > 0; }
    qreal dpr() const { return m_dpr; }
    // The pixmap of a picture; a null pixmap for GlyphSet::None.
    const QPixmap& pixmap(Picture p) const;

private:
    std::array<std::vector<QPixmap>, 5> m_sets;
    QPixmap m_none;
    qreal m_dpr = 0;
};

}  // namespace tw
