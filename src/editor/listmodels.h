// SPDX-License-Identifier: GPL-3.0-or-later
// The item models behind the two lists of the main window: the block list reads the document's
// blocks in place (a long demo holds hundreds of thousands), the message view lists one block's
// chain.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QTableView>

#include <string>
#include <vector>

#include "demo/model.h"

namespace editor {

// A block's name in the window: its list text, which carries the number it had when the demo
// was loaded, with its place in the list beside it where the two differ ("block 10 (at 7)").
QString BlockName(const demo::BlockItem& item, int row);

// Rows are the document's blocks; the text is the block's name (BlockName). The row count is taken
// only in reset() and the insert/remove pairs, so the list may be refilled behind the view
// (a load appends blocks without the view looking) and shown complete afterwards.
class BlockListModel final : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit BlockListModel(const demo::BlockList& blocks, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Shows the list as it now is; selection and current item are dropped.
    void reset();
    // For changes of a few rows that keep the selection of the others: call begin before the
    // list changes and end after.
    void beginInsert(int first, int count);
    void endInsert();
    void beginRemove(int first, int count);
    void endRemove();

  private:
    const demo::BlockList& blocks_;
    int rows_ = 0;
    int pending_ = 0;
};

// Rows are the records of one block's chain, terminator included (an empty last row), with
// their display texts made from their bytes when the block is set. The view does not own the
// records; it must be rebuilt or cleared before the chain changes or goes away, and its texts
// refreshed when the shown records' bytes change in place.
class MessageListModel final : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setBlock(const demo::Document& doc, demo::MessageBlock& block);
    void refreshTexts();
    void clear();
    // The record of a row (the item object), or null outside the rows.
    demo::Message* msg(int row) const;

  private:
    void makeTexts();

    const demo::Document* doc_ = nullptr;
    demo::MessageBlock* block_ = nullptr;
    std::vector<demo::Message*> rows_;
    std::vector<std::string> texts_; // of the rows but the terminator
};

// A list that takes no current row from the focus alone: a view that gets the focus while it has
// no current row would otherwise make its first row current, which the window takes for a
// click (a block shown that nobody chose).
class MessageListView final : public QListView {
    Q_OBJECT
  public:
    using QListView::QListView;

  protected:
    void focusInEvent(QFocusEvent* e) override;
};

// The block list: one column of rows of one height, without headers or grid. A table places its
// rows by their common height, so inserting or removing half a million rows costs no layout of
// each one (a list view lays every row out again).
class BlockTable final : public QTableView {
    Q_OBJECT
  public:
    BlockTable(int rowHeight, QWidget* parent);

  protected:
    void focusInEvent(QFocusEvent* e) override;
};

// Rows of a fixed height, as the lists were laid out (item height 16); 0 keeps the style's height.
class FixedRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    FixedRowDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    int height_;
};

} // namespace editor
