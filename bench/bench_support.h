// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmark programs share: their own flags beside Google Benchmark's, and a reporter
// that keeps one figure per benchmark for the target lines printed after the table.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

// The slowest and the median of a step timed run after run, in milliseconds.
struct Timing {
    double slowest = 0, median = 0;
};
// Times step runs times, with prepare (untimed) before each; both are given the run's number.
inline Timing TimeRuns(int runs, const std::function<void(int)>& step,
                       const std::function<void(int)>& prepare = {}) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        if (prepare) prepare(i);
        const auto start = std::chrono::steady_clock::now();
        step(i);
        t.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(t.begin(), t.end());
    return {t.back(), t[t.size() / 2]};
}
inline Timing TimeRuns(
    int runs, const std::function<void()>& step, const std::function<void()>& prepare = [] {}) {
    return TimeRuns(
        runs, [&](int) { step(); }, [&](int) { prepare(); });
}

// "--name=value": true and the value, else false.
inline bool TakeFlag(std::string_view arg, std::string_view name, std::string& value) {
    if (arg.substr(0, name.size()) != name || arg.size() <= name.size() || arg[name.size()] != '=')
        return false;
    value = std::string(arg.substr(name.size() + 1));
    return true;
}

// Runs this program again in a fresh process, named name, with flag as its one argument, and
// gives what it printed; false when it could not run or did not end with status 0.
inline bool OutputOfSelf(const char* name, const std::string& flag, std::string& output) {
    int out[2];
    if (::pipe(out) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return false;
    }
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        // This program again, however it was started (argv[0] may be a name found on PATH).
        ::execl("/proc/self/exe", name, flag.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    output.clear();
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A fresh folder "PROGRAM-XXXXXX" in the temporary folder for a run's files, removed with them
// at the end; its path is empty (and the reason printed) when it cannot be made.
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& program) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (program + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
        else
            std::perror((program + ": temporary folder").c_str());
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Fills the processor's caches with data of their own: writes a buffer of twice the last
// level's size. An undo benchmark calls it (untimed) before each timed step, as a user's undo
// follows the drawing and whatever else ran since the change: a step of well under a
// millisecond, timed straight after the one that put the document back, finds a small demo's
// block list in the cache and a large one's in memory, and so measures the cache's size rather
// than how the step grows with the demo.
inline void FillCaches() {
    static std::vector<unsigned char> other = [] {
        long last = ::sysconf(_SC_LEVEL3_CACHE_SIZE);
        if (last <= 0) last = ::sysconf(_SC_LEVEL2_CACHE_SIZE);
        const auto size = std::max<std::size_t>(std::size_t{64} << 20,
                                                2 * static_cast<std::size_t>(std::max(last, 0L)));
        return std::vector<unsigned char>(size, 1);
    }();
    for (std::size_t i = 0; i < other.size(); i += 64)
        ++other[i];
    benchmark::DoNotOptimize(other.data());
    benchmark::ClobberMemory();
}

// Prints the usual table and keeps, per benchmark, the fastest (or the slowest) of its runs'
// times in milliseconds.
class Collector : public benchmark::ConsoleReporter {
  public:
    enum class Keep { Fastest, Slowest };
    explicit Collector(Keep keep = Keep::Fastest) : keep_(keep) {}

    std::map<std::string, double> ms;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            const double t =
                r.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
            auto [it, fresh] = ms.emplace(r.run_name.function_name, t);
            if (!fresh)
                it->second =
                    keep_ == Keep::Fastest ? std::min(it->second, t) : std::max(it->second, t);
        }
    }

  private:
    Keep keep_;
};

} // namespace bench
