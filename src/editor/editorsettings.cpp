// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's settings in the settings store, and the work directory of a first run.
#include "editor/editorsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "editor/play.h"
#include "platform/inistore.h"

namespace editor {

namespace {
// Loads the editor's settings into an EditorSettings value, writes them back in separate groups,
// and looks for a work directory when none is stored. load fills the fields in one pass, while
// each save opens its own store on kKey and writes just its own entries. The section and entry
// names are the link between the two sides, so a name changed in load must change in its save as
// well. The recent files have no field: they go straight between the store and the caller.
const QString kKey = "Software\\Reelwick";
const QString kConfigSection = "Config"; // File/Options
const QString kViewSection = "View";
const QString kWindowSection = "Window";
const QString kColumnsSection = "Columns"; // of the block list and the message list
const QString kRecentSection = "Recent";   // File1 (the newest) to File8

// Column widths as the store keeps them: "120,64,56", each a positive number; a text that is
// not such a list reads as none.
QList<int> Widths(const QString& text) {
    QList<int> widths;
    // Empty parts are skipped, so an empty text gives an empty list and "120,,56" reads as 120 and
    // 56.
    for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int w = part.trimmed().toInt(&isNumber);
        // One bad part drops the whole list: "120,x,56" gives no widths, since keeping 120 and 56
        // would put the third column's width on the second.
        if (!isNumber || w <= 0) return {};
        widths << w;
    }
    return widths;
}

// The inverse of Widths: 120, 64 and 56 become "120,64,56", and an empty list becomes an empty
// text, which Widths reads as none.
QString WidthsText(const QList<int>& widths) {
    QStringList parts;
    for (int w : widths)
        parts << QString::number(w);
    return parts.join(',');
}

QString RecentEntry(int number) {
    return "File" + QString::number(number);
}

// The game's folder in base when it holds the game's data (the names in any case, as the
// original's "ID1/PAK0.PAK"), or an empty text.
QString DataFolder(const QString& base) {
    // QDir matches name filters without regard to case unless told otherwise, so on a
    // case-sensitive disk both "id1" and "ID1" may turn up; the first one that holds the pak file
    // wins.
    for (const QString& game : QDir(base).entryList({"id1"}, QDir::Dirs)) {
        const QDir folder(QDir(base).filePath(game));
        if (!folder.entryList({"pak0.pak"}, QDir::Files).isEmpty()) return folder.path();
    }
    return {};
}
} // namespace

// The order of bases is the order of preference: the engine's own folder, the usual folders in the
// home, the known engines' dot folders, then Steam's.
QString FirstRunWorkDir(const QString& engine) {
    const QString home = QDir::homePath();
    QStringList bases;
    if (!engine.isEmpty()) bases << QFileInfo(engine).absolutePath();
    bases << home + "/quake" << home + "/Quake" << home + "/games/quake";
    for (const QString& name : kKnownEngines)
        bases << home + "/." + name;
    bases << home + "/.local/share/Steam/steamapps/common/Quake"
          << home + "/.steam/steam/steamapps/common/Quake";
    for (const QString& base : bases) {
        const QString data = DataFolder(base);
        // A data folder that cannot be written to is passed over and the search goes on, as the
        // work copies have to be stored there.
        if (!data.isEmpty() && QFileInfo(data).isWritable()) return QDir::toNativeSeparators(data);
    }
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // mkpath comes before the writable test because a folder that does not exist yet would fail
    // it; it also succeeds when the folder is already there.
    if (!own.isEmpty() && QDir().mkpath(own) && QFileInfo(own).isWritable())
        return QDir::toNativeSeparators(own);
    return {};
}

