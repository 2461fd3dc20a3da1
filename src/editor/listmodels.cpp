// SPDX-License-Identifier: GPL-3.0-or-later
// Item models of the block list and the message view.
#include "editor/listmodels.h"

#include <QHeaderView>
#include <QPainter>

#include <bit>
#include <limits>
#include <optional>

#include "demo/framing.h"
#include "demo/messagetexts.h"
#include "demo/timeline.h"
#include "editor/eventcolours.h"
#include "editor/qtext.h"
#include "editor/quaketext.h"

namespace editor {

// The name is followed by the row only when the two differ, so a list as it was loaded shows plain
// names.
QString BlockName(const demo::BlockItem& item, int row) {
    const QString name = QStringLiteral("block %1").arg(item.number);
    return item.number == row ? name : name + QStringLiteral(" (at %1)").arg(row);
}

namespace {
// The names of the kinds in bits, in the order of the kinds.
QString EventNames(std::uint32_t bits) {
    QStringList names;
    for (std::size_t k = 0; k < demo::kEventKinds; ++k)
        if (bits & demo::EventBit(static_cast<demo::EventKind>(k)))
            names << ToQt(demo::EventName(static_cast<demo::EventKind>(k)));
    return names.join(", ");
}
} // namespace

// The blocks and the timeline are kept by reference and must outlive the model. The row count is a
// copy, so later changes of the list stay unseen until reset() or an insert or remove pair.
BlockListModel::BlockListModel(const demo::BlockList& blocks, const demo::Timeline& timeline,
                               QObject* parent)
    : QAbstractTableModel(parent), blocks_(blocks), timeline_(timeline),
      rows_(static_cast<int>(blocks.size())) {}

int BlockListModel::rowCount(const QModelIndex& parent) const {
    // A table has no rows below a row, so a valid parent gets 0.
    return parent.isValid() ? 0 : rows_;
}

int BlockListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant BlockListModel::data(const QModelIndex& index, int role) const {
    // Both bounds are needed: rows_ is what the view was told, while blocks_ may already hold
    // fewer blocks behind its back.
    if (!index.isValid() || index.row() >= rows_ ||
        static_cast<std::size_t>(index.row()) >= blocks_.size())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const demo::BlockItem& item = blocks_[row];
    // The timeline follows the document; while a load or an edit is under way it may be behind.
    const auto& entries = timeline_.blocks();
    // Null where the timeline is shorter than the list. The clock and the events are then empty,
    // and the number, size and messages still come from the item.
    const demo::TimelineBlock* entry = row < entries.size() ? &entries[row] : nullptr;
    const int column = index.column();
    if (role == Qt::TextAlignmentRole && column != NameColumn && column != EventsColumn)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Answered before the events column's own branch, which gives nothing for roles it does not
    // know and would leave that column without a sort value.
    if (role == kSortRole) {
        switch (column) {
        case NameColumn:
            return item.number;
        case TimeColumn:
            // Minus infinity puts a block without a clock before any real time, even 0 or a
            // negative one, and keeps the compared values doubles.
            return entry && entry->hasTime ? static_cast<double>(entry->time)
                                           : -std::numeric_limits<double>::infinity();
        case SizeColumn:
            // The display adds the header size, the same for each block; leaving it out here does
            // not change the order.
            return item.block ? static_cast<qlonglong>(item.block->len) : 0;
        case MessagesColumn:
            return item.messages;
        default:
            // The number of set bits: events of binary 10110 sort as 3.
            return entry ? std::popcount(entry->events) : 0;
        }
    }
    // This column has no display text. EventMarksDelegate fetches the bits and draws them, and the
    // tooltip names them.
    if (column == EventsColumn) {
        if (!entry) return {};
        if (role == kEventsRole) return QVariant::fromValue(entry->events);
        if (role == Qt::ToolTipRole && entry->events) return EventNames(entry->events);
        return {};
    }
    if (role != Qt::DisplayRole) return {};
    switch (column) {
    case NameColumn:
        return BlockName(item, index.row());
    case TimeColumn:
        return entry && entry->hasTime ? QString::number(entry->time, 'f', 2) : QString();
    case SizeColumn:
        return item.block
                   ? QVariant(static_cast<qlonglong>(item.block->len) + demo::kBlockHeaderSize)
                   : QVariant();
    case MessagesColumn:
        return item.messages;
    default:
        return {};
    }
}

QVariant BlockListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn:
        return tr("Block");
    case TimeColumn:
        return tr("Time");
    case SizeColumn:
        return tr("Size");
    case MessagesColumn:
        return tr("Messages");
    case EventsColumn:
        return tr("Events");
    default:
        return {};
    }
}

