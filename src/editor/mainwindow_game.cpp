// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's game panels: the levels of the demo and the game's state at the current
// block, each a dock shown from the View menu.
#include "editor/mainwindow.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include "editor/gamestatepanel.h"
#include "editor/levelspanel.h"
#include "editor/listmodels.h"

namespace editor {

void MainWindow::CreateGamePanels() {
    levelsPanel_ = new LevelsPanel(this);
    levelsDock_ = new QDockWidget("Levels", this);
    levelsDock_->setObjectName("levelsDock");
    levelsDock_->setWidget(levelsPanel_);
    addDockWidget(Qt::BottomDockWidgetArea, levelsDock_);
    connect(levelsPanel_, &LevelsPanel::levelChosen, this, &MainWindow::SelectLevel);

    gameStatePanel_ = new GameStatePanel(this);
    gameStateDock_ = new QDockWidget("Game State", this);
    gameStateDock_->setObjectName("gameStateDock");
    gameStateDock_->setWidget(gameStatePanel_);
    addDockWidget(Qt::RightDockWidgetArea, gameStateDock_);

    // Where the docks were last, then whether they are shown, as the View menu left them.
    if (!settings_.windowState.isEmpty()) restoreState(settings_.windowState);
    toolBar_->setVisible(settings_.toolbarShown);
    levelsDock_->setVisible(settings_.levelsShown);
    gameStateDock_->setVisible(settings_.gameStateShown);

    // The docks' own actions, which their close buttons uncheck as well.
    levelsAction_ = levelsDock_->toggleViewAction();
    levelsAction_->setObjectName("levelsAction");
    levelsAction_->setText("&Levels");
    levelsAction_->setStatusTip("Show the demo's levels: maps, times, kills, secrets, players");
    gameStateAction_ = gameStateDock_->toggleViewAction();
    gameStateAction_->setObjectName("gameStateAction");
    gameStateAction_->setText("&Game State");
    gameStateAction_->setStatusTip(
        "Show the game as it is after the current block: health, ammo, items, players");
    gameBuilder_ = new QTimer(this);
    gameBuilder_->setSingleShot(true);
    gameBuilder_->setInterval(0);
    connect(gameBuilder_, &QTimer::timeout, this, [this] {
        // A stretch takes a few milliseconds, so that input is never kept waiting.
        constexpr std::size_t kStretch = 4 * demo::game::GameStates::kSpacing;
        if (!session_.game().extend(doc(), kStretch)) gameBuilder_->start();
    });

    viewMenu_->addAction(levelsAction_);
    viewMenu_->addAction(gameStateAction_);
    connect(levelsAction_, &QAction::toggled, this, [this](bool on) {
        settings_.levelsShown = on;
        settings_.saveLevelsShown();
        UpdateGamePanels();
    });
    connect(gameStateAction_, &QAction::toggled, this, [this](bool on) {
        settings_.gameStateShown = on;
        settings_.saveGameStateShown();
        UpdateGamePanels();
    });
}

void MainWindow::UpdateGamePanels() {
    if (!levelsPanel_) return; // the panels are not made yet
    if (!doc().blocks.empty()) gameBuilder_->start();
    const std::uint64_t version = session_.history().version();
    if (levelsAction_->isChecked() && levelsVersion_ != version) {
        levelsPanel_->setLevels(doc().blocks.empty() ? std::vector<demo::game::LevelSummary>{}
                                                     : session_.game().levels(doc()));
        levelsVersion_ = version;
    }
    if (!gameStateAction_->isChecked()) return;
    const int block = CurrentBlockRow();
    if (block < 0 || static_cast<std::size_t>(block) >= doc().blocks.size()) {
        gameStatePanel_->clear();
        stateShown_.reset();
        return;
    }
    if (stateShown_ == std::pair(version, block)) return;
    gameStatePanel_->showState(session_.game().at(doc(), static_cast<std::size_t>(block)),
                               BlockName(doc().blocks[static_cast<std::size_t>(block)], block));
    stateShown_ = std::pair(version, block);
}

void MainWindow::GameValuesChanged() {
    levelsVersion_.reset();
    stateShown_.reset();
}

void MainWindow::ClearGamePanels() {
    if (!levelsPanel_) return;
    GameValuesChanged();
    levelsPanel_->setLevels({});
    gameStatePanel_->clear();
}

void MainWindow::SelectLevel(int firstBlock, int lastBlock) {
    GoToBlock(firstBlock, lastBlock);
    Refresh();
}

} // namespace editor
