// SPDX-License-Identifier: GPL-3.0-or-later
// The modeless find dialog of the main window.
#include "editor/finddialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace editor {

FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("findDialog");
    setWindowTitle("Find");
    setModal(false);

    auto* label = new QLabel("Fi&nd what:", this);
    findTextEdit = new QLineEdit(this);
    findTextEdit->setObjectName("findTextEdit");
    findTextEdit->setMinimumWidth(220);
    label->setBuddy(findTextEdit);

    matchCaseBox = new QCheckBox("Match &case", this);
    matchCaseBox->setObjectName("matchCaseBox");
    wholeWordBox = new QCheckBox("Match &whole word only", this);
    wholeWordBox->setObjectName("wholeWordBox");

    auto* direction = new QGroupBox("Direction", this);
    direction->setObjectName("directionGroup");
    directionGroup = direction;
    upButton = new QRadioButton("&Up", direction);
    upButton->setObjectName("upButton");
    downButton = new QRadioButton("&Down", direction);
    downButton->setObjectName("downButton");
    auto* directions = new QHBoxLayout(direction);
    directions->addWidget(upButton);
    directions->addWidget(downButton);

    findNextButton = new QPushButton("&Find Next", this);
    findNextButton->setObjectName("findNextButton");
    findNextButton->setDefault(true);
    closeButton = new QPushButton("Close", this);
    closeButton->setObjectName("closeButton");
    closeButton->setAutoDefault(false);

    ignoreColoursBox = new QCheckBox("Ignore &Quake colours", this);
    ignoreColoursBox->setObjectName("ignoreColoursBox");
    ignoreColoursBox->setToolTip("Find a text also where the game draws it in gold");

    auto* checks = new QVBoxLayout;
    checks->addWidget(wholeWordBox);
    checks->addWidget(matchCaseBox);
    checks->addWidget(ignoreColoursBox);
    auto* grid = new QGridLayout;
    grid->addWidget(label, 0, 0);
    grid->addWidget(findTextEdit, 0, 1, 1, 2);
    grid->addLayout(checks, 1, 0, 1, 2);
    grid->addWidget(direction, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(findNextButton);
    buttons->addWidget(closeButton);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    // Always as large as the shown controls need, also after options hide some of them.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(findNextButton, &QPushButton::clicked, this, &FindDialog::find);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    setOptions(SearchDown);
}

FindDialog::Options FindDialog::options() const {
    Options o = hidden_;
    if (downButton->isChecked()) o |= SearchDown;
    if (matchCaseBox->isChecked()) o |= MatchCase;
    if (wholeWordBox->isChecked()) o |= WholeWord;
    return o;
}

void FindDialog::setOptions(Options options) {
    hidden_ = options & (HideMatchCase | HideWholeWord | HideUpDown);
    (options.testFlag(SearchDown) ? downButton : upButton)->setChecked(true);
    matchCaseBox->setChecked(options.testFlag(MatchCase));
    wholeWordBox->setChecked(options.testFlag(WholeWord));
    matchCaseBox->setVisible(!options.testFlag(HideMatchCase));
    wholeWordBox->setVisible(!options.testFlag(HideWholeWord));
    directionGroup->setVisible(!options.testFlag(HideUpDown));
}

QString FindDialog::FindText() const {
    return findTextEdit->text();
}

void FindDialog::setFindText(const QString& text) {
    findTextEdit->setText(text);
}

void FindDialog::Execute() {
    show();
    raise();
    activateWindow();
    findTextEdit->setFocus();
    findTextEdit->selectAll();
}

} // namespace editor
