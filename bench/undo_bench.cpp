// SPDX-License-Identifier: GPL-3.0-or-later
// undo_bench: what undoing and redoing one change of a large document costs, in time and in the
// memory the change keeps, for the largest change of every kind.
//   undo_bench [--blocks=N] [--seed=S] [--hot] [Google Benchmark flags]
// Works on a synthetic protocol-15 demo of N blocks (default 32501). Each benchmark makes its
// change once, then times undo (or redo) alone, putting the document back untimed in between.
// Before each timed step the processor's caches are filled with other data, as a user's undo
// follows the drawing and whatever else ran since the change: a step timed straight after the
// one that put the document back finds a small demo's block list in the cache and a large one's
// in memory, and so measures the cache's size rather than how the step grows with the demo.
// --hot times them so, for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "bench_support.h"
#include "demo/catalogue.h"
#include "demo/codec.h"
#include "demo/editing.h"
#include "demo/history.h"
#include "demo/reader.h"
#include "demo/templates.h"
#include "demo/timefix.h"
#include "synth_demo.h"

namespace fs = std::filesystem;

namespace {

std::size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

struct Setup {
    fs::path dir;
    std::string demo;
    demo::Document doc;
    demo::Clipboard clip;
};
Setup setup;
bool hot = false;

demo::Selection AllBlocksBut(int kept) {
    demo::Selection s;
    s.scope = demo::Scope::Blocks;
    s.currentBlock = 0;
    for (int i = 0; i < static_cast<int>(setup.doc.blocks.size()); ++i)
        if (i != kept) s.selectedBlocks.push_back(i);
    return s;
}

demo::Selection OnMessage(int block, int row) {
    demo::Selection s;
    s.scope = demo::Scope::Message;
    s.currentBlock = block;
    s.selectedBlocks = {block};
    s.messageRow = row;
    return s;
}

// One change of each kind, made on the loaded document. Each returns the change it made.
using Make = std::function<std::unique_ptr<demo::Change>()>;

const std::map<std::string, Make>& Changes() {
    static const std::map<std::string, Make> changes{
        {"DeleteAllBlocksButOne",
         [] { return demo::DeleteItems(setup.doc, AllBlocksBut(3)).change; }},
        {"CutAllBlocksButOne",
         [] { return demo::CutItems(setup.doc, setup.clip, AllBlocksBut(3)).change; }},
        {"PasteAllBlocks",
         [] {
             demo::CopyItems(setup.doc, setup.clip, AllBlocksBut(-1));
             demo::Selection s = AllBlocksBut(-1);
             s.currentBlock = static_cast<int>(setup.doc.blocks.size() / 2);
             return demo::PasteItems(setup.doc, setup.clip, s).change;
         }},
        {"DeleteMessage", [] { return demo::DeleteItems(setup.doc, OnMessage(20000, 5)).change; }},
        {"InsertMessage",
         [] {
             const demo::Selection s = OnMessage(20000, 5);
             demo::BeginInsert(setup.doc, s);
             return demo::InsertMessage(setup.doc, s, demo::MakeTemplate(demo::kind::Print)).change;
         }},
        {"EditMessage",
         [] {
             demo::MessageBlock& b = *setup.doc.blocks[20000].block;
             int row = 0;
             while (demo::RecordAt(b, row)->kind != demo::kind::Time)
                 ++row;
             demo::Message& msg = *demo::RecordAt(b, row);
             const bool fetched = !msg.data;
             demo::DecodeMsg(msg, setup.doc.workFile);
             demo::Bytes before = msg.data->bytes();
             demo::EncodeMsg(b, msg, {"1234.5"});
             return demo::FieldsEdited(setup.doc, 20000, row, std::move(before), fetched);
         }},
        {"FixTime", [] { return demo::FixTime(setup.doc, demo::TimeFixOptions{}); }},
    };
    return changes;
}

// The heap the command took (with the store emptied after it), and what its change says it
// holds, which the history's byte budget counts.
std::map<std::string, std::pair<double, double>> footprint;

void Step(benchmark::State& state, const std::string& name, bool undo) {
    const std::size_t heap0 = HeapInUse();
    demo::History history;
    history.push(Changes().at(name)());
    setup.clip.clear();
    if (undo)
        footprint[name] = {static_cast<double>(HeapInUse()) - static_cast<double>(heap0),
                           static_cast<double>(history.bytes())};
    for (auto _ : state) {
        if (!undo) history.undo(setup.doc);
        if (!hot) bench::FillCaches();
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(undo ? history.undo(setup.doc) : history.redo(setup.doc));
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (undo) history.redo(setup.doc);
    }
    // The document as loaded for the next benchmark.
    history.undo(setup.doc);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::SynthOptions synth;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string v;
        if (bench::TakeFlag(argv[i], "--blocks", v))
            synth.blocks = std::atoi(v.c_str());
        else if (bench::TakeFlag(argv[i], "--seed", v))
            synth.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (std::string_view(argv[i]) == "--hot")
            hot = true;
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;

    const bench::ScratchDir scratch("undo_bench");
    if (scratch.path().empty()) return 1;
    setup.dir = scratch.path();
    setup.demo = (setup.dir / "synthetic.dem").string();
    bench::WriteSynthDemo(setup.demo, synth);
    const demo::LoadResult load = demo::ReadDemo(setup.doc, setup.demo, {});
    setup.doc.workFile = setup.demo;
    if (load.end != demo::LoadEnd::Normal || setup.doc.blocks.size() < 20001) {
        std::fprintf(stderr, "undo_bench: the synthetic demo does not load (%s)\n",
                     load.problem.c_str());
        return 1;
    }

    for (const auto& [name, make] : Changes()) {
        const std::string n = name;
        for (bool undo : {true, false}) {
            auto* b =
                benchmark::RegisterBenchmark(((undo ? "Undo/" : "Redo/") + n).c_str(),
                                             [n, undo](benchmark::State& s) { Step(s, n, undo); })
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime();
            // Filling the caches takes longer than most steps: a fixed count keeps the run short.
            if (!hot) b->Iterations(60);
        }
    }
    bench::Collector collector(bench::Collector::Keep::Slowest);
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    std::printf("\nDemo: synthetic, seed %llu, %d blocks, %lld msgs; each step %s\n",
                static_cast<unsigned long long>(synth.seed), load.blocks,
                static_cast<long long>(load.messages),
                hot ? "straight after the one before (--hot)" : "after the caches were filled");
    std::printf("Targets (the mean over its iterations; with repetitions, the slowest):\n");
    for (const auto& [name, t] : collector.ms)
        std::printf("  %-34s %8.3f ms  (target <= 50 ms)  %s\n", name.c_str(), t,
                    t <= 50 ? "ok" : "MISSED");
    std::printf("Memory: heap the command took (store emptied; a paste's is the pasted blocks, "
                "which the document holds) and what its change holds:\n");
    for (const auto& [name, f] : footprint)
        std::printf("  %-34s %10.1f KiB  %10.1f KiB\n", name.c_str(), f.first / 1024,
                    f.second / 1024);
    return 0;
}
