// SPDX-License-Identifier: GPL-3.0-or-later
// The list of modification directories: "<None>" and the names the user added, how it is
// kept in the "Mods" section, and which directory a launch uses.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace palette {

inline constexpr const char* kNoMod = "<None>";
inline constexpr int kStoredMods = 11;  // values Item0 .. Item10
inline constexpr int kChooserLimit = 8; // the chooser keeps the list to eight entries

QString ItemName(int position); // "Item3"

// "<None>" followed by the non-empty stored values Item0..Item10 in order.
QStringList LoadModList(const QStringList& storedItems);
// (position, name) for every position 0..10 holding a name; empty and "<None>" entries and
// positions past the end write nothing, so their old values stay stored.
std::vector<std::pair<int, QString>> ModListWrites(const QStringList& list);

// Inserts the name right after "<None>" (putting "<None>" first when the list is empty).
QStringList AddMod(QStringList list, const QString& name);
// AddMod, then the entry that lands at position 8 is dropped.
QStringList InsertChosenMod(QStringList list, const QString& name);

// The directory the chooser opened, relative to the game folder (which ends in a separator):
// the path without the folder's length of characters; empty when not longer.
QString ChosenModName(const QString& directory, const QString& gameFolder);

// The selected entry, or the game's base directory when nothing (or "<None>", or an empty
// name) is selected.
QString ModDir(const std::optional<QString>& selectedEntry, int game);

} // namespace palette
