// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undohistorydialog.h"

#include <QFont>
#include <QListView>
#include <QPalette>
#include <QVBoxLayout>

#include "demo/history.h"
#include "editor/dialogframe.h"
#include "editor/qtext.h"

namespace editor {

// Lists the undo history with one row more than it has steps, and reports the row the user picks.
// The model keeps no copy: it reads the history by reference at each query, so the history must
// outlive both model and dialog. After the history changes, the dialog's refresh() has to run,
// which resets the model and then puts the current row back at the history's position. Picking a
// row emits chosen and leaves the history itself untouched.
HistoryModel::HistoryModel(const demo::History& history, QObject* parent)
    : QAbstractListModel(parent), history_(history) {}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    // A list is flat: a valid parent is itself a row and has no children.
    return parent.isValid() ? 0 : static_cast<int>(history_.count()) + 1;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() > static_cast<int>(history_.count())) return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (role == Qt::DisplayRole) {
        // Row 0 has no step of its own, so the names are shifted by one: row 3 shows step(2).
        QString text = row == 0 ? QString(kOpenedStateText) : ToQt(history_.step(row - 1).name());
        return text;
    }
    // Steps past the current one are undone: shown as such until a new edit drops them.
    if (role == Qt::ForegroundRole && row > history_.position())
        return QVariant::fromValue(QPalette().brush(QPalette::Disabled, QPalette::Text));
    if (role == Qt::FontRole && row == history_.position()) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}

void HistoryModel::refresh() {
    // The reset makes the view ask for every row again, and it also loses the current row, which
    // the dialog then sets anew.
    beginResetModel();
    endResetModel();
}

UndoHistoryDialog::UndoHistoryDialog(const demo::History& history, QWidget* parent)
    : QDialog(parent), history_(history) {
    setObjectName("UndoHistoryDialog");
    setWindowTitle(kUndoHistoryCaption);
    setModal(false);
    model_ = new HistoryModel(history, this);
    stepList_ = new QListView(this);
    stepList_->setObjectName("stepList");
    stepList_->setModel(model_);
    stepList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stepList_->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stepList_);
    // Connected after setModel(), because that call gives the view a new selection model.
    connect(stepList_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!refreshing_ && current.isValid())
                    emit chosen(static_cast<std::size_t>(current.row()));
            });
    refresh();
    FrameDialog(*this, DialogSize::Grows, QSize(260, 320));
}

void UndoHistoryDialog::refresh() {
    // Keeps the setCurrentIndex() below from being reported as a choice of the user.
    refreshing_ = true;
    model_->refresh();
    const QModelIndex here = model_->index(static_cast<int>(history_.position()), 0);
    stepList_->setCurrentIndex(here);
    stepList_->scrollTo(here);
    refreshing_ = false;
}

} // namespace editor
