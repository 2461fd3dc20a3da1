// SPDX-License-Identifier: GPL-3.0-or-later
// The modification list and the directory a launch hands to the tool and the game.
#include "palette/mods.h"

#include "palette/settingtext.h"

namespace palette {

// Keeps the mod names as a list headed by "<None>", converts it from and to stored values, and
// picks the directory for a launch. No state is held here: changed lists go back to the caller,
// who has to keep them.
QString ItemName(int position) {
    return QStringLiteral("Item") + QString::number(position);
}

QStringList LoadModList(const QStringList& storedItems) {
    QStringList list{QString::fromLatin1(kNoMod)};
    for (int i = 0; i < kStoredMods && i < storedItems.size(); ++i)
        if (!storedItems[i].isEmpty()) list << storedItems[i];
    return list;
}

std::vector<std::pair<int, QString>> ModListWrites(const QStringList& list) {
    std::vector<std::pair<int, QString>> writes;
    for (int i = 0; i < kStoredMods && i < list.size(); ++i)
        if (!list[i].isEmpty() && list[i] != QLatin1String(kNoMod)) writes.emplace_back(i, list[i]);
    return writes;
}

QStringList AddMod(QStringList list, const QString& name) {
    if (list.isEmpty()) list << QString::fromLatin1(kNoMod);
    list.insert(1, name);
    return list;
}

QStringList InsertChosenMod(QStringList list, const QString& name) {
    list = AddMod(std::move(list), name);
    // Only the entry at index 8 goes: a list of eight grows to nine and falls back to eight, while
    // a list of ten stays at ten.
    if (list.size() > kChooserLimit) list.removeAt(kChooserLimit);
    return list;
}

QString ChosenModName(const QString& directory, const QString& gameFolder) {
    // With game folder "/q/" and directory "/q/ctf" the first three characters are cut, leaving
    // "ctf"; the game folder itself gives an empty name.
    if (directory.size() <= gameFolder.size()) return {};
    return directory.mid(gameFolder.size());
}

QString ModDir(const std::optional<QString>& selectedEntry, int game) {
    if (!selectedEntry || selectedEntry->isEmpty() || *selectedEntry == QLatin1String(kNoMod))
        return BaseDirectory(game);
    return *selectedEntry;
}

} // namespace palette
