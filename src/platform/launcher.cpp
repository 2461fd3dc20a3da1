// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/launcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace platform {

QStringList ProgramFolders() {
    QStringList folders =
        qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
#ifndef Q_OS_WIN
    if (!folders.contains(QStringLiteral("/usr/games"))) folders << QStringLiteral("/usr/games");
#endif
    return folders;
}

QString FindProgram(const QStringList& names, const QStringList& folders) {
    if (folders.isEmpty()) return {};
    for (const QString& name : names)
        if (QString found = QStandardPaths::findExecutable(name, folders); !found.isEmpty())
            return found;
    return {};
}

namespace {
#ifndef Q_OS_WIN
// Why program cannot be run, in the system's words; empty when nothing stands in the way.
// The child of a detached start reports less reliably (a file without any execute bit reads as
// "Exec format error" to root), so the file is looked at first.
QString StartObstacle(const QString& program) {
    if (program.isEmpty()) return {};
    QString path = program;
    if (!program.contains(QLatin1Char('/'))) {
        path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) return QString::fromLocal8Bit(std::strerror(ENOENT));
    }
    const QByteArray file = QFile::encodeName(path);
    if (::access(file.constData(), X_OK) != 0) return QString::fromLocal8Bit(std::strerror(errno));
    if (QFileInfo(path).isDir()) return QString::fromLocal8Bit(std::strerror(EISDIR));
    return {};
}
#endif
} // namespace

bool QtLauncher::start(const QString& program, const QStringList& arguments, const QString& folder,
                       QString* error) {
    if (program.isEmpty()) {
        if (error) *error = QStringLiteral("no program is named");
        return false;
    }
#ifndef Q_OS_WIN
    if (const QString obstacle = StartObstacle(program); !obstacle.isEmpty()) {
        if (error) *error = obstacle;
        return false;
    }
#endif
    QProcess p;
    p.setProgram(program);
#ifdef Q_OS_WIN
    p.setNativeArguments(arguments.join(QLatin1Char(' ')));
#else
    p.setArguments(arguments);
#endif
    p.setWorkingDirectory(folder);
    if (p.startDetached()) return true;
    if (error) {
        // "execv: Permission denied": the reason without the call that failed. Other texts
        // ("chdir: ...", about the working folder) keep what they are about.
        QString reason = p.errorString();
        for (const char* call : {"execv: ", "execve: "})
            if (reason.startsWith(QLatin1String(call))) reason.remove(0, qstrlen(call));
        *error = reason;
    }
    return false;
}

bool QtLauncher::open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool RecordingLauncher::start(const QString& program, const QStringList& arguments,
                              const QString& folder, QString* error) {
    if (fail) {
        if (error) *error = QStringLiteral("start refused");
        return false;
    }
    started.push_back({program, arguments, folder});
    return true;
}

bool RecordingLauncher::open(const QUrl& url) {
    opened.push_back(url);
    return !fail;
}

} // namespace platform
