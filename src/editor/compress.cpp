// SPDX-License-Identifier: GPL-3.0-or-later
// The compression settings dialog.
#include "editor/compress.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "demo/errors.h"
#include "editor/dialogbuttons.h"
#include "editor/qtext.h"
#include "editor/radiogroup.h"
#include "editor/sdimain.h"

// Asks for the compression settings and turns them into CompressOptions. The constructor builds
// the controls, with one check box for each event taken from demo::kCompressEvents, and Options
// reads them back by the same index, so box and event must keep the same place in both arrays. Ok
// accepts the dialog without looking at the fields; their text is converted and tested only when
// Options is called, so its caller must be ready for an exception.
TfrmCompress::TfrmCompress(TSDIAppForm* owner) : QDialog(owner) {
    setObjectName("TfrmCompress");
    setWindowTitle(demo::kCompressCaption);

    RadioGroup1 =
        new editor::RadioGroup("RadioGroup1", "Recorded on...", {"Internet", "LAN"}, 2, this);
    // Starts on "Internet", which Options reports as lan = false.
    RadioGroup1->SetItemIndex(0);

    auto* keep = new QGroupBox("Time to keep...", this);
    keep->setObjectName("GroupBox1");
    auto* before = new QLabel("Before event", keep);
    before->setObjectName("Label1");
    Edit1 = new QLineEdit("6", keep);
    Edit1->setObjectName("Edit1");
    before->setBuddy(Edit1);
    auto* after = new QLabel("after event", keep);
    after->setObjectName("Label2");
    Edit2 = new QLineEdit("3", keep);
    Edit2->setObjectName("Edit2");
    after->setBuddy(Edit2);
    for (QLineEdit* e : {Edit1, Edit2})
        e->setMaximumWidth(60);
    auto* keepGrid = new QGridLayout(keep);
    keepGrid->setContentsMargins(10, 6, 10, 8);
    keepGrid->addWidget(before, 0, 0);
    keepGrid->addWidget(Edit1, 0, 1);
    keepGrid->addWidget(after, 1, 0);
    keepGrid->addWidget(Edit2, 1, 1);
    keepGrid->setColumnStretch(2, 1);

    auto* events = new QGroupBox("Important Events", this);
    events->setObjectName("GroupBox2");
    auto* eventGrid = new QGridLayout(events);
    eventGrid->setContentsMargins(10, 6, 10, 8);
    eventGrid->setHorizontalSpacing(16);
    eventGrid->setVerticalSpacing(4);
    // Two columns of five, down the first column and then the second.
    const int rows = static_cast<int>(CheckBoxes.size() + 1) / 2;
    // The loop runs over the boxes, so the event table needs at least as many entries as there are
    // boxes.
    for (std::size_t i = 0; i < CheckBoxes.size(); ++i) {
        const demo::CompressEvent& e = demo::kCompressEvents[i];
        auto* box = new QCheckBox(editor::ToQt(e.caption), events);
        box->setObjectName("CheckBox" + QString::number(i + 1));
        box->setChecked(e.byDefault);
        // With ten boxes rows is 5, so index 7 goes to row 2 of the second column.
        eventGrid->addWidget(box, static_cast<int>(i) % rows, static_cast<int>(i) / rows);
        CheckBoxes[i] = box;
    }

    const auto buttons = editor::MakeDialogButtons(this, "&Ok", "Button1", "&Cancel", "Button2");
    Button1 = buttons.accept;
    Button2 = buttons.cancel;
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(RadioGroup1, 1);
    top->addWidget(keep, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addWidget(events);
    layout->addLayout(buttons.row);
    // The dialog takes the size its contents ask for and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

demo::CompressOptions TfrmCompress::Options() const {
    demo::CompressOptions o;
    // Any index other than 0 counts as LAN.
    o.lan = RadioGroup1->ItemIndex() != 0;
    o.beforeSeconds = demo::StrToInt(editor::FromQt(Edit1->text()));
    o.afterSeconds = demo::StrToInt(editor::FromQt(Edit2->text()));
    // Refused here, before the user names any file, rather than after both choosers.
    if (o.beforeSeconds < 0 || o.afterSeconds < 0) throw demo::Error(demo::kNegativeTimesText);
    // Emptied first, so the list holds the ticked events and nothing the options may start out
    // with. With no box ticked it stays empty.
    o.eventKinds.clear();
    for (std::size_t i = 0; i < CheckBoxes.size(); ++i)
        if (CheckBoxes[i]->isChecked()) o.eventKinds.push_back(demo::kCompressEvents[i].kind);
    return o;
}
