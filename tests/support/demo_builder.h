// SPDX-License-Identifier: GPL-3.0-or-later
// Demo bytes for tests (support/demo_bytes.h builds them), and the files and folders tests keep
// them in.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "demo/system.h"
#include "support/demo_bytes.h"

namespace testing_demo {

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}
inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The names in a folder, sorted.
inline std::vector<std::string> Listing(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(demo::sys::TextOf(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// A fresh temporary folder "reelwick-test-PID-N-I", removed with its contents at the end of the
// test, read-only files too. Those of test programs that ended without removing theirs (killed
// by a time limit, or a crash) are removed by the first TempDir of a later one.
class TempDir {
  public:
    TempDir() {
        auto base = std::filesystem::temp_directory_path();
        static const bool swept = (RemoveStale(base), true);
        static_cast<void>(swept);
        for (int i = 0;; ++i) {
            path_ = base / ("reelwick-test-" + std::to_string(demo::sys::ProcessId()) + "-" +
                            std::to_string(counter()++) + "-" + std::to_string(i));
            if (std::filesystem::create_directory(path_)) break;
        }
    }
    ~TempDir() { Remove(path_); }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const {
        return demo::sys::TextOf(path_ / demo::sys::PathOf(name));
    }

  private:
    static int& counter() {
        static int c = 0;
        return c;
    }
    // Windows removes no read-only file, nor a folder with one in it; and under wine a program
    // that has ended may hold its files for a moment longer.
    static void Remove(const std::filesystem::path& dir) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            std::error_code ec;
            if (std::filesystem::remove_all(dir, ec) != static_cast<std::uintmax_t>(-1) && !ec)
                return;
            for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                demo::sys::MakeWritable(demo::sys::TextOf(it->path()));
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    static void RemoveStale(const std::filesystem::path& base) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string name = demo::sys::TextOf(it->path().filename());
            constexpr std::string_view kPrefix = "reelwick-test-";
            if (name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
            const long pid = std::atol(name.c_str() + kPrefix.size());
            if (pid > 0 && pid != demo::sys::ProcessId() && demo::sys::ProcessEnded(pid))
                Remove(it->path());
        }
    }
    std::filesystem::path path_;
};

} // namespace testing_demo
