// SPDX-License-Identifier: GPL-3.0-or-later
// mapview_bench: what a repaint of the map view costs with a whole level in view, against the
// target of 16 ms (a frame at 60 Hz): for each real demo's longest level, its path, the entities
// of its last block and its map when one is found (../shared/maps), else the grid; and the same
// path over a made map of many faces. Each repaint is timed twice over: the run's layer alone
// (the map's layer kept, as after a click), and both layers (as after a zoom or a pan).
//   mapview_bench [--runs=R] [--boxes=N] [DEMO...]
// Without demos, the shared ones. The slowest of R runs (default 20) is reported, with the median.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "demo/bsp.h"
#include "demo/gamestates.h"
#include "demo/mappath.h"
#include "demo/reader.h"
#include "editor/mapcanvas.h"
#include "support/bsp_bytes.h"

namespace {
namespace tb = testing_demo::bsp;

using bench::Timing;

// A made map of n boxes in rows, each a room's floor with a pillar: 12 faces a box.
std::vector<std::uint8_t> ManyBoxes(int n, const demo::map::Bounds& over) {
    std::vector<tb::Box> boxes;
    const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
    const float w = std::max(64.0f, (over.maxs[0] - over.mins[0]) / static_cast<float>(side));
    const float h = std::max(64.0f, (over.maxs[1] - over.mins[1]) / static_cast<float>(side));
    for (int i = 0; i < n; ++i) {
        const float x = over.mins[0] + static_cast<float>(i % side) * w;
        const float y = over.mins[1] + static_cast<float>(i / side) * h;
        const float z = over.mins[2] - 16 + static_cast<float>(i % 7) * 8;
        boxes.push_back(
            {{x, y, z}, {x + w * 0.9f, y + h * 0.9f, z + 8 + static_cast<float>(i % 3) * 64}});
    }
    return tb::Bsp(boxes);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 20, boxes = 2000;
    std::vector<std::string> demos;
    for (int i = 1; i < argc; ++i) {
        std::string v;
        if (bench::TakeFlag(argv[i], "--runs", v))
            runs = std::max(1, std::atoi(v.c_str()));
        else if (bench::TakeFlag(argv[i], "--boxes", v))
            boxes = std::max(1, std::atoi(v.c_str()));
        else if (argv[i][0] != '-')
            demos.emplace_back(argv[i]);
        else {
            std::fprintf(stderr, "usage: mapview_bench [--runs=R] [--boxes=N] [DEMO...]\n");
            return 2;
        }
    }
    if (demos.empty()) {
        const QDir shared(REELWICK_SHARED_DEMOS);
        demos.push_back(shared.filePath("vektar_demo1.dem").toStdString());
        const QDir modern(shared.filePath("modern"));
        for (const QString& name : modern.entryList({"*.dem"}, QDir::Files, QDir::Name))
            demos.push_back(modern.filePath(name).toStdString());
    }

    editor::MapCanvas canvas;
    canvas.resize(900, 700);
    canvas.show();
    QApplication::processEvents();
    bool missed = false;
    std::printf("Repaint of the map view at 900 x 700, whole level in view (target <= 16 ms)\n");
    for (const std::string& file : demos) {
        demo::Document doc;
        demo::ReadDemo(doc, file, {});
        demo::game::GameStates states;
        states.build(doc);
        const auto& levels = states.levels(doc);
        if (levels.empty()) continue;
        const auto longest = std::max_element(levels.begin(), levels.end(), [](auto& a, auto& b) {
            return a.lastBlock - a.firstBlock < b.lastBlock - b.firstBlock;
        });
        auto path =
            std::make_shared<const demo::map::Path>(demo::map::BuildPath(doc, states, *longest));
        const auto entities = demo::map::EntitiesOf(states.at(doc, longest->lastBlock));
        const demo::map::MapFile found =
            demo::map::FindMap(demo::map::MapFolders({}, file), longest->map);
        std::string error;
        std::shared_ptr<const demo::map::Geometry> real;
        if (found.found())
            if (auto g = demo::map::ReadBsp(found.bytes, error))
                real = std::make_shared<const demo::map::Geometry>(std::move(*g));
        auto made = demo::map::ReadBsp(ManyBoxes(boxes, path->bounds), error);
        struct Case {
            std::string name;
            std::shared_ptr<const demo::map::Geometry> geometry;
        };
        std::vector<Case> cases;
        cases.reserve(2);
        cases.push_back({real ? "its map" : "the grid", real});
        if (made)
            cases.push_back({"a made map of " + std::to_string(made->faces.size()) + " faces",
                             std::make_shared<const demo::map::Geometry>(std::move(*made))});
        for (const Case& c : cases) {
            canvas.setLevel(nullptr, nullptr, {});
            canvas.setLevel(path, c.geometry, "note");
            canvas.setCurrent(longest->lastBlock, entities);
            canvas.fit();
            canvas.repaint();
            const Timing run = bench::TimeRuns(
                runs, [&] { canvas.repaint(); }, [] {});
            // A view a hair away makes the map's layer be drawn again.
            int nudge = 0;
            const Timing both = bench::TimeRuns(
                runs, [&] { canvas.repaint(); },
                [&] {
                    demo::map::View v = canvas.view();
                    v.centreX += (++nudge % 2) ? 0.5 : -0.5;
                    canvas.setView(v);
                });
            const std::string name = QDir(QString::fromStdString(file)).dirName().toStdString();
            std::printf("  %s, level %d (%s, %zu points, %zu entities), %s:\n", name.c_str(),
                        longest->number, longest->map.c_str(), path->points.size(), entities.size(),
                        c.name.c_str());
            for (const auto& [what, t] :
                 {std::pair("run's layer", run), std::pair("both layers", both)}) {
                std::printf("    %-14s %7.2f ms (median %.2f)  %s\n", what, t.slowest, t.median,
                            t.slowest <= 16 ? "ok" : "MISSED");
                missed = missed || t.slowest > 16;
            }
        }
    }
    std::printf("target %s\n", missed ? "MISSED" : "met");
    return 0;
}
