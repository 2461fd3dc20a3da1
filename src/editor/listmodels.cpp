// SPDX-License-Identifier: GPL-3.0-or-later
// Item models of the block list and the message view.
#include "editor/listmodels.h"

#include "editor/qtext.h"
#include "editor/quaketext.h"

namespace editor {

BlockListModel::BlockListModel(const demo::BlockList& blocks, QObject* parent)
    : QAbstractListModel(parent), blocks_(blocks), rows_(static_cast<int>(blocks.size())) {}

int BlockListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant BlockListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ ||
        static_cast<std::size_t>(index.row()) >= blocks_.size())
        return {};
    if (role == Qt::DisplayRole) return ToQt(blocks_[static_cast<std::size_t>(index.row())].text);
    return {};
}

void BlockListModel::reset() {
    beginResetModel();
    rows_ = static_cast<int>(blocks_.size());
    endResetModel();
}

void BlockListModel::beginInsert(int first, int count) {
    pending_ = count;
    beginInsertRows(QModelIndex(), first, first + count - 1);
}

void BlockListModel::endInsert() {
    rows_ += pending_;
    pending_ = 0;
    endInsertRows();
}

void BlockListModel::beginRemove(int first, int count) {
    pending_ = count;
    beginRemoveRows(QModelIndex(), first, first + count - 1);
}

void BlockListModel::endRemove() {
    rows_ -= pending_;
    pending_ = 0;
    endRemoveRows();
}

int MessageListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    demo::TMsg* m = index.isValid() ? msg(index.row()) : nullptr;
    if (!m) return {};
    if (role == Qt::DisplayRole) return ListText(m->text.view());
    if (role == kRawTextRole) return ToQt(m->text.view());
    return {};
}

void MessageListModel::setChain(demo::TMsg* head) {
    beginResetModel();
    rows_.clear();
    for (demo::TMsg* m = head; m; m = m->next.get())
        rows_.push_back(m);
    endResetModel();
}

void MessageListModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

demo::TMsg* MessageListModel::msg(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
    return rows_[static_cast<std::size_t>(row)];
}

QSize FixedRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    if (height_ > 0) s.setHeight(height_);
    return s;
}

void ListBox::focusInEvent(QFocusEvent* e) {
    // The scroll area's handling without the item view's choice of a current row.
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
}

} // namespace editor
