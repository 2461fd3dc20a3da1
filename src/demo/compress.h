// SPDX-License-Identifier: GPL-3.0-or-later
// File/Compress: copies the blocks that lie near important events and drops the stretches
// between them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "demo/kinds.h"
#include "demo/protocol.h"
#include "demo/ui.h"

namespace demo {

inline constexpr const char* kCompressCaption = "Demo Compression settings";
inline constexpr const char* kCompressedText = "Successfully compressed";
inline constexpr const char* kNegativeTimesText =
    "The times to keep before and after an event must be whole numbers of seconds, 0 or more.";

// One of the important events a compression keeps the blocks around: its caption, the command
// line's name for it, the message kind it makes an event, and whether it is chosen at first.
struct CompressEvent {
    std::string_view caption;
    std::string_view name;
    int kind;
    bool byDefault;
};

// The choosable events in the order they are offered, from the kinds' table.
inline constexpr std::array<CompressEvent, 10> kCompressEvents = [] {
    std::array<CompressEvent, 10> events{};
    std::size_t placed = 0;
    for (std::size_t k = 0; k < kKindCodes; ++k) {
        const KindCompress& c = KindOf(static_cast<int>(k)).compress;
        if (c.place < 0) continue;
        events[static_cast<std::size_t>(c.place)] = {c.caption, c.name, static_cast<int>(k),
                                                     c.byDefault};
        ++placed;
    }
    if (placed != events.size()) throw "every place of kCompressEvents is taken once";
    return events;
}();

// Disconnect and Signon: always events, so connection sequences and level changes are kept.
inline constexpr std::array<int, 2> kAlwaysEventKinds = [] {
    std::array<int, 2> kinds{};
    std::size_t n = 0;
    for (std::size_t k = 0; k < kKindCodes; ++k)
        if (KindOf(static_cast<int>(k)).compress.always) {
            if (n == kinds.size())
                throw "more kinds are always events than kAlwaysEventKinds holds";
            kinds[n++] = static_cast<int>(k);
        }
    if (n != kinds.size()) throw "fewer kinds are always events than kAlwaysEventKinds holds";
    return kinds;
}();

// The kinds of the events chosen at first.
std::vector<int> DefaultEventKinds();

struct CompressOptions {
    bool lan = false;                                  // 20 blocks per second instead of 10
    int beforeSeconds = 6;                             // whole seconds kept before an event
    int afterSeconds = 3;                              // and after it
    std::vector<int> eventKinds = DefaultEventKinds(); // besides kAlwaysEventKinds
    bool replaceReadOnly = false; // a read-only output is refused (ReadOnlyTarget) without it
};

// Blocks per second times the seconds: the before-count B and the after-count A.
std::int64_t BeforeBlocks(const CompressOptions& options);
std::int64_t AfterBlocks(const CompressOptions& options);

// True when one of the messages of a block's bytes has a kind in events (indexed by kind). The
// walk reads the messages under protocol, the one in effect at the block's start, and leaves in
// it the one in effect at its end. It stays inside the bytes: a 0 byte counts as a one-byte
// message, and a message that cannot be measured (one that runs past the end, a tempentity of
// unknown effect, a kind the protocol does not know) ends the walk; its own kind still counts.
bool IsEventBlock(const std::uint8_t* data, std::size_t len, const std::array<bool, 256>& events,
                  Protocol& protocol);

// Writes output: input's header line and the blocks that lie within B blocks before or A blocks
// after an event block, besides those of the first A + 4 blocks that come before the first event
// block's reach, each byte for byte, in input order.
//
// Nothing is written, and an existing output stays as it was, when this throws Error: negative
// times, an output that is the input, an input that cannot be opened or is damaged (no byte 10
// ending its header line, a negative length, a block cut short), an input whose header line or
// first block the loader would refuse (no demo), a read-only output, and a failed write.
void CompressDemo(const std::string& input, const std::string& output,
                  const CompressOptions& options, Progress* progress = nullptr);

// The blocks of CompressDemo from in to out, which may be in memory; out is left to the caller
// to keep or drop. progress gets the updates (on a bar of 32000) but is started and finished
// by the caller. Throws Error for negative times and a damaged input.
class BlockStream;
class ByteSink;
void CompressBlocks(BlockStream& in, ByteSink& out, const CompressOptions& options,
                    Progress* progress = nullptr);

} // namespace demo
