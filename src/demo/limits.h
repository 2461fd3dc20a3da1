// SPDX-License-Identifier: GPL-3.0-or-later
// What the engines that play a protocol accept: the largest block and the longest message text.
// Edits that would go past them are refused; a demo that already does is loaded and kept as it
// is, and said to be so.
#pragma once

#include <cstdint>
#include <string>

#include "demo/protocol.h"

namespace demo {

struct EngineLimit {
    std::int32_t protocol;
    // The most message bytes one block (one network message) may hold.
    std::int32_t blockBytes;
    // The most bytes of one message's text (a string, without its NUL).
    std::int32_t textBytes;
    // The engine that stops first, for the user.
    const char* strictest;
};

// From the engines' sources. Blocks: the original Quake's client stops a demo at a block above
// MAX_MSGLEN, 8000 ("Demo message > MAX_MSGLEN"); QuakeSpasm, and the engines built on it
// (Ironwail, vkQuake), at 64000, the same test with its larger MAX_MSGLEN; DarkPlaces at
// 65536, its NET_MAXMESSAGE ("Demo message (N) > cl_message.maxsize"), and it plays only 15 of
// the three. Texts: MSG_ReadString of Quake and QuakeSpasm keeps at most 2047 bytes and leaves
// the rest of a longer text to be read as messages, which ends the demo; DarkPlaces skips them.
inline constexpr EngineLimit kEngineLimits[] = {
    {protocol::NetQuake, 8000, 2047, "the original Quake"},
    {protocol::FitzQuake, 64000, 2047, "QuakeSpasm"},
    {protocol::RMQ, 64000, 2047, "QuakeSpasm"},
};

// The fewest message bytes a block may hold under every protocol: the demo readers of the
// original Quake and of QuakeSpasm take a block without messages (a read of nothing) for the end
// of the file, and the rest of the demo is never played.
inline constexpr std::int32_t kSmallestBlockBytes = 1;

// The row of p's protocol number.
const EngineLimit& LimitOf(const Protocol& p);

// The most bytes of a block whose messages start under start and end under end (a serverinfo
// in it may change the protocol): the larger limit of the two, as an engine that plays the block
// plays both.
std::int32_t BlockLimit(const Protocol& start, const Protocol& end);

// Throws Error naming the limit and the size when a block would hold bytes message bytes.
void CheckBlockSize(std::int64_t bytes, const Protocol& start, const Protocol& end);
// Throws Error naming the limit and the size when a message's text would be bytes long.
void CheckTextSize(std::size_t bytes);

// For the status text of a loaded demo: "block 3 holds 70024 bytes, above the 64000 that engines
// take under protocol 666", and how many more blocks do so.
std::string OversizedBlocksText(std::int64_t firstBlock, std::int64_t bytes, std::int32_t limit,
                                const Protocol& protocol, std::int64_t count);
// The same for blocks without messages: "block 3 is empty, where the original Quake and
// QuakeSpasm end the demo", and how many more are.
std::string EmptyBlocksText(std::int64_t firstBlock, std::int64_t count);
// The refusal of an edit that would leave block (its number as loaded) without messages.
std::string EmptyBlockRefusal(std::int64_t block);

} // namespace demo
