#include "platform/settings_store.h"

#include "platform/ini_text.h"

#include <QFile>

namespace tw {

QtSettingsStore::QtSettingsStore()
    : settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("TAPWICK"), QStringLiteral("TAPWICK"))
{
}

QtSettingsStore::QtSettingsStore(const std::string& filePath)
    : settings_(QString::fromStdString(filePath), QSettings::IniFormat)
{
}

std::optional<std::string> QtSettingsStore::GetSetting(const std::string& section, const std::string& key)
{
    try {
        settings_.sync();
        return ini::readValue(QFile::encodeName(settings_.fileName()).toStdString(), section, key);
    } catch (...) {
        return std::nullopt; // an unreadable store reads as empty
    }
}

void QtSettingsStore::SaveSetting(const std::string& section, const std::string& key, const std::string& text)
{
    settings_.setValue(QString::fromStdString(section + "/" + key), QString::fromStdString(text));
}

void QtSettingsStore::flush()
{
    // A failed sync leaves QSettings::status() at AccessError; nothing to do
    // about it here, the program goes on with what it has in memory.
    settings_.sync();
}

std::string QtSettingsStore::path() const
{
    return settings_.fileName().toStdString();
}

} // namespace tw
