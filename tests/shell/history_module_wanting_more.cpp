// A history module of this version that needs something the program does
// not offer, as one built from a later change would: it must fail to load,
// not halfway through opening its window.
#include <QWidget>

#include "platform/history/history_module.h"
#include "platform/version.h"

namespace tw {
// Defined nowhere.
QWidget* historyWindowOfALaterBuild(QtRunHistory& recorder);
} // namespace tw

namespace {

QWidget* createWindow(tw::QtRunHistory& recorder)
{
    return tw::historyWindowOfALaterBuild(recorder);
}

const tw::HistoryModuleEntry kEntry{tw::kVersion, &createWindow};

} // namespace

extern "C" Q_DECL_EXPORT const tw::HistoryModuleEntry* tapwick_history_module()
{
    return &kEntry;
}
