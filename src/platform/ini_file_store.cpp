/*
 * Lays the pending changes over a cached parse of the settings file. current() reads the file
 * again only when its device, inode, size or timestamps differ from the last good read, and
 * GetSetting applies the pending changes on top, in order. SaveSetting only queues a change. flush
 * and update write through commit, which locks beside the resolved target, reads the file again,
 * applies the whole queue and replaces the file. A failed commit leaves the queue in place, so
 * reads still see the changes, and report prints only the first problem.
 */
#include "platform/ini_file_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "platform/posix_files.h"
#include "text/terminal_text.h"

namespace tw {
namespace {

// Saves take milliseconds; a lock held longer belongs to a stuck program.
constexpr auto kLockWait = std::chrono::milliseconds(2000);

// What the player reads on standard error, in the player's language.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(IniFileStore)
public:
};

// Gives translated words for the faults this store raises itself; any other fault uses the
// system's text.
std::string reason(const posix::Fault& fault)
{
    if (fault.kind == posix::Fault::NotRegular)
        return QCoreApplication::translate("IniFileStore", "not a regular file").toStdString();
    if (fault.kind == posix::Fault::TooLarge)
        return QCoreApplication::translate("IniFileStore", "larger than 1 MiB").toStdString();
    if (fault.kind == posix::Fault::LockHeld)
        return QCoreApplication::translate("IniFileStore", "another program holds its lock").toStdString();
    return fault.systemText();
}

// Whether two section/key pairs name the same setting.
bool sameSetting(const std::string& section, const std::string& key, const std::string& section2,
                 const std::string& key2)
{
    return ini::sameName(section, section2) && ini::sameName(key, key2);
}

// Folds seconds and nanoseconds into one count, so that Identity compares a single number for each
// timestamp.
long long nanoseconds(const timespec& t)
{
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

} // namespace

IniFileStore::IniFileStore()
    : IniFileStore(QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                     QStringLiteral("/TAPWICK/TAPWICK.ini"))
                       .toStdString())
{
}

IniFileStore::IniFileStore(std::string filePath) : m_path(std::move(filePath)) {}

IniFileStore::Identity IniFileStore::identityOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

// The cache is used only when an identity was kept and stat finds a regular file that matches it.
// A failed read returns nullptr, so GetSetting then sees the pending changes alone. Any result
// other than Ok is parsed without an identity, so the next call reads the file again.
const ini::Document* IniFileStore::current()
{
    struct stat st {};
    if (m_cachedId && stat(m_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && *m_cachedId == identityOf(st))
        return &m_cached;
    posix::FileRead r = posix::readRegular(m_path, kMaxBytes);
    m_cachedId.reset();
    if (r.status == posix::FileRead::Failed) {
        report(Text::tr("settings file %1: %2; it is neither read nor written")
                   .arg(QFile::decodeName(m_path.c_str()), QString::fromStdString(reason(r.fault)))
                   .toStdString());
        return nullptr;
    }
    m_cached = ini::Document(std::move(r.text));
    if (r.status == posix::FileRead::Ok)
        m_cachedId = identityOf(r.st);
    return &m_cached;
}

std::optional<std::string> IniFileStore::GetSetting(const std::string& section, const std::string& key)
{
    const ini::Document* doc = current();
    std::optional<std::string> text = doc ? doc->value(section, key) : std::nullopt;
    // Changes apply in the order they were queued, so a later one wins. A decision sees the value
    // as left by the changes before it, and a decision that returns nullopt keeps that value.
    for (const Change& c : m_pending) {
        if (!sameSetting(c.section, c.key, section, key))
            continue;
        if (c.text)
            text = ini::storable(*c.text);
        else if (const std::optional<std::string> next = c.decide(text))
            text = ini::storable(*next);
    }
    return text;
}

void IniFileStore::SaveSetting(const std::string& section, const std::string& key, const std::string& text)
{
    // A text replaces whatever was pending for its key.
    std::erase_if(m_pending, [&](const Change& c) { return sameSetting(c.section, c.key, section, key); });
    m_pending.push_back({section, key, text, {}});
}

void IniFileStore::flush()
{
    if (!m_pending.empty())
        commit();
}

std::optional<std::string> IniFileStore::update(const std::string& section, const std::string& key,
                                                const Decide& decide)
{
    // Commits at once, so the decision runs against the file's content under the lock. If the
    // commit fails, the value returned still includes the pending change.
    m_pending.push_back({section, key, std::nullopt, decide});
    commit();
    return GetSetting(section, key);
}

void IniFileStore::commit()
{
    std::string why;
    posix::Fault fault;
    const std::string target = posix::resolveTarget(m_path);
    const std::string folder = posix::folderOf(target);
    posix::FileLock lock;
    // The steps short-circuit. An empty folder skips folder creation. The lock sits beside the
    // resolved target, so a symlinked path locks next to the real file.
    if ((folder.empty() || posix::makeFolders(folder, fault)) && lock.acquire(target + ".lock", kLockWait, fault) &&
        writeChanges(target, why)) {
        m_pending.clear();
        return;
    }
    // fault is set only by the folder or lock step, or by a failed read; writeChanges reports its
    // own causes through why, and a set fault takes precedence.
    if (fault.kind != posix::Fault::None)
        why = reason(fault);
    report(Text::tr("cannot save the settings to %1: %2; they are kept until the program ends")
               .arg(QFile::decodeName(m_path.c_str()), QString::fromStdString(why))
               .toStdString());
}

bool IniFileStore::writeChanges(const std::string& target, std::string& why)
{
    const posix::FileRead old = posix::readRegular(target, kMaxBytes);
    if (old.status == posix::FileRead::Failed) {
        why = reason(old.fault);
        return false;
    }
    // A file the user made read-only stays as it is.
    if (old.status == posix::FileRead::Ok && access(target.c_str(), W_OK) != 0) {
        why = reason({posix::Fault::System, errno});
        return false;
    }
    // A file that could not be found starts from an empty document.
    ini::Document doc(old.text);
    for (const Change& c : m_pending) {
        if (c.text)
            doc.set(c.section, c.key, *c.text);
        else if (const std::optional<std::string> next = c.decide(doc.value(c.section, c.key)))
            doc.set(c.section, c.key, *next);
    }
    const std::string text = doc.text();
    // The write is skipped only when an existing file would not change; a file that did not exist
    // is always written.
    if (old.status == posix::FileRead::Ok && text == old.text)
        return true;
    // What is written must still read at the next start.
    if (text.size() > kMaxBytes) {
        why = Text::tr("the settings would grow beyond 1 MiB").toStdString();
        return false;
    }
    posix::Fault fault;
    if (!posix::replaceFile(target, text, old, fault)) {
        why = reason(fault);
        return false;
    }
    // Forces the next read to parse the new file rather than trust the old identity.
    m_cachedId.reset();
    return true;
}

void IniFileStore::report(const std::string& line)
{
    // Only one line per store instance, however many failures follow.
    if (m_reported)
        return;
    m_reported = true;
    // The line names a path, and the system's words.
    std::fprintf(stderr, "tapwick: %s\n", terminalSafe(line).c_str());
}

} // namespace tw
