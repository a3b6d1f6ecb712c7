// What a screen reader finds: the device window as an accessible object
// named after the mode, whose description is the LCD's reading in words;
// and the popup menu's items, each described in the player's language.
// Nothing here runs until an assistive technology asks.
#pragma once

#include <QString>

class QAction;

namespace tw {

// Installs, once, the factory that makes the accessible objects below.
void installAccessibleFactory();

// Gives a menu item a description for screen readers (its caption stays
// its name).
void setAccessibleDescription(QAction& action, const QString& description);

} // namespace tw
