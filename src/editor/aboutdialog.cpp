// SPDX-License-Identifier: GPL-3.0-or-later
// The About box.
#include "editor/aboutdialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/dialogframe.h"
#include "editor/icon.h"

namespace editor {

// Builds a dialog with the program's icon, its name and a version text above an OK button.
// Everything happens in the constructor: the widgets are made and arranged, then the version text
// passed in is set and the dialog is given its size. The text comes as a parameter, so the dialog
// needs to know nothing of the window that opens it, and the parent is only handed on to QDialog.
AboutDialog::AboutDialog(const QString& versionText, QWidget* parent) : QDialog(parent) {
    setObjectName("AboutDialog");
    setWindowTitle("About");

    auto* panel = new QFrame(this);
    panel->setObjectName("panel");
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);

    programIcon_ = new QLabel(panel);
    programIcon_->setObjectName("programIcon");
    programIcon_->setPixmap(ProgramPixmap(48));
    productName_ = new QLabel("Reelwick", panel);
    productName_->setObjectName("productName");
    QFont big = productName_->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    productName_->setFont(big);
    // The dialog's own text until the program's version text replaces it below.
    versionLabel_ = new QLabel("Version", panel);
    versionLabel_->setObjectName("versionLabel");

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(14, 14, 14, 14);
    grid->setHorizontalSpacing(16);
    grid->addWidget(programIcon_, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(productName_, 0, 1, Qt::AlignBottom);
    grid->addWidget(versionLabel_, 1, 1, Qt::AlignTop);
    // Spare width goes to the text column, so the icon's column stays as narrow as the icon.
    grid->setColumnStretch(1, 1);

    okButton_ = new QPushButton("OK", this);
    okButton_->setObjectName("okButton");
    // The default button is the one Enter presses, so Enter closes the box as a click does.
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    // Equal stretches on both sides of the button keep it centred.
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 10);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    versionLabel_->setText(versionText);
    FrameDialog(*this, DialogSize::Fixed, QSize(298, 209));
}

} // namespace editor
