// SPDX-License-Identifier: GPL-3.0-or-later
// mapdraw_bench: what the map view's picture of a whole level costs: composing the map's layer
// (a level of about 10000 faces) and the run's (a path of 32501 points, the editor's load limit,
// and 300 entities), and with Qt painting both into a picture of 1280 x 800 as the window does.
// Targets: the map's layer in a few ms; the whole repaint within 16 ms. The largest real demo's
// level is painted too.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "demo/mapdraw.h"

#include "demo/reader.h"

#ifdef REELWICK_BENCH_PAINT
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "mapdraw/mappainter.h"
#endif

namespace {

using demo::map::Vec3;

constexpr int kWidth = 1280, kHeight = 800;

// A level of rooms: a grid of 40 x 42 boxes of 6 faces, each its floor's height of its own.
demo::map::Geometry Level() {
    demo::map::Geometry g;
    std::mt19937 random(7);
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 42; ++j) {
            const float x0 = i * 160.0f, y0 = j * 160.0f, x1 = x0 + 128, y1 = y0 + 128;
            const float z0 = static_cast<float>(random() % 512), z1 = z0 + 128;
            g.faces.push_back(
                {{{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}, {0, 0, 1}});
            g.faces.push_back(
                {{{x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z1}}, {0, 0, -1}});
            g.faces.push_back(
                {{{x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}}, {1, 0, 0}});
            g.faces.push_back(
                {{{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}}, {-1, 0, 0}});
            g.faces.push_back(
                {{{x0, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}}, {0, 1, 0}});
            g.faces.push_back(
                {{{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}, {0, -1, 0}});
            for (int k = 0; k < 6; ++k)
                for (const Vec3& p : g.faces[g.faces.size() - 1 - k].points)
                    g.bounds.add(p);
        }
    return g;
}

// A walk over the level, a point a block, and entities about it.
struct Run {
    demo::map::Path path;
    std::vector<demo::map::MapEntity> entities;
};
Run Walk(const demo::map::Bounds& level) {
    Run run;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> turn(-0.3f, 0.3f);
    float x = 3000, y = 3000, heading = 0;
    for (std::size_t b = 0; b < 32501; ++b) {
        heading += turn(random);
        x = std::clamp(x + 6 * std::cos(heading), level.mins[0], level.maxs[0]);
        y = std::clamp(y + 6 * std::sin(heading), level.mins[1], level.maxs[1]);
        run.path.points.push_back({b, {x, y, 64}, heading * 57.3f});
        run.path.bounds.add(run.path.points.back().origin);
    }
    run.path.lastBlock = 32500;
    for (int e = 0; e < 300; ++e)
        run.entities.push_back(
            {e + 2,
             static_cast<demo::map::EntityClass>(e % 5),
             "progs/x.mdl",
             {static_cast<float>(random() % 6400), static_cast<float>(random() % 6720), 64},
             0});
    return run;
}

struct Picture {
    demo::map::Geometry geometry = Level();
    Run run = Walk(geometry.bounds);
    demo::map::Scene scene;
    demo::map::View view;
    demo::map::Palette palette = demo::map::LightPalette();
    Picture() {
        scene.geometry = &geometry;
        scene.path = &run.path;
        scene.entities = run.entities;
        scene.selected = {{1000, 9000}};
        scene.current = 20000;
        scene.note = "map: maps/bench.bsp";
        demo::map::Bounds all = geometry.bounds;
        all.add(run.path.bounds);
        view = demo::map::FitView(all, kWidth, kHeight);
    }
};

void BM_ComposeMap(benchmark::State& state) {
    const Picture p;
    for (auto _ : state)
        benchmark::DoNotOptimize(demo::map::ComposeMap(p.scene, p.view, p.palette));
    state.counters["faces"] = static_cast<double>(p.geometry.faces.size());
}
BENCHMARK(BM_ComposeMap)->Unit(benchmark::kMillisecond);

void BM_ComposeRun(benchmark::State& state) {
    const Picture p;
    for (auto _ : state)
        benchmark::DoNotOptimize(demo::map::ComposeRun(p.scene, p.view, p.palette));
    state.counters["points"] = static_cast<double>(p.run.path.points.size());
}
BENCHMARK(BM_ComposeRun)->Unit(benchmark::kMillisecond);

void BM_Svg(benchmark::State& state) {
    const Picture p;
    const auto shapes = demo::map::Compose(p.scene, p.view, p.palette);
    for (auto _ : state)
        benchmark::DoNotOptimize(demo::map::ToSvg(shapes, kWidth, kHeight, p.palette.background));
}
BENCHMARK(BM_Svg)->Unit(benchmark::kMillisecond);

#ifdef REELWICK_BENCH_PAINT
// The window's repaint at full level: both layers composed and painted.
void BM_ComposeAndPaint(benchmark::State& state) {
    const Picture p;
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        mapdraw::PaintShapes(painter, demo::map::Compose(p.scene, p.view, p.palette));
    }
}
BENCHMARK(BM_ComposeAndPaint)->Unit(benchmark::kMillisecond);

// The same when the map's layer is kept drawn: the run composed and painted over a copy of it.
void BM_PaintRunOverKeptMap(benchmark::State& state) {
    const Picture p;
    QImage map(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    map.fill(Qt::white);
    {
        QPainter painter(&map);
        mapdraw::PaintShapes(painter, demo::map::ComposeMap(p.scene, p.view, p.palette));
    }
    QImage image = map;
    for (auto _ : state) {
        {
            QPainter painter(&image);
            painter.drawImage(0, 0, map);
            mapdraw::PaintShapes(painter, demo::map::ComposeRun(p.scene, p.view, p.palette));
        }
    }
}
BENCHMARK(BM_PaintRunOverKeptMap)->Unit(benchmark::kMillisecond);

// The largest real demo (libre_demo3_2024a.dem, 4567 blocks), its level seen whole at its last
// block, on the grid (its map is not at hand): composed and painted.
void BM_RealDemoComposeAndPaint(benchmark::State& state) {
    const std::string path = std::string(REELWICK_SHARED_DEMOS) + "/modern/libre_demo3_2024a.dem";
    if (!std::filesystem::exists(path)) {
        state.SkipWithError(("no " + path).c_str());
        return;
    }
    demo::Document doc;
    demo::ReadDemo(doc, path, demo::ReadOptions{});
    demo::game::GameStates states;
    states.build(doc);
    const demo::game::LevelSummary level = states.levels(doc).front();
    const demo::map::Path walk = demo::map::BuildPath(doc, states, level);
    demo::map::Scene scene;
    scene.path = &walk;
    scene.current = level.lastBlock;
    scene.entities = demo::map::EntitiesOf(states.at(doc, level.lastBlock));
    scene.note = "map: maps/" + level.map + ".bsp not found";
    const demo::map::View view = demo::map::FitView(walk.bounds, kWidth, kHeight);
    const demo::map::Palette palette = demo::map::LightPalette();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        mapdraw::PaintShapes(painter, demo::map::Compose(scene, view, palette));
    }
    state.counters["points"] = static_cast<double>(walk.points.size());
}
BENCHMARK(BM_RealDemoComposeAndPaint)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char** argv) {
#ifdef REELWICK_BENCH_PAINT
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
