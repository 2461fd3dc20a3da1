// SPDX-License-Identifier: GPL-3.0-or-later
// Reelwick: the editor of Quake demos. Its first argument, when given, is a demo to open.
#include <QApplication>
#include <QTimer>

#include "editor/mainwindow.h"
#include "editor/startup.h"
#include "editor/stopsignal.h"
#include "platform/boxes.h"
#include "platform/startup.h"

int main(int argc, char** argv) {
    const platform::StartDecision start =
        platform::ParseStart(argc, argv,
                             {"reelwick", "Reelwick edits Quake demo recordings (.dem).", "DEMO",
                              "A demo to open once the window is up.", 1});
    if (start.exitStatus) return *start.exitStatus;
    if (!platform::HasDisplay(argc, argv)) {
        platform::ReportNoDisplay("Reelwick", "reelwick [DEMO]");
        return 1;
    }
    QApplication app(argc, argv);
    editor::SetApplicationTitle();
    // The desktop entry's name: Wayland shells match the window to its entry and icon by it;
    // on X11 the window's class is the application's name, the entry's StartupWMClass.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.reelwick.Reelwick"));

    platform::QtBoxes boxes;
    std::unique_ptr<editor::MainWindow> window = editor::CreateWindows(boxes);
    boxes.setParent(window.get());
    window->show();
    // Ended by a signal: as if the window were closed without questions, exiting with
    // 128 + the signal's number. At the end of a Windows session the work file goes at once.
    editor::InstallStopHandlers(
        &app, [](int sig) { QApplication::exit(128 + sig); }, [&window] { window->CleanUp(); });

    if (!start.files.isEmpty()) {
        const QString demo = start.files.first();
        // Once the window is up, so that the load shows its progress over it.
        QTimer::singleShot(0, window.get(), [&window, demo] { window->OpenDemo(demo); });
    }
    return app.exec();
}
