// `tapwick --history` and `tapwick --history=csv`: the run history on
// standard output, without a display.
#pragma once

namespace tw {

enum class HistoryFormat { Table, Csv };

// Prints the history and returns the exit status: 0, or 1 with a one-line
// reason on standard error when the database cannot be read.
int printHistory(int argc, char** argv, HistoryFormat format);

} // namespace tw
