#include "platform/history/history_cli.h"

#include <QCoreApplication>

#include <cstdio>

#include "platform/history/history_store.h"

namespace tw {

int printHistory(int argc, char** argv, HistoryFormat format)
{
    // Qt SQL loads its SQLite driver as a plugin, which needs an application.
    QCoreApplication app(argc, argv);
    HistoryStore store;
    const auto runs = store.runs();
    if (!runs) {
        std::fprintf(stderr, "tapwick: %s\n", qPrintable(store.message()));
        return 1;
    }
    if (format == HistoryFormat::Csv) {
        // Without runs the CSV is its header: still a file a program can read.
        std::fputs(runsCsv(*runs).c_str(), stdout);
        return 0;
    }
    const auto races = store.races();
    if (!races) {
        std::fprintf(stderr, "tapwick: %s\n", qPrintable(store.message()));
        return 1;
    }
    if (runs->empty() && races->empty()) {
        std::puts("No runs recorded yet.");
        return 0;
    }
    if (runs->empty())
        std::puts("No runs recorded yet.\n");
    std::fputs(historyTable(*runs, *races).c_str(), stdout);
    return 0;
}

} // namespace tw
