// SPDX-License-Identifier: GPL-3.0-or-later
// How the editor's dialogs sit on the desktop: a title bar with the close button alone (no
// minimise, maximise or help button), and a size that fits their content in the screen's font and
// scale. A dialog whose content can use more room gets a size grip.
#pragma once

#include <QSize>

class QDialog;

namespace editor {

enum class DialogSize {
    Fixed, // the design size, or the content's where that is larger; no resizing
    Wider, // as Fixed in height; the user may widen it, with a size grip
    Grows  // opens at the design size; the user may make it larger, with a size grip
};

// Run at the end of the dialog's constructor, when its layout is made. A dialog whose layout
// fixes its size (QLayout::SetFixedSize) passes no design size and keeps the layout's.
void FrameDialog(QDialog& dialog, DialogSize size, QSize design = {});
// A Wider dialog after controls were shown or hidden: as tall as its content now is, as wide as
// the user made it or the content needs.
void FitDialogHeight(QDialog& dialog);

} // namespace editor
