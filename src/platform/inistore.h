// SPDX-License-Identifier: GPL-3.0-or-later
// An INI-style settings store: a key (e.g. "Software\Reelwick") holding sections of string
// entries. The registry key itself on Windows, an INI file in the user's configuration folder
// elsewhere; an INI file in a folder chosen by a test or the environment on both. Every value
// is a string; booleans are "1" and "0".
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

namespace platform {

// The environment variable that moves the settings of both programs into another folder, and
// the name it had before, still honoured when the new one is not set.
inline constexpr const char* kSettingsFolderVariable = "REELWICK_SETTINGS_DIR";
inline constexpr const char* kOldSettingsFolderVariable = "REELWICK_CONFIG_DIR";

class IniStore {
  public:
    // key: a registry-style path such as "Software\\Lumatone". The file is
    // "<folder>/<last part of key>.ini", where the folder is the one given to setFolder(), else
    // $REELWICK_SETTINGS_DIR (or the older $REELWICK_CONFIG_DIR), else (but on Windows, where
    // the key is then the registry's HKEY_CURRENT_USER\\key) the user's configuration folder.
    explicit IniStore(const QString& key);
    ~IniStore();
    IniStore(const IniStore&) = delete;
    IniStore& operator=(const IniStore&) = delete;

    // Points every store made afterwards at folder (tests use a temporary one). Empty resets.
    static void setFolder(const QString& folder);

    // An empty section names the key itself.
    QString readString(const QString& section, const QString& entry,
                       const QString& defaultValue = {}) const;
    // Missing or not an integer: defaultValue.
    int readInteger(const QString& section, const QString& entry, int defaultValue) const;
    // True for any non-zero integer text; missing or not an integer: defaultValue.
    bool readBool(const QString& section, const QString& entry, bool defaultValue) const;
    bool valueExists(const QString& section, const QString& entry) const;

    void writeString(const QString& section, const QString& entry, const QString& value);
    void writeInteger(const QString& section, const QString& entry, int value);
    void writeBool(const QString& section, const QString& entry, bool value);
    void deleteKey(const QString& section, const QString& entry);

    // Makes the key itself when it is missing, empty (an empty INI file elsewhere than on
    // Windows), as opening a registry key for writing does.
    void create();

    // Writes pending changes to disk (also done when the store is destroyed).
    void sync();
    // Where the values live: the INI file path, or the registry key on Windows.
    QString location() const;

  private:
    QString path(const QString& section, const QString& entry) const;
    std::unique_ptr<QSettings> settings_;
};

} // namespace platform
