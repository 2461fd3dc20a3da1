// SPDX-License-Identifier: GPL-3.0-or-later
// gamepanels_bench: what a block change costs with View/Game State shown. The panel's update
// (the state at the block queried, the panel filled and repainted) against the target of 16 ms,
// at blocks spread over a long demo, each the last before a checkpoint (the most to replay), and
// its two halves apart; the whole step in the window (the current block moved, the window
// repainted) with the panel shown and hidden, also after a Delete near the start, which drops
// the checkpoints after it, and after its Undo; and that Delete and Undo with both panels
// following them (the Levels table made again), then with both hidden.
//   gamepanels_bench [--blocks=N] [--seed=S] [--runs=R]
// Works on a synthetic protocol-15 demo of N blocks (default 500000) on Qt's offscreen platform;
// every step is timed R times (default 20) and the slowest run is reported with the median.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "demo/gamestates.h"
#include "editor/gamestatepanel.h"
#include "editor/levelspanel.h"
#include "editor/listmodels.h"
#include "editor/mainwindow.h"
#include "editor/mainwindow_access.h"
#include "editor/startup.h"
#include "platform/boxes.h"
#include "platform/inistore.h"
#include "synth_demo.h"

namespace {

double Ms(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

using bench::Timing;

void Line(const char* what, const Timing& t, double target) {
    std::printf("  %-52s %9.2f ms  (median %.2f", what, t.slowest, t.median);
    if (target > 0)
        std::printf("; target <= %g ms)  %s\n", target, t.slowest <= target ? "ok" : "MISSED");
    else
        std::printf(")\n");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::SynthOptions synth;
    synth.blocks = 500000;
    int runs = 20;
    for (int i = 1; i < argc; ++i) {
        std::string v;
        if (bench::TakeFlag(argv[i], "--blocks", v))
            synth.blocks = std::max(2000, std::atoi(v.c_str()));
        else if (bench::TakeFlag(argv[i], "--seed", v))
            synth.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (bench::TakeFlag(argv[i], "--runs", v))
            runs = std::max(1, std::atoi(v.c_str()));
        else {
            std::fprintf(stderr, "usage: gamepanels_bench [--blocks=N] [--seed=S] [--runs=R]\n");
            return 2;
        }
    }

    QTemporaryDir dir;
    QDir(dir.path()).mkpath("work");
    platform::IniStore::setFolder(dir.filePath("settings"));
    platform::IniStore store(QStringLiteral("Software\\Reelwick"));
    store.writeString("Config", "WorkDir", dir.filePath("work"));
    store.writeBool("View", "Levels", true);
    store.writeBool("View", "GameState", true);
    const QString demoPath = dir.filePath("synthetic.dem");
    bench::WriteSynthDemo(demoPath.toStdString(), synth);

    platform::ScriptedBoxes boxes;
    std::unique_ptr<editor::MainWindow> window = editor::CreateWindows(boxes);
    editor::MainWindowTestAccess ui(*window);
    window->resize(1200, 800);
    window->show();
    QApplication::processEvents();
    window->OpenDemo(demoPath);
    // The window makes the game's checkpoints while it is idle after the open: a second or so,
    // before a user has looked at the demo.
    while (!ui.game.extend(ui.doc, 1))
        QApplication::processEvents();
    auto* panel = window->findChild<editor::GameStatePanel*>("gameStatePanel");
    auto* levels = window->findChild<editor::LevelsPanel*>("levelsPanel");
    auto* stateAction = window->findChild<QAction*>("gameStateAction");
    auto* dock = window->findChild<QDockWidget*>("gameStateDock");
    if (!panel || !levels || !stateAction || !dock || !stateAction->isChecked()) {
        std::fprintf(stderr, "gamepanels_bench: the window has no Game State panel shown\n");
        return 1;
    }
    const int blocks = static_cast<int>(ui.doc.blocks.size());
    constexpr int spacing = static_cast<int>(demo::game::GameStates::kSpacing);

    // The block before each checkpoint (they are the states after blocks spacing - 1,
    // 2 * spacing - 1 ...), spread over the demo in a scattered order.
    auto far = [&](int i) {
        const int checkpoints = std::max(1, blocks / spacing - 1);
        const int c = 1 + static_cast<int>((static_cast<long long>(i) * 7919) % checkpoints);
        return std::min(blocks - 1, (c + 1) * spacing - 2);
    };
    auto moveTo = [&](int block) {
        const QModelIndex index = ui.blockList->model()->index(block, 0);
        ui.blockList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
        window->repaint();
    };
    int shownBlock = -1;
    const Timing shown = bench::TimeRuns(runs, [&](int i) {
        moveTo(far(i));
        shownBlock = far(i);
    });
    const QString shownName = panel->value(editor::GameStatePanel::BlockRow);
    // The panel's own part of that step, on a replay of the document of the bench's own: the
    // state at the block queried, the panel filled with it and repainted; and its two halves.
    demo::game::GameStates states;
    states.build(ui.doc);
    const Timing update = bench::TimeRuns(runs, [&](int i) {
        panel->showState(states.at(ui.doc, far(i)), QString::number(i));
        dock->repaint();
    });
    std::vector<demo::game::GameState> got(static_cast<std::size_t>(runs));
    const Timing query = bench::TimeRuns(
        runs, [&](int i) { got[static_cast<std::size_t>(i)] = states.at(ui.doc, far(i + 1)); });
    const Timing fill = bench::TimeRuns(runs, [&](int i) {
        panel->showState(got[static_cast<std::size_t>(i)], QString::number(i));
        dock->repaint();
    });
    stateAction->trigger();
    QApplication::processEvents();
    const Timing hidden = bench::TimeRuns(runs, [&](int i) { moveTo(far(i + runs)); });
    stateAction->trigger();
    QApplication::processEvents();

    // A Delete of block 10: the checkpoints after it are gone, the next block change replays.
    ui.blockList->selectionModel()->setCurrentIndex(ui.blockList->model()->index(10, 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    ui.blockList->setFocus();
    QElapsedTimer edit;
    edit.start();
    ui.deleteAction->trigger();
    window->repaint();
    const double deleteMs = Ms(edit);
    const Timing afterEdit = bench::TimeRuns(runs, [&](int i) { moveTo(far(i)); });
    edit.restart();
    ui.undoAction->trigger();
    window->repaint();
    const double undoMs = Ms(edit);
    const Timing afterUndo = bench::TimeRuns(runs, [&](int i) { moveTo(far(i + 3)); });

    // The same Delete and Undo with both panels hidden, for comparison.
    auto* levelsAction = window->findChild<QAction*>("levelsAction");
    levelsAction->trigger();
    stateAction->trigger();
    QApplication::processEvents();
    ui.blockList->selectionModel()->setCurrentIndex(ui.blockList->model()->index(10, 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    ui.blockList->setFocus();
    edit.restart();
    ui.deleteAction->trigger();
    window->repaint();
    const double deleteHiddenMs = Ms(edit);
    edit.restart();
    ui.undoAction->trigger();
    window->repaint();
    const double undoHiddenMs = Ms(edit);

    std::printf(
        "\nDemo: synthetic, seed %llu, %d blocks, %zu levels; checkpoints every %d blocks\n",
        static_cast<unsigned long long>(synth.seed), blocks, levels->levels().size(), spacing);
    std::printf("Block changes in the window (the current block moved, the window repainted), "
                "slowest of %d:\n",
                runs);
    Line("with Game State shown", shown, 0);
    Line("with Game State hidden (for comparison)", hidden, 0);
    Line("with Game State shown, after a Delete of block 10", afterEdit, 0);
    Line("with Game State shown, after its Undo", afterUndo, 0);
    std::printf("The panel's update on a block change, slowest of %d:\n", runs);
    Line("the state queried, the panel filled and repainted", update, 16);
    Line("  the state query alone (GameStates::at)", query, 0);
    Line("  the panel filled and repainted alone", fill, 0);
    std::printf("Edits:\n");
    std::printf("  %-52s %9.2f ms\n", "the Delete, the panels following it", deleteMs);
    std::printf("  %-52s %9.2f ms\n", "its Undo, the panels following it", undoMs);
    std::printf("  %-52s %9.2f ms\n", "the Delete with both panels hidden", deleteHiddenMs);
    std::printf("  %-52s %9.2f ms\n", "its Undo with both panels hidden", undoHiddenMs);
    if (shownName !=
        editor::BlockName(ui.doc.blocks[static_cast<std::size_t>(shownBlock)], shownBlock)) {
        std::fprintf(stderr, "gamepanels_bench: the panel shows %s, not block %d\n",
                     qPrintable(shownName), shownBlock);
        return 1;
    }
    window.reset();
    platform::IniStore::setFolder({});
    return 0;
}
