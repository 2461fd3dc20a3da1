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
#include "editor/listmodels.h"
#include "editor/qtext.h"
#include "platform/boxes.h"

namespace editor {

namespace {
// Rows were 13 pixels high in a smaller font; a larger one must not be cut off.
constexpr int kItemHeight = 13;
} // namespace

InsertDialog::InsertDialog(platform::Boxes& boxes, QWidget* parent)
    : QDialog(parent), boxes_(boxes) {
    setObjectName("InsertDialog");
    setWindowTitle(kInsertCaption);
    setFixedSize(313, 214);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    kindList = new QListWidget(this);
    kindList->setObjectName("kindList");
    kindList->setSelectionMode(QAbstractItemView::SingleSelection);
    kindList->setUniformItemSizes(true);
    kindList->setItemDelegate(new editor::FixedRowDelegate(
        std::max(kItemHeight, QFontMetrics(kindList->font()).height()), kindList));

    const auto buttons = editor::MakeOkCancel(this);
    okButton = buttons.accept;
    cancelButton = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(kindList, 1);
    layout->addLayout(buttons.row);

    connect(okButton, &QPushButton::clicked, this, &InsertDialog::OkClick);
    connect(kindList, &QListWidget::itemDoubleClicked, this, [this] { OkClick(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    SetInitialState();
}

void InsertDialog::SetInitialState() {
    FillKinds();
}

void InsertDialog::FillKinds() {
    for (const demo::KindEntry& e : demo::KindList(protocol_)) {
        auto* item = new QListWidgetItem(editor::ToQt(e.name), kindList);
        item->setData(Qt::UserRole, e.code);
    }
}

void InsertDialog::ShowKinds(const demo::Protocol& protocol) {
    if (protocol == protocol_) return;
    const QListWidgetItem* current = kindList->currentItem();
    const int chosen = current && current->isSelected() ? current->data(Qt::UserRole).toInt() : -1;
    kindList->clear();
    protocol_ = protocol;
    FillKinds();
    for (int i = 0; i < kindList->count(); ++i) {
        if (kindList->item(i)->data(Qt::UserRole).toInt() != chosen) continue;
        kindList->setCurrentRow(i);
        kindList->scrollToItem(kindList->item(i));
        break;
    }
}

void InsertDialog::OkClick() {
    const QList<QListWidgetItem*> chosen = kindList->selectedItems();
    demo::ChosenKind kind = demo::ChooseInsertKind(
        chosen.isEmpty() ? -1 : chosen[0]->data(Qt::UserRole).toInt(), protocol_);
    if (!kind.msg) {
        if (!kind.message.empty()) boxes_.message(editor::ToQt(kind.message));
        reject();
        return;
    }
    newMessage = std::move(kind.msg);
    accept();
}

} // namespace editor
