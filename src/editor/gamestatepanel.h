// SPDX-License-Identifier: GPL-3.0-or-later
// GameStatePanel: the dock of View/Game State, the game as a client holds it after the current
// block: the clock, the level, the player's health, armor, ammo, weapon and items, the kills
// and secrets, what the screen shows (paused, intermission, finale, cutscene), and the players
// with their frags and colours. One row for each, the players under theirs.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

#include "demo/gamestate.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace editor {

class GameStatePanel final : public QWidget {
    Q_OBJECT
  public:
    enum Row {
        BlockRow,
        TimeRow,
        LevelRow,
        HealthRow,
        ArmorRow,
        AmmoRow,
        ShellsRow,
        NailsRow,
        RocketsRow,
        CellsRow,
        WeaponRow,
        ItemsRow,
        KillsRow,
        SecretsRow,
        ScreenRow,
        PausedRow,
        PlayersRow,
        kRows
    };

    explicit GameStatePanel(QWidget* parent = nullptr);

    // The rows as state has them; blockName names the block it is the state after.
    void showState(const demo::game::GameState& state, const QString& blockName);
    // No block is current: the values are emptied.
    void clear();

    // A row's title and its value as shown (the texts of the demo as Latin-1 characters).
    static QString title(Row row);
    QString value(Row row) const;
    // The players shown, one line each: "name: N frags, shirt S, pants P".
    QStringList players() const;
    QTreeWidget* tree() const { return tree_; }
    QSize sizeHint() const override;

  private:
    QTreeWidget* tree_;
    std::array<QTreeWidgetItem*, kRows> rows_{};
};

// The colour of a player's shirt or pants of a colour number (0 to 15), as the game draws the
// scoreboard's colours.
QColor PlayerColour(int colour);

} // namespace editor
