// SPDX-License-Identifier: GPL-3.0-or-later
// Running the DOS tool and the game for what the main window shows: their paths and options
// come from the store, each attempt goes into the log, and what fails is said in a box.
#pragma once

#include "palette/services.h"

#include <QString>

#include <optional>

namespace palette {

inline constexpr const char* kNoGameMessage = "No game selected.\rPlease select a game first.";
QString GameNotAvailableMessage(const QString& section);
// A program that could not be started: what it is ("Lumatone for DOS", a game's section), its
// file and the system's reason.
QString StartFailedMessage(const QString& what, const QString& file, const QString& reason);
// The line a failed start adds to its entry in the log.
QString StartFailedLogLine(const QString& reason);

// What a launch takes from the main window.
struct LaunchChoice {
    int game = -1;     // -1 when none is selected
    QString preset;    // list text of the selected preset, empty for none
    QString intensity; // the value labels as shown
    QString gamma;
    QString modulate;
    int saturation = 1;
    bool fullbrights = false;
    std::optional<QString> mod; // the selected entry of the mod list
    bool withMod = false;       // "Start up with this mod"
};

// How far RunTool got. A tool that could not be started has been reported and logged; the
// game can still be played, so only Stopped keeps a launch from going on.
enum class ToolRun { Stopped, StartFailed, Started };
ToolRun RunTool(Services& services, const QString& logFile, const LaunchChoice& choice);
// Runs the game of a choice that RunTool did not stop. False when the game was not started
// (the reason has been shown).
bool RunGame(Services& services, const QString& logFile, const LaunchChoice& choice);

} // namespace palette
