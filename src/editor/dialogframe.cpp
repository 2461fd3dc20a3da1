// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs' title-bar buttons and sizes.
#include "editor/dialogframe.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

#include <algorithm>

namespace editor {

void FrameDialog(QDialog& dialog, DialogSize size, QSize design) {
    // CustomizeWindowHint: the window manager shows only the buttons named here.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (dialog.layout()) dialog.layout()->activate();
    // The content's smallest size in the fonts of this screen, never cut by the screen itself.
    QSize fit = design.expandedTo(dialog.minimumSizeHint());
    if (const QScreen* s = QGuiApplication::primaryScreen())
        fit = fit.boundedTo(s->availableGeometry().size());
    switch (size) {
    case DialogSize::Fixed:
        if (design.isValid()) dialog.setFixedSize(fit);
        break;
    case DialogSize::Wider:
        dialog.setSizeGripEnabled(true);
        dialog.resize(fit.width(), dialog.height());
        FitDialogHeight(dialog);
        break;
    case DialogSize::Grows:
        dialog.setSizeGripEnabled(true);
        dialog.setMinimumSize(dialog.minimumSizeHint());
        dialog.resize(fit);
        break;
    }
}

void FitDialogHeight(QDialog& dialog) {
    if (dialog.layout()) dialog.layout()->activate();
    dialog.setMinimumWidth(dialog.minimumSizeHint().width());
    dialog.setFixedHeight(dialog.sizeHint().height());
    dialog.resize(std::max(dialog.width(), dialog.minimumWidth()), dialog.height());
}

} // namespace editor
