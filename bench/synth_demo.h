// A generator of large, realistic demos for benchmarks and manual runs: a four-player deathmatch
// with the usual signon preamble, then game frames of about 30 messages each. Deterministic for a
// given seed, on every platform.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

using Bytes = std::vector<std::uint8_t>;

struct SynthOptions {
    int blocks = 32501; // the editor's load limit
    std::uint64_t seed = 1;
};

struct SynthStats {
    std::int64_t blocks = 0;
    std::int64_t messages = 0;
    std::int64_t bytes = 0; // the whole file, header line included
    std::array<std::int64_t, 256> perKind{};
};

// Makes the demo one block at a time, so that files of any size need little memory. Every
// message is measured with the library's length rules as it is made; one that they would cut
// differently throws std::logic_error, so the output always loads as generated.
class SynthDemo {
  public:
    explicit SynthDemo(const SynthOptions& options);

    // The header line, byte 10 included; call before the first next().
    std::string headerLine();
    // Appends the next block (16-byte header and messages) to out; false once all are made.
    bool next(Bytes& out);
    const SynthStats& stats() const { return stats_; }

  private:
    class Rng {
      public:
        explicit Rng(std::uint64_t seed) : s_(seed) {}
        std::uint64_t next();
        int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
        int range(int lo, int hi) { return lo + below(hi - lo + 1); } // inclusive
        bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }

      private:
        std::uint64_t s_;
    };

    void preambleBlock(int index, Bytes& body);
    void gameBlock(Bytes& body);
    void add(Bytes& body, const Bytes& message);

    Bytes entityUpdate(int entity, bool player);
    Bytes clientdata();
    Bytes sound();
    Bytes tempEntity();

    SynthOptions options_;
    Rng rng_;
    SynthStats stats_;
    int made_ = 0;
    float time_ = 1.4f;
    std::array<std::int16_t, 4> frags_{};
};

// The whole demo in memory.
Bytes MakeSynthDemo(const SynthOptions& options, SynthStats* stats = nullptr);

// Writes the demo to path; throws std::runtime_error when the file cannot be written.
SynthStats WriteSynthDemo(const std::string& path, const SynthOptions& options);

} // namespace bench
