// SPDX-License-Identifier: GPL-3.0-or-later
// game_bench: what knowing the game's state at every block costs on a long demo.
//   game_bench [--demo=FILE] [--blocks=N] [--runs=R] [--queries=Q]
// Without --demo it generates a synthetic protocol-15 demo of N blocks (default 500000). It
// prints, each the median of R runs (default 5):
// - the whole replay (GameStates::build of the loaded document) against ReadDemo of the file,
//   timed in turns so that the machine's drift falls on both; target at most 2x;
// - a load that replays as it reads (as the session's) against a plain load, both as warm loads
//   in this process and as the first load of a fresh process (what opening a demo costs);
// - Q state queries (default 400) at blocks drawn over the document and at the blocks just
//   before checkpoints (the longest replays), the slowest of them and their median; target at
//   most 5 ms each; and the same queries after an edit near the start dropped the checkpoints
//   (the first query then replays up to the block, making them again: reported apart);
// - the heap the checkpoints take.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "bench_support.h"
#include "demo/editing.h"
#include "demo/gamestates.h"
#include "demo/reader.h"
#include "demo/recordpool.h"
#include "synth_demo.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point t0, Clock::time_point t1) {
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// One load into a fresh document, in ms; game replays as it reads when given.
double TimedLoad(const std::string& path, demo::game::GameStates* game) {
    demo::ReadOptions options;
    options.game = game;
    auto doc = std::make_unique<demo::Document>();
    const auto t0 = Clock::now();
    demo::ReadDemo(*doc, path, options);
    if (game) game->finish(*doc);
    const auto t1 = Clock::now();
    return Ms(t0, t1);
}

struct Queries {
    double slowest = 0, median = 0;
    std::size_t slowestBlock = 0, mostReplayed = 0;
};

Queries TimeQueries(const demo::Document& doc, demo::game::GameStates& states,
                    const std::vector<std::size_t>& blocks) {
    Queries q;
    std::vector<double> times;
    for (std::size_t i : blocks) {
        const std::size_t before = states.replayed();
        const auto t0 = Clock::now();
        const demo::game::GameState s = states.at(doc, i);
        const auto t1 = Clock::now();
        if (s.time < -1e30f) std::puts("");
        const double ms = Ms(t0, t1);
        times.push_back(ms);
        q.mostReplayed = std::max(q.mostReplayed, states.replayed() - before);
        if (ms > q.slowest) {
            q.slowest = ms;
            q.slowestBlock = i;
        }
    }
    q.median = Median(times);
    return q;
}

// The child's side of FirstLoads: one load of path, the first of this process, printed in ms.
int FirstLoadChild(const std::string& path, bool withGame) {
    demo::game::GameStates game;
    std::printf("%.4f\n", TimedLoad(path, withGame ? &game : nullptr));
    return 0;
}

