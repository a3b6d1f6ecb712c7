// tapwick --controllers: the game controllers there are, whether each can be
// read, and their bindings, on standard output.
#pragma once

namespace tw {

// Returns the program's exit status.
int printControllers();

} // namespace tw
