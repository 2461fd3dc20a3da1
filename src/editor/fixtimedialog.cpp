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
#include "editor/qtext.h"
#include "editor/radiogroup.h"

namespace editor {

namespace {
constexpr std::array kMethods{demo::TimeFixMethod::Standardize, demo::TimeFixMethod::Linearize,
                              demo::TimeFixMethod::Selected};
constexpr int kStandardizeItem = 0;
constexpr int kSelectedItem = 2;
} // namespace

FixTimeDialog::FixTimeDialog(std::function<bool()> severalSelected, QWidget* parent)
    : QDialog(parent), severalSelected_(std::move(severalSelected)) {
    setObjectName("FixTimeDialog");
    setWindowTitle(demo::kTimeFixCaption);

    methodGroup = new editor::RadioGroup(
        "methodGroup", "Adjustment method",
        {"Standardize time", "Linearize Time", "Modify time for selected blocks"}, 1, this);

    stepGroup = new QGroupBox("Time base", this);
    stepGroup->setObjectName("stepGroup");
    internetButton = new QRadioButton("Internet (0.1)", stepGroup);
    internetButton->setObjectName("internetButton");
    lanButton = new QRadioButton("LAN (0.05)", stepGroup);
    lanButton->setObjectName("lanButton");
    otherButton = new QRadioButton("Other", stepGroup);
    otherButton->setObjectName("otherButton");
    otherStepEdit = new QLineEdit("0.05", stepGroup);
    otherStepEdit->setObjectName("otherStepEdit");
    otherStepEdit->setMaximumWidth(80);
    auto* steps = new QButtonGroup(stepGroup);
    for (QRadioButton* b : {internetButton, lanButton, otherButton})
        steps->addButton(b);
    auto* grid = new QGridLayout(stepGroup);
    grid->setContentsMargins(10, 6, 10, 8);
    grid->setVerticalSpacing(4);
    grid->addWidget(internetButton, 0, 0);
    grid->addWidget(lanButton, 1, 0);
    grid->addWidget(otherButton, 2, 0);
    grid->addWidget(otherStepEdit, 2, 1);
    grid->setColumnStretch(2, 1);
    // A choice made by the program (SetInitialState) counts as much as a click.
    connect(internetButton, &QRadioButton::toggled, this, [this](bool on) {
        if (on) InternetClick();
    });
    connect(lanButton, &QRadioButton::toggled, this, [this](bool on) {
        if (on) LanClick();
    });
    connect(otherButton, &QRadioButton::toggled, this, [this](bool on) {
        if (on) OtherClick();
    });

    const auto buttons = editor::MakeOkCancel(this);
    okButton = buttons.accept;
    cancelButton = buttons.cancel;
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(methodGroup);
    layout->addWidget(stepGroup);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    SetInitialState();
}

void FixTimeDialog::SetInitialState() {
    otherStepEdit->setEnabled(false);
    internetButton->setChecked(true);
}

void FixTimeDialog::InternetClick() {
    otherStepEdit->setEnabled(false);
}

void FixTimeDialog::LanClick() {
    otherStepEdit->setEnabled(false);
}

void FixTimeDialog::OtherClick() {
    otherStepEdit->setEnabled(true);
}

void FixTimeDialog::PrepareShowing() {
    const bool severalSelected = severalSelected_ && severalSelected_();
    methodGroup->SetItemIndex(severalSelected ? kSelectedItem : kStandardizeItem);
}

void FixTimeDialog::showEvent(QShowEvent* e) {
    // A modal dialog stays the active window of the program until it closes, so each showing is
    // one activation.
    PrepareShowing();
    QDialog::showEvent(e);
}

demo::TimeFixMethod FixTimeDialog::Method() const {
    const int i = methodGroup->ItemIndex();
    return i >= 0 && i < static_cast<int>(kMethods.size()) ? kMethods[static_cast<std::size_t>(i)]
                                                           : demo::TimeFixMethod::Standardize;
}

float FixTimeDialog::Step() const {
    if (lanButton->isChecked()) return demo::kLanStep;
    if (otherButton->isChecked()) return demo::ParseTimeStep(editor::FromQt(otherStepEdit->text()));
    return demo::kInternetStep;
}

} // namespace editor
