// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows of Lumatone95 use from outside: the boxes they show, how programs and
// documents are started, where the log and the help live, and how a modal dialog is run.
#pragma once

#include "palette/gamedata.h"
#include "palette/links.h"
#include "platform/launcher.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class Boxes;
} // namespace platform

namespace palette {

struct Services {
    platform::Boxes& boxes;
    platform::Launcher& launcher;
    // The folder current at program start; the log stays there whatever the dialogs do to
    // the current folder later.
    QString startFolder;
    // Full path of the HTML help beside the program.
    QString helpFile;
    // Runs a dialog modally; tests answer it without a nested event loop.
    std::function<int(QDialog&)> runModal = [](QDialog& d) { return d.exec(); };
    // Where the setup dialog looks for the games and the tool it proposes.
    QStringList programFolders = platform::ProgramFolders();
    // Where the engines keep a game's data when it is not beside the program.
    GamePlaces gamePlaces = DefaultGamePlaces();
    // Whether the desktop can open an address (a web page, a mail).
    std::function<bool(const QUrl&)> hasHandler = [](const QUrl& url) {
        return DesktopHandles(url, platform::ProgramFolders());
    };
};

} // namespace palette
