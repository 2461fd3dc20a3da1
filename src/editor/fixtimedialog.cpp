// SPDX-License-Identifier: GPL-3.0-or-later
// The time fixing dialog.
#include "editor/fixtimedialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

#include "editor/dialogbuttons.h"
#include "editor/dialogframe.h"
#include "editor/qtext.h"
#include "editor/radiogroup.h"

namespace editor {

namespace {
// Builds a dialog that lets the user pick a time fixing method and a time step, and turns the
// checked controls into values. The step buttons go through their toggled signals to small
// handlers that enable or disable the "Other" text. Each show event picks the method afresh, while
// the step controls are left as they were. method() and step() read the controls at the moment of
// the call, so nothing has to be stored on OK.
constexpr std::array kMethods{demo::TimeFixMethod::Standardize, demo::TimeFixMethod::Linearize,
                              demo::TimeFixMethod::Selected};
// These items are positions both in kMethods and in the captions given to methodGroup_, so the
// three must keep one order: item 2 is the caption for selected blocks and kMethods[2] is
// Selected.
constexpr int kStandardizeItem = 0;
constexpr int kSelectedItem = 2;
} // namespace

FixTimeDialog::FixTimeDialog(std::function<bool()> severalSelected, QWidget* parent)
    : QDialog(parent), severalSelected_(std::move(severalSelected)) {
    setObjectName("FixTimeDialog");
    setWindowTitle(demo::kTimeFixCaption);

    methodGroup_ = new RadioGroup(
        "methodGroup", "Adjustment method",
        {"Standardize time", "Linearize Time", "Modify time for selected blocks"}, 1, this);

    stepGroup_ = new QGroupBox("Time base", this);
    stepGroup_->setObjectName("stepGroup");
    internetButton_ = new QRadioButton("Internet (0.1)", stepGroup_);
    internetButton_->setObjectName("internetButton");
    lanButton_ = new QRadioButton("LAN (0.05)", stepGroup_);
    lanButton_->setObjectName("lanButton");
    otherButton_ = new QRadioButton("Other", stepGroup_);
    otherButton_->setObjectName("otherButton");
    otherStepEdit_ = new QLineEdit("0.05", stepGroup_);
    otherStepEdit_->setObjectName("otherStepEdit");
    otherStepEdit_->setMaximumWidth(80);
    // The exclusive group unchecks the other two buttons when one is checked, so step() finds at
    // most one of them on.
    auto* steps = new QButtonGroup(stepGroup_);
    for (QRadioButton* b : {internetButton_, lanButton_, otherButton_})
        steps->addButton(b);
    auto* grid = new QGridLayout(stepGroup_);
    grid->setContentsMargins(10, 6, 10, 8);
    grid->setVerticalSpacing(4);
    grid->addWidget(internetButton_, 0, 0);
    grid->addWidget(lanButton_, 1, 0);
    grid->addWidget(otherButton_, 2, 0);
    grid->addWidget(otherStepEdit_, 2, 1);
    // The empty third column takes the spare width, which keeps the text box close to "Other".
    grid->setColumnStretch(2, 1);
    // A choice made by the program (SetInitialState) counts as much as a click.
    connect(internetButton_, &QRadioButton::toggled, this, [this](bool on) {
        // toggled also fires for the button being switched off. Without this test, going from
        // "Other" to "LAN" would run OtherClick as well.
        if (on) InternetClick();
    });
    connect(lanButton_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) LanClick();
    });
    connect(otherButton_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) OtherClick();
    });

    const auto buttons = MakeOkCancel(this);
    okButton_ = buttons.accept;
    cancelButton_ = buttons.cancel;
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(methodGroup_);
    layout->addWidget(stepGroup_);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Comes after the connections, so that checking the first button already runs its handler.
    SetInitialState();
    FrameDialog(*this, DialogSize::Fixed);
}

void FixTimeDialog::SetInitialState() {
    otherStepEdit_->setEnabled(false);
    internetButton_->setChecked(true);
}

void FixTimeDialog::InternetClick() {
    otherStepEdit_->setEnabled(false);
}

void FixTimeDialog::LanClick() {
    otherStepEdit_->setEnabled(false);
}

// The text box's enabled state is for the user alone: step() goes by the buttons, and a disabled
// box keeps its text.
void FixTimeDialog::OtherClick() {
    otherStepEdit_->setEnabled(true);
}

void FixTimeDialog::PrepareShowing() {
    // Calling an empty std::function throws, so it is tested first; without one, the dialog opens
    // on the whole document.
    const bool severalSelected = severalSelected_ && severalSelected_();
    methodGroup_->setCurrentIndex(severalSelected ? kSelectedItem : kStandardizeItem);
}

void FixTimeDialog::showEvent(QShowEvent* e) {
    // A modal dialog stays the active window of the program until it closes, so each showing is
    // one activation.
    PrepareShowing();
    // The method is set before the base class handles the event, so the dialog appears with the
    // right item chosen.
    QDialog::showEvent(e);
}

demo::TimeFixMethod FixTimeDialog::method() const {
    const int i = methodGroup_->currentIndex();
    // An index outside 0 to 2 falls back to Standardize. The range is checked before the cast, as
    // a negative index would turn into a huge one.
    return i >= 0 && i < static_cast<int>(kMethods.size()) ? kMethods[static_cast<std::size_t>(i)]
                                                           : demo::TimeFixMethod::Standardize;
}

// Internet is the answer when neither of the others is checked. The text is parsed only under
// "Other", so bad text left there does no harm to the other two choices; under "Other" the
// parser's exception passes on to the caller.
float FixTimeDialog::step() const {
    if (lanButton_->isChecked()) return demo::kLanStep;
    if (otherButton_->isChecked()) return demo::ParseTimeStep(FromQt(otherStepEdit_->text()));
    return demo::kInternetStep;
}

} // namespace editor