void BlockListModel::reset() {
    beginResetModel();
    // The count is taken between begin and end, so a view asks for it again only once it is the
    // new one.
    rows_ = static_cast<int>(blocks_.size());
    endResetModel();
}

void BlockListModel::beginInsert(int first, int count) {
    // rows_ keeps the old count until endInsert(), as Qt expects rowCount() to change between the
    // two calls. Three rows at 5 are announced as 5 to 7; count must be at least 1, or the last
    // row would come before the first.
    pending_ = count;
    beginInsertRows(QModelIndex(), first, first + count - 1);
}

void BlockListModel::endInsert() {
    rows_ += pending_;
    pending_ = 0;
    endInsertRows();
}

void BlockListModel::beginRemove(int first, int count) {
    // Called while the blocks are still in the list. Two rows at 4 are announced as 4 to 5, and
    // rows_ shrinks in endRemove().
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

int MessageListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    // An invalid index or a row outside the chain ends here, so the cases below can use m freely.
    demo::Message* m = index.isValid() ? msg(index.row()) : nullptr;
    if (!m) return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (index.column()) {
    case TextColumn: {
        // texts_ may be shorter than rows_: the terminator has no text, nor have the records after
        // one whose bytes could not be read. Such rows show empty.
        const std::string_view raw = row < texts_.size() ? std::string_view(texts_[row]) : "";
        if (role == Qt::DisplayRole) return ListText(raw);
        if (role == kRawTextRole) return ToQt(raw);
        return {};
    }
    case KindColumn:
        if (role == Qt::DisplayRole && row < kinds_.size()) return ToQt(kinds_[row]);
        return {};
    case LengthColumn:
        if (m->isTerminator()) return {};
        if (role == Qt::DisplayRole) return m->len;
        if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TextColumn:
        return tr("Text");
    case KindColumn:
        return tr("Kind");
    case LengthColumn:
        return tr("Length");
    default:
        return {};
    }
}

// Fills texts_ and kinds_ side by side, entry for entry with rows_. If reading throws, both keep
// what was made so far, and data() checks their sizes before each use.
void MessageListModel::makeTexts() {
    texts_.clear();
    kinds_.clear();
    if (!doc_ || !block_) return;
    try {
        demo::MessageTexts texts(*doc_);
        // The kinds under the protocol in effect at each record, as the texts are made; a
        // serverinfo's bytes are read again by a reader of their own (texts keeps its buffer).
        demo::Protocol protocol = block_->protocol;
        // Made at the first serverinfo, so a block without one pays for no second reader.
        std::optional<demo::MessageTexts> serverinfos;
        texts.forEach(*block_, [&](const demo::Message& r, std::string_view t) {
            texts_.emplace_back(t);
            // Named before the protocol is updated: a serverinfo takes its name under the old
            // protocol, the records after it under the new one. If no protocol can be read from
            // it, the old one stays in effect.
            kinds_.push_back(demo::KindName(r.kind, protocol));
            if (r.kind == demo::kind::Serverinfo) {
                if (!serverinfos) serverinfos.emplace(*doc_);
                const std::span<const std::uint8_t> b = serverinfos->bytes(r);
                if (const auto p = demo::ServerinfoProtocol(b.data(), b.size())) protocol = *p;
            }
        });
    } catch (const std::exception&) {
        // Bytes the work file no longer holds show as empty rows; a save reports them.
    }
}

void MessageListModel::setBlock(const demo::Document& doc, demo::MessageBlock& block) {
    // The rows, texts and kinds change within one reset, so no view sees new rows beside old
    // texts. makeTexts() reads doc_ and block_, which must be set before it.
    beginResetModel();
    doc_ = &doc;
    block_ = &block;
    rows_.clear();
    // Plain pointers into the chain, which the block owns; the terminator gets its row like the
    // other records.
    for (demo::Message* m = block.m.get(); m; m = m->next.get())
        rows_.push_back(m);
    makeTexts();
    endResetModel();
}

void MessageListModel::refreshTexts() {
    makeTexts();
    // A change of data rather than a reset, so the selection and the current row stay. Without
    // rows there is no last index to name, and nothing is sent.
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(static_cast<int>(rows_.size()) - 1, kColumns - 1));
}

void MessageListModel::clear() {
    beginResetModel();
    // With both pointers null, a refreshTexts() after this makes no texts.
    doc_ = nullptr;
    block_ = nullptr;
    rows_.clear();
    texts_.clear();
    kinds_.clear();
    endResetModel();
}

