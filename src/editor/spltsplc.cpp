// SPDX-License-Identifier: GPL-3.0-or-later
// The file-list dialog of Splice and Split.
#include "editor/spltsplc.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "demo/splice.h"
#include "editor/dialogbuttons.h"
#include "editor/sdimain.h"

// Shows a list of file paths that the user fills with Add and thins with Delete. ListBox1 is the
// only store of the paths, and Lines reads them back from it. OK and Cancel just set the dialog's
// result, so acting on the list is left to the caller.
TfrmSplitSplice::TfrmSplitSplice(TSDIAppForm* owner) : QDialog(owner), owner_(owner) {
    setObjectName("TfrmSplitSplice");
    setWindowTitle(demo::kSpliceCaption);
    setFixedSize(460, 280);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);

    Button1 = new QPushButton("&Add...", this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton("&Delete", this);
    Button2->setObjectName("Button2");
    const auto buttons = editor::MakeOkCancel(this);
    OKBtn = buttons.accept;
    CancelBtn = buttons.cancel;
    // Keeps Enter from triggering Add or Delete, as push buttons in a dialog are auto-default
    // otherwise.
    for (QPushButton* b : {Button1, Button2})
        b->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TfrmSplitSplice::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmSplitSplice::Button2Click);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(Button1);
    side->addWidget(Button2);
    // Takes up the spare height, holding both buttons at the top.
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(ListBox1, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(top, 1);
    layout->addLayout(buttons.row);
    FormCreate();
}

void TfrmSplitSplice::FormCreate() {
    // Several files at once and nothing else: no filter, any file may be listed.
    OpenDialog1.choice.caption = "Open";
}

void TfrmSplitSplice::Button1Click() {
    // The chooser needs the owner's boxes, so without an owner nothing happens.
    if (!owner_ || !OpenDialog1.ExecuteOpenMany(owner_->boxes)) return;
    // Walks backwards: files reported as a, b, c are appended as c, b, a below the lines already
    // there.
    for (auto it = OpenDialog1.Files.crbegin(); it != OpenDialog1.Files.crend(); ++it)
        ListBox1->addItem(*it);
}

void TfrmSplitSplice::Button2Click() {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.isEmpty()) return;
    // takeItem hands the item's ownership to the caller, so the unique_ptr deletes it here.
    std::unique_ptr<QListWidgetItem> removed(ListBox1->takeItem(ListBox1->row(selected.first())));
}

QStringList TfrmSplitSplice::Lines() const {
    QStringList lines;
    for (int r = 0; r < ListBox1->count(); ++r)
        lines << ListBox1->item(r)->text();
    return lines;
}

// Hidden buttons take no room in the layout, so the list widens.
void TfrmSplitSplice::ShowButtons(bool shown) {
    Button1->setVisible(shown);
    Button2->setVisible(shown);
}
