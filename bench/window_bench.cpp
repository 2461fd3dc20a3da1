// SPDX-License-Identifier: GPL-3.0-or-later
// window_bench: what the main window's everyday steps cost on a long demo, each against the
// target of 50 ms, and Find through the whole demo against 1 s: the open (block list complete)
// beside the library's load of the same work copy, a scroll step of the block list, a click on
// a block, a repaint of the timeline, Delete of all blocks but one with its Undo and Redo, and a
// Find from the first block to a text in the last.
//   window_bench [--blocks=N] [--seed=S] [--runs=R]
// Works on a synthetic protocol-15 demo of N blocks (default 500000) on Qt's offscreen platform;
// every step is timed R times (default 5) and the slowest run is reported, the load and the
// open as their medians.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "demo/catalogue.h"
#include "demo/editing.h"
#include "demo/find.h"
#include "demo/reader.h"
#include "demo/templates.h"
#include "editor/listmodels.h"
#include "editor/mainwindow.h"
#include "editor/mainwindow_access.h"
#include "editor/startup.h"
#include "editor/timelinepanel.h"
#include "platform/boxes.h"
#include "platform/inistore.h"
#include "synth_demo.h"

namespace {

using bench::Timing;

void Line(const char* what, const Timing& t, double target) {
    std::printf("  %-40s %9.2f ms  (median %.2f; target <= %g ms)  %s\n", what, t.slowest, t.median,
                target, t.slowest <= target ? "ok" : "MISSED");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::SynthOptions synth;
    synth.blocks = 500000;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        std::string v;
        if (bench::TakeFlag(argv[i], "--blocks", v))
            synth.blocks = std::max(10, std::atoi(v.c_str()));
        else if (bench::TakeFlag(argv[i], "--seed", v))
            synth.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (bench::TakeFlag(argv[i], "--runs", v))
            runs = std::max(1, std::atoi(v.c_str()));
        else {
            std::fprintf(stderr, "usage: window_bench [--blocks=N] [--seed=S] [--runs=R]\n");
            return 2;
        }
    }

    QTemporaryDir dir;
    QDir(dir.path()).mkpath("work");
    platform::IniStore::setFolder(dir.filePath("settings"));
    platform::IniStore(QStringLiteral("Software\\Reelwick"))
        .writeString("Config", "WorkDir", dir.filePath("work"));
    const QString demoPath = dir.filePath("synthetic.dem");
    bench::WriteSynthDemo(demoPath.toStdString(), synth);

    platform::ScriptedBoxes boxes;
    std::unique_ptr<editor::MainWindow> window = editor::CreateWindows(boxes);
    editor::MainWindowTestAccess ui(*window);
    window->resize(1000, 700);
    window->show();
    QApplication::processEvents();

    // The open, block list and timeline complete, against the library's load of the work copy
    // it made (the copy itself is the open's own cost).
    const std::string workFile = dir.filePath("work/workfile.rwk").toStdString();
    const Timing open = bench::TimeRuns(runs, [&] {
        window->OpenDemo(demoPath);
        ui.blockList->viewport()->repaint();
    });
    const Timing load = bench::TimeRuns(runs, [&] {
        demo::Document doc;
        demo::ReadDemo(doc, workFile, {});
    });
    const int blocks = ui.blockList->model()->rowCount();

    QScrollBar* bar = ui.blockList->verticalScrollBar();
    int page = 0;
    const Timing scroll = bench::TimeRuns(runs * 4, [&] {
        bar->setValue((++page * 37) % (bar->maximum() + 1));
        ui.blockList->viewport()->repaint();
    });

    int clicked = 0;
    const Timing click = bench::TimeRuns(runs * 4, [&] {
        const QModelIndex row = ui.blockList->indexAt(QPoint(10, 10 + 16 * (++clicked % 10)));
        QTest::mouseClick(ui.blockList->viewport(), Qt::LeftButton, {},
                          ui.blockList->visualRect(row).center());
        ui.messageList->viewport()->repaint();
    });

    const Timing timeline = bench::TimeRuns(runs * 4, [&] { ui.timelinePanel->repaint(); });

    // Delete of every block but one (the fourth), through the window's own command; Undo and
    // Redo of it through their menu items. Each run starts from the whole demo.
    auto selectAllButOne = [&] {
        QItemSelectionModel* s = ui.blockList->selectionModel();
        const QAbstractItemModel* m = ui.blockList->model();
        QItemSelection all(m->index(0, 0), m->index(m->rowCount() - 1, 0));
        all.merge(QItemSelection(m->index(3, 0), m->index(3, 0)), QItemSelectionModel::Deselect);
        s->setCurrentIndex(m->index(0, 0), QItemSelectionModel::NoUpdate);
        s->select(all, QItemSelectionModel::ClearAndSelect);
        ui.blockList->setFocus();
    };
    // A menu command and the window's repaint after it, with prepare before each run.
    auto command = [&](QAction* action, const std::function<void()>& prepare) {
        return bench::TimeRuns(
            runs,
            [&] {
                action->trigger();
                window->repaint();
            },
            prepare);
    };
    const auto whole = [&] { return ui.blockList->model()->rowCount() == blocks; };
    const Timing del = command(ui.deleteAction, [&] {
        if (!whole()) ui.undoAction->trigger();
        selectAllButOne();
    });
    const int afterDelete = ui.blockList->model()->rowCount();
    const Timing undo = command(ui.undoAction, [&] {
        if (whole()) ui.redoAction->trigger();
    });
    const Timing redo = command(ui.redoAction, [&] {
        if (!whole()) ui.undoAction->trigger();
    });
    if (!whole()) ui.undoAction->trigger();

    // A text only the last block holds, found from the first block.
    demo::Document& doc = ui.doc;
    demo::Selection last;
    last.scope = demo::Scope::Message;
    last.currentBlock = static_cast<int>(doc.blocks.size()) - 1;
    last.selectedBlocks = {last.currentBlock};
    last.messageRow = 0;
    demo::BeginInsert(doc, last);
    demo::InsertMessage(doc, last, demo::MakeTemplate(demo::kind::Print));
    int foundAt = -1;
    const Timing find = bench::TimeRuns(
        runs, [&] { foundAt = demo::FindStep(doc, "sample string", 0, 0, 1).block; });

    std::printf("\nDemo: synthetic, seed %llu, %d blocks in the list (%d after the Delete)\n",
                static_cast<unsigned long long>(synth.seed), blocks, afterDelete);
    std::printf("  open: %.1f ms, load of the work copy: %.1f ms (medians of %d)\n", open.median,
                load.median, runs);
    std::printf("Targets (the slowest of the runs):\n");
    const double ratio = load.median > 0 ? open.median / load.median : 0;
    std::printf("  %-40s %9.2fx  (target <= 1.5x)  %s\n", "open / load of its work copy", ratio,
                ratio <= 1.5 ? "ok" : "MISSED");
    Line("scroll step of the block list", scroll, 50);
    Line("click on a block", click, 50);
    Line("repaint of the timeline", timeline, 50);
    Line("Delete of all blocks but one", del, 50);
    Line("Undo of it", undo, 50);
    Line("Redo of it", redo, 50);
    Line("Find from the first block to the last", find, 1000);
    if (afterDelete != 1 || foundAt != last.currentBlock) {
        std::fprintf(stderr,
                     "window_bench: the steps did not do what they should (%d blocks "
                     "left, text found in block %d)\n",
                     afterDelete, foundAt);
        return 1;
    }
    window.reset();
    platform::IniStore::setFolder({});
    return 0;
}
