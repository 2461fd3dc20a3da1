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

#include "editor/dialogframe.h"

namespace editor {

// Builds the modeless find dialog and keeps its state, but does no searching: Find Next emits
// find, and the receiver can then ask for the text, the options and the colour choice. The
// controls themselves hold the state, except for the three Hide flags, which are kept in hidden_.
// setOptions spreads a set of flags over the controls and hidden_, and options puts it together
// again. The colour choice is outside these flags and has its own getter.
FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("FindDialog");
    setWindowTitle("Find");
    setModal(false);

    auto* label = new QLabel("Fi&nd what:", this);
    findTextEdit_ = new QLineEdit(this);
    findTextEdit_->setObjectName("findTextEdit");
    findTextEdit_->setMinimumWidth(220);
    label->setBuddy(findTextEdit_);

    matchCaseBox_ = new QCheckBox("Match &case", this);
    matchCaseBox_->setObjectName("matchCaseBox");
    wholeWordBox_ = new QCheckBox("Match &whole word only", this);
    wholeWordBox_->setObjectName("wholeWordBox");

    auto* direction = new QGroupBox("Direction", this);
    direction->setObjectName("directionGroup");
    directionGroup_ = direction;
    // Radio buttons with the same parent exclude each other, so the group box as parent keeps Up
    // and Down to one choice.
    upButton_ = new QRadioButton("&Up", direction);
    upButton_->setObjectName("upButton");
    downButton_ = new QRadioButton("&Down", direction);
    downButton_->setObjectName("downButton");
    auto* directions = new QHBoxLayout(direction);
    directions->addWidget(upButton_);
    directions->addWidget(downButton_);

    findNextButton_ = new QPushButton("&Find Next", this);
    findNextButton_->setObjectName("findNextButton");
    // Enter in the text box presses this button, so a search can be repeated from the keyboard.
    findNextButton_->setDefault(true);
    closeButton_ = new QPushButton("Close", this);
    closeButton_->setObjectName("closeButton");
    closeButton_->setAutoDefault(false);

    ignoreColoursBox_ = new QCheckBox("Ignore &Quake colours", this);
    ignoreColoursBox_->setObjectName("ignoreColoursBox");
    ignoreColoursBox_->setToolTip("Find a text also where the game draws it in gold");

    auto* checks = new QVBoxLayout;
    checks->addWidget(wholeWordBox_);
    checks->addWidget(matchCaseBox_);
    checks->addWidget(ignoreColoursBox_);
    auto* grid = new QGridLayout;
    grid->addWidget(label, 0, 0);
    grid->addWidget(findTextEdit_, 0, 1, 1, 2);
    grid->addLayout(checks, 1, 0, 1, 2);
    grid->addWidget(direction, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(findNextButton_);
    buttons->addWidget(closeButton_);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    connect(findNextButton_, &QPushButton::clicked, this, &FindDialog::find);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    // Has to come after all controls are made, since it touches them. It checks Down and clears
    // and shows both match boxes.
    setOptions(SearchDown);
    // A long text to find can use a wider edit.
    FrameDialog(*this, DialogSize::Wider);
}

// A hidden control still counts: a box that was checked and then hidden reports its flag. After
// setOptions(SearchDown | HideUpDown), hidden_ is 0x20 and the result is 0x21.
FindDialog::Options FindDialog::options() const {
    Options o = hidden_;
    if (downButton_->isChecked()) o |= SearchDown;
    if (matchCaseBox_->isChecked()) o |= MatchCase;
    if (wholeWordBox_->isChecked()) o |= WholeWord;
    return o;
}

// Replaces the whole set: a flag left out unchecks its box, or shows its control again. The search
// text and the colour box stay as they are.
void FindDialog::setOptions(Options options) {
    hidden_ = options & (HideMatchCase | HideWholeWord | HideUpDown);
    (options.testFlag(SearchDown) ? downButton_ : upButton_)->setChecked(true);
    matchCaseBox_->setChecked(options.testFlag(MatchCase));
    wholeWordBox_->setChecked(options.testFlag(WholeWord));
    matchCaseBox_->setVisible(!options.testFlag(HideMatchCase));
    wholeWordBox_->setVisible(!options.testFlag(HideWholeWord));
    directionGroup_->setVisible(!options.testFlag(HideUpDown));
    // As tall as the shown controls need, also after options hide some of them.
    FitDialogHeight(*this);
}

QString FindDialog::findText() const {
    return findTextEdit_->text();
}

void FindDialog::setFindText(const QString& text) {
    findTextEdit_->setText(text);
}

// show does nothing for a dialog already open, so raise and activateWindow bring that one forward.
// The old text is selected so that typing replaces it.
void FindDialog::showAndRaise() {
    show();
    raise();
    activateWindow();
    findTextEdit_->setFocus();
    findTextEdit_->selectAll();
}

bool FindDialog::ignoreColours() const {
    return ignoreColoursBox_->isChecked();
}

} // namespace editor
