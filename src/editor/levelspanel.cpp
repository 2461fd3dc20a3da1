// SPDX-License-Identifier: GPL-3.0-or-later
// The levels table of View/Levels.
#include "editor/levelspanel.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QVBoxLayout>

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "editor/listmodels.h"
#include "editor/qtext.h"
#include "editor/quaketext.h"

namespace editor {

namespace {
// Lists the levels of a demo in a table and reports the block range of the one the user chooses.
// setLevels puts the summaries in the model, which formats them on demand for the view. A change
// of the current row, or a click on the row already current, goes through choose, which emits
// levelChosen. Two flags steer this: filling_ silences changes made by the program, and
// movedByPress_ stops one click from choosing twice.
constexpr int kRowHeight = 16;

// The bytes of a column that shows a text of the demo: the map, the title, or the names of the
// level's players one after the other.
std::optional<std::string> DemoText(const demo::game::LevelSummary& l, int column) {
    // The columns named here take the demo text path in data(); nullopt sends the others on to the
    // plain formatting.
    switch (column) {
    case LevelsPanel::MapColumn:
        return l.map;
    case LevelsPanel::TitleColumn:
        return l.title;
    case LevelsPanel::PlayersColumn: {
        std::string out;
        // The separator goes before a name once there is something in out, so two players give "a,
        // b" with nothing trailing.
        for (const std::string& p : l.players)
            out += (out.empty() ? "" : ", ") + p;
        return out;
    }
    default:
        return std::nullopt;
    }
}
} // namespace

QString IntermissionText(float seconds) {
    // The intermission screen counts whole seconds.
    const int whole = std::max(0, static_cast<int>(std::floor(seconds)));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

class LevelsPanel::Model final : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent) const override {
        // A table has no rows below a cell, so a valid parent must get 0.
        return parent.isValid() ? 0 : static_cast<int>(levels.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : kColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || static_cast<std::size_t>(index.row()) >= levels.size()) return {};
        const demo::game::LevelSummary& l = levels[static_cast<std::size_t>(index.row())];
        const int column = index.column();
        // The texts of the demo: their bytes, drawn in the game's characters when those are
        // shown, as the message view draws them.
        if (const std::optional<std::string> bytes = DemoText(l, column)) {
            // The raw bytes serve the delegate, the display text the view itself. Every other role
            // returns empty below, which leaves these columns with the default alignment while the
            // numbers are aligned right.
            if (role == kRawTextRole) return ToQt(*bytes);
            if (role == Qt::DisplayRole) return ListText(*bytes);
            if (role == Qt::ToolTipRole && column != MapColumn)
                return QuakeCharacters(ToQt(*bytes));
            return {};
        }
        if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        switch (column) {
        case NumberColumn:
            return l.number;
        case FirstColumn:
            return static_cast<qulonglong>(l.firstBlock);
        case LastColumn:
            return static_cast<qulonglong>(l.lastBlock);
        case StartColumn:
            return QString::number(l.startTime, 'f', 2);
        case EndColumn:
            return QString::number(l.endTime, 'f', 2);
        case IntermissionColumn:
            // A level without an intermission time shows an empty cell, unlike one with time zero,
            // which shows 0:00.
            return l.intermissionTime ? IntermissionText(*l.intermissionTime) : QString();
        case KillsColumn:
            return QStringLiteral("%1/%2").arg(l.kills).arg(l.totalKills);
        case SecretsColumn:
            return QStringLiteral("%1/%2").arg(l.secrets).arg(l.totalSecrets);
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        // Indexed by the column number, so the order must follow the panel's column values.
        static const char* const titles[kColumns] = {
            "Level", "Map",          "Title", "First block", "Last block", "Start",
            "End",   "Intermission", "Kills", "Secrets",     "Players"};
        return section >= 0 && section < kColumns ? tr(titles[section]) : QVariant();
    }
    void set(std::vector<demo::game::LevelSummary> l) {
        // The reset pair tells the views to drop their indexes; changing the vector outside it
        // would leave them with rows that may be gone.
        beginResetModel();
        levels = std::move(l);
        endResetModel();
    }

