// SPDX-License-Identifier: GPL-3.0-or-later
// The modeless find dialog of the main window.
#include "editor/finddlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds a modeless find dialog that only gathers what to look for; a click on Find Next is passed
// on to find. Text, direction and match choices live in the controls, and hidden_ keeps the flags
// that say which controls are out of sight. setOptions and options are the two directions of the
// same mapping, so a new flag has to be added to both. The layout holds the dialog at its size
// hint, so it shrinks or grows as controls are hidden or shown and the user cannot resize it.
TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("FindDialog1");
    setWindowTitle("Find");
    setModal(false);

    auto* label = new QLabel("Fi&nd what:", this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setMinimumWidth(220);
    // Lets the label's Alt+N move the focus to the edit.
    label->setBuddy(Edit1);

    MatchCase = new QCheckBox("Match &case", this);
    MatchCase->setObjectName("MatchCase");
    WholeWord = new QCheckBox("Match &whole word only", this);
    WholeWord->setObjectName("WholeWord");

    auto* direction = new QGroupBox("Direction", this);
    direction->setObjectName("Direction");
    Direction = direction;
    // Sharing the group box as parent makes the two buttons exclusive: checking one unchecks the
    // other.
    Up = new QRadioButton("&Up", direction);
    Up->setObjectName("Up");
    Down = new QRadioButton("&Down", direction);
    Down->setObjectName("Down");
    auto* directions = new QHBoxLayout(direction);
    directions->addWidget(Up);
    directions->addWidget(Down);

    FindNextBtn = new QPushButton("&Find Next", this);
    FindNextBtn->setObjectName("FindNextBtn");
    FindNextBtn->setDefault(true);
    CloseBtn = new QPushButton("Close", this);
    CloseBtn->setObjectName("CloseBtn");
    // Keeps Close from taking over as the default button when it has the focus.
    CloseBtn->setAutoDefault(false);

    IgnoreColours = new QCheckBox("Ignore &Quake colours", this);
    IgnoreColours->setObjectName("IgnoreColours");
    IgnoreColours->setToolTip("Find a text also where the game draws it in gold");

    auto* checks = new QVBoxLayout;
    checks->addWidget(WholeWord);
    checks->addWidget(MatchCase);
    checks->addWidget(IgnoreColours);
    auto* grid = new QGridLayout;
    grid->addWidget(label, 0, 0);
    grid->addWidget(Edit1, 0, 1, 1, 2);
    grid->addLayout(checks, 1, 0, 1, 2);
    grid->addWidget(direction, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(FindNextBtn);
    buttons->addWidget(CloseBtn);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    // Always as large as the shown controls need, also after options hide some of them.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(FindNextBtn, &QPushButton::clicked, this, &TFindDialog::find);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Called last because it sets controls made above; it starts the dialog with Down checked and
    // nothing hidden.
    setOptions(frDown);
}

// Up has no flag of its own: it is the absence of frDown. Visibility is not looked at, so a hidden
// box that is checked still adds its flag.
TFindDialog::Options TFindDialog::options() const {
    Options o = hidden_;
    if (Down->isChecked()) o |= frDown;
    if (MatchCase->isChecked()) o |= frMatchCase;
    if (WholeWord->isChecked()) o |= frWholeWord;
    return o;
}

void TFindDialog::setOptions(Options options) {
    // Only the hide flags are stored; the others are read back from the controls, so the user's
    // later clicks are not lost.
    hidden_ = options & (frHideMatchCase | frHideWholeWord | frHideUpDown);
    (options.testFlag(frDown) ? Down : Up)->setChecked(true);
    MatchCase->setChecked(options.testFlag(frMatchCase));
    WholeWord->setChecked(options.testFlag(frWholeWord));
    MatchCase->setVisible(!options.testFlag(frHideMatchCase));
    WholeWord->setVisible(!options.testFlag(frHideWholeWord));
    // Hiding the group hides both buttons in it, but the checked direction stays in force.
    Direction->setVisible(!options.testFlag(frHideUpDown));
}

QString TFindDialog::FindText() const {
    return Edit1->text();
}

void TFindDialog::setFindText(const QString& text) {
    Edit1->setText(text);
}

// Serves for the first opening and for one already open: the window comes to the front with its
// text selected, ready to be typed over.
void TFindDialog::Execute() {
    show();
    raise();
    activateWindow();
    Edit1->setFocus();
    Edit1->selectAll();
}
