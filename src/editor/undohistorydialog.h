// SPDX-License-Identifier: GPL-3.0-or-later
// UndoHistoryDialog: the Edit menu's undo history, a modeless list of the document's steps. The
// first row is the state the demo was opened in; the current row is where the document stands, and
// choosing another row undoes or redoes up to it.
#pragma once

#include <QAbstractListModel>
#include <QDialog>

#include <cstddef>

namespace demo {
class History;
}

class QListView;

namespace editor {

// Row 0 is the opened demo, row i the state after step i; reads the history in place.
class HistoryModel final : public QAbstractListModel {
    Q_OBJECT
  public:
    HistoryModel(const demo::History& history, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Shows the history as it now is.
    void refresh();

  private:
    const demo::History& history_;
};

inline constexpr const char* kUndoHistoryCaption = "Undo History";
inline constexpr const char* kOpenedStateText = "<opened demo>";

class UndoHistoryDialog final : public QDialog {
    Q_OBJECT
  public:
    UndoHistoryDialog(const demo::History& history, QWidget* parent = nullptr);

    // Lists the steps and marks the current one; called after every change of the history.
    void refresh();

  signals:
    // The user chose the state after the first `position` steps.
    void chosen(std::size_t position);

  private:
    const demo::History& history_;
    bool refreshing_ = false;

    QListView* stepList_;
    HistoryModel* model_;
};

} // namespace editor
