// The history figures of tapwick-bench: run end to committed row, database
// size, and the history window over ten thousand runs.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

namespace tw::bench {

// `runs` runs of a player who improves, the last started at `lastStart`.
void makeHistory(const QString& path, int runs, int64_t lastStart);
// Years of play: `perDay` runs an evening for `days` days up to
// `lastStart`, written in one transaction through the store.
void makeYears(const QString& path, int days, int perDay, int64_t lastStart);
// Runs a QApplication on `display` and prints the figures.
void benchHistory(int argc, char** argv, const std::string& display);
// In a process of its own, started by benchHistory: opens the history
// window over `path` and prints the time it took and the memory before and
// after, for the parent to read.
int openWindowOnce(int argc, char** argv, const QString& path);

} // namespace tw::bench
