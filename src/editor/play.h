// SPDX-License-Identifier: GPL-3.0-or-later
// Playing the open demo in a Quake engine: which engine, the arguments it plays a demo with,
// and the runs themselves, each on a temporary copy of the document that goes when the engine
// ends.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace editor {

// The engines whose command lines are known, in the order they are looked for.
inline const QStringList kKnownEngines{"quakespasm", "ironwail", "vkquake", "darkplaces"};

// The first known engine on the search path (then in /usr/games, where Debian puts them), or
// an empty text.
QString FindEngine();

// The arguments every known engine plays a demo with: the game's base folder, the game folder
// when it is not the original game's "id1", and the demo's name in that folder. An override is
// split as a command line is (quotes group, no shell ever sees it) and may use {basedir},
// {game}, {demo} (the name without ".dem") and {demofile} (the whole path).
inline constexpr const char* kDefaultPlayArguments =
    "-basedir {basedir} [-game {game}] +playdemo {demo}";
QStringList PlayArguments(const QString& overrideText, const QString& demoFile);

// An engine that ends sooner than this has not shown the demo: it is reported as failing.
inline constexpr qint64 kShortestPlayMs = 5000;
// The engine's last lines of output in a failure report.
inline constexpr int kReportedLines = 12;

// What the user is told about a run of engine that ended with exitCode (-1: it crashed) after
// elapsedMs with output: empty when it ended well after playing for a while.
QString EngineReport(const QString& engine, int exitCode, qint64 elapsedMs, const QString& output);

inline constexpr const char* kAlreadyPlayingText =
    "The demo is already playing in the engine. Close the engine's window first, then play the "
    "demo again.";

// The engine runs started from the window. Each plays its own copy of the document; the copy is
// removed when the engine ends, and engines still running when the runs go are ended with them.
class EngineRuns final : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    ~EngineRuns() override;

    // Starts engine in the demo's base folder on demoFile, which this object then owns. Returns
    // an empty text, or what went wrong (the copy is removed then).
    QString start(const QString& engine, const QStringList& arguments, const QString& demoFile);
    int running() const;

  signals:
    // An engine ended (or could not start); output is what it printed, error its failure.
    void finished(int exitCode, const QString& output, const QString& error);
    // An engine that started ended with an error or too soon (EngineReport's text).
    void failed(const QString& report);

  private:
    struct Run {
        std::unique_ptr<QProcess> process;
        QString demoFile;
        QByteArray output;
        QElapsedTimer clock;
    };
    void end(QProcess* process, const QString& error);
    std::vector<Run> runs_;
};

} // namespace editor
