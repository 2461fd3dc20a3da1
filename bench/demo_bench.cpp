// demo_bench: the cost of loading and saving a demo, measured against what the file's size and
// framing alone cost, and the memory a loaded document takes per message.
//   demo_bench [--demo=FILE] [--blocks=N] [--seed=S] [Google Benchmark flags]
// Without --demo it generates a synthetic demo of N blocks (default 32501) in a temporary folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include "demo/catalogue.h"
#include "demo/compress.h"
#include "demo/splice.h"
#include "demo/split.h"
#include "demo/io.h"
#include "demo/model.h"
#include "demo/reader.h"
#include "demo/writer.h"
#include "synth_demo.h"

namespace fs = std::filesystem;

namespace {

struct Setup {
    std::string demo; // the file every benchmark works on
    fs::path dir;     // temporary folder for the outputs (and the generated demo)
    std::int64_t size = 0;
    std::unique_ptr<demo::Document> loaded; // the document WriteDemo saves
    demo::LoadResult load;
};
Setup setup;

constexpr std::size_t kCopyBuffer = 1 << 20;

// The floor for any save: the file's bytes read and written through 1 MiB buffers.
void Copy(benchmark::State& state) {
    std::vector<char> buf(kCopyBuffer);
    const std::string out = (setup.dir / "copy.out").string();
    for (auto _ : state) {
        int in = ::open(setup.demo.c_str(), O_RDONLY);
        int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || to < 0) {
            state.SkipWithError("cannot open the copy's files");
            break;
        }
        for (;;) {
            ssize_t n = ::read(in, buf.data(), buf.size());
            if (n <= 0) break;
            if (::write(to, buf.data(), static_cast<std::size_t>(n)) != n) {
                state.SkipWithError("write failed");
                break;
            }
        }
        ::close(in);
        ::close(to);
    }
    state.SetBytesProcessed(state.iterations() * setup.size);
}

// The floor for any load: the header line, the block headers and every message's length,
// read through the library's buffered file as the reader reads it.
void Walk(benchmark::State& state) {
    for (auto _ : state) {
        demo::InFile in(setup.demo);
        demo::ReadHeaderLine(in);
        demo::Bytes scratch;
        std::uint8_t header[16];
        std::int64_t messages = 0;
        while (!in.atEnd()) {
            if (in.read(header, sizeof header) != sizeof header) break;
            const std::int32_t len = demo::ReadI32(header);
            if (len < 0) break;
            scratch.resize(static_cast<std::size_t>(len));
            const std::size_t avail = in.read(scratch.data(), scratch.size());
            for (std::size_t o = 0; o < avail;) {
                demo::LengthResult r = demo::MessageLength(scratch.data() + o, avail - o, demo::NetQuakeRules());
                if (!r) break;
                ++messages;
                o += static_cast<std::size_t>(r.len);
            }
        }
        benchmark::DoNotOptimize(messages);
    }
    state.SetBytesProcessed(state.iterations() * setup.size);
}

void ReadDemo(benchmark::State& state) {
    demo::ReadOptions options;
    options.displayName = setup.demo;
    for (auto _ : state) {
        auto doc = std::make_unique<demo::Document>();
        demo::LoadResult r = demo::ReadDemo(*doc, setup.demo, options);
        benchmark::DoNotOptimize(r.messages);
        // Emptying the document belongs to the next Open, not to this load.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * setup.size);
}

void WriteDemo(benchmark::State& state) {
    const std::string out = (setup.dir / "saved.dem").string();
    for (auto _ : state)
        demo::WriteDemo(*setup.loaded, out, setup.demo);
    state.SetBytesProcessed(state.iterations() * setup.size);
}

// The file operations stream their inputs; each is held against a plain copy of its bytes.
void Split(benchmark::State& state) {
    const std::string in = (setup.dir / "split.dem").string();
    fs::copy_file(setup.demo, in, fs::copy_options::overwrite_existing);
    for (auto _ : state) benchmark::DoNotOptimize(demo::SplitDemo(in));
    state.SetBytesProcessed(state.iterations() * setup.size);
}

// The demo spliced with itself: about twice its bytes are read and written.
void Splice(benchmark::State& state) {
    const std::string out = (setup.dir / "spliced.dem").string();
    for (auto _ : state) demo::SpliceDemos({setup.demo, setup.demo}, out);
    state.SetBytesProcessed(state.iterations() * 2 * setup.size);
}

void Compress(benchmark::State& state) {
    const std::string out = (setup.dir / "compressed.dem").string();
    for (auto _ : state) demo::CompressDemo(setup.demo, out, demo::CompressOptions{});
    state.SetBytesProcessed(state.iterations() * setup.size);
}

// Collects the fastest time of every benchmark while printing the usual table.
class Collector : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            const double t =
                r.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
            auto [it, fresh] = ms.emplace(r.run_name.function_name, t);
            if (!fresh) it->second = std::min(it->second, t);
        }
    }
};

std::size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

std::int64_t RssBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

std::int64_t PeakRssBytes() {
    struct rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<std::int64_t>(u.ru_maxrss) * 1024;
}

struct Memory {
    double loadMs = 0;
    std::int64_t heap = 0, rss = 0, peakRss = 0;
};

