// SPDX-License-Identifier: GPL-3.0-or-later
// Program start: the application title and the ten forms, made once each in their order.
#pragma once

#include <memory>

class TSDIAppForm;

namespace platform {
class Boxes;
}

namespace editor {

inline constexpr const char* kApplicationTitle = "Reelwick";

// Names the task-bar button and captions the program's message boxes.
void SetApplicationTitle();

// The main window first, then TAboutBox, TfrmProgress, TfrmCompress, TfrmSplitSplice,
// TfrmConfig (which reads the stored work directory and may warn through boxes), TfrmTimeBase,
// TfrmEdit, TfrmEditValue and TfrmInsert. The main window owns the others; each lives until it
// is destroyed, so every dialog keeps its values from one use to the next.
std::unique_ptr<TSDIAppForm> CreateForms(platform::Boxes& boxes);

} // namespace editor