    std::vector<demo::game::LevelSummary> levels;
};

LevelsPanel::LevelsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("levelsPanel");
    model_ = new Model(this);
    table_ = new ListTable(kRowHeight, this);
    table_->setObjectName("levelsTable");
    table_->setModel(model_);
    table_->setItemDelegate(new QuakeTextDelegate(kRowHeight, table_));
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = table_->horizontalHeader();
    const int digit = table_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Room for the values, and at least for the titles; the players take what is left.
    const std::pair<int, int> digits[] = {
        {NumberColumn, 3}, {MapColumn, 8},    {TitleColumn, 20}, {FirstColumn, 7},
        {LastColumn, 7},   {StartColumn, 8},  {EndColumn, 8},    {IntermissionColumn, 5},
        {KillsColumn, 7},  {SecretsColumn, 5}};
    for (const auto& [column, n] : digits)
        header->resizeSection(column, std::max(n * digit, header->sectionSizeHint(column)));
    header->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);

    // A new current row chooses its level, whether a key or a press moved it there; a click on
    // the row that already was current chooses it again (the blocks may have been chosen
    // otherwise since).
    table_->viewport()->installEventFilter(this);
    // Connected after setModel, which gives the table the selection model used here.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // A reset leaves no valid current row, and filling_ is set while setLevels puts
                // the row back; neither is a choice by the user.
                if (!current.isValid() || filling_) return;
                // Tells the clicked signal that follows a press that this row has been chosen
                // already.
                movedByPress_ = true;
                choose(current.row());
            });
    connect(table_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (!movedByPress_) choose(index.row());
    });
}

bool LevelsPanel::eventFilter(QObject* watched, QEvent* e) {
    // The filter sees the press before the table does, so the flag is down when the press moves
    // the current row. If it moves, the flag goes up and clicked does nothing; if it stays,
    // clicked chooses the row again. The event is passed on in both cases.
    if (watched == table_->viewport() && e->type() == QEvent::MouseButtonPress)
        movedByPress_ = false;
    return QWidget::eventFilter(watched, e);
}

void LevelsPanel::setLevels(std::vector<demo::game::LevelSummary> levels) {
    // Equal levels cause no reset, so the selection and scroll position survive a refresh that
    // changes nothing.
    if (levels == model_->levels) return;
    // Must be read before the reset, which loses the current index; it is -1 when there is none.
    const int current = table_->currentIndex().row();
    filling_ = true;
    model_->set(std::move(levels));
    // The row is kept by number: row 2 is current again if the new list has at least three levels,
    // otherwise no row is.
    if (current >= 0 && current < model_->rowCount({})) {
        const QModelIndex index = model_->index(current, 0);
        table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    }
    filling_ = false;
}

QSize LevelsPanel::sizeHint() const {
    constexpr int kRows = 5;
    const QHeaderView* header = table_->horizontalHeader();
    // Wide enough for all the columns and high enough for the header and five rows, with the frame
    // counted on both sides.
    return {header->length() + 2 * table_->frameWidth(),
            header->height() + kRows * kRowHeight + 2 * table_->frameWidth()};
}

const std::vector<demo::game::LevelSummary>& LevelsPanel::levels() const {
    return model_->levels;
}

void LevelsPanel::choose(int row) {
    // Guards the index into levels; -1 comes from an invalid model index.
    if (row < 0 || static_cast<std::size_t>(row) >= model_->levels.size()) return;
    const demo::game::LevelSummary& l = model_->levels[static_cast<std::size_t>(row)];
    emit levelChosen(static_cast<int>(l.firstBlock), static_cast<int>(l.lastBlock));
}

} // namespace editor
