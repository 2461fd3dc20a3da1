// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/play.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace editor {

namespace {
// What an engine printed is kept up to this size: enough for its last lines.
constexpr qsizetype kMaxOutput = 1 << 20;

// The folder above the demo's game folder ("quake" of "quake/id1/x.dem").
QString BaseFolder(const QString& demoFile) {
    return QFileInfo(QFileInfo(demoFile).absolutePath()).absolutePath();
}
} // namespace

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
        arguments = QProcess::splitCommand(overrideText);
    }
    for (QString& a : arguments) {
        a.replace("{basedir}", QDir::toNativeSeparators(base));
        a.replace("{game}", game);
        a.replace("{demofile}", QDir::toNativeSeparators(demo.absoluteFilePath()));
        a.replace("{demo}", demo.completeBaseName());
    }
    return arguments;
}

EngineRuns::~EngineRuns() {
    for (Run& r : runs_) {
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
    run.demoFile = demoFile;
    QProcess* p = run.process.get();
    p->setWorkingDirectory(BaseFolder(demoFile));
    p->setProgram(engine);
    p->setArguments(arguments);
    p->setProcessChannelMode(QProcess::MergedChannels);
    connect(p, &QProcess::readyRead, this, [this, p] {
        for (Run& r : runs_)
            if (r.process.get() == p) {
                r.output += p->readAll();
                if (r.output.size() > kMaxOutput) r.output.remove(0, r.output.size() - kMaxOutput);
            }
    });
    connect(p, &QProcess::finished, this, [this, p] { end(p, {}); });
    runs_.push_back(std::move(run));
    p->start();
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
        it->output += process->readAll();
        QFile::remove(it->demoFile);
        const int code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        const QString output = QString::fromLocal8Bit(it->output);
        // The process object goes once its own signal has returned.
        it->process.release()->deleteLater();
        runs_.erase(it);
        emit finished(code, output, error);
        return;
    }
}

} // namespace editor
