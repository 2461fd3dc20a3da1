// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/inistore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace platform {

namespace {
// A static inside a function is built on first use, so it is ready even for a caller that runs
// during static initialisation.
QString& folderOverride() {
    static QString folder;
    return folder;
}

// The folder given by setFolder() or the environment, or empty.
QString chosenFolder() {
    // A folder from setFolder() wins over both variables; setting an empty one hands the choice
    // back to them.
    if (!folderOverride().isEmpty()) return folderOverride();
    for (const char* variable : {kSettingsFolderVariable, kOldSettingsFolderVariable})
        if (QString env = qEnvironmentVariable(variable); !env.isEmpty()) return env;
    return {};
}
} // namespace

// The place is settled once, here: a later setFolder() affects only stores constructed after it.
// On Windows the registry is used unless a folder was chosen.
IniStore::IniStore(const QString& key) {
    QString folder = chosenFolder();
#ifdef Q_OS_WIN
    if (folder.isEmpty()) {
        settings_ =
            std::make_unique<QSettings>("HKEY_CURRENT_USER\\" + key, QSettings::NativeFormat);
        return;
    }
#else
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
    // Only the part after the last backslash names the file: "Software\Abc" gives "Abc.ini". Keys
    // that end alike therefore share one file within a folder.
    const QString name = key.section(QLatin1Char('\\'), -1);
    // create() opens the file through QFile, which does not make missing folders.
    QDir().mkpath(folder);
    settings_ =
        std::make_unique<QSettings>(QDir(folder).filePath(name + ".ini"), QSettings::IniFormat);
}

IniStore::~IniStore() = default;

void IniStore::setFolder(const QString& folder) {
    folderOverride() = folder;
}

QString IniStore::path(const QString& section, const QString& entry) const {
    return section.isEmpty() ? entry : section + QLatin1Char('/') + entry;
}

QString IniStore::readString(const QString& section, const QString& entry,
                             const QString& defaultValue) const {
    const QVariant v = settings_->value(path(section, entry));
    // The default stands in only for a missing entry; a stored empty text is returned as it is.
    return v.isValid() ? v.toString() : defaultValue;
}

int IniStore::readInteger(const QString& section, const QString& entry, int defaultValue) const {
    bool ok = false;
    const int v = readString(section, entry).trimmed().toInt(&ok);
    // Text that is not wholly a number gives the default: " 12 " reads as 12, "12a" does not.
    return ok ? v : defaultValue;
}

bool IniStore::readBool(const QString& section, const QString& entry, bool defaultValue) const {
    // Any number but 0 is true; a stored "true" is no number and gives the default.
    return readInteger(section, entry, defaultValue ? 1 : 0) != 0;
}

bool IniStore::valueExists(const QString& section, const QString& entry) const {
    return settings_->contains(path(section, entry));
}

void IniStore::writeString(const QString& section, const QString& entry, const QString& value) {
    settings_->setValue(path(section, entry), value);
}

void IniStore::writeInteger(const QString& section, const QString& entry, int value) {
    writeString(section, entry, QString::number(value));
}

void IniStore::writeBool(const QString& section, const QString& entry, bool value) {
    // Written as digits because readBool() parses a number.
    writeString(section, entry, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniStore::deleteKey(const QString& section, const QString& entry) {
    // QSettings removes whatever lies beneath the path as well, so an empty entry takes the whole
    // section with it.
    settings_->remove(path(section, entry));
}

void IniStore::sync() {
    settings_->sync();
}

void IniStore::create() {
    if (settings_->format() == QSettings::NativeFormat) {
        // The registry key appears with its first value; an empty one is made by writing and
        // removing a value.
        if (settings_->childKeys().isEmpty() && settings_->childGroups().isEmpty()) {
            settings_->setValue(".", QString());
            settings_->remove(".");
            settings_->sync();
        }
        return;
    }
    QFile file(settings_->fileName());
    // Opening for writing empties a file, so one that already exists must be left alone.
    if (!file.exists()) file.open(QIODevice::WriteOnly);
}

QString IniStore::location() const {
    return settings_->fileName();
}

} // namespace platform
