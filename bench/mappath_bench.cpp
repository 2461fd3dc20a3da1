// SPDX-License-Identifier: GPL-3.0-or-later
// mappath_bench: what building the player's path of a level costs (the map view's line).
//   mappath_bench [--demos=DIR] [--blocks=N] [--runs=R]
// For every level of every demo under DIR (default the shared real demos) and of a generated
// protocol-15 demo of N blocks (default 32501, the editor's load limit; one level), it builds the
// path R times (default 5) from the loaded document, its checkpoints made, as the window does,
// and prints each level's median; then the slowest and the median level of the real demos.
// Target: at most 50 ms for a level of the largest real demo.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "demo/mappath.h"
#include "demo/reader.h"
#include "synth_demo.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median ms of BuildPath for each level of the demo at path, printed as it goes.
std::vector<double> TimeLevels(const std::string& path, int runs) {
    demo::Document doc;
    demo::ReadDemo(doc, path, demo::ReadOptions{});
    demo::game::GameStates states;
    states.build(doc);
    std::vector<double> levels;
    for (const demo::game::LevelSummary& level : states.levels(doc)) {
        std::vector<double> times;
        std::size_t points = 0;
        for (int r = 0; r < runs; ++r) {
            const auto t0 = Clock::now();
            const demo::map::Path p = demo::map::BuildPath(doc, states, level);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            points = p.points.size();
        }
        levels.push_back(Median(times));
        std::printf("%-40s level %d %-10s %7zu blocks %7zu points %8.2f ms\n",
                    fs::path(path).filename().string().c_str(), level.number, level.map.c_str(),
                    level.lastBlock - level.firstBlock + 1, points, levels.back());
    }
    return levels;
}

} // namespace

int main(int argc, char** argv) {
    std::string demos = REELWICK_SHARED_DEMOS, value;
    int blocks = 32501, runs = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (bench::TakeFlag(arg, "--demos", value))
            demos = value;
        else if (bench::TakeFlag(arg, "--blocks", value))
            blocks = std::max(1, std::atoi(value.c_str()));
        else if (bench::TakeFlag(arg, "--runs", value))
            runs = std::max(1, std::atoi(value.c_str()));
        else {
            std::fprintf(stderr, "usage: mappath_bench [--demos=DIR] [--blocks=N] [--runs=R]\n");
            return 2;
        }
    }
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& e : fs::recursive_directory_iterator(demos, error))
        if (e.is_regular_file() && e.path().extension() == ".dem") files.push_back(e.path());
    if (files.empty()) {
        std::fprintf(stderr, "mappath_bench: no demos under %s\n", demos.c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());
    std::vector<double> real;
    for (const std::string& f : files) {
        const std::vector<double> levels = TimeLevels(f, runs);
        real.insert(real.end(), levels.begin(), levels.end());
    }

    bench::ScratchDir dir("mappath_bench");
    if (dir.path().empty()) return 1;
    const std::string synth = (dir.path() / "long.dem").string();
    bench::SynthOptions o;
    o.blocks = blocks;
    bench::WriteSynthDemo(synth, o);
    const std::vector<double> generated = TimeLevels(synth, runs);

    const double slowest = *std::max_element(real.begin(), real.end());
    std::printf("real demos: %zu levels, slowest %.2f ms, median %.2f ms (target at most 50 ms): "
                "%s\n",
                real.size(), slowest, Median(real), slowest <= 50 ? "met" : "NOT MET");
    std::printf("generated demo of %d blocks: slowest level %.2f ms\n", blocks,
                *std::max_element(generated.begin(), generated.end()));
    return 0;
}
