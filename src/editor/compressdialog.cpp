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
#include "editor/qtext.h"
#include "editor/radiogroup.h"

namespace editor {

CompressDialog::CompressDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("CompressDialog");
    setWindowTitle(demo::kCompressCaption);

    connectionGroup =
        new editor::RadioGroup("connectionGroup", "Recorded on...", {"Internet", "LAN"}, 2, this);
    connectionGroup->SetItemIndex(0);

    auto* keep = new QGroupBox("Time to keep...", this);
    keep->setObjectName("keepGroup");
    auto* before = new QLabel("Before event", keep);
    before->setObjectName("beforeLabel");
    beforeEdit = new QLineEdit("6", keep);
    beforeEdit->setObjectName("beforeEdit");
    before->setBuddy(beforeEdit);
    auto* after = new QLabel("after event", keep);
    after->setObjectName("afterLabel");
    afterEdit = new QLineEdit("3", keep);
    afterEdit->setObjectName("afterEdit");
    after->setBuddy(afterEdit);
    for (QLineEdit* e : {beforeEdit, afterEdit})
        e->setMaximumWidth(60);
    auto* keepGrid = new QGridLayout(keep);
    keepGrid->setContentsMargins(10, 6, 10, 8);
    keepGrid->addWidget(before, 0, 0);
    keepGrid->addWidget(beforeEdit, 0, 1);
    keepGrid->addWidget(after, 1, 0);
    keepGrid->addWidget(afterEdit, 1, 1);
    keepGrid->setColumnStretch(2, 1);

    auto* events = new QGroupBox("Important Events", this);
    events->setObjectName("eventsGroup");
    auto* eventGrid = new QGridLayout(events);
    eventGrid->setContentsMargins(10, 6, 10, 8);
    eventGrid->setHorizontalSpacing(16);
    eventGrid->setVerticalSpacing(4);
    // Two columns of five, down the first column and then the second.
    const int rows = static_cast<int>(eventBoxes.size() + 1) / 2;
    for (std::size_t i = 0; i < eventBoxes.size(); ++i) {
        const demo::CompressEvent& e = demo::kCompressEvents[i];
        auto* box = new QCheckBox(editor::ToQt(e.caption), events);
        box->setObjectName("eventBox" + QString::number(i + 1));
        box->setChecked(e.byDefault);
        eventGrid->addWidget(box, static_cast<int>(i) % rows, static_cast<int>(i) / rows);
        eventBoxes[i] = box;
    }

    const auto buttons =
        editor::MakeDialogButtons(this, "&Ok", "okButton", "&Cancel", "cancelButton");
    okButton = buttons.accept;
    cancelButton = buttons.cancel;
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(connectionGroup, 1);
    top->addWidget(keep, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addWidget(events);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

demo::CompressOptions CompressDialog::Options() const {
    demo::CompressOptions o;
    o.lan = connectionGroup->ItemIndex() != 0;
    o.beforeSeconds = demo::StrToInt(editor::FromQt(beforeEdit->text()));
    o.afterSeconds = demo::StrToInt(editor::FromQt(afterEdit->text()));
    // Refused here, before the user names any file, rather than after both choosers.
    if (o.beforeSeconds < 0 || o.afterSeconds < 0) throw demo::Error(demo::kNegativeTimesText);
    o.eventKinds.clear();
    for (std::size_t i = 0; i < eventBoxes.size(); ++i)
        if (eventBoxes[i]->isChecked()) o.eventKinds.push_back(demo::kCompressEvents[i].kind);
    return o;
}

} // namespace editor
