// A history module as another version of the program would have built it:
// the program must refuse it rather than call into it.
#include <QWidget>

#include "platform/history/history_module.h"

namespace {

QWidget* createWindow(tw::QtRunHistory&)
{
    return new QWidget;
}

const tw::HistoryModuleEntry kEntry{"0.9.0", &createWindow};

} // namespace

extern "C" Q_DECL_EXPORT const tw::HistoryModuleEntry* tapwick_history_module()
{
    return &kEntry;
}
