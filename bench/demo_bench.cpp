// SPDX-License-Identifier: GPL-3.0-or-later
// demo_bench: the cost of loading and saving a demo, measured against what the file's size and
// framing alone cost, and the memory a loaded document takes per message.
//   demo_bench [--demo=FILE] [--blocks=N] [--seed=S] [--also=LIST] [Google Benchmark flags]
// Without --demo it generates a synthetic protocol-15 demo of N blocks (default 32501) in a
// temporary folder, and for every protocol of LIST (default 999:130,666; an empty LIST for none)
// another of the same frames in that protocol, whose load, walk, copy and compress are measured
// too ("ReadDemo/999"). With --demo, LIST is empty unless given.
// The first load of each demo is measured in fresh processes of this program (--first-loads=N
// of them, default 11), each of which loads it once and then again as a warm load.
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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include "bench_support.h"
#include "demo/catalogue.h"
#include "demo/compress.h"
#include "demo/io.h"
#include "demo/model.h"
#include "demo/reader.h"
#include "demo/splice.h"
#include "demo/split.h"
#include "demo/timeline.h"
#include "demo/writer.h"
#include "synth_demo.h"

namespace fs = std::filesystem;

namespace {

struct Memory {
    double loadMs = 0;
    // heap: the allocator's bytes in use and the records taken from the record pool, which maps
    // its own memory; faultedIn: what the pool brought into memory for them.
    std::int64_t heap = 0, rss = 0, peakRss = 0, faultedIn = 0;
};

// A demo the benchmarks work on.
struct Subject {
    std::string label; // "999:130": the suffix of its benchmarks' names; empty for the main demo
    std::string demo;
    std::int64_t size = 0;
    // Read under other rules than protocol 15's: the walk follows its serverinfos, as a load does.
    bool otherProtocol = false;
    demo::LoadResult load;
    Memory memory;
    struct {
        double ratio = 0, firstMs = 0, coldRatio = 0, coldFirstMs = 0;
    } first; // first loads in fresh processes (MeasureFirstLoads)
};

struct Setup {
    Subject main;              // every benchmark works on it
    std::vector<Subject> also; // the other protocols' demos: copy, walk, load and compress
    fs::path dir;              // temporary folder for the outputs (and the generated demos)
    std::unique_ptr<demo::Document> loaded; // the main document, which WriteDemo saves
};
Setup setup;

constexpr std::size_t kCopyBuffer = 1 << 20;

// Reads in to its end and writes what it reads to `to` through buf; false when a write fails.
bool CopyAll(int in, int to, std::vector<char>& buf) {
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n <= 0) return true;
        if (::write(to, buf.data(), static_cast<std::size_t>(n)) != n) return false;
    }
}

// The floor for any save: the file's bytes read and written through 1 MiB buffers.
void Copy(benchmark::State& state, const Subject& subject) {
    std::vector<char> buf(kCopyBuffer);
    const std::string out = (setup.dir / "copy.out").string();
    for (auto _ : state) {
        int in = ::open(subject.demo.c_str(), O_RDONLY);
        int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || to < 0) {
            state.SkipWithError("cannot open the copy's files");
            break;
        }
        if (!CopyAll(in, to, buf)) state.SkipWithError("write failed");
        ::close(in);
        ::close(to);
    }
    state.SetBytesProcessed(state.iterations() * subject.size);
}

