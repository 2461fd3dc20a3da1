// SPDX-License-Identifier: GPL-3.0-or-later
// Making the program's windows.
#include "editor/startup.h"

#include <QApplication>

#include "editor/icon.h"
#include "editor/mainwindow.h"

namespace editor {

// Sets the application's name and icon, then builds the main window with its dialogs and hands the
// finished window over to the caller, its owner.
void SetApplicationTitle() {
    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setWindowIcon(ProgramIcon());
}

std::unique_ptr<MainWindow> CreateWindows(platform::Boxes& boxes) {
    auto main = std::make_unique<MainWindow>(boxes);
    main->CreateDialogs();
    return main;
}

} // namespace editor
