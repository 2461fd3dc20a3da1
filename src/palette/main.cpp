// SPDX-License-Identifier: GPL-3.0-or-later
// Lumatone95: a front-end that keeps brightness settings of Quake, Quake II and Hexen II and
// starts the DOS tool Lumatone and the games with them.
#include "palette/aboutdialog.h"
#include "palette/displayboxes.h"
#include "palette/helpcontext.h"
#include "palette/mainwindow.h"
#include "palette/modfolderdialog.h"
#include "palette/setupdialog.h"
#include "platform/boxes.h"
#include "platform/launcher.h"
#include "platform/startup.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    const platform::StartDecision start = platform::ParseStart(
        argc, argv,
        {"lumatone95",
         "Lumatone95 keeps brightness settings for Quake, Quake II and Hexen II\n"
         "and starts the palette tool Lumatone and the games with them.",
         "", "", 0});
    if (start.exitStatus) return *start.exitStatus;
    if (!platform::HasDisplay(argc, argv)) {
        platform::ReportNoDisplay("Lumatone95", "lumatone95");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumatone95"));
    // The desktop entry's name, for Wayland shells; X11's window class is the name above.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.reelwick.Lumatone95"));

    platform::QtBoxes dialogs;
    palette::DisplayBoxes boxes(dialogs);
    platform::QtLauncher launcher;
    palette::Services services{boxes, launcher, QDir::currentPath(),
                               palette::FindHelpFile(QApplication::applicationDirPath())};

    // The main window first: its creation reads the store and decides about a first run
    // before the dialogs exist.
    palette::MainWindow window(services);
    dialogs.setParent(&window);
    auto* setup = new palette::SetupDialog(services, &window);
    auto* about = new palette::AboutDialog(services, &window);
    auto* modFolder = new palette::ModFolderDialog(&window);
    window.attach(setup, about, modFolder);
    window.show();
    window.activateWindow();
    return app.exec();
}
