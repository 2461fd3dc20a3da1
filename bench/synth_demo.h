// SPDX-License-Identifier: GPL-3.0-or-later
// A generator of large, realistic demos for benchmarks and manual runs: a four-player deathmatch
// with the usual signon preamble, then game frames of about 30 messages each. Deterministic for a
// given seed and protocol, on every platform.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "demo/protocol.h"
#include "support/demo_bytes.h"

namespace bench {

using Bytes = testing_demo::Bytes;

// The flags QuakeSpasm records protocol 999 with: short angles and 32-bit coordinates.
inline constexpr std::uint32_t kRmqFlags = demo::protocol::ShortAngle | demo::protocol::Int32Coord;

struct SynthOptions {
    int blocks = 32501; // the editor's load limit
    std::uint64_t seed = 1;
    // The protocol the serverinfo announces. Under 15 the messages are those of Quake itself;
    // under 666 and 999 the frames have the same kinds in the same proportions, written as the
    // engines of those protocols write them (field sizes, extension bytes, large model, frame
    // and sound numbers), plus now and then the kinds only they know.
    demo::Protocol protocol = demo::kNetQuake;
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
    Bytes headerLine();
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

    // A message of the kind given, its coordinates and angles in the sizes of the protocol.
    testing_demo::Writer msg(int kind) const;
    testing_demo::Point spot();
    void preambleBlock(int index, Bytes& body);
    void gameBlock(Bytes& body);
    void extendedEvents(Bytes& body);
    void add(Bytes& body, const Bytes& message);

    Bytes serverinfo();
    Bytes baseline(int entity);
    Bytes spawnStatic();
    Bytes entityUpdate(int entity, bool player);
    Bytes clientdata();
    Bytes sound();
    Bytes tempEntity();

    SynthOptions options_;
    testing_demo::Sizes sizes_;                // how the protocol writes coordinates and angles
    bool extended_ = false;                    // 666 or 999
    demo::Protocol reading_ = demo::kNetQuake; // the protocol its messages so far are read under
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
