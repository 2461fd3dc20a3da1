// SPDX-License-Identifier: GPL-3.0-or-later
// The insertion chooser.
#include "editor/insertdialog.h"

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
#include "editor/dialogframe.h"
#include "editor/listmodels.h"
#include "editor/qtext.h"
#include "platform/boxes.h"

namespace editor {

namespace {
// Rows were 13 pixels high in a smaller font; a larger one must not be cut off.
constexpr int kItemHeight = 13;
} // namespace

// The boxes are kept by reference and must outlive the dialog. The list is first filled for the
// protocol that protocol_ starts with, so a first showKinds for the same one has nothing to do.
InsertDialog::InsertDialog(platform::Boxes& boxes, QWidget* parent)
    : QDialog(parent), boxes_(boxes) {
    setObjectName("InsertDialog");
    setWindowTitle(kInsertCaption);

    kindList_ = new QListWidget(this);
    kindList_->setObjectName("kindList");
    kindList_->setSelectionMode(QAbstractItemView::SingleSelection);
    kindList_->setUniformItemSizes(true);
    kindList_->setItemDelegate(new FixedRowDelegate(
        std::max(kItemHeight, QFontMetrics(kindList_->font()).height()), kindList_));

    const auto buttons = MakeOkCancel(this);
    okButton_ = buttons.accept;
    cancelButton_ = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(kindList_, 1);
    layout->addLayout(buttons.row);

    connect(okButton_, &QPushButton::clicked, this, &InsertDialog::OkClick);
    // A double-click takes the same path as OK, through the selection and not through the item the
    // signal passes.
    connect(kindList_, &QListWidget::itemDoubleClicked, this, [this] { OkClick(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    SetInitialState();
    // A taller chooser shows more of the kinds at once.
    FrameDialog(*this, DialogSize::Grows, QSize(313, 214));
    // Comes after FrameDialog has been given the size, because the centring reads the dialog's own
    // rect().
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void InsertDialog::SetInitialState() {
    FillKinds();
}

// Appends only; the caller empties the list when it already has entries.
void InsertDialog::FillKinds() {
    for (const demo::KindEntry& e : demo::KindList(protocol_)) {
        auto* item = new QListWidgetItem(ToQt(e.name), kindList_);
        item->setData(Qt::UserRole, e.code);
    }
}

// Runs one whole choice: lists the kinds, blocks in exec() while OkClick may fill chosen_, and
// hands the record over. The caller gets null unless the dialog was accepted.
std::unique_ptr<demo::Message> InsertDialog::choose(const demo::Protocol& protocol) {
    showKinds(protocol);
    // Clears any leftover, so that a record can only come from this showing.
    chosen_.reset();
    if (exec() != QDialog::Accepted) chosen_.reset();
    // chosen_ is a member, so it must be moved explicitly; it is null again afterwards.
    return std::move(chosen_);
}

void InsertDialog::showKinds(const demo::Protocol& protocol) {
    // With the same protocol the list is left alone, and so are the selection and scroll position
    // from the last use.
    if (protocol == protocol_) return;
    const QListWidgetItem* current = kindList_->currentItem();
    // The code is taken now because clear() deletes the item. Without a selected item it is -1.
    const int chosen = current && current->isSelected() ? current->data(Qt::UserRole).toInt() : -1;
    kindList_->clear();
    protocol_ = protocol;
    FillKinds();
    for (int i = 0; i < kindList_->count(); ++i) {
        // Compares codes and not rows, since two protocols may list a kind at different places.
        if (kindList_->item(i)->data(Qt::UserRole).toInt() != chosen) continue;
        kindList_->setCurrentRow(i);
        kindList_->scrollToItem(kindList_->item(i));
        break;
    }
}

void InsertDialog::OkClick() {
    const QList<QListWidgetItem*> chosen = kindList_->selectedItems();
    demo::ChosenKind kind = demo::ChooseInsertKind(
        chosen.isEmpty() ? -1 : chosen[0]->data(Qt::UserRole).toInt(), protocol_);
    // A refused kind closes the dialog too, after its message if it has one; the user has to open
    // the chooser again for another try.
    if (!kind.msg) {
        if (!kind.message.empty()) boxes_.message(ToQt(kind.message));
        reject();
        return;
    }
    // Stored before accept(), which ends the exec() that choose is waiting in.
    chosen_ = std::move(kind.msg);
    accept();
}

} // namespace editor
