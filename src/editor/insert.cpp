// SPDX-License-Identifier: GPL-3.0-or-later
// The insertion chooser.
#include "editor/insert.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "demo/catalogue.h"
#include "demo/templates.h"
#include "editor/dialogbuttons.h"
#include "editor/listmodels.h"
#include "editor/qtext.h"
#include "editor/sdimain.h"
#include "platform/boxes.h"

namespace {
// Rows were 13 pixels high in a smaller font; a larger one must not be cut off.
constexpr int kItemHeight = 13;
} // namespace

// Builds the list and buttons, connects them and fills the list last. The owner is kept as a
// reference for its message boxes, so it must outlive the chooser.
TfrmInsert::TfrmInsert(TSDIAppForm* owner) : QDialog(owner), owner_(*owner) {
    setObjectName("TfrmInsert");
    setWindowTitle(kInsertCaption);
    setFixedSize(313, 214);
    // Half the window's size is taken from the middle of the free screen area: for 313 by 214 that
    // is 156 and 106.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setItemDelegate(new editor::FixedRowDelegate(
        std::max(kItemHeight, QFontMetrics(ListBox1->font()).height()), ListBox1));

    const auto buttons = editor::MakeOkCancel(this);
    OKBtn = buttons.accept;
    CancelBtn = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(buttons.row);

    connect(OKBtn, &QPushButton::clicked, this, &TfrmInsert::OKBtnClick);
    // The lambda drops the item that the signal passes; the double-clicked row is selected by
    // then, and OKBtnClick reads the selection.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TfrmInsert::FormCreate() {
    FillKinds();
}

// Adds to the list without emptying it, so ShowKinds clears it first. The kind code travels with
// each item, so that later steps need not rely on the row number.
void TfrmInsert::FillKinds() {
    for (const demo::KindEntry& e : demo::KindList(protocol_)) {
        auto* item = new QListWidgetItem(editor::ToQt(e.name), ListBox1);
        item->setData(Qt::UserRole, e.code);
    }
}

void TfrmInsert::ShowKinds(const demo::Protocol& protocol) {
    if (protocol == protocol_) return;
    const QListWidgetItem* current = ListBox1->currentItem();
    // Read before clear(), which deletes the items. The current item may be unselected, and then
    // counts as no choice, written as -1.
    const int chosen = current && current->isSelected() ? current->data(Qt::UserRole).toInt() : -1;
    ListBox1->clear();
    // Must be set before FillKinds, which lists the kinds of protocol_.
    protocol_ = protocol;
    FillKinds();
    for (int i = 0; i < ListBox1->count(); ++i) {
        // The kind is found again by its code, as it may stand in another row of the new list;
        // without a match nothing is chosen.
        if (ListBox1->item(i)->data(Qt::UserRole).toInt() != chosen) continue;
        ListBox1->setCurrentRow(i);
        ListBox1->scrollToItem(ListBox1->item(i));
        break;
    }
}

void TfrmInsert::OKBtnClick() {
    const QList<QListWidgetItem*> chosen = ListBox1->selectedItems();
    demo::ChosenKind kind = demo::ChooseInsertKind(
        chosen.isEmpty() ? -1 : chosen[0]->data(Qt::UserRole).toInt(), protocol_);
    // No record means no choice or a refused kind; a message is shown only if there is one. NewMsg
    // is left as it was, so the caller must go by the dialog's result before taking it.
    if (!kind.msg) {
        if (!kind.message.empty()) owner_.boxes.message(editor::ToQt(kind.message));
        reject();
        return;
    }
    NewMsg = std::move(kind.msg);
    accept();
}