// The floor for a save that must survive a power cut: the same copy to a file beside the target,
// its bytes flushed to the disk, moved over the target, and the folder flushed. Shown beside the
// targets, which stay measured against the plain copy: on a disk whose flush takes longer than
// the copy itself, this floor alone lies above a target of 2x.
void DurableCopy(benchmark::State& state, const Subject& subject) {
    std::vector<char> buf(kCopyBuffer);
    const std::string out = (setup.dir / "durable.out").string();
    const std::string temp = (setup.dir / ".durable.out.tmp").string();
    for (auto _ : state) {
        int in = ::open(subject.demo.c_str(), O_RDONLY);
        int to = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int dir = ::open(setup.dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (in < 0 || to < 0 || dir < 0) {
            state.SkipWithError("cannot open the copy's files");
            break;
        }
        if (!CopyAll(in, to, buf)) state.SkipWithError("write failed");
        if (::fdatasync(to) != 0 || ::rename(temp.c_str(), out.c_str()) != 0 || ::fsync(dir) != 0)
            state.SkipWithError("flush failed");
        ::close(in);
        ::close(to);
        ::close(dir);
    }
    state.SetBytesProcessed(state.iterations() * subject.size);
}

// The floor for any load: the header line, the block headers and every message's length,
// read through the library's buffered file as the reader reads it. A demo in another protocol
// is measured under the rules each serverinfo sets, as the reader measures it.
template <bool kFollowServerinfo> void Walk(benchmark::State& state, const Subject& subject) {
    for (auto _ : state) {
        demo::InFile in(subject.demo);
        demo::ReadHeaderLine(in);
        demo::Bytes scratch;
        std::uint8_t header[16];
        std::int64_t messages = 0;
        // Looked up once, as the reader holds the rules in effect: not once per message.
        const demo::LengthRules* rules = &demo::NetQuakeRules();
        while (!in.atEnd()) {
            if (in.read(header, sizeof header) != sizeof header) break;
            const std::int32_t len = demo::ReadI32(header);
            if (len < 0) break;
            scratch.resize(static_cast<std::size_t>(len));
            const std::size_t avail = in.read(scratch.data(), scratch.size());
            for (std::size_t o = 0; o < avail;) {
                const std::uint8_t* p = scratch.data() + o;
                demo::LengthResult r = demo::MessageLength(p, avail - o, *rules);
                if (!r) break;
                if constexpr (kFollowServerinfo) {
                    if (p[0] == demo::kind::Serverinfo)
                        rules = &demo::RulesFor(
                            *demo::ServerinfoProtocol(p, static_cast<std::size_t>(r.len)));
                }
                ++messages;
                o += static_cast<std::size_t>(r.len);
            }
        }
        benchmark::DoNotOptimize(messages);
    }
    state.SetBytesProcessed(state.iterations() * subject.size);
}

// The main document, loaded again when a load benchmark let it go.
demo::Document& Loaded() {
    if (!setup.loaded) {
        setup.loaded = std::make_unique<demo::Document>();
        demo::ReadDemo(*setup.loaded, setup.main.demo, demo::ReadOptions{});
    }
    return *setup.loaded;
}

void ReadDemo(benchmark::State& state, const Subject& subject) {
    // An Open empties the document before it loads the next: no other document is held while
    // these load, as none is in the window or the command line.
    setup.loaded.reset();
    demo::ReadOptions options;
    options.displayName = subject.demo;
    for (auto _ : state) {
        auto doc = std::make_unique<demo::Document>();
        demo::LoadResult r = demo::ReadDemo(*doc, subject.demo, options);
        benchmark::DoNotOptimize(r.messages);
        // Emptying the document belongs to the next Open, not to this load.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * subject.size);
}

// The timeline built from the loaded document afterwards, as edits that touch every block do.
void BuildTimeline(benchmark::State& state) {
    const demo::Document& doc = Loaded();
    for (auto _ : state) {
        demo::Timeline t;
        t.build(doc);
        benchmark::DoNotOptimize(t.blocks().data());
    }
}

void WriteDemo(benchmark::State& state) {
    const std::string out = (setup.dir / "saved.dem").string();
    demo::Document& doc = Loaded();
    for (auto _ : state)
        demo::WriteDemo(doc, out, setup.main.demo);
    state.SetBytesProcessed(state.iterations() * setup.main.size);
}

// The file operations stream their inputs; each is held against a plain copy of its bytes.
void Split(benchmark::State& state) {
    const std::string in = (setup.dir / "split.dem").string();
    fs::copy_file(setup.main.demo, in, fs::copy_options::overwrite_existing);
    // Each run replaces the parts of the one before, as a user who splits again agrees to.
    demo::SplitOptions options;
    options.confirmReplace = [](const std::string&) { return demo::ReplaceAnswer::YesToAll; };
    for (auto _ : state)
        benchmark::DoNotOptimize(demo::SplitDemo(in, options));
    state.SetBytesProcessed(state.iterations() * setup.main.size);
}

// The demo spliced with itself: about twice its bytes are read and written.
void Splice(benchmark::State& state) {
    const std::string out = (setup.dir / "spliced.dem").string();
    for (auto _ : state)
        demo::SpliceDemos({setup.main.demo, setup.main.demo}, out);
    state.SetBytesProcessed(state.iterations() * 2 * setup.main.size);
}

void Compress(benchmark::State& state, const Subject& subject) {
    const std::string out = (setup.dir / "compressed.dem").string();
    for (auto _ : state)
        demo::CompressDemo(subject.demo, out, demo::CompressOptions{});
    state.SetBytesProcessed(state.iterations() * subject.size);
}

std::size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    const demo::RecordPoolStats pool = demo::RecordPoolStatus();
    return m.uordblks + m.hblkhd + static_cast<std::size_t>(pool.records) * pool.slotSize;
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

// Loads the subject into doc and measures what that takes. Must run before anything else frees
// a loaded document: message records come from a pool that keeps freed slots, so only a load
// that finds none shows what a document really takes.
void MeasureFirstLoad(Subject& subject, demo::Document& doc) {
    Memory& m = subject.memory;
    const std::size_t heap0 = HeapInUse();
    const std::size_t faulted0 = demo::RecordPoolStatus().faultedIn;
    const std::int64_t rss0 = RssBytes(), peak0 = PeakRssBytes();
    const auto t0 = std::chrono::steady_clock::now();
    demo::ReadOptions options;
    options.displayName = subject.demo;
    subject.load = demo::ReadDemo(doc, subject.demo, options);
    const auto t1 = std::chrono::steady_clock::now();
    m.loadMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    m.heap = static_cast<std::int64_t>(HeapInUse()) - static_cast<std::int64_t>(heap0);
    m.rss = RssBytes() - rss0;
    m.faultedIn = static_cast<std::int64_t>(demo::RecordPoolStatus().faultedIn - faulted0);
    m.peakRss = PeakRssBytes() - peak0;
    for (const demo::ProtocolChange& c : subject.load.protocols)
        subject.otherProtocol = subject.otherProtocol || c.protocol != demo::kNetQuake;
}

// A fresh process's first load against the warm loads after it: what a user waits for on opening
// a demo against what the ReadDemo benchmark measures.
constexpr int kWarmLoads = 5;

// The child's side: loads path once and then kWarmLoads times more, each into an emptied
// document as an open does, and prints the first time and the median of the others. With warmUp,
// its CPU is kept busy for 200 ms first, touching no memory: on a virtual machine a CPU that was
// idle can run the first tenth of a second of work half again as slowly, which is the machine's
// and no cost of the load (the figure without it is printed too). Nothing else runs in the process
// before the load: its heap and its record pool are as fresh as in reelwick-cli or the window.
int FirstLoadChild(const std::string& path, bool warmUp) {
    if (warmUp) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (std::chrono::steady_clock::now() < until) {
        }
    }
    demo::Document doc;
    double times[1 + kWarmLoads];
    for (double& t : times) {
        doc.clear();
        const auto t0 = std::chrono::steady_clock::now();
        const demo::LoadResult r = demo::ReadDemo(doc, path, demo::ReadOptions{});
        t = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        if (r.end != demo::LoadEnd::Normal) return 1;
    }
    std::sort(times + 1, times + 1 + kWarmLoads);
    std::printf("%.4f %.4f\n", times[0], times[1 + kWarmLoads / 2]);
    return 0;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One load into a fresh document, in ms; withTimeline builds the timeline as it reads, as the
// window's load does. Emptying the document afterwards is not timed: it belongs to the next Open.
double TimedLoad(const Subject& subject, bool withTimeline) {
    demo::ReadOptions options;
    options.displayName = subject.demo;
    auto doc = std::make_unique<demo::Document>();
    std::optional<demo::Timeline> timeline;
    if (withTimeline) options.timeline = &timeline.emplace();
    const auto t0 = std::chrono::steady_clock::now();
    demo::LoadResult r = demo::ReadDemo(*doc, subject.demo, options);
    if (timeline) timeline->finish(*doc);
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(r.messages);
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// What building the timeline while loading adds to a load: loads with and without it in turns,
// each pair in the other order from the one before, and the median of the pairs' ratios less
// one. Two benchmarks run a minute apart would carry the machine's drift into the figure.
double TimelineShare(const Subject& subject, int pairs) {
    std::vector<double> shares;
    for (int i = 0; i < pairs; ++i) {
        double ms[2] = {};
        for (int k = 0; k < 2; ++k) {
            const bool with = (i + k) % 2 == 1;
            ms[with] = TimedLoad(subject, with);
        }
        shares.push_back(ms[1] / ms[0] - 1);
    }
    return Median(shares);
}

// Runs the child `runs` times on the subject's demo; false when one fails.
bool MeasureFirstLoads(const Subject& subject, int runs, bool warmUp, double& ratio,
                       double& firstMs) {
    std::vector<double> ratios, firsts;
    for (int i = 0; i < runs; ++i) {
        const std::string flag =
            std::string(warmUp ? "--first-load-of=" : "--cold-load-of=") + subject.demo;
        std::string text;
        double first = 0, warm = 0;
        if (!bench::OutputOfSelf("demo_bench", flag, text) ||
            std::sscanf(text.c_str(), "%lf %lf", &first, &warm) != 2 || warm <= 0)
            return false;
        ratios.push_back(first / warm);
        firsts.push_back(first);
    }
    ratio = Median(ratios);
    firstMs = Median(firsts);
    return true;
}

// "999:130,666" into protocols; false for anything else.
bool ParseProtocols(std::string_view list, std::vector<demo::Protocol>& out) {
    auto number = [](std::string_view t, std::uint64_t max, std::uint64_t& v) {
        if (t.empty() || t.size() > 10) return false;
        v = 0;
        for (char c : t) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + static_cast<std::uint64_t>(c - '0');
        }
        return v <= max;
    };
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        const std::size_t colon = item.find(':');
        std::uint64_t n = 0, flags = 0;
        if (!number(item.substr(0, colon), 999, n) ||
            !demo::IsKnownProtocol(static_cast<std::int32_t>(n)))
            return false;
        demo::Protocol p{static_cast<std::int32_t>(n), 0};
        if (colon != std::string_view::npos) {
            if (n != demo::protocol::RMQ || !number(item.substr(colon + 1), UINT32_MAX, flags))
                return false;
            p.flags = static_cast<std::uint32_t>(flags);
        } else if (n == demo::protocol::RMQ) {
            p.flags = bench::kRmqFlags;
        }
        out.push_back(p);
    }
    return true;
}

std::string Label(const demo::Protocol& p) {
    std::string label = std::to_string(p.number);
    if (p.number == demo::protocol::RMQ) {
        label += ':';
        label += std::to_string(p.flags);
    }
    return label;
}

void Verdict(const std::string& what, double value, double target, const char* unit) {
    std::printf("  %-34s %8.2f%s  (target <= %g%s)  %s\n", what.c_str(), value, unit, target, unit,
                value <= target ? "ok" : "MISSED");
}

std::string Named(const char* name, const Subject& subject) {
    return subject.label.empty() ? name : std::string(name) + "/" + subject.label;
}

bool Loaded(const Subject& subject) {
    if (subject.load.end == demo::LoadEnd::Normal) return true;
    std::fprintf(stderr, "demo_bench: %s does not load: %s\n", subject.demo.c_str(),
                 subject.load.problem.c_str());
    return false;
}

void Describe(const char* source, const Subject& subject) {
    const demo::LoadResult& load = subject.load;
    std::printf("\nDemo: %s, protocol %s\n  %lld bytes, %d blocks, %lld msgs (%.1f per block)\n",
                source, demo::DescribeProtocols(load.protocols).c_str(),
                static_cast<long long>(subject.size), load.blocks,
                static_cast<long long>(load.messages),
                load.blocks ? static_cast<double>(load.messages) / load.blocks : 0.0);
    std::printf("  first load in this process: %.1f ms; in a fresh process: %.1f ms (median), "
                "%.1f ms when it loads at once after its start\n",
                subject.memory.loadMs, subject.first.firstMs, subject.first.coldFirstMs);
}

void FirstLoadVerdict(const Subject& subject, const std::string& suffix) {
    Verdict("first load / warm load" + suffix, subject.first.ratio, 1.25, "x");
    std::printf("  %-34s %8.2fx  (the same, loading at once after the start, on an idle CPU)\n",
                ("  at once" + suffix).c_str(), subject.first.coldRatio);
}

void Throughput(const Subject& subject, const char* name, double ms) {
    if (ms >= 0) std::printf("  %-10s %8.2f ms  %7.0f MB/s\n", name, ms, subject.size / ms / 1e3);
}

void HeapVerdict(const Subject& subject, const std::string& suffix) {
    const Memory& memory = subject.memory;
    const auto messages = subject.load.messages;
    if (messages > 0)
        Verdict("heap per loaded message" + suffix,
                static_cast<double>(memory.heap) / static_cast<double>(messages), 40, " B");
    std::printf("  document heap %.1f MiB (record pool faulted in %.1f MiB), RSS growth %.1f MiB, "
                "peak RSS growth %.1f MiB",
                memory.heap / 1048576.0, memory.faultedIn / 1048576.0, memory.rss / 1048576.0,
                memory.peakRss / 1048576.0);
    if (messages > 0)
        std::printf(" (RSS %.1f B per message)", static_cast<double>(memory.rss) / messages);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2) {
        std::string path;
        if (bench::TakeFlag(argv[1], "--first-load-of", path)) return FirstLoadChild(path, true);
        if (bench::TakeFlag(argv[1], "--cold-load-of", path)) return FirstLoadChild(path, false);
    }
    benchmark::Initialize(&argc, argv);
    int firstLoads = 11;
    bench::SynthOptions synth;
    std::string given, also;
    bool alsoGiven = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string v;
        if (bench::TakeFlag(argv[i], "--demo", v))
            given = v;
        else if (bench::TakeFlag(argv[i], "--blocks", v))
            synth.blocks = std::atoi(v.c_str());
        else if (bench::TakeFlag(argv[i], "--first-loads", v))
            firstLoads = std::max(1, std::atoi(v.c_str()));
        else if (bench::TakeFlag(argv[i], "--seed", v))
            synth.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (std::string_view(argv[i]) == "--also=" || bench::TakeFlag(argv[i], "--also", v)) {
            also = v;
            alsoGiven = true;
        } else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;
    std::vector<demo::Protocol> protocols;
    if (!ParseProtocols(alsoGiven ? also : given.empty() ? "999:130,666" : "", protocols)) {
        std::fprintf(stderr, "demo_bench: --also expects protocols like 999:130,666, not '%s'\n",
                     also.c_str());
        return 2;
    }

    const bench::ScratchDir scratch("demo_bench");
    if (scratch.path().empty()) return 1;
    setup.dir = scratch.path();

    if (given.empty()) {
        setup.main.demo = (setup.dir / "synthetic.dem").string();
        bench::WriteSynthDemo(setup.main.demo, synth);
    } else {
        setup.main.demo = given;
    }
    setup.main.size = static_cast<std::int64_t>(fs::file_size(setup.main.demo));
    for (const demo::Protocol& p : protocols) {
        Subject& subject = setup.also.emplace_back();
        subject.label = Label(p);
        subject.demo = (setup.dir / ("synthetic-" + std::to_string(p.number) + "-" +
                                     std::to_string(p.flags) + ".dem"))
                           .string();
        bench::SynthOptions options = synth;
        options.protocol = p;
        bench::WriteSynthDemo(subject.demo, options);
        subject.size = static_cast<std::int64_t>(fs::file_size(subject.demo));
    }

    // The main document first, as always; the others while it and each other are still held.
    setup.loaded = std::make_unique<demo::Document>();
    MeasureFirstLoad(setup.main, *setup.loaded);
    if (!Loaded(setup.main)) return 1;
    {
        std::vector<std::unique_ptr<demo::Document>> held;
        for (Subject& subject : setup.also) {
            MeasureFirstLoad(subject, *held.emplace_back(std::make_unique<demo::Document>()));
            if (!Loaded(subject)) return 1;
        }
    }

    // Before the benchmarks, which leave the machine's caches full of this process's memory.
    std::vector<Subject*> subjects{&setup.main};
    for (Subject& subject : setup.also)
        subjects.push_back(&subject);
    for (Subject* subject : subjects)
        if (!MeasureFirstLoads(*subject, firstLoads, true, subject->first.ratio,
                               subject->first.firstMs) ||
            !MeasureFirstLoads(*subject, firstLoads, false, subject->first.coldRatio,
                               subject->first.coldFirstMs)) {
            std::fprintf(stderr, "demo_bench: a first load of %s in a fresh process failed\n",
                         subject->demo.c_str());
            return 1;
        }

    auto add = [](const std::string& name, auto fn) {
        benchmark::RegisterBenchmark(name.c_str(), fn)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    add("Copy", [](benchmark::State& s) { Copy(s, setup.main); });
    add("DurableCopy", [](benchmark::State& s) { DurableCopy(s, setup.main); });
    if (setup.main.otherProtocol)
        add("Walk", [](benchmark::State& s) { Walk<true>(s, setup.main); });
    else
        add("Walk", [](benchmark::State& s) { Walk<false>(s, setup.main); });
    // A warm load reuses the freed records' memory, as every Open after the first does: one load
    // goes first untimed, which a long demo's few timed loads would not outweigh.
    benchmark::RegisterBenchmark("ReadDemo", [](benchmark::State& s) { ReadDemo(s, setup.main); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinWarmUpTime(0.2);
    add("WriteDemo", WriteDemo);
    add("Timeline", BuildTimeline);
    add("Split", Split);
    add("Splice", Splice);
    add("Compress", [](benchmark::State& s) { Compress(s, setup.main); });
    for (const Subject& subject : setup.also) {
        const Subject* x = &subject;
        add(Named("Copy", subject), [x](benchmark::State& s) { Copy(s, *x); });
        add(Named("DurableCopy", subject), [x](benchmark::State& s) { DurableCopy(s, *x); });
        add(Named("Walk", subject), [x](benchmark::State& s) { Walk<true>(s, *x); });
        benchmark::RegisterBenchmark(Named("ReadDemo", subject).c_str(),
                                     [x](benchmark::State& s) { ReadDemo(s, *x); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinWarmUpTime(0.2);
        add(Named("Compress", subject), [x](benchmark::State& s) { Compress(s, *x); });
    }
    bench::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    const double timelineShare = TimelineShare(setup.main, 21);

    auto get = [&](const std::string& name) {
        auto it = collector.ms.find(name);
        return it == collector.ms.end() ? -1.0 : it->second;
    };
    const std::string source =
        given.empty() ? "synthetic, seed " + std::to_string(synth.seed) : setup.main.demo;
    Describe(source.c_str(), setup.main);
    const double copy = get("Copy"), walk = get("Walk"), read = get("ReadDemo"),
                 write = get("WriteDemo");
    for (auto [name, t] : {std::pair{"Copy", copy}, std::pair{"Walk", walk},
                           std::pair{"ReadDemo", read}, std::pair{"WriteDemo", write}})
        Throughput(setup.main, name, t);
    for (const Subject& subject : setup.also) {
        Describe(("synthetic, seed " + std::to_string(synth.seed)).c_str(), subject);
        for (const char* name : {"Copy", "Walk", "ReadDemo", "Compress"})
            Throughput(subject, name, get(Named(name, subject)));
    }

    // An output's time against a plain copy of the bytes it reads (the target), and against the
    // same copy made durable, as every output is.
    auto againstCopy = [](const char* what, double t, double copy, double durable, double target,
                          const std::string& of = "copy", const std::string& suffix = "") {
        if (t < 0 || copy <= 0) return;
        Verdict(what + (" / " + of) + suffix, t / copy, target, "x");
        if (durable > 0)
            std::printf("  %-34s %8.2fx  (the same, flushed and moved as the output is: %.2f ms)\n",
                        (what + (" / durable " + of) + suffix).c_str(), t / durable, durable);
    };
    const double durable = get("DurableCopy");
    std::printf("\nTargets:\n");
    if (read >= 0 && walk > 0) Verdict("ReadDemo / walk", read / walk, 3, "x");
    FirstLoadVerdict(setup.main, "");
    Verdict("timeline while loading / ReadDemo", timelineShare, 0.1, "x");
    if (copy > 0 && durable > 0)
        std::printf("  %-34s %8.2fx  (what flushing an output to the disk adds: %.2f ms)\n",
                    "durable copy / copy", durable / copy, durable - copy);
    againstCopy("WriteDemo", write, copy, durable, 3);
    againstCopy("split", get("Split"), copy, durable, 2);
    againstCopy("splice", get("Splice"), 2 * copy, 2 * durable, 2, "copy of its bytes");
    againstCopy("compress", get("Compress"), copy, durable, 2);
    HeapVerdict(setup.main, "");
    for (const Subject& subject : setup.also) {
        const std::string suffix = " (" + subject.label + ")";
        const double c = get(Named("Copy", subject)), w = get(Named("Walk", subject)),
                     r = get(Named("ReadDemo", subject)), z = get(Named("Compress", subject));
        if (r >= 0 && w > 0) Verdict("ReadDemo / walk" + suffix, r / w, 3, "x");
        FirstLoadVerdict(subject, suffix);
        againstCopy("compress", z, c, get(Named("DurableCopy", subject)), 2, "copy", suffix);
        HeapVerdict(subject, suffix);
    }
    return 0;
}
