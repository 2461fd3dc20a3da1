// SPDX-License-Identifier: GPL-3.0-or-later
// Program start: the application title, the main window and its dialogs.
#pragma once

#include <memory>

namespace platform {
class Boxes;
}

namespace editor {

class MainWindow;

inline constexpr const char* kApplicationTitle = "Reelwick";

// Names the task-bar button and captions the program's message boxes.
void SetApplicationTitle();

// The main window first, then its dialogs in their order (MainWindow::CreateDialogs); the
// settings dialog reads the stored work directory and may warn through boxes.
std::unique_ptr<MainWindow> CreateWindows(platform::Boxes& boxes);

} // namespace editor
