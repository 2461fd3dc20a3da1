// SPDX-License-Identifier: GPL-3.0-or-later
// Making the program's forms.
#include "editor/forms.h"

#include <QApplication>

#include "editor/about.h"
#include "editor/compress.h"
#include "editor/config.h"
#include "editor/edit.h"
#include "editor/editvalu.h"
#include "editor/icon.h"
#include "editor/insert.h"
#include "editor/progress.h"
#include "editor/sdimain.h"
#include "editor/spltsplc.h"
#include "editor/timebase.h"

namespace editor {

// Gives the application its name and icon, and builds the main window with the dialogs that hang
// on it. The QApplication must exist before either function runs, since pixmaps and widgets need
// it.
void SetApplicationTitle() {
    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setWindowIcon(ProgramIcon());
}

std::unique_ptr<TSDIAppForm> CreateForms(platform::Boxes& boxes) {
    auto main = std::make_unique<TSDIAppForm>(boxes);
    // The plain pointer stays good after the return: moving the unique_ptr hands over ownership
    // and leaves the window where it is. The dialogs take it as their owner, so nothing here
    // deletes them.
    TSDIAppForm* owner = main.get();
    owner->AboutBox = new TAboutBox(owner);
    owner->frmProgress = new TfrmProgress(owner);
    owner->frmCompress = new TfrmCompress(owner);
    owner->frmSplitSplice = new TfrmSplitSplice(owner);
    owner->frmConfig = new TfrmConfig(boxes, owner);
    owner->frmTimeBase = new TfrmTimeBase(owner);
    owner->frmEdit = new TfrmEdit(owner);
    owner->frmEditValue = new TfrmEditValue(owner);
    owner->frmInsert = new TfrmInsert(owner);
    return main;
}

} // namespace editor
