// `tapwick --history`, `tapwick --history=csv` and `tapwick --import FILE`:
// the run history on standard output, and runs read back from that CSV,
// without a display.
#pragma once

namespace tw {

enum class HistoryFormat { Table, Csv };

// Prints the history and returns the exit status: 0, or 1 with a one-line
// reason on standard error when the database cannot be read.
int printHistory(int argc, char** argv, HistoryFormat format);

// Adds the runs of `file`, a CSV as --history=csv writes it, that the
// history does not hold yet, and says how many were added and skipped.
// Returns 0, or 1 with a one-line reason on standard error, having added
// nothing, when a line is malformed or the history cannot take them.
int importHistory(int argc, char** argv, const char* file);

} // namespace tw
