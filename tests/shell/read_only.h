// Makes a scratch folder readable only, for the user running the tests:
// by permissions, or for root, whom they do not stop, by a read-only bind
// mount in a mount namespace of the test process's own. Undone when it
// goes, so the folder can be cleaned away.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

class ReadOnlyFolder {
public:
    // `files` are the names in the folder.
    ReadOnlyFolder(const QString& folder, const QStringList& files) : m_path(QFile::encodeName(folder))
    {
        if (geteuid() != 0) {
            for (const QString& f : files) {
                const QByteArray file = QFile::encodeName(folder + QLatin1Char('/') + f);
                chmod(file.constData(), 0444);
                m_files.push_back(file);
            }
            m_done = chmod(m_path.constData(), 0555) == 0;
            return;
        }
        m_mounted = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                    mount(m_path.constData(), m_path.constData(), nullptr, MS_BIND, nullptr) == 0;
        m_done =
            m_mounted && mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted) {
            umount2(m_path.constData(), MNT_DETACH);
            return;
        }
        chmod(m_path.constData(), 0700);
        for (const QByteArray& f : m_files)
            chmod(f.constData(), 0600);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False when neither way could be had.
    explicit operator bool() const { return m_done; }

private:
    QByteArray m_path;
    QList<QByteArray> m_files;
    bool m_mounted = false;
    bool m_done = false;
};