demo::Message* MessageListModel::msg(int row) const {
    // The negative test comes before the cast, which would turn -1 into a huge index.
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
    return rows_[static_cast<std::size_t>(row)];
}

QSize FixedRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // The width stays the style's; only the height is replaced.
    if (height_ > 0) s.setHeight(height_);
    return s;
}

ListTable::ListTable(int rowHeight, QWidget* parent) : QTableView(parent) {
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Without a minimum of its own the header derives one from the font, which may be more than
    // rowHeight.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideRight);
}

void ListTable::focusInEvent(QFocusEvent* e) {
    // The scroll area's handling without the item view's choice of a current row.
    QAbstractScrollArea::focusInEvent(e);
    // A style may draw selected rows differently with the focus, so the rows are painted again.
    viewport()->update();
}

// Walks back from the end, stretching each run while the row before is one less. Rows 2, 3, 4, 7,
// 9, 10 give (9, 2), (7, 1), (2, 3). With the last run first, a caller can remove run after run
// without shifting the rows still to come. The rows must hold no duplicates, as a repeated row
// would break a run.
std::vector<std::pair<int, int>> RowRuns(const std::vector<int>& rows) {
    std::vector<std::pair<int, int>> runs;
    for (std::size_t end = rows.size(); end > 0;) {
        std::size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1)
            --begin;
        runs.emplace_back(rows[begin], static_cast<int>(end - begin));
        end = begin;
    }
    return runs;
}

QList<int> ColumnWidths(const QTableView& view) {
    QList<int> widths;
    // sectionSize() takes the model's column, so the order holds where the header shows the
    // columns in another one, as MessageListView does.
    for (int c = 0; c < view.horizontalHeader()->count(); ++c)
        widths << view.horizontalHeader()->sectionSize(c);
    return widths;
}

void RestoreColumns(QTableView& view, const QList<int>& widths) {
    QHeaderView* header = view.horizontalHeader();
    if (!view.model() || widths.size() != view.model()->columnCount()) return;
    for (int c = 0; c < widths.size(); ++c)
        header->resizeSection(c, widths[c]);
}

MessageListView::MessageListView(int rowHeight, QWidget* parent) : ListTable(rowHeight, parent) {
    // Message texts in the game's characters (View/Quake characters).
    setItemDelegate(new QuakeTextDelegate(rowHeight, this));
}

// The header has sections only once a model is set, so they are arranged here and not in the
// constructor.
void MessageListView::setModel(QAbstractItemModel* model) {
    ListTable::setModel(model);
    QHeaderView* header = horizontalHeader();
    // No model, or one with another number of columns, is left as it comes.
    if (header->count() != MessageListModel::kColumns) return;
    // The short columns first; the text, the model's first column, last and as wide as the rest.
    header->moveSection(header->visualIndex(MessageListModel::TextColumn),
                        MessageListModel::kColumns - 1);
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Widths in digits of the view's font. The text gets no width: as the last section shown it
    // stretches over the rest.
    header->resizeSection(MessageListModel::KindColumn, 16 * digit);
    header->resizeSection(MessageListModel::LengthColumn, 7 * digit);
}

void EventMarksDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index); // background, selection, focus
    const std::uint32_t bits = index.data(kEventsRole).toUInt();
    if (!bits) return;
    const QRect r = option.rect;
    // Half the row's height but at least 4 pixels, centred: a row of 16 gives marks of 8 that
    // begin 4 below its top.
    const int side = std::max(4, r.height() / 2);
    const int top = r.top() + (r.height() - side) / 2;
    const bool selected = option.state & QStyle::State_Selected;
    // A thin edge in the colour of the row's text: the marks stand out of any background.
    QColor edge = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    edge.setAlpha(160);
    painter->save();
    painter->setClipRect(r);
    painter->setPen(QPen(edge, 1));
    int x = r.left() + 3;
    // Marks are packed from the left, a missing kind leaving no gap. The loop ends at the cell's
    // right edge, and the clip cuts a mark that crosses it.
    for (std::size_t k = 0; k < demo::kEventKinds && x < r.right(); ++k) {
        const auto kind = static_cast<demo::EventKind>(k);
        if (!(bits & demo::EventBit(kind))) continue;
        painter->setBrush(EventColour(kind));
        // A pen of one pixel makes the outline one larger than the rectangle, hence side - 1.
        // Marks of 8 pixels then begin 10 apart, with a gap of 2.
        painter->drawRect(x, top, side - 1, side - 1);
        x += side + 2;
    }
    // The view paints its other cells with the same painter, so the clip, pen and brush are put
    // back.
    painter->restore();
}

} // namespace editor
