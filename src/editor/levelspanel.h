// SPDX-License-Identifier: GPL-3.0-or-later
// LevelsPanel: the table of View/Levels, one row for each level of the open demo: its number,
// map and title, its first and last block, its clock at the start and the end, the time the
// intermission screen shows, its kills and secrets, and its players. A click on a row, or a key
// that moves the current row, chooses that level; the window then selects its blocks.
#pragma once

#include <QWidget>

#include <vector>

#include "demo/gamestates.h"

class QAbstractItemModel;
class QTableView;

namespace editor {

class LevelsPanel final : public QWidget {
    Q_OBJECT
  public:
    enum Column {
        NumberColumn,
        MapColumn,
        TitleColumn,
        FirstColumn,
        LastColumn,
        StartColumn,
        EndColumn,
        IntermissionColumn,
        KillsColumn,
        SecretsColumn,
        PlayersColumn,
        kColumns
    };

    explicit LevelsPanel(QWidget* parent = nullptr);

    // The rows made again; the current row stays where it was while there is one there, and no
    // level is chosen by it.
    void setLevels(std::vector<demo::game::LevelSummary> levels);
    const std::vector<demo::game::LevelSummary>& levels() const;
    QTableView* table() const { return table_; }
    // A first dock of a few rows, as wide as the columns.
    QSize sizeHint() const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  signals:
    // The level of a clicked row (or of the row a key moved to): its first and last block.
    void levelChosen(int firstBlock, int lastBlock);

  private:
    void choose(int row);

    class Model;
    Model* model_;
    QTableView* table_;
    bool filling_ = false;      // setLevels puts the current row back; that chooses nothing
    bool movedByPress_ = false; // the last mouse press made its row the current one
};

// The time of an intermission screen: whole minutes and seconds, "3:05".
QString IntermissionText(float seconds);

} // namespace editor
