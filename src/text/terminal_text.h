// Text from outside (a device's name, a path, a stored field) made safe to
// print on a terminal: a terminal takes escape sequences in its output as
// commands, so a name could retitle it, move its cursor or hide what follows.
#pragma once

#include <string>
#include <string_view>

namespace tw {

// `text` with every byte a terminal could act on written out: C0 controls and
// DEL as \xNN (tab, line feed and the rest alike), C1 controls and the marks
// that reorder a line's direction as \u{NNNN}, bytes that are not UTF-8 as
// \xNN, and the backslash itself as \\, so what is printed reads back
// unambiguously. Printable UTF-8 passes unchanged.
std::string terminalSafe(std::string_view text);

} // namespace tw