// Must run before anything else loads a demo: message records come from a pool that keeps
// freed slots, so only the first load in a process shows what a document really takes.
Memory MeasureFirstLoad() {
    Memory m;
    const std::size_t heap0 = HeapInUse();
    const std::int64_t rss0 = RssBytes(), peak0 = PeakRssBytes();
    const auto t0 = std::chrono::steady_clock::now();
    setup.loaded = std::make_unique<demo::Document>();
    demo::ReadOptions options;
    options.displayName = setup.demo;
    setup.load = demo::ReadDemo(*setup.loaded, setup.demo, options);
    const auto t1 = std::chrono::steady_clock::now();
    m.loadMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    m.heap = static_cast<std::int64_t>(HeapInUse()) - static_cast<std::int64_t>(heap0);
    m.rss = RssBytes() - rss0;
    m.peakRss = PeakRssBytes() - peak0;
    return m;
}

bool TakeFlag(std::string_view arg, std::string_view name, std::string& value) {
    if (arg.substr(0, name.size()) != name || arg.size() <= name.size() || arg[name.size()] != '=')
        return false;
    value = std::string(arg.substr(name.size() + 1));
    return true;
}

void Verdict(const char* what, double value, double target, const char* unit) {
    std::printf("  %-26s %8.2f%s  (target <= %g%s)  %s\n", what, value, unit, target, unit,
                value <= target ? "ok" : "MISSED");
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::SynthOptions synth;
    std::string given;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string v;
        if (TakeFlag(argv[i], "--demo", v))
            given = v;
        else if (TakeFlag(argv[i], "--blocks", v))
            synth.blocks = std::atoi(v.c_str());
        else if (TakeFlag(argv[i], "--seed", v))
            synth.seed = std::strtoull(v.c_str(), nullptr, 10);
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;

    std::string pattern = (fs::temp_directory_path() / "demo_bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("demo_bench: temporary folder");
        return 1;
    }
    setup.dir = pattern;
    struct Cleanup {
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(setup.dir, ec);
        }
    } cleanup;

    if (given.empty()) {
        setup.demo = (setup.dir / "synthetic.dem").string();
        bench::WriteSynthDemo(setup.demo, synth);
    } else {
        setup.demo = given;
    }
    setup.size = static_cast<std::int64_t>(fs::file_size(setup.demo));

    const Memory memory = MeasureFirstLoad();
    if (setup.load.end != demo::LoadEnd::Normal && setup.load.end != demo::LoadEnd::TooLarge) {
        std::fprintf(stderr, "demo_bench: %s does not load: %s\n", setup.demo.c_str(),
                     setup.load.problem.c_str());
        return 1;
    }
    const auto messages = setup.load.messages;

    benchmark::RegisterBenchmark("Copy", Copy)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Walk", Walk)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("ReadDemo", ReadDemo)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("WriteDemo", WriteDemo)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (auto [name, fn] : {std::pair{"Split", &Split}, std::pair{"Splice", &Splice},
                            std::pair{"Compress", &Compress}})
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime();
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const std::string source =
        given.empty() ? "synthetic, seed " + std::to_string(synth.seed) : setup.demo;
    std::printf("\nDemo: %s\n  %lld bytes, %d blocks, %lld msgs (%.1f per block)\n", source.c_str(),
                static_cast<long long>(setup.size), setup.load.blocks,
                static_cast<long long>(messages),
                setup.load.blocks ? static_cast<double>(messages) / setup.load.blocks : 0.0);
    std::printf("  first load in this process: %.1f ms\n", memory.loadMs);
    auto get = [&](const char* name) {
        auto it = collector.ms.find(name);
        return it == collector.ms.end() ? -1.0 : it->second;
    };
    const double copy = get("Copy"), walk = get("Walk"), read = get("ReadDemo"),
                 write = get("WriteDemo");
    for (auto [name, t] : {std::pair{"Copy", copy}, std::pair{"Walk", walk},
                           std::pair{"ReadDemo", read}, std::pair{"WriteDemo", write}})
        if (t >= 0) std::printf("  %-10s %8.2f ms  %7.0f MB/s\n", name, t, setup.size / t / 1e3);
    std::printf("\nTargets:\n");
    if (read >= 0 && walk > 0) Verdict("ReadDemo / walk", read / walk, 4, "x");
    if (write >= 0 && copy > 0) Verdict("WriteDemo / copy", write / copy, 3, "x");
    if (copy > 0) {
        if (get("Split") >= 0) Verdict("split / copy", get("Split") / copy, 2, "x");
        if (get("Splice") >= 0) Verdict("splice / copy of its bytes", get("Splice") / (2 * copy), 2, "x");
        if (get("Compress") >= 0) Verdict("compress / copy", get("Compress") / copy, 2, "x");
    }
    if (messages > 0)
        Verdict("heap per loaded message", static_cast<double>(memory.heap) / messages, 120, " B");
    std::printf("  document heap %.1f MiB, RSS growth %.1f MiB, peak RSS growth %.1f MiB",
                memory.heap / 1048576.0, memory.rss / 1048576.0, memory.peakRss / 1048576.0);
    if (messages > 0)
        std::printf(" (RSS %.1f B per message)", static_cast<double>(memory.rss) / messages);
    std::printf("\n");
    return 0;
}
