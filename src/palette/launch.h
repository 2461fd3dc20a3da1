// SPDX-License-Identifier: GPL-3.0-or-later
// What a launch hands on: the DOS tool's parameter text, the game's arguments, the folders
// they run in, and the four-line entries of the log "lumatone.log".
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace palette {

// The separator at which game and tool paths are cut and joined: a backslash on Windows, a
// slash elsewhere.
QChar PathSeparator();
// On Windows a program receives one command tail; elsewhere it receives separate arguments.
bool CommandTailPlatform();

// The folder part of a path, up to and including the last separator that is not its last
// character; empty without one. "C:\Quake\Quake.exe" -> "C:\Quake\".
QString ExtractFolder(const QString& path, QChar separator = PathSeparator());

struct ToolInputs {
    bool showResults = false; // lmt_show_results is "1"
    QString preset;           // list text of the selected preset, empty for none
    int gameNumber = 1;       // 1 Quake, 2 Quake II, 3 Hexen II
    bool refGl = false;       // lmt_ref_gl is "1"
    QString modulate;         // the value labels as shown
    QString intensity;
    QString gamma;
    int saturation = 1;
    bool fullbrights = false;
    QString gameFolder; // ends in a separator, or empty
    QString modDir;
};
// " [],2,1,2,2,0.8,2,1,C:\Quake2\baseq2\" style: results flag, preset, game, ref_gl flag,
// GL modulate, intensity, gamma, saturation, fullbrights, directory.
QString ToolParameters(const ToolInputs& in, QChar separator = PathSeparator());

// The tool always gets the parameter text as one piece, exactly as composed.
QStringList ToolArguments(const QString& parameters);
// "+set game <dir>": one command tail, or three arguments; nothing without the mod.
QStringList GameArguments(bool withMod, const QString& modDir,
                          bool commandTail = CommandTailPlatform());

inline constexpr const char* kLogName = "lumatone.log";
// The system's short date, a space and its long time.
QString LogStamp(const QDateTime& when);
QStringList ToolLogEntry(const QString& stamp, const QString& toolPath, const QString& parameters,
                         const QString& toolFolder);
QStringList GameLogEntry(const QString& stamp, const QString& section, const QString& gamePath,
                         bool withMod, const QString& modDir, const QString& gameFolder);

// Creates the log (emptying it when truncate is set; else only when missing).
bool CreateLog(const QString& path, bool truncate, QString* error);
// Appends the lines, each ended by a line break, and closes the file again.
bool AppendLog(const QString& path, const QStringList& lines, QString* error);

} // namespace palette
