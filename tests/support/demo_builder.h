// SPDX-License-Identifier: GPL-3.0-or-later
// Builds demo bytes for tests: messages, blocks and whole files, byte by byte.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "demo/system.h"

namespace testing_demo {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
inline Bytes I32(std::int32_t v) {
    Bytes b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}
inline Bytes I16(std::int16_t v) {
    Bytes b(2);
    std::memcpy(b.data(), &v, 2);
    return b;
}
inline Bytes F32(float v) {
    Bytes b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}
inline Bytes Str(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

// Messages.
inline Bytes Nop() {
    return {1};
}
inline Bytes Time(float t) {
    return Cat({{7}, F32(t)});
}
inline Bytes Print(const std::string& s) {
    return Cat({{8}, Str(s)});
}
inline Bytes Stufftext(const std::string& s) {
    return Cat({{9}, Str(s)});
}
inline Bytes Centerprint(const std::string& s) {
    return Cat({{26}, Str(s)});
}
inline Bytes UpdateStat(std::uint8_t index, std::int32_t value) {
    return Cat({{3, index}, I32(value)});
}
inline Bytes UpdateName(std::uint8_t player, const std::string& name) {
    return Cat({{13, player}, Str(name)});
}
inline Bytes UpdateFrags(std::uint8_t player, std::int16_t frags) {
    return Cat({{14, player}, I16(frags)});
}
inline Bytes Signon(std::uint8_t stage) {
    return {25, stage};
}
inline Bytes Disconnect() {
    return {2};
}
// A clientdata message with the given flag word and zero values for every counted byte.
inline Bytes Clientdata(std::uint16_t bits) {
    int extra = __builtin_popcount(bits & 0xFFu) + __builtin_popcount(bits & 0x7000u);
    // Made at full size: growing a 3-byte vector trips a false -Warray-bounds of GCC 12 at -O3.
    Bytes b(static_cast<std::size_t>(15 + extra), 0);
    b[0] = 15;
    b[1] = static_cast<std::uint8_t>(bits);
    b[2] = static_cast<std::uint8_t>(bits >> 8);
    return b;
}
// An entity update with a one-byte entity number and no optional fields.
inline Bytes Entity(std::uint8_t entity) {
    return {128, entity};
}
inline Bytes Sound(std::uint8_t flags = 0) {
    Bytes b(static_cast<std::size_t>(11 + (flags & 1) + ((flags >> 1) & 1)), 0);
    b[0] = 6;
    b[1] = flags;
    return b;
}

// A block: its 16-byte header (len and three angles) and the messages.
inline Bytes Block(std::initializer_list<Bytes> messages, float a0 = 1.5f, float a1 = -2.25f,
                   float a2 = 90.0f) {
    Bytes body = Cat(messages);
    return Cat({I32(static_cast<std::int32_t>(body.size())), F32(a0), F32(a1), F32(a2), body});
}
// A block whose header announces a length other than its body's.
inline Bytes RawBlock(std::int32_t len, const Bytes& body) {
    return Cat({I32(len), F32(0), F32(0), F32(0), body});
}

inline Bytes Demo(const std::string& headerLine, const std::vector<Bytes>& blocks) {
    Bytes out(headerLine.begin(), headerLine.end());
    out.push_back(10);
    for (const Bytes& b : blocks)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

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
