// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the engines and the data of the games.
#include "palette/gamedata.h"

#include "palette/launch.h"
#include "palette/settingtext.h"
#include "platform/launcher.h"

#include <QDir>
#include <QFileInfo>

namespace palette {

namespace {
// The shared data folder of each game, as Debian's game-data-packager names it.
QString sharedName(int game) {
    switch (game) {
    case 0:
        return QStringLiteral("quake");
    case 1:
        return QStringLiteral("quake2");
    default:
        return QStringLiteral("hexen2");
    }
}

// The folder in the home where an engine keeps the game: its user folder.
QString userFolder(const QString& engine) {
    // These engines keep their data under a name other than their own; any other engine gets a dot
    // and its name, so "quakespasm" gives ".quakespasm".
    if (engine == QLatin1String("yquake2")) return QStringLiteral(".yq2");
    if (engine == QLatin1String("glhexen2") || engine == QLatin1String("uhexen2"))
        return QStringLiteral(".hexen2");
    return QLatin1Char('.') + engine;
}

// Expects a cleaned path. The check keeps the root as "/" instead of doubling its separator.
QString withSeparator(const QString& folder) {
    const QString native = QDir::toNativeSeparators(folder);
    return native.endsWith(PathSeparator()) ? native : native + PathSeparator();
}
} // namespace

// Any number but 0 and 1 counts as Hexen II, the same rule as in sharedName, so the two must
// change together.
const QStringList& GameEngines(int game) {
    switch (game) {
    case 0:
        return kQuakeEngines;
    case 1:
        return kQuake2Engines;
    default:
        return kHexen2Engines;
    }
}

GamePlaces DefaultGamePlaces() {
    GamePlaces places;
    places.home = QDir::homePath();
    QStringList data =
        qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Empty parts were skipped above, so an unset variable, an empty one and a lone ":" all end up
    // with these two defaults.
    if (data.isEmpty()) data = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    for (const QString& folder : data)
        places.shared << QDir(folder).filePath(QStringLiteral("games"));
    return places;
}

QStringList DataPlaces(int game, const QString& programPath, const GamePlaces& places) {
    QStringList folders;
    auto add = [&folders](const QString& folder) {
        if (folder.isEmpty()) return;
        // Cleaning comes before the comparison, so two spellings of one folder count as a
        // duplicate. The first one added keeps its place, which makes the order of the calls below
        // the order of preference.
        const QString f = withSeparator(QDir::cleanPath(QDir::fromNativeSeparators(folder)));
        if (!folders.contains(f)) folders << f;
    };
    add(ExtractFolder(programPath));
    if (!places.home.isEmpty()) {
        const QDir home(places.home);
        const QString program = QFileInfo(programPath).fileName();
        // Puts the chosen engine ahead of the game's others. For "/usr/games/darkplaces" the list
        // starts with "/usr/games/", then ".darkplaces" in the home, then ".quakespasm",
        // ".ironwail" and ".vkquake"; the loop's second ".darkplaces" is dropped by add.
        if (GameEngines(game).contains(program)) add(home.filePath(userFolder(program)));
        for (const QString& engine : GameEngines(game))
            add(home.filePath(userFolder(engine)));
    }
    for (const QString& shared : places.shared)
        add(QDir(shared).filePath(sharedName(game)));
    return folders;
}

std::optional<QString> FindDataFolder(int game, const QString& programPath,
                                      const GamePlaces& places) {
    for (const QString& folder : DataPlaces(game, programPath, places))
        if (QFileInfo(QDir(folder).filePath(BaseDirectory(game))).isDir()) return folder;
    return std::nullopt;
}

QString GameFolder(int game, const QString& programPath, const GamePlaces& places) {
#ifdef Q_OS_WIN
    Q_UNUSED(game);
    Q_UNUSED(places);
    return ExtractFolder(programPath);
#else
    // Without a program the search could still hit a home or shared folder, so the empty path has
    // to be answered first.
    if (programPath.isEmpty()) return {};
    return FindDataFolder(game, programPath, places).value_or(ExtractFolder(programPath));
#endif
}

FoundGame FindGame(int game, const QStringList& programFolders, const GamePlaces& places) {
    FoundGame found;
    for (const QString& engine : GameEngines(game)) {
        // Engines are asked for one at a time, so that the ones after the first hit are found too
        // and land in others.
        const QString program = platform::FindProgram({engine}, programFolders);
        if (program.isEmpty()) continue;
        if (found.program.isEmpty())
            found.program = program;
        else
            found.others << program;
    }
    if (!found.program.isEmpty())
        found.dataFolder = FindDataFolder(game, found.program, places).value_or(QString());
    return found;
}

} // namespace palette
