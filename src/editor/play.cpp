// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/play.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace editor {

namespace {
// What an engine printed is kept up to this size: enough for its last lines.
constexpr qsizetype kMaxOutput = 1 << 20;

// The folder above the demo's game folder ("quake" of "quake/id1/x.dem").
QString BaseFolder(const QString& demoFile) {
    return QFileInfo(QFileInfo(demoFile).absolutePath()).absolutePath();
}
} // namespace

// The first pass tries all names on the search path, the second tries them in /usr/games. An
// engine on the path therefore wins over one listed earlier that is only in /usr/games. Empty when
// none is found.
QString FindEngine() {
    for (const QString& name : kKnownEngines)
        if (QString found = QStandardPaths::findExecutable(name); !found.isEmpty()) return found;
    for (const QString& name : kKnownEngines)
        if (QString found = QStandardPaths::findExecutable(name, {"/usr/games"}); !found.isEmpty())
            return found;
    return {};
}

QStringList PlayArguments(const QString& overrideText, const QString& demoFile) {
    const QFileInfo demo(demoFile);
    const QString game = demo.absoluteDir().dirName();
    const QString base = BaseFolder(demoFile);
    QStringList arguments;
    if (overrideText.trimmed().isEmpty()) {
        arguments << "-basedir"
                  << "{basedir}";
        // The original game needs no game folder; a mod's folder is named.
        if (game.compare("id1", Qt::CaseInsensitive) != 0)
            arguments << "-game"
                      << "{game}";
        arguments << "+playdemo"
                  << "{demo}";
    } else {
        // Split before the placeholders are filled in, so that a folder with spaces, such as "/my
        // games/quake", stays within one argument.
        arguments = QProcess::splitCommand(overrideText);
    }
    for (QString& a : arguments) {
        a.replace("{basedir}", QDir::toNativeSeparators(base));
        a.replace("{game}", game);
        a.replace("{demofile}", QDir::toNativeSeparators(demo.absoluteFilePath()));
        // Only the last suffix goes: "run.1.dem" gives "run.1".
        a.replace("{demo}", demo.completeBaseName());
    }
    return arguments;
}

QString EngineReport(const QString& engine, int exitCode, qint64 elapsedMs, const QString& output) {
    // Silence needs both a zero exit code and a long enough run. An engine that ends with 0 sooner
    // than kShortestPlayMs is still reported, by the last of the three texts below.
    if (exitCode == 0 && elapsedMs >= kShortestPlayMs) return {};
    const QString name = QDir::toNativeSeparators(engine);
    const QString seconds = QString::number(static_cast<double>(elapsedMs) / 1000.0, 'f', 1);
    QString text;
    if (exitCode < 0)
        text = QString("The engine \"%1\" crashed after %2 seconds.").arg(name, seconds);
    else if (exitCode != 0)
        text = QString("The engine \"%1\" ended with exit status %2 after %3 seconds.")
                   .arg(name)
                   .arg(exitCode)
                   .arg(seconds);
    else
        text = QString("The engine \"%1\" ended after %2 seconds, before the demo could be seen.")
                   .arg(name, seconds);
    QStringList lines = output.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    // Blank lines are dropped before the tail is cut, so that kReportedLines counts only lines
    // with text.
    lines.removeAll(QString());
    if (lines.isEmpty())
        text += "\n\nIt printed nothing.";
    else
        text += "\n\nIts last output:\n" +
                lines.mid(std::max<qsizetype>(0, lines.size() - kReportedLines)).join('\n');
    // An engine without the game's data is the usual cause.
    return text + "\n\nThe engine needs the game's data beside the demo: set the work directory "
                  "in File/Options to the game's id1 folder (or a mod's folder beside it).";
}

EngineRuns::~EngineRuns() {
    for (Run& r : runs_) {
        // Disconnected first, because the kill would otherwise call end(), which erases from runs_
        // while this loop walks it.
        r.process->disconnect(this);
        r.process->kill();
        r.process->waitForFinished(3000);
        QFile::remove(r.demoFile);
    }
}

QString EngineRuns::start(const QString& engine, const QStringList& arguments,
                          const QString& demoFile) {
    Run run;
    run.process = std::make_unique<QProcess>();
    // From here on the run owns the demo file: end() or the destructor deletes it.
    run.demoFile = demoFile;
    QProcess* p = run.process.get();
    p->setWorkingDirectory(BaseFolder(demoFile));
    p->setProgram(engine);
    p->setArguments(arguments);
    // Errors and normal output arrive as one stream, so a single readAll() collects both.
    p->setProcessChannelMode(QProcess::MergedChannels);
    connect(p, &QProcess::readyRead, this, [this, p] {
        for (Run& r : runs_)
            if (r.process.get() == p) {
                r.output += p->readAll();
                // The oldest bytes go: at 100 bytes over the limit, the first 100 are removed.
                if (r.output.size() > kMaxOutput) r.output.remove(0, r.output.size() - kMaxOutput);
            }
    });
    connect(p, &QProcess::finished, this, [this, p] { end(p, {}); });
    run.clock.start();
    // Stored before the process starts, since the handlers find their run by looking for the
    // process in runs_.
    runs_.push_back(std::move(run));
    p->start();
    // Blocks for up to ten seconds. QProcess emits no finished signal when a start fails, so end()
    // is called by hand to remove the run and its demo file.
    if (!p->waitForStarted(10000)) {
        const QString why = QString("The engine \"%1\" could not be started: %2. Choose the "
                                    "engine in File/Options.")
                                .arg(QDir::toNativeSeparators(engine), p->errorString());
        end(p, why);
        return why;
    }
    return {};
}

int EngineRuns::running() const {
    return static_cast<int>(runs_.size());
}

void EngineRuns::end(QProcess* process, const QString& error) {
    for (auto it = runs_.begin(); it != runs_.end(); ++it) {
        if (it->process.get() != process) continue;
        // Takes what arrived since the last readyRead, which often holds the engine's final words.
        it->output += process->readAll();
        QFile::remove(it->demoFile);
        // A crash has no exit code of its own; -1 is what EngineReport takes for one.
        const int code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        // Output and elapsed time are copied out because the run is erased before they are used.
        const QString output = QString::fromLocal8Bit(it->output);
        const qint64 elapsed = it->clock.elapsed();
        // The process object goes once its own signal has returned.
        it->process.release()->deleteLater();
        runs_.erase(it);
        // The run has already left runs_, so a slot that calls running() no longer counts it. The
        // process itself is still valid for program() below, as its deletion is deferred.
        emit finished(code, output, error);
        // A start that failed is told by start()'s caller.
        if (error.isEmpty())
            if (const QString report = EngineReport(process->program(), code, elapsed, output);
                !report.isEmpty())
                emit failed(report);
        // The erase has made the iterator invalid, so the loop must not go on.
        return;
    }
}

} // namespace editor
