// SPDX-License-Identifier: GPL-3.0-or-later
// Item models of the block list and the message view.
#include "editor/listmodels.h"

#include <QHeaderView>

#include "demo/messagetexts.h"
#include "editor/qtext.h"
#include "editor/quaketext.h"

namespace editor {

QString BlockName(const demo::BlockItem& item, int row) {
    const QString name = QStringLiteral("block %1").arg(item.number);
    return item.number == row ? name : name + QStringLiteral(" (at %1)").arg(row);
}

BlockListModel::BlockListModel(const demo::BlockList& blocks, QObject* parent)
    : QAbstractListModel(parent), blocks_(blocks), rows_(static_cast<int>(blocks.size())) {}

int BlockListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant BlockListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ ||
        static_cast<std::size_t>(index.row()) >= blocks_.size())
        return {};
    if (role == Qt::DisplayRole)
        return BlockName(blocks_[static_cast<std::size_t>(index.row())], index.row());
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
    demo::Message* m = index.isValid() ? msg(index.row()) : nullptr;
    if (!m) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const std::string_view raw = row < texts_.size() ? std::string_view(texts_[row]) : "";
    if (role == Qt::DisplayRole) return ListText(raw);
    if (role == kRawTextRole) return ToQt(raw);
    return {};
}

void MessageListModel::makeTexts() {
    texts_.clear();
    if (!doc_ || !block_) return;
    try {
        demo::MessageTexts texts(*doc_);
        texts.forEach(*block_,
                      [&](const demo::Message&, std::string_view t) { texts_.emplace_back(t); });
    } catch (const std::exception&) {
        // Bytes the work file no longer holds show as empty rows; a save reports them.
    }
}

void MessageListModel::setBlock(const demo::Document& doc, demo::MessageBlock& block) {
    beginResetModel();
    doc_ = &doc;
    block_ = &block;
    rows_.clear();
    for (demo::Message* m = block.m.get(); m; m = m->next.get())
        rows_.push_back(m);
    makeTexts();
    endResetModel();
}

void MessageListModel::refreshTexts() {
    makeTexts();
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(static_cast<int>(rows_.size()) - 1, 0));
}

void MessageListModel::clear() {
    beginResetModel();
    doc_ = nullptr;
    block_ = nullptr;
    rows_.clear();
    texts_.clear();
    endResetModel();
}

demo::Message* MessageListModel::msg(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
    return rows_[static_cast<std::size_t>(row)];
}

QSize FixedRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    if (height_ > 0) s.setHeight(height_);
    return s;
}

BlockTable::BlockTable(int rowHeight, QWidget* parent) : QTableView(parent) {
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
}

void BlockTable::focusInEvent(QFocusEvent* e) {
    // The scroll area's handling without the item view's choice of a current row.
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
}

void MessageListView::focusInEvent(QFocusEvent* e) {
    // The scroll area's handling without the item view's choice of a current row.
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
}

} // namespace editor
