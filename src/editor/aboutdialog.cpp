// SPDX-License-Identifier: GPL-3.0-or-later
// The About box.
#include "editor/aboutdialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/icon.h"

namespace editor {

AboutDialog::AboutDialog(const QString& versionText, QWidget* parent) : QDialog(parent) {
    setObjectName("AboutDialog");
    setWindowTitle("About");
    setFixedSize(298, 209);

    auto* panel = new QFrame(this);
    panel->setObjectName("panel");
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);

    programIcon = new QLabel(panel);
    programIcon->setObjectName("programIcon");
    programIcon->setPixmap(editor::ProgramPixmap(48));
    productName = new QLabel("Reelwick", panel);
    productName->setObjectName("productName");
    QFont big = productName->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    productName->setFont(big);
    // The dialog's own text until the program's version text replaces it below.
    versionLabel = new QLabel("Version", panel);
    versionLabel->setObjectName("versionLabel");

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(14, 14, 14, 14);
    grid->setHorizontalSpacing(16);
    grid->addWidget(programIcon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(productName, 0, 1, Qt::AlignBottom);
    grid->addWidget(versionLabel, 1, 1, Qt::AlignTop);
    grid->setColumnStretch(1, 1);

    okButton = new QPushButton("OK", this);
    okButton->setObjectName("okButton");
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 10);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    versionLabel->setText(versionText);
}

} // namespace editor
