// SPDX-License-Identifier: GPL-3.0-or-later
// Where the games live on this computer: the engines installed for Quake, Quake II and
// Hexen II, and the folder that holds each game's data. On Linux an engine sits in /usr/games
// or on the PATH while the data lies in the engine's own folder of the home ("~/.quakespasm")
// or a shared one ("/usr/share/games/quake"); that folder, not the program's, is the game
// folder the tool, the mod chooser and the game work in.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace palette {

// The engines of each game, in the order they are looked for.
inline const QStringList kQuakeEngines{"quakespasm", "ironwail", "vkquake", "darkplaces"};
inline const QStringList kQuake2Engines{"yquake2", "quake2"};
inline const QStringList kHexen2Engines{"glhexen2", "uhexen2"};
const QStringList& GameEngines(int game);

struct GamePlaces {
    QString home;       // the user's home folder
    QStringList shared; // folders of shared game data, such as "/usr/share/games"
};
// The user's home, and "games" below each folder of XDG_DATA_DIRS ("/usr/local/share/games",
// "/usr/share/games" without it).
GamePlaces DefaultGamePlaces();

// The folders, best first, that may hold the game's base directory for the program at
// programPath: the program's own folder, the program's own folder in the home, those of the
// game's other engines, then the shared ones ("quake", "quake2", "hexen2" in each).
QStringList DataPlaces(int game, const QString& programPath, const GamePlaces& places);

// The first of DataPlaces that holds the base directory ("id1", "baseq2", "data1"), ending in
// a separator; nothing when none does.
std::optional<QString> FindDataFolder(int game, const QString& programPath,
                                      const GamePlaces& places);

// The game folder for the program at programPath, ending in a separator: where its data was
// found, else the program's own folder (empty for a path without a folder). On Windows the
// data sits beside the program, so that is always its folder.
QString GameFolder(int game, const QString& programPath, const GamePlaces& places);

struct FoundGame {
    QString program;    // the first engine found; empty when none is
    QStringList others; // the game's other engines found
    QString dataFolder; // FindDataFolder for program; empty when none holds the data
};
// The engines of the game installed in programFolders, and where the first one's data is.
FoundGame FindGame(int game, const QStringList& programFolders, const GamePlaces& places);

} // namespace palette
