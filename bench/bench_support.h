// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmark programs share: their own flags beside Google Benchmark's, and a reporter
// that keeps one figure per benchmark for the target lines printed after the table.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// "--name=value": true and the value, else false.
inline bool TakeFlag(std::string_view arg, std::string_view name, std::string& value) {
    if (arg.substr(0, name.size()) != name || arg.size() <= name.size() || arg[name.size()] != '=')
        return false;
    value = std::string(arg.substr(name.size() + 1));
    return true;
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
