// SPDX-License-Identifier: GPL-3.0-or-later
// The item models behind the two lists of the main window: the block list reads the document's
// blocks and their timeline entries in place (a long demo holds hundreds of thousands), the
// message view lists one block's chain. Every value is made when a row is drawn.
#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "demo/model.h"

namespace demo {
class Timeline;
}

namespace editor {

// A block's name in the window: its list text, which carries the number it had when the demo
// was loaded, with its place in the list beside it where the two differ ("block 10 (at 7)").
QString BlockName(const demo::BlockItem& item, int row);

// The item data role under which the block list's event column gives the block's event kinds
// (demo::EventBit of each, as an unsigned int).
inline constexpr int kEventsRole = Qt::UserRole + 8;
// The role under which each column of the block list gives the value it sorts by: the number
// the block had when loaded, its clock (blocks without one first), its size, its number of
// messages, its number of event kinds.
inline constexpr int kSortRole = Qt::UserRole + 9;

// Rows are the document's blocks; the first column's text is the block's name (BlockName), the
// others its clock (from the timeline, empty for a block without one), its size in the file
// (header included), its number of messages and its events (kEventsRole; EventMarksDelegate
// draws them). The row count is taken only in reset() and the insert/remove pairs, so the list
// may be refilled behind the view (a load appends blocks without the view looking) and shown
// complete afterwards.
class BlockListModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { NameColumn, TimeColumn, SizeColumn, MessagesColumn, EventsColumn, kColumns };

    BlockListModel(const demo::BlockList& blocks, const demo::Timeline& timeline,
                   QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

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
    const demo::Timeline& timeline_;
    int rows_ = 0;
    int pending_ = 0;
};

// Rows are the records of one block's chain, terminator included (an empty last row), with
// their display texts (the first column) and kind names made from their bytes when the block is
// set, and their lengths. The first column stays the text, which the window's find and every
// reader of the rows take; the view shows it last. The view does not own the records; it must be
// rebuilt or cleared before the chain changes or goes away, and its texts refreshed when the
// shown records' bytes change in place.
class MessageListModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { TextColumn, KindColumn, LengthColumn, kColumns };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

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
    std::vector<std::string> texts_;      // of the rows but the terminator
    std::vector<std::string_view> kinds_; // the same rows' kind names, under their protocols
};

// The lists of the window: rows of one height under a header whose columns the user resizes,
// without grid or row numbers, selected a row at a time. A table places its rows by their
// common height, so inserting or removing half a million rows costs no layout of each one (a
// list view lays every row out again). It takes no current row from the focus alone: a view
// that gets the focus while it has no current row would otherwise make its first row current,
// which the window takes for a click (a block shown that nobody chose).
class ListTable : public QTableView {
    Q_OBJECT
  public:
    ListTable(int rowHeight, QWidget* parent);

  protected:
    void focusInEvent(QFocusEvent* e) override;
};

// The runs of consecutive rows in rows (ascending): each run's first row and count, from the
// last run back.
std::vector<std::pair<int, int>> RowRuns(const std::vector<int>& rows);

// The widths of view's columns in the model's order, and the same given back: widths that are
// not one for each column (none kept, or another list's) change nothing.
QList<int> ColumnWidths(const QTableView& view);
void RestoreColumns(QTableView& view, const QList<int>& widths);

// The message list: the kind, the length, then the text, which takes the room that is left.
class MessageListView final : public ListTable {
    Q_OBJECT
  public:
    MessageListView(int rowHeight, QWidget* parent);
    void setModel(QAbstractItemModel* model) override;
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

// The block list's event column: a mark for each event kind of the block, in the timeline's
// colours, outlined in the text colour so that it reads on light and dark backgrounds.
class EventMarksDelegate final : public FixedRowDelegate {
    Q_OBJECT
  public:
    using FixedRowDelegate::FixedRowDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace editor
