// SPDX-License-Identifier: GPL-3.0-or-later
// paint_bench: what drawing costs in the window. The message list with its columns, with the
// game's characters and without, scrolling through a block of 3000 messages a page at a time;
// the block list with its columns of the 500000-block synthetic demo, a page at a time over the
// whole list; and the timeline with its time axis and maps of the 500000-block synthetic demo,
// whole, zoomed, and zoomed afresh before every repaint (its columns made again each time).
//   paint_bench [FRAMES]
// Runs on Qt's offscreen platform; prints the milliseconds per repaint, the timeline's slowest
// against the 16 ms of a frame.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <QTemporaryDir>

#include "demo/catalogue.h"
#include "demo/model.h"
#include "demo/session.h"
#include "demo/timeline.h"
#include "editor/listmodels.h"
#include "editor/quaketext.h"
#include "editor/timelinepanel.h"
#include "synth_demo.h"

namespace {

// A block of n messages that hold their bytes: prints with gold words, frames and digits, and
// entity updates.
std::unique_ptr<demo::MessageBlock> Chain(int n) {
    auto block = std::make_unique<demo::MessageBlock>();
    demo::Message* tail = block->m.get();
    for (int i = 0; i < n; ++i) {
        demo::Bytes bytes;
        if (i % 3) {
            bytes = {128, static_cast<std::uint8_t>(i % 256)};
        } else {
            const std::string text = "\x04\xd7\xe5lcome \x10\x13\x14\x11 player " +
                                     std::to_string(i) + " \x1d\x1e\x1e\x1e\x1f\x06\n";
            bytes.push_back(8);
            bytes.insert(bytes.end(), text.begin(), text.end());
            bytes.push_back(0);
        }
        tail->kind = bytes[0];
        tail->len = static_cast<std::int32_t>(bytes.size());
        tail->data = demo::MsgBytes::Make(bytes);
        block->len += tail->len;
        tail->next = std::make_unique<demo::Message>();
        tail = tail->next.get();
    }
    return block;
}

double MsPerFrame(QAbstractItemView& view, int frames) {
    QScrollBar* bar = view.verticalScrollBar();
    QElapsedTimer t;
    t.start();
    for (int f = 0; f < frames; ++f) {
        bar->setValue((f * view.viewport()->height() / 16) % (bar->maximum() + 1));
        // Rendered into a picture: the offscreen platform paints no window on its own.
        const QPixmap page = view.viewport()->grab();
        (void)page;
    }
    return static_cast<double>(t.nsecsElapsed()) / 1e6 / frames;
}

// The block list of the largest demo: its columns filled from the document and the timeline,
// scrolled in steps of a sixteenth of the whole list.
void BlockListBench(int frames) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("large.dem").toStdString();
    bench::SynthOptions synth;
    synth.blocks = 500000;
    bench::WriteSynthDemo(path, synth);
    demo::Session session({.history = false});
    session.openInPlace(path, {});
    demo::Document& doc = session.document();
    const demo::Timeline& timeline = session.timeline();
    editor::BlockListModel model(doc.blocks, timeline);
    editor::ListTable view(16, nullptr);
    view.setModel(&model);
    view.setItemDelegateForColumn(editor::BlockListModel::EventsColumn,
                                  new editor::EventMarksDelegate(16, &view));
    view.resize(560, 600);
    view.show();
    QScrollBar* bar = view.verticalScrollBar();
    const int steps = 16;
    auto run = [&](int n) {
        QElapsedTimer t;
        t.start();
        for (int f = 0; f < n; ++f) {
            bar->setValue(
                static_cast<int>(static_cast<long long>(f % steps) * bar->maximum() / (steps - 1)));
            const QPixmap page = view.viewport()->grab();
            (void)page;
        }
        return static_cast<double>(t.nsecsElapsed()) / 1e6 / n;
    };
    run(20); // warm
    std::printf("%-22s %6.3f ms per page (%d blocks, %d rows visible)\n", "block list", run(frames),
                model.rowCount(), view.viewport()->height() / 16);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int frames = std::max(1, argc > 1 ? std::atoi(argv[1]) : 400);
    const int repaints = std::max(1, frames / 4); // of the timeline, which takes longer
    std::unique_ptr<demo::MessageBlock> chain = Chain(3000);
    const demo::Document none; // the records hold their bytes: no work file is read
    editor::MessageListModel model;
    model.setBlock(none, *chain);
    editor::MessageListView view(16, nullptr);
    view.setModel(&model);
    view.resize(760, 600);
    view.show();
    MsPerFrame(view, 20); // warm
    for (bool quake : {false, true, false, true}) {
        editor::ShowQuakeCharacters(quake);
        std::printf("%-22s %6.3f ms per page (%d rows visible)\n",
                    quake ? "game's characters" : "raw texts", MsPerFrame(view, frames),
                    view.viewport()->height() / 16);
    }

    BlockListBench(frames);

    // The timeline of the largest synthetic demo the benchmarks make.
    constexpr int kBlocks = 500000;
    QTemporaryDir dir;
    const std::string path = dir.filePath("synthetic.dem").toStdString();
    bench::SynthOptions synth;
    synth.blocks = kBlocks;
    bench::WriteSynthDemo(path, synth);
    demo::Session session({.history = false});
    session.openInPlace(path, {});
    const demo::Timeline& timeline = session.timeline();
    editor::TimelinePanel panel(timeline, [] {
        // Every thousandth stretch of 50 blocks, as a scattered selection is.
        editor::TimelinePanel::Ranges ranges;
        for (int b = 0; b < kBlocks; b += 1000)
            ranges.emplace_back(b, b + 49);
        return ranges;
    });
    panel.resize(1600, editor::TimelinePanel::kHeight);
    panel.setCurrent(kBlocks / 2);
    const int n = static_cast<int>(timeline.blocks().size());
    // Each view: where it starts and how many blocks it shows before the repaint number f.
    const struct {
        const char* what;
        std::function<void(int)> view;
    } views[] = {
        {"timeline, all blocks", [&](int) { panel.showAll(); }},
        {"timeline, zoomed", [&](int) { panel.showBlocks(n / 2 - 1000, 2000); }},
        {"timeline, zoom changes",
         [&](int f) {
             const int count = 500 + (f % 7) * (n / 8);
             panel.showBlocks((f * 7919) % std::max(1, n - count), count);
         }},
    };
    for (const auto& v : views) {
        double total = 0, slowest = 0;
        std::size_t labels = 0;
        for (int f = 0; f < repaints; ++f) {
            v.view(f);
            QElapsedTimer t;
            t.start();
            const QPixmap picture = panel.grab();
            (void)picture;
            const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
            total += ms;
            slowest = std::max(slowest, ms);
            labels = panel.axisLabels().size();
        }
        std::printf("%-22s %6.3f ms per repaint, slowest %6.3f (target <= 16 ms) %s; "
                    "%d blocks over %d pixels, %zu axis labels\n",
                    v.what, total / repaints, slowest, slowest <= 16 ? "ok" : "MISSED",
                    panel.countShown(), panel.plotRect().width(), labels);
    }
    return 0;
}
