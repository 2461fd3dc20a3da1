// SPDX-License-Identifier: GPL-3.0-or-later
// Starting other programs detached, without any shell in between, and opening documents and
// addresses with the desktop's default handler.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

namespace platform {

// The folders a program is looked for in: those of PATH, then /usr/games, where Debian puts
// the games and which is not on the PATH of every user.
QStringList ProgramFolders();
// The first of names (in their order) that is an executable file in one of folders; an empty
// text when none is.
QString FindProgram(const QStringList& names, const QStringList& folders = ProgramFolders());

class Launcher {
  public:
    virtual ~Launcher() = default;
    // Starts program with the given arguments in folder and returns at once. On Windows the
    // arguments are joined with spaces into the command tail exactly as given (no quoting is
    // added), so a caller that composes a command tail passes it as one argument. When the
    // program cannot be started, error receives the system's reason ("No such file or
    // directory", "Permission denied").
    virtual bool start(const QString& program, const QStringList& arguments, const QString& folder,
                       QString* error) = 0;
    virtual bool open(const QUrl& url) = 0;
};

class QtLauncher final : public Launcher {
  public:
    bool start(const QString& program, const QStringList& arguments, const QString& folder,
               QString* error) override;
    bool open(const QUrl& url) override;
};

// Records what would have been started, for tests.
class RecordingLauncher final : public Launcher {
  public:
    struct Started {
        QString program;
        QStringList arguments;
        QString folder;
    };
    bool start(const QString& program, const QStringList& arguments, const QString& folder,
               QString* error) override;
    bool open(const QUrl& url) override;

    std::vector<Started> started;
    std::vector<QUrl> opened;
    bool fail = false; // make every start fail
};

} // namespace platform
