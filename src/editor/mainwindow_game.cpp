// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's game panels: the levels of the demo, the game's state at the current block
// and the map of its level, each a dock shown from the View menu.
#include "editor/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <memory>

#include "demo/bsp.h"
#include "demo/mappath.h"
#include "editor/gamestatepanel.h"
#include "editor/levelspanel.h"
#include "editor/listmodels.h"
#include "editor/mappanel.h"
#include "editor/qtext.h"

namespace editor {

// Builds the three game docks and keeps them in step with the document and the current block.
// UpdateGamePanels fills them: it compares the keys kept from the last fill (history version,
// block, level, folders) with the present ones, and works out again only what differs, for panels
// whose action is checked. Resetting a key therefore forces the next fill. The other way round,
// clicks in the levels table and on the map arrive as block numbers and become a selection in the
// block list. CreateGamePanels uses toolBar_ and viewMenu_, so both must exist before it runs.
void MainWindow::CreateGamePanels() {
    levelsPanel_ = new LevelsPanel(this);
    levelsDock_ = new QDockWidget("Levels", this);
    // restoreState finds a dock by its object name, so a changed name loses the place saved for
    // it.
    levelsDock_->setObjectName("levelsDock");
    levelsDock_->setWidget(levelsPanel_);
    addDockWidget(Qt::BottomDockWidgetArea, levelsDock_);
    connect(levelsPanel_, &LevelsPanel::levelChosen, this, &MainWindow::SelectLevel);

    gameStatePanel_ = new GameStatePanel(this);
    gameStateDock_ = new QDockWidget("Game State", this);
    gameStateDock_->setObjectName("gameStateDock");
    gameStateDock_->setWidget(gameStatePanel_);
    addDockWidget(Qt::RightDockWidgetArea, gameStateDock_);

    mapPanel_ = new MapPanel(this);
    mapDock_ = new QDockWidget("Map", this);
    mapDock_->setObjectName("mapDock");
    mapDock_->setWidget(mapPanel_);
    addDockWidget(Qt::RightDockWidgetArea, mapDock_);
    MapCanvas* canvas = mapPanel_->canvas();
    // The canvas asks for the selection whenever it composes its scene and keeps no copy of it.
    canvas->selected = [this] { return SelectedBlockRanges(); };
    canvas->blockText = [this](std::size_t b) {
        // The map keeps its path until the next UpdateMap, so a block number can lie past the end
        // of a document that has shrunk.
        if (b >= doc().blocks.size()) return QString();
        QString text = BlockName(doc().blocks[b], static_cast<int>(b));
        const auto& timeline = session_.timeline().blocks();
        if (b < timeline.size() && timeline[b].hasTime)
            text += QString(", %1 s").arg(timeline[b].time, 0, 'f', 2);
        return text;
    };
    connect(canvas, &MapCanvas::blockClicked, this, [this](int b) { GoToBlock(b); });
    connect(canvas, &MapCanvas::blocksSelected, this, &MainWindow::SelectBlockRanges);

    // Where the docks were last, then whether they are shown, as the View menu left them.
    if (!settings_.windowState.isEmpty()) restoreState(settings_.windowState);
    // restoreState brings back visibility too, so the settings must come after it to win. The
    // toggled handlers are connected further down, so nothing is saved or filled by these calls.
    toolBar_->setVisible(settings_.toolbarShown);
    levelsDock_->setVisible(settings_.levelsShown);
    gameStateDock_->setVisible(settings_.gameStateShown);
    mapDock_->setVisible(settings_.mapShown);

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
    mapAction_ = mapDock_->toggleViewAction();
    mapAction_->setObjectName("mapAction");
    mapAction_->setText("&Map");
    mapAction_->setStatusTip("Show the level from above: the player's path, the walls, the "
                             "monsters and items at the current block");
    // With an interval of 0 the timer fires once the waiting events are handled. extend returns
    // false while blocks remain, and the timer then starts itself again, so the states are built
    // in stretches with input served between them.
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
    viewMenu_->addAction(mapAction_);
    // Connected to toggled and not to triggered, so that closing the dock by its own button is
    // saved too. A hidden panel is skipped by UpdateGamePanels, so one just shown has to be
    // brought up to date here.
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
    connect(mapAction_, &QAction::toggled, this, [this](bool on) {
        settings_.mapShown = on;
        settings_.saveMapShown();
        UpdateGamePanels();
    });
}

void MainWindow::UpdateGamePanels() {
    if (!levelsPanel_) return; // the panels are not made yet
    // Started whichever panels are shown; starting a timer that already runs only restarts it.
    if (!doc().blocks.empty()) gameBuilder_->start();
    const std::uint64_t version = session_.history().version();
    // levelsVersion_ is empty after GameValuesChanged and then differs from any version, so the
    // table is filled again.
    if (levelsAction_->isChecked() && levelsVersion_ != version) {
        levelsPanel_->setLevels(doc().blocks.empty() ? std::vector<demo::game::LevelSummary>{}
                                                     : session_.game().levels(doc()));
        levelsVersion_ = version;
    }
    if (mapAction_->isChecked()) UpdateMap();
    // The state panel comes last because of its early returns. While it is hidden stateShown_
    // keeps its old value, so a change is still noticed when it is shown.
    if (!gameStateAction_->isChecked()) return;
    const int block = CurrentBlockRow();
    if (block < 0 || static_cast<std::size_t>(block) >= doc().blocks.size()) {
        gameStatePanel_->clear();
        stateShown_.reset();
        return;
    }
    // Both parts are needed: going from (7, 120) to (8, 120) is an edit with the same block
    // current, going to (7, 121) a move without an edit.
    if (stateShown_ == std::pair(version, block)) return;
    gameStatePanel_->showState(session_.game().at(doc(), static_cast<std::size_t>(block)),
                               BlockName(doc().blocks[static_cast<std::size_t>(block)], block));
    stateShown_ = std::pair(version, block);
}

// Makes the next UpdateGamePanels fill the shown panels again although the history version is the
// same. mapKey_ stays, so the map file is not read again for this.
void MainWindow::GameValuesChanged() {
    levelsVersion_.reset();
    stateShown_.reset();
    mapShown_.reset();
    mapCurrent_.reset();
}

// Empties the panels at once and forgets the map file too, so the next level drawn looks its map
// up anew.
void MainWindow::ClearGamePanels() {
    if (!levelsPanel_) return;
    GameValuesChanged();
    levelsPanel_->setLevels({});
    gameStatePanel_->clear();
    mapPanel_->clear();
    mapKey_.clear();
    mapGeometry_.reset();
}

// Refresh is called by hand, since a signal of the panel has no second connection to it as the
// commands of AddItem have.
void MainWindow::SelectLevel(int firstBlock, int lastBlock) {
    GoToBlock(firstBlock, lastBlock);
    Refresh();
}

// Works with three keys: mapShown_ for the level's path, mapKey_ within it for the map file, and
// mapCurrent_ for the current block. A move inside one level gets past only the last.
void MainWindow::UpdateMap() {
    if (doc().blocks.empty()) {
        if (mapShown_) mapPanel_->clear();
        mapShown_.reset();
        mapCurrent_.reset();
        return;
    }
    const std::uint64_t version = session_.history().version();
    const int row = CurrentBlockRow();
    // Without a current row the first block is taken, and a row past the end gives the last: of 50
    // blocks, row -1 gives 0 and row 50 gives 49. The subtraction needs the check for an empty
    // document above.
    const std::size_t block =
        std::min(static_cast<std::size_t>(std::max(row, 0)), doc().blocks.size() - 1);
    const auto& levels = session_.game().levels(doc());
    // The level the block is in; blocks before the first serverinfo show the first level.
    auto level = std::find_if(levels.begin(), levels.end(), [&](const auto& l) {
        return block >= l.firstBlock && block <= l.lastBlock;
    });
    if (level == levels.end() && !levels.empty()) level = levels.begin();
    // Reached only when there are no levels at all, as the line before falls back to the first
    // one.
    if (level == levels.end()) {
        mapPanel_->clear();
        mapShown_.reset();
        mapCurrent_.reset();
        return;
    }
    const std::vector<std::string> folders =
        demo::map::MapFolders(LocalPath(WorkDir()), doc().loaded.source);
    std::string foldersKey;
    for (const std::string& f : folders)
        foldersKey += f + '\n';
    const auto shown = std::tuple(version, level->number, foldersKey);
    if (mapShown_ != shown) {
        auto path = std::make_shared<const demo::map::Path>(
            demo::map::BuildPath(doc(), session_.game(), *level));
        // The map is read again only for another map or other folders.
        const std::string mapKey = level->map + '\n' + foldersKey;
        // The key is stored after a failure as well, so a missing or unreadable map is not tried
        // again at each edit and its note stays. Two levels on the same map share one key and one
        // geometry.
        if (mapKey != mapKey_) {
            const std::string name = "maps/" + level->map + ".bsp";
            const demo::map::MapFile file = demo::map::FindMap(folders, level->map);
            const QString where = QDir::toNativeSeparators(FromLocalPath(file.where));
            std::string error;
            // Dropped before the search, so that a failure does not leave the walls of the map
            // before.
            mapGeometry_.reset();
            if (!file.found()) {
                QStringList looked;
                for (const std::string& place : file.looked)
                    looked << QDir::toNativeSeparators(FromLocalPath(place));
                mapNote_ = QString("%1 not found; looked in %2")
                               .arg(ToQt(name),
                                    looked.isEmpty() ? QString("no folder") : looked.join(", "));
            } else if (auto read = demo::map::ReadBsp(file.bytes, error)) {
                mapGeometry_ = std::make_shared<const demo::map::Geometry>(std::move(*read));
                mapNote_ = "Map: " + where;
            } else {
                mapNote_ = QString("%1: %2").arg(where, ToQt(error));
            }
            mapKey_ = mapKey;
        }
        mapPanel_->setLevel(std::move(path), mapGeometry_, mapNote_);
        mapShown_ = shown;
        // The new path needs the current block given again, even when version and block are the
        // same as before.
        mapCurrent_.reset();
    }
    const auto current = std::pair(version, static_cast<int>(block));
    if (mapCurrent_ == current) return;
    mapPanel_->canvas()->setCurrent(block, demo::map::EntitiesOf(session_.game().at(doc(), block)));
    mapCurrent_ = current;
}

void MainWindow::SelectBlockRanges(const std::vector<std::pair<int, int>>& ranges) {
    if (ranges.empty()) return;
    // The ranges are gathered first and selected in one call, so the list's selection changes once
    // and not once per range.
    QItemSelection selection;
    for (const auto& [first, last] : ranges)
        selection.merge(BlockSelection(first, last), QItemSelectionModel::Select);
    QItemSelectionModel* s = blockList_->selectionModel();
    s->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QModelIndex current = BlockIndex(ranges.front().first);
    // NoUpdate moves the current row without touching the selection just made.
    s->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    blockList_->scrollTo(current);
    BlockListClick();
}

} // namespace editor
