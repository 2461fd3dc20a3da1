// SPDX-License-Identifier: GPL-3.0-or-later
// Reelwick: the editor of Quake demos. Its first argument, when given, is a demo to open.
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/forms.h"
#include "editor/sdimain.h"
#include "editor/stopsignal.h"
#include "platform/boxes.h"

namespace {

// Without a display Qt aborts with a core dump; a plain word is more use.
bool HasDisplay(int argc, char** argv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(v); value && *value) return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0) return true;
    return false;
#else
    (void)argc;
    (void)argv;
    return true;
#endif
}

} // namespace

int main(int argc, char** argv) {
    if (!HasDisplay(argc, argv)) {
        std::fprintf(stderr, "Reelwick is a desktop program and there is no display here "
                             "(DISPLAY is not set). Run it inside a desktop session, or under "
                             "a virtual one: xvfb-run reelwick [DEMO]\n");
        return 1;
    }
    QApplication app(argc, argv);
    editor::SetApplicationTitle();

    platform::QtBoxes boxes;
    std::unique_ptr<TSDIAppForm> form = editor::CreateForms(boxes);
    boxes.setParent(form.get());
    form->show();
    // Ended by a signal: as if the window were closed without questions, exiting with
    // 128 + the signal's number.
    editor::InstallStopHandlers(&app, [](int sig) { QApplication::exit(128 + sig); });

    const QStringList args = QApplication::arguments();
    if (args.size() > 1) {
        const QString demo = args[1];
        // Once the window is up, so that the load shows its progress over it.
        QTimer::singleShot(0, form.get(), [&form, demo] { form->OpenDemo(demo); });
    }
    return app.exec();
}
