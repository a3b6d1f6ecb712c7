#include "platform/plain_text.h"

namespace tw {

QString plainToolTip(const QString& text)
{
    // A tooltip has no format of its own: it guesses. Given as rich text
    // holding the text escaped, with its spaces and lines kept, it shows
    // exactly that text.
    if (text.isEmpty())
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString plainTitle(const QString& text)
{
    QString out = text;
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace tw
