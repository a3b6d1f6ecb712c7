// Text from outside (a device's name, a path, a line of a file, an error of
// the system or of SQLite) shown in a widget as the text it is. Qt takes a
// text that looks like HTML for rich text, which would draw its markup and
// load the pictures it names, and an ampersand in a title for a shortcut. A
// label holding such text is set to Qt::PlainText; these cover the rest.
#pragma once

#include <QString>

namespace tw {

// A tooltip that shows `text` as it is.
QString plainToolTip(const QString& text);
// A title that takes shortcuts (a group box's, a button's) showing `text`
// as it is.
QString plainTitle(const QString& text);

} // namespace tw
