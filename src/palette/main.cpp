// SPDX-License-Identifier: GPL-3.0-or-later
// Lumatone95: a front-end that keeps brightness settings of Quake, Quake II and Hexen II and
// starts the DOS tool Lumatone and the games with them.
#include "palette/aboutform.h"
#include "palette/displayboxes.h"
#include "palette/helpcontext.h"
#include "palette/mainform.h"
#include "palette/modform.h"
#include "palette/setupform.h"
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
    // before the other forms exist.
    palette::TForm1 form1(services);
    dialogs.setParent(&form1);
    auto* form2 = new palette::TForm2(services, &form1);
    auto* form3 = new palette::TForm3(services, &form1);
    auto* form4 = new palette::TForm4(&form1);
    form1.attach(form2, form3, form4);
    form1.show();
    form1.activateWindow();
    return app.exec();
}