EditorSettings EditorSettings::load() {
    platform::IniStore store(kKey);
    store.create();
    EditorSettings s;
    s.windowGeometry =
        QByteArray::fromBase64(store.readString(kWindowSection, "Geometry").toLatin1());
    bool isNumber = false; // as the store reads an integer
    // Read as text so that a missing or malformed entry leaves dividerX unset, while a stored "0"
    // still counts as a position.
    const int divider = store.readString(kWindowSection, "Divider").trimmed().toInt(&isNumber);
    if (isNumber) s.dividerX = divider;
    s.timelineSplit =
        QByteArray::fromBase64(store.readString(kWindowSection, "TimelineSplit").toLatin1());
    s.windowState = QByteArray::fromBase64(store.readString(kWindowSection, "State").toLatin1());
    s.blockColumns = Widths(store.readString(kColumnsSection, "Blocks"));
    s.messageColumns = Widths(store.readString(kColumnsSection, "Messages"));
    // The defaults given here repeat the initial values in the struct; change both together.
    s.quakeCharacters = store.readBool(kViewSection, "QuakeCharacters", true);
    s.timelineShown = store.readBool(kViewSection, "Timeline", true);
    s.toolbarShown = store.readBool(kViewSection, "Toolbar", true);
    s.levelsShown = store.readBool(kViewSection, "Levels", false);
    s.gameStateShown = store.readBool(kViewSection, "GameState", false);
    s.mapShown = store.readBool(kViewSection, "Map", false);

    const QString engine = store.readString(kConfigSection, "Engine");
    // The engine is settled before the work directory, since FirstRunWorkDir looks beside s.engine
    // first.
    s.engine = engine.isEmpty() ? QDir::toNativeSeparators(FindEngine()) : engine;
    s.engineArguments = store.readString(kConfigSection, "EngineArgs");
    // Until the user chooses one, a folder that works is taken afresh at each start.
    const QString stored = store.readString(kConfigSection, "WorkDir");
    s.workDir = stored.isEmpty() ? FirstRunWorkDir(s.engine) : stored;
    return s;
}

// Stores the values in effect, including an engine or folder that load found by itself. A value
// stored empty makes load search for it again.
void EditorSettings::saveOptions() const {
    platform::IniStore store(kKey);
    store.writeString(kConfigSection, "WorkDir", workDir);
    store.writeString(kConfigSection, "Engine", engine);
    store.writeString(kConfigSection, "EngineArgs", engineArguments);
    store.sync();
}

// The store is a temporary that lives for this one statement; the other View menu saves work the
// same way.
void EditorSettings::saveQuakeCharacters() const {
    platform::IniStore(kKey).writeBool(kViewSection, "QuakeCharacters", quakeCharacters);
}

void EditorSettings::saveTimelineShown() const {
    platform::IniStore(kKey).writeBool(kViewSection, "Timeline", timelineShown);
}

void EditorSettings::saveToolbarShown() const {
    platform::IniStore(kKey).writeBool(kViewSection, "Toolbar", toolbarShown);
}

void EditorSettings::saveLevelsShown() const {
    platform::IniStore(kKey).writeBool(kViewSection, "Levels", levelsShown);
}

void EditorSettings::saveGameStateShown() const {
    platform::IniStore(kKey).writeBool(kViewSection, "GameState", gameStateShown);
}

void EditorSettings::saveMapShown() const {
    platform::IniStore(kKey).writeBool(kViewSection, "Map", mapShown);
}

void EditorSettings::saveWindow() const {
    platform::IniStore store(kKey);
    store.writeString(kWindowSection, "Geometry", QString::fromLatin1(windowGeometry.toBase64()));
    // The divider, the splitter state and the window state are written only when there is a value,
    // so an unset one leaves the earlier entry in place. The geometry is written in every case.
    if (dividerX) store.writeInteger(kWindowSection, "Divider", *dividerX);
    if (!timelineSplit.isEmpty())
        store.writeString(kWindowSection, "TimelineSplit",
                          QString::fromLatin1(timelineSplit.toBase64()));
    if (!windowState.isEmpty())
        store.writeString(kWindowSection, "State", QString::fromLatin1(windowState.toBase64()));
}

// An empty list is written too, and so replaces the widths stored before.
void EditorSettings::saveColumns() const {
    platform::IniStore store(kKey);
    store.writeString(kColumnsSection, "Blocks", WidthsText(blockColumns));
    store.writeString(kColumnsSection, "Messages", WidthsText(messageColumns));
}

QStringList EditorSettings::recentFiles() const {
    const platform::IniStore store(kKey);
    QStringList files;
    for (int i = 1; i <= kMaxRecentFiles; ++i) {
        const QString f = store.readString(kRecentSection, RecentEntry(i));
        // Gaps are closed up: with File1 and File3 stored and File2 missing, the result has two
        // files.
        if (!f.isEmpty()) files << f;
    }
    return files;
}

// Stores the list as given, so order and duplicates are the caller's concern. Entries past its end
// are deleted: three files fill File1 to File3 and remove File4 to File8. Files beyond
// kMaxRecentFiles are dropped.
void EditorSettings::setRecentFiles(const QStringList& files) {
    platform::IniStore store(kKey);
    for (int i = 1; i <= kMaxRecentFiles; ++i) {
        if (i <= files.size())
            store.writeString(kRecentSection, RecentEntry(i), files[i - 1]);
        else
            store.deleteKey(kRecentSection, RecentEntry(i));
    }
}

} // namespace editor
