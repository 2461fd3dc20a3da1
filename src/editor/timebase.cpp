// SPDX-License-Identifier: GPL-3.0-or-later
// The time fixing dialog.
#include "editor/timebase.h"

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
#include "editor/sdimain.h"

namespace {
// Method() indexes this array with the chosen item of RadioGroup1, so its order must follow the
// captions given in the constructor.
constexpr std::array kMethods{demo::TimeFixMethod::Standardize, demo::TimeFixMethod::Linearize,
                              demo::TimeFixMethod::Selected};
// Places in kMethods and in RadioGroup1 alike, from which FormActivate preselects the method.
constexpr int kStandardizeItem = 0;
constexpr int kSelectedItem = 2;
} // namespace

TfrmTimeBase::TfrmTimeBase(TSDIAppForm* owner) : QDialog(owner), owner_(owner) {
    setObjectName("TfrmTimeBase");
    setWindowTitle(demo::kTimeFixCaption);

    RadioGroup1 = new editor::RadioGroup(
        "RadioGroup1", "Adjustment method",
        {"Standardize time", "Linearize Time", "Modify time for selected blocks"}, 1, this);

    GroupBox1 = new QGroupBox("Time base", this);
    GroupBox1->setObjectName("GroupBox1");
    RadioButton1 = new QRadioButton("Internet (0.1)", GroupBox1);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton2 = new QRadioButton("LAN (0.05)", GroupBox1);
    RadioButton2->setObjectName("RadioButton2");
    RadioButton3 = new QRadioButton("Other", GroupBox1);
    RadioButton3->setObjectName("RadioButton3");
    Edit1 = new QLineEdit("0.05", GroupBox1);
    Edit1->setObjectName("Edit1");
    Edit1->setMaximumWidth(80);
    auto* steps = new QButtonGroup(GroupBox1);
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3})
        steps->addButton(b);
    auto* grid = new QGridLayout(GroupBox1);
    grid->setContentsMargins(10, 6, 10, 8);
    grid->setVerticalSpacing(4);
    grid->addWidget(RadioButton1, 0, 0);
    grid->addWidget(RadioButton2, 1, 0);
    grid->addWidget(RadioButton3, 2, 0);
    grid->addWidget(Edit1, 2, 1);
    // The empty third column takes the spare width, which keeps Edit1 next to its button.
    grid->setColumnStretch(2, 1);
    // A choice made by the program (FormCreate) counts as much as a click.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        // toggled also comes for the button that loses the choice; acting on that too could leave
        // Edit1 in the wrong state.
        if (on) RadioButton1Click();
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RadioButton2Click();
    });
    connect(RadioButton3, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RadioButton3Click();
    });

    const auto buttons = editor::MakeOkCancel(this);
    OKBtn = buttons.accept;
    CancelBtn = buttons.cancel;
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(RadioGroup1);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Last, since it needs Edit1 and relies on the toggled connections made above.
    FormCreate();
}

// Called once, from the constructor, so a later showing keeps the step chosen before. Checking
// RadioButton1 emits toggled and so runs RadioButton1Click as well.
void TfrmTimeBase::FormCreate() {
    Edit1->setEnabled(false);
    RadioButton1->setChecked(true);
}

void TfrmTimeBase::RadioButton1Click() {
    Edit1->setEnabled(false);
}

void TfrmTimeBase::RadioButton2Click() {
    Edit1->setEnabled(false);
}

void TfrmTimeBase::RadioButton3Click() {
    Edit1->setEnabled(true);
}

// Replaces the method left from the last showing, but not the step. Without an owner, or with
// fewer than two rows selected, the choice is kStandardizeItem.
void TfrmTimeBase::FormActivate() {
    const bool severalSelected = owner_ && owner_->SelectedBlockRows().size() >= 2;
    RadioGroup1->SetItemIndex(severalSelected ? kSelectedItem : kStandardizeItem);
}

void TfrmTimeBase::showEvent(QShowEvent* e) {
    // A modal dialog stays the active window of the program until it closes, so each showing is
    // one activation.
    FormActivate();
    QDialog::showEvent(e);
}

// An index outside kMethods, such as -1, gives Standardize. The range is tested as int, before the
// cast to std::size_t would make a huge value of a negative one.
demo::TimeFixMethod TfrmTimeBase::Method() const {
    const int i = RadioGroup1->ItemIndex();
    return i >= 0 && i < static_cast<int>(kMethods.size()) ? kMethods[static_cast<std::size_t>(i)]
                                                           : demo::TimeFixMethod::Standardize;
}

// The text of Edit1 is parsed only while RadioButton3 is checked, so a bad text left there does
// not disturb the two fixed steps. RadioButton1 needs no test: it is what remains.
float TfrmTimeBase::Step() const {
    if (RadioButton2->isChecked()) return demo::kLanStep;
    if (RadioButton3->isChecked()) return demo::ParseTimeStep(editor::FromQt(Edit1->text()));
    return demo::kInternetStep;
}
