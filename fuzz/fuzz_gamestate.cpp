// SPDX-License-Identifier: GPL-3.0-or-later
// The game state on arbitrary messages: after the protocol's leading bytes, each message is a
// length byte and that many bytes (fewer at the end). Each is applied as given, and again cut to
// the length its kind's rule measures, in a buffer of exactly that size, with the same result
// (where no NaN can be made): a parser that read past what the rule counts is caught. Whatever they
// hold, the state stays whole: its entities and their frames, a level's baselines and their marks,
// one player per slot.
#include <cstdlib>
#include <vector>

#include "demo/gamestate.h"
#include "demo/lengths.h"
#include "fuzz_support.h"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    demo::Protocol protocol = fuzz::TakeProtocol(data, size);
    demo::game::GameState state;
    while (size > 0) {
        const std::size_t n = std::min<std::size_t>(data[0], size - 1);
        const std::vector<std::uint8_t> message(data + 1, data + 1 + n);
        data += 1 + n;
        size -= 1 + n;
        const int before = state.levelNumber;
        // The message cut to its measured length, in a buffer of that size, does the same.
        demo::game::GameState cut = state;
        bool measured = false;
        if (!message.empty()) {
            const demo::LengthResult r =
                demo::MessageLength(message.data(), message.size(), demo::RulesFor(protocol));
            if (r) {
                const std::vector<std::uint8_t> exact(message.begin(), message.begin() + r.len);
                demo::game::Apply(cut, exact, protocol);
                measured = true;
            }
        }
        demo::game::Apply(state, message, protocol);
        // (Float coordinates and angles of arbitrary bytes may be NaNs, which equal nothing.)
        constexpr std::uint32_t kFloats = demo::protocol::FloatCoord | demo::protocol::FloatAngle;
        const bool floats = protocol.number == demo::protocol::RMQ && (protocol.flags & kFloats);
        Check(!measured || floats || cut == state);
        if (state.levelNumber != before) {
            Check(state.levelNumber == before + 1 && state.level);
            protocol = state.level->protocol;
        }
        Check(state.entities.size() == state.seen.size());
        if (state.level) {
            Check(state.level->baselines.size() == state.level->hasBaseline.size());
            Check(state.players.size() == static_cast<std::size_t>(state.level->maxClients));
        }
    }
    return 0;
}
