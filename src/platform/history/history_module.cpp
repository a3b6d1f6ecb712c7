#include "platform/history/history_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "platform/version.h"

#ifndef TAPWICK_HISTORY_MODULE_DIR
#error "TAPWICK_HISTORY_MODULE_DIR: the installed module's folder, relative to the installed program's"
#endif

namespace tw {

HistoryModule::HistoryModule(QString file) : m_file(std::move(file)) {}

QStringList HistoryModule::places()
{
    // The program's real folder: a link to the program elsewhere (in ~/bin,
    // say) still leads to the module installed with it.
    const QDir program(QCoreApplication::applicationDirPath());
    const QString file = QString::fromLatin1(kHistoryModuleFile);
    return {QDir::cleanPath(program.filePath(QStringLiteral(TAPWICK_HISTORY_MODULE_DIR "/") + file)),
            program.filePath(file)};
}

QWidget* HistoryModule::createWindow(QtRunHistory& recorder)
{
    if (!load())
        return nullptr;
    m_error.clear();
    return m_entry->createWindow(recorder);
}

bool HistoryModule::load()
{
    if (m_entry)
        return true;
    QString file = m_file;
    if (file.isEmpty()) {
        const QStringList candidates = places();
        for (const QString& place : candidates) {
            if (QFileInfo::exists(place)) {
                file = place;
                break;
            }
        }
        if (file.isEmpty()) {
            m_error = tr("Its module, %1, is in neither %2 nor %3.")
                          .arg(QString::fromLatin1(kHistoryModuleFile),
                               QDir::toNativeSeparators(QFileInfo(candidates[0]).path()),
                               QDir::toNativeSeparators(QFileInfo(candidates[1]).path()));
            return false;
        }
    } else if (!QFileInfo::exists(file)) {
        m_error = tr("Its module, %1, is missing.").arg(QDir::toNativeSeparators(file));
        return false;
    }

    QLibrary library(file);
    // Every symbol at once: one the program does not offer must fail here,
    // not halfway through drawing a chart.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load()) {
        m_error = tr("Its module could not be loaded: %1.").arg(library.errorString());
        return false;
    }
    // The library stays loaded when `library` goes: a window it made may
    // still be open.
    using Entry = const HistoryModuleEntry* (*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve(kHistoryModuleEntry));
    const HistoryModuleEntry* found = entry ? entry() : nullptr;
    if (!found || !found->version || !found->createWindow) {
        m_error = tr("%1 is not the history window's module.").arg(QDir::toNativeSeparators(file));
        return false;
    }
    // Another version's window would misread this program's recorder.
    if (qstrcmp(found->version, kVersion) != 0) {
        m_error =
            tr("Its module, %1, belongs to version %2 of Tapwick Advanced 2, not to this one (%3).")
                .arg(QDir::toNativeSeparators(file), QString::fromUtf8(found->version), QString::fromLatin1(kVersion));
        return false;
    }
    m_entry = found;
    return true;
}

} // namespace tw
