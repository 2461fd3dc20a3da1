// SPDX-License-Identifier: GPL-3.0-or-later
// The compression settings dialog.
#include "editor/compressdialog.h"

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
#include "editor/dialogframe.h"
#include "editor/qtext.h"
#include "editor/radiogroup.h"

namespace editor {

// Gathers the settings for a compression run and hands them out as a demo::CompressOptions. The
// constructor builds the widgets and gives them their first values; from then on the widgets are
// the store, and options() reads them afresh at each call. eventBoxes_ and demo::kCompressEvents
// share one index, so box i stands for entry i. OK and Cancel just close the dialog: neither
// checks a value or puts an old one back, so a bad time shows up when options() is called.
CompressDialog::CompressDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("CompressDialog");
    setWindowTitle(demo::kCompressCaption);

    connectionGroup_ =
        new RadioGroup("connectionGroup", "Recorded on...", {"Internet", "LAN"}, 2, this);
    connectionGroup_->setCurrentIndex(0);

    auto* keep = new QGroupBox("Time to keep...", this);
    keep->setObjectName("keepGroup");
    auto* before = new QLabel("Before event", keep);
    before->setObjectName("beforeLabel");
    beforeEdit_ = new QLineEdit("6", keep);
    beforeEdit_->setObjectName("beforeEdit");
    before->setBuddy(beforeEdit_);
    auto* after = new QLabel("after event", keep);
    after->setObjectName("afterLabel");
    afterEdit_ = new QLineEdit("3", keep);
    afterEdit_->setObjectName("afterEdit");
    after->setBuddy(afterEdit_);
    for (QLineEdit* e : {beforeEdit_, afterEdit_})
        e->setMaximumWidth(60);
    auto* keepGrid = new QGridLayout(keep);
    keepGrid->setContentsMargins(10, 6, 10, 8);
    keepGrid->addWidget(before, 0, 0);
    keepGrid->addWidget(beforeEdit_, 0, 1);
    keepGrid->addWidget(after, 1, 0);
    keepGrid->addWidget(afterEdit_, 1, 1);
    keepGrid->setColumnStretch(2, 1);

    auto* events = new QGroupBox("Important Events", this);
    events->setObjectName("eventsGroup");
    auto* eventGrid = new QGridLayout(events);
    eventGrid->setContentsMargins(10, 6, 10, 8);
    eventGrid->setHorizontalSpacing(16);
    eventGrid->setVerticalSpacing(4);
    // Two columns of five, down the first column and then the second.
    const int rows = static_cast<int>(eventBoxes_.size() + 1) / 2;
    for (std::size_t i = 0; i < eventBoxes_.size(); ++i) {
        const demo::CompressEvent& e = demo::kCompressEvents[i];
        auto* box = new QCheckBox(ToQt(e.caption), events);
        box->setObjectName("eventBox" + QString::number(i + 1));
        box->setChecked(e.byDefault);
        // Fills column by column. Ten boxes give rows = 11 / 2 = 5, so i = 7 lands in row 7 % 5 =
        // 2 of column 7 / 5 = 1.
        eventGrid->addWidget(box, static_cast<int>(i) % rows, static_cast<int>(i) / rows);
        eventBoxes_[i] = box;
    }

    const auto buttons = MakeDialogButtons(this, "&Ok", "okButton", "&Cancel", "cancelButton");
    okButton_ = buttons.accept;
    cancelButton_ = buttons.cancel;
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(connectionGroup_, 1);
    top->addWidget(keep, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addWidget(events);
    layout->addLayout(buttons.row);
    // The layout now dictates the dialog's size. FrameDialog gets no design size, so its Fixed
    // case leaves that size alone.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FrameDialog(*this, DialogSize::Fixed);
}

demo::CompressOptions CompressDialog::options() const {
    demo::CompressOptions o;
    // Depends on the item order given in the constructor: index 0 is Internet, and another index
    // counts as LAN.
    o.lan = connectionGroup_->currentIndex() != 0;
    o.beforeSeconds = demo::StrToInt(FromQt(beforeEdit_->text()));
    o.afterSeconds = demo::StrToInt(FromQt(afterEdit_->text()));
    // Refused here, before the user names any file, rather than after both choosers.
    if (o.beforeSeconds < 0 || o.afterSeconds < 0) throw demo::Error(demo::kNegativeTimesText);
    // Drops whatever kinds a new CompressOptions starts with, so the list holds just the checked
    // ones, in table order. With no box checked it stays empty.
    o.eventKinds.clear();
    for (std::size_t i = 0; i < eventBoxes_.size(); ++i)
        if (eventBoxes_[i]->isChecked()) o.eventKinds.push_back(demo::kCompressEvents[i].kind);
    return o;
}

} // namespace editor