// One first load in a fresh process of this program, in ms; negative when the child fails.
double FirstLoad(const std::string& path, bool withGame) {
    const std::string flag =
        std::string(withGame ? "--first-load-with-game=" : "--first-load=") + path;
    std::string text;
    double ms = -1;
    if (!bench::OutputOfSelf("game_bench", flag, text) ||
        std::sscanf(text.c_str(), "%lf", &ms) != 1)
        return -1;
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2) {
        std::string path;
        if (bench::TakeFlag(argv[1], "--first-load", path)) return FirstLoadChild(path, false);
        if (bench::TakeFlag(argv[1], "--first-load-with-game", path))
            return FirstLoadChild(path, true);
    }
    std::string demoPath, value;
    int blocks = 500000, runs = 5, queries = 400;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (bench::TakeFlag(arg, "--demo", value))
            demoPath = value;
        else if (bench::TakeFlag(arg, "--blocks", value))
            blocks = std::atoi(value.c_str());
        else if (bench::TakeFlag(arg, "--runs", value))
            runs = std::max(1, std::atoi(value.c_str()));
        else if (bench::TakeFlag(arg, "--queries", value))
            queries = std::max(1, std::atoi(value.c_str()));
        else {
            std::fprintf(stderr, "usage: game_bench [--demo=FILE] [--blocks=N] [--runs=R] "
                                 "[--queries=Q]\n");
            return 2;
        }
    }
    bench::ScratchDir dir("game_bench");
    if (demoPath.empty()) {
        if (dir.path().empty()) return 1;
        demoPath = (dir.path() / "long.dem").string();
        bench::SynthOptions o;
        o.blocks = blocks;
        bench::WriteSynthDemo(demoPath, o);
    }
    std::printf("demo %s, %jd bytes\n", demoPath.c_str(),
                static_cast<std::intmax_t>(fs::file_size(demoPath)));

    // The replay against the load, in turns.
    demo::Document doc;
    demo::ReadDemo(doc, demoPath, demo::ReadOptions{});
    std::printf("%zu blocks\n", doc.blocks.size());
    std::vector<double> reads, replays, ratios, loadShares;
    for (int r = 0; r < runs; ++r) {
        const double read = TimedLoad(demoPath, nullptr);
        // The load's helpers that give back what they faulted in ahead are done before the
        // replay is timed: they would take the memory's bandwidth from it.
        demo::RecordPoolStatus();
        demo::game::GameStates states;
        const auto t0 = Clock::now();
        states.build(doc);
        const double replay = Ms(t0, Clock::now());
        reads.push_back(read);
        replays.push_back(replay);
        ratios.push_back(replay / read);
        demo::game::GameStates fed;
        const double withGame = TimedLoad(demoPath, &fed);
        const double without = TimedLoad(demoPath, nullptr);
        loadShares.push_back(withGame / without - 1);
    }
    std::printf("ReadDemo            %9.1f ms (median of %d)\n", Median(reads), runs);
    std::printf("whole replay        %9.1f ms\n", Median(replays));
    std::printf("replay / ReadDemo   %9.2fx (median of the runs' ratios; target at most 2x)\n",
                Median(ratios));
    std::printf("load replaying as it reads: +%.0f%% over a plain load (median, warm loads)\n",
                100 * Median(loadShares));
    // First loads of fresh processes, in pairs, each pair in the other order from the one before.
    std::vector<double> firstPlain, firstGame, firstShares;
    for (int r = 0; r < runs; ++r) {
        double ms[2] = {};
        for (int k = 0; k < 2; ++k) {
            const bool with = (r + k) % 2 == 1;
            ms[with] = FirstLoad(demoPath, with);
        }
        if (ms[0] <= 0 || ms[1] <= 0) {
            std::fprintf(stderr, "game_bench: a first load failed\n");
            return 1;
        }
        firstPlain.push_back(ms[0]);
        firstGame.push_back(ms[1]);
        firstShares.push_back(ms[1] / ms[0] - 1);
    }
    std::printf("first load of a process: %.1f ms, replaying as it reads %.1f ms: +%.0f%% "
                "(medians)\n",
                Median(firstPlain), Median(firstGame), 100 * Median(firstShares));

    // The checkpoints' heap.
    std::size_t checkpointBytes = 0;
    demo::game::GameStates states;
    {
        malloc_trim(0);
        const std::size_t heap0 = HeapInUse();
        states.build(doc);
        checkpointBytes = HeapInUse() - heap0;
    }
    const std::size_t checkpoints = doc.blocks.size() / demo::game::GameStates::kSpacing;
    std::printf("checkpoints: %zu, heap %.1f MiB (%.1f KiB each)\n", checkpoints,
                static_cast<double>(checkpointBytes) / (1 << 20),
                checkpoints ? static_cast<double>(checkpointBytes) / 1024 / checkpoints : 0.0);

    // Queries: blocks just before checkpoints (the longest replays) and drawn at random.
    std::mt19937 rng(1);
    const std::size_t n = doc.blocks.size();
    std::vector<std::size_t> at;
    for (int k = 0; k < queries; ++k) {
        if (k % 2 == 0) {
            const std::size_t c = (rng() % (n / demo::game::GameStates::kSpacing + 1) + 1) *
                                  demo::game::GameStates::kSpacing;
            at.push_back(std::min(c, n + 1) - 2);
        } else {
            at.push_back(rng() % n);
        }
    }
    std::vector<double> slowest, medians;
    Queries q;
    for (int r = 0; r < runs; ++r) {
        q = TimeQueries(doc, states, at);
        slowest.push_back(q.slowest);
        medians.push_back(q.median);
    }
    std::printf("%d queries: slowest %.3f ms (median over runs; last run's at block %zu, at most "
                "%zu blocks replayed), median %.3f ms; target at most 5 ms\n",
                queries, Median(slowest), q.slowestBlock, q.mostReplayed, Median(medians));

    // After an edit near the start: every checkpoint after it is gone.
    demo::Selection sel;
    sel.scope = demo::Scope::Message;
    sel.currentBlock = 10;
    sel.selectedBlocks = {10};
    sel.messageRow = 0;
    demo::EditResult edit = demo::DeleteItems(doc, sel);
    states.follow(doc, edit);
    const auto t0 = Clock::now();
    states.at(doc, n - 1);
    std::printf("after an edit at block 10: first query at the last block %.1f ms (makes the "
                "checkpoints again)\n",
                Ms(t0, Clock::now()));
    q = TimeQueries(doc, states, at);
    std::printf("then %d queries: slowest %.3f ms, median %.3f ms\n", queries, q.slowest, q.median);
    const auto t1 = Clock::now();
    states.levels(doc);
    std::printf("levels after the edit: %.1f ms\n", Ms(t1, Clock::now()));
    return 0;
}
