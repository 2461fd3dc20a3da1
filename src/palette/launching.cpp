// SPDX-License-Identifier: GPL-3.0-or-later
// Running the tool and the game, with their log entries and the boxes of what failed.
#include "palette/launching.h"

#include "palette/keys.h"
#include "palette/launch.h"
#include "palette/mods.h"
#include "palette/settingtext.h"
#include "platform/boxes.h"
#include "platform/inistore.h"
#include "platform/launcher.h"

#include <QDateTime>

namespace palette {

namespace {
// Turns a LaunchChoice and the paths kept in the store into two program starts, the tool first and
// then the game. RunTool checks the choice, composes the parameter text and returns how far it
// got; RunGame reads the game's path again and starts the game itself. Both write their log entry
// before the start and go through start(), which adds the failure to the log and shows it. RunGame
// tests neither the game number nor the path, so it relies on RunTool having run for the same
// choice without returning Stopped.
platform::IniStore openStore() {
    return platform::IniStore(QString::fromLatin1(keys::kStore));
}

// Starts program; a failure is logged and shown.
bool start(Services& services, const QString& logFile, const QString& what, const QString& program,
           const QStringList& arguments, const QString& folder) {
    QString reason;
    if (services.launcher.start(program, arguments, folder, &reason)) return true;
    // The entry of the attempt is already in the log; it says how the attempt ended.
    QString logError;
    // When even this line cannot be written, that gets a box of its own first; the failed start is
    // still reported below.
    if (!AppendLog(logFile, {StartFailedLogLine(reason)}, &logError))
        services.boxes.error(logFile + QStringLiteral(": ") + logError);
    services.boxes.message(StartFailedMessage(what, program, reason));
    return false;
}
} // namespace

QString GameNotAvailableMessage(const QString& section) {
    return QStringLiteral("Game not available.\rIf you do have ") + section +
           QStringLiteral(" installed, please specify its") + QStringLiteral("\r") +
           QStringLiteral("path in the setup form.");
}

QString StartFailedMessage(const QString& what, const QString& file, const QString& reason) {
    // An empty path gets a note in its place, so the File line of the box is not left blank.
    return what + QStringLiteral(" could not be started.\rFile: ") +
           (file.isEmpty() ? QStringLiteral("(none is set in the setup form)") : file) +
           QStringLiteral("\rReason: ") + reason;
}

QString StartFailedLogLine(const QString& reason) {
    return QStringLiteral("Start failed: ") + reason;
}

ToolRun RunTool(Services& services, const QString& logFile, const LaunchChoice& choice) {
    const int game = choice.game;
    // -1 is the default of LaunchChoice and means no selection; it must be caught before the
    // number is used to find a section.
    if (game < 0) {
        services.boxes.message(QString::fromLatin1(kNoGameMessage));
        return ToolRun::Stopped;
    }
    const QString section = GameSection(game);
    platform::IniStore reg = openStore();
    const QString gamePath = reg.readString(section, keys::kPath);
    if (gamePath.isEmpty()) {
        services.boxes.message(GameNotAvailableMessage(section));
        return ToolRun::Stopped;
    }
    ToolInputs in;
    in.showResults = reg.readString(keys::kTop, keys::kShowResults) == QLatin1String("1");
    in.preset = choice.preset;
    // The choice counts games from 0, the tool from 1: Hexen II is 2 here and goes out as 3.
    in.gameNumber = game + 1;
    in.refGl = reg.readString(keys::kTop, keys::kRefGl) == QLatin1String("1");
    in.modulate = choice.modulate;
    in.intensity = choice.intensity;
    in.gamma = choice.gamma;
    in.saturation = choice.saturation;
    in.fullbrights = choice.fullbrights;
    // The game folder is the one that holds the game's data, which need not be the program's.
    in.gameFolder = GameFolder(game, gamePath, services.gamePlaces);
    in.modDir = ModDir(choice.mod, game);
    const QString parameters = ToolParameters(in);

    const QString toolPath = reg.readString(keys::kTop, keys::kDosPath);
    // The tool runs in the folder of its own file, not in the game's. Unlike the game path, an
    // empty tool path is not stopped here; it goes on to the log and the launcher.
    const QString toolFolder = ExtractFolder(toolPath);

    QString error;
    // The entry goes in before the start, so that a failure line can follow it. Without a writable
    // log the tool is not started at all.
    if (!AppendLog(
            logFile,
            ToolLogEntry(LogStamp(QDateTime::currentDateTime()), toolPath, parameters, toolFolder),
            &error)) {
        services.boxes.error(logFile + QStringLiteral(": ") + error);
        return ToolRun::Stopped;
    }
    return start(services, logFile, QStringLiteral("Lumatone for DOS"), toolPath,
                 ToolArguments(parameters), toolFolder)
               ? ToolRun::Started
               : ToolRun::StartFailed;
}

bool RunGame(Services& services, const QString& logFile, const LaunchChoice& choice) {
    const int game = choice.game;
    const QString section = GameSection(game);
    platform::IniStore reg = openStore();
    const QString gamePath = reg.readString(section, keys::kPath);
    const QString gameFolder = GameFolder(game, gamePath, services.gamePlaces);
    // This box comes before the log entry and the start, so it appears even when one of those then
    // fails.
    services.boxes.message(QStringLiteral("Lumatone95 will now launch ") + section +
                           QLatin1Char('.'));
    // The mod directory the tool was given.
    const QString modDir = ModDir(choice.mod, game);
    QString error;
    if (!AppendLog(logFile,
                   GameLogEntry(LogStamp(QDateTime::currentDateTime()), section, gamePath,
                                choice.withMod, modDir, gameFolder),
                   &error)) {
        services.boxes.error(logFile + QStringLiteral(": ") + error);
        return false;
    }
    // The working folder is the game's data folder, which can differ from the folder that holds
    // the program.
    return start(services, logFile, section, gamePath, GameArguments(choice.withMod, modDir),
                 gameFolder);
}

} // namespace palette
