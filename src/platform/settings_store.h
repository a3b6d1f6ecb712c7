// The per-user settings file, an INI file kept by QSettings.
//
// Writes go through QSettings. Reads do not: QSettings' INI parser rewrites
// hand-edited values (lists at ',', comments at ';', quotes and backslashes
// dropped), so GetSetting reads the raw text of the file instead, after
// syncing so that everything saved so far is on disk. A file or folder that
// cannot be written never stops the program: the writes are simply lost.
#pragma once

#include "app/host.h"

#include <QSettings>

#include <optional>
#include <string>

namespace tw {

class QtSettingsStore : public SettingsStore {
public:
    // The user's file: $XDG_CONFIG_HOME/TAPWICK/TAPWICK.ini (~/.config by default).
    QtSettingsStore();
    // An explicit file, for tests and tools.
    explicit QtSettingsStore(const std::string& filePath);

    std::optional<std::string> GetSetting(const std::string& section, const std::string& key) override;
    void SaveSetting(const std::string& section, const std::string& key, const std::string& text) override;
    void flush() override;

    // Where the file lives (it need not exist yet).
    std::string path() const;

private:
    QSettings settings_;
};

} // namespace tw
