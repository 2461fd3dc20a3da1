// SPDX-License-Identifier: GPL-3.0-or-later
// The About box.
#include "editor/about.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/icon.h"
#include "editor/sdimain.h"

// Builds a small dialog of fixed size with the program's icon, its name and a version text above
// an OK button. The constructor makes and arranges all the widgets and calls FormCreate last,
// since that writes into the Version label, which must exist by then. The owner is dereferenced
// for this, so it must not be null.
TAboutBox::TAboutBox(TSDIAppForm* owner) : QDialog(owner) {
    setObjectName("TAboutBox");
    setWindowTitle("About");
    setFixedSize(298, 209);

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);

    ProgramIcon = new QLabel(panel);
    ProgramIcon->setObjectName("ProgramIcon");
    ProgramIcon->setPixmap(editor::ProgramPixmap(48));
    ProductName = new QLabel("Reelwick", panel);
    ProductName->setObjectName("ProductName");
    QFont big = ProductName->font();
    // Relative to the default font, so the name follows the user's settings: 10 points become 14.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    ProductName->setFont(big);
    // The form's own text; FormCreate replaces it with the program's version text.
    Version = new QLabel("Version", panel);
    Version->setObjectName("Version");

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(14, 14, 14, 14);
    grid->setHorizontalSpacing(16);
    // The icon spans both rows, while the name sits at the bottom of its row and the version at
    // the top of the next, which keeps the two texts together.
    grid->addWidget(ProgramIcon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(ProductName, 0, 1, Qt::AlignBottom);
    grid->addWidget(Version, 1, 1, Qt::AlignTop);
    grid->setColumnStretch(1, 1);

    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 10);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    FormCreate(*owner);
}

// The text is taken once, at construction; a dialog already built does not follow a later change
// of the owner's text.
void TAboutBox::FormCreate(const TSDIAppForm& owner) {
    Version->setText(owner.VersionText);
}
