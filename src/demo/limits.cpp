// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/limits.h"

#include <algorithm>

#include "demo/errors.h"

namespace demo {

// The scan compares protocol numbers and hands back a row of the static table itself, so the
// reference stays valid for the whole run. Because of the fallback it cannot fail, which the
// checks below rely on.
const EngineLimit& LimitOf(const Protocol& p) {
    for (const EngineLimit& l : kEngineLimits)
        if (l.protocol == p.number) return l;
    // This depends on the table's order: the row for 15 has to stay first.
    return kEngineLimits[0]; // an unknown number is read as 15
}

namespace {
// Of the protocols at a block's start and end, the one with the larger limit.
const Protocol& Looser(const Protocol& start, const Protocol& end) {
    // On a tie the start protocol wins: from 666 to 999 both limits are 64000 and 666 is named,
    // while from 15 to 666 the end is taken, 64000 over 8000.
    return LimitOf(start).blockBytes >= LimitOf(end).blockBytes ? start : end;
}
} // namespace

std::int32_t BlockLimit(const Protocol& start, const Protocol& end) {
    return LimitOf(Looser(start, end)).blockBytes;
}

// The limit itself still passes: under 15 a block of 8000 bytes is accepted and one of 8001
// throws. The message promises that nothing was changed, so a caller has to check before it edits.
void CheckBlockSize(std::int64_t bytes, const Protocol& start, const Protocol& end) {
    const Protocol& p = Looser(start, end);
    const EngineLimit& l = LimitOf(p);
    if (bytes <= l.blockBytes) return;
    throw Error("The block would hold " + std::to_string(bytes) + " bytes, more than the " +
                std::to_string(l.blockBytes) + " that engines take under protocol " +
                DescribeProtocol(p) + " (" + l.strictest +
                " stops the demo there). Nothing was changed.");
}

void CheckTextSize(std::size_t bytes) {
    const std::int32_t limit = kEngineLimits[0].textBytes; // the same under every protocol
    // The limit is positive, so the cast loses nothing and keeps the comparison unsigned on both
    // sides.
    if (bytes <= static_cast<std::size_t>(limit)) return;
    throw Error("The text would be " + std::to_string(bytes) + " bytes long, more than the " +
                std::to_string(limit) +
                " that engines read of a message's text (they read the rest as messages and "
                "stop the demo). Nothing was changed.");
}

std::string OversizedBlocksText(std::int64_t firstBlock, std::int64_t bytes, std::int32_t limit,
                                const Protocol& protocol, std::int64_t count) {
    std::string text = "block " + std::to_string(firstBlock) + " holds " + std::to_string(bytes) +
                       " bytes, above the " + std::to_string(limit) +
                       " that engines take under protocol " + std::to_string(protocol.number);
    // count includes the block already named, so 2 gives "1 more block does so" and 3 gives "2
    // more blocks do so".
    if (count > 1)
        text += " (and " + std::to_string(count - 1) +
                (count == 2 ? " more block does so)" : " more blocks do so)");
    return text;
}

std::string EmptyBlocksText(std::int64_t firstBlock, std::int64_t count) {
    std::string text = "block " + std::to_string(firstBlock) +
                       " is empty, where the original Quake and QuakeSpasm end the demo";
    // As above, count includes firstBlock, and a count of 1 adds nothing.
    if (count > 1)
        text += " (and " + std::to_string(count - 1) +
                (count == 2 ? " more block is empty)" : " more blocks are empty)");
    return text;
}

// Only builds the text; refusing the edit is left to the caller.
std::string EmptyBlockRefusal(std::int64_t block) {
    return "This would leave block " + std::to_string(block) +
           " without messages, and the original Quake and QuakeSpasm end a demo at an empty "
           "block. Delete the block instead. Nothing was changed.";
}

} // namespace demo
