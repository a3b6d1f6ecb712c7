// The history figures of tapwick-bench: run end to committed row, database
// size, and the history window over ten thousand runs.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

namespace tw::bench {

// `runs` runs of a player who improves, the last started at `lastStart`.
void makeHistory(const QString& path, int runs, int64_t lastStart);
// Runs a QApplication on `display` and prints the figures.
void benchHistory(int argc, char** argv, const std::string& display);

} // namespace tw::bench
