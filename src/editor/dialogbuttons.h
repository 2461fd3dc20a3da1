// SPDX-License-Identifier: GPL-3.0-or-later
// The button row at the foot of a dialog: the default button and the cancel button side by
// side, centred. Enter presses the first; Escape and the close box reject the dialog anyway.
#pragma once

#include <QHBoxLayout>
#include <QPushButton>

namespace editor {

struct DialogButtons {
    QPushButton* accept;
    QPushButton* cancel;
    QHBoxLayout* row;
};

inline DialogButtons MakeDialogButtons(QWidget* dialog, const QString& acceptText,
                                       const char* acceptName, const QString& cancelText,
                                       const char* cancelName) {
    DialogButtons b{new QPushButton(acceptText, dialog), new QPushButton(cancelText, dialog),
                    new QHBoxLayout};
    b.accept->setObjectName(acceptName);
    b.accept->setDefault(true);
    b.cancel->setObjectName(cancelName);
    b.cancel->setAutoDefault(false);
    b.row->addStretch(1);
    b.row->addWidget(b.accept);
    b.row->addWidget(b.cancel);
    b.row->addStretch(1);
    return b;
}

// "OK" and "Cancel", named okButton and cancelButton.
inline DialogButtons MakeOkCancel(QWidget* dialog) {
    return MakeDialogButtons(dialog, "OK", "okButton", "Cancel", "cancelButton");
}

} // namespace editor
