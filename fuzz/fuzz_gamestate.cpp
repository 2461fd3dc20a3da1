// SPDX-License-Identifier: GPL-3.0-or-later
// The game state on arbitrary messages: after the protocol's leading bytes, each message is a
// length byte and that many bytes (fewer at the end). Each is applied as given, and again cut to
// the length its kind's rule measures, in a buffer of exactly that size, with the same result
// (while no NaN is held): a parser that read past what the rule counts is caught. Whatever they
// hold, the state stays whole: its entities and their frames, a level's baselines and their marks,
// one player per slot.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "demo/gamestate.h"
#include "demo/kindcodes.h"
#include "demo/lengths.h"
#include "fuzz_support.h"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}

// True when the message is read under 999 with float coordinates or angles, or is a time with a
// NaN: arbitrary bytes make NaNs there, and a state holding one equals no state.
bool MayMakeNaN(const std::vector<std::uint8_t>& message, const demo::Protocol& protocol) {
    constexpr std::uint32_t kFloats = demo::protocol::FloatCoord | demo::protocol::FloatAngle;
    if (protocol.number == demo::protocol::RMQ && (protocol.flags & kFloats)) return true;
    if (message.size() < 5 || message[0] != demo::kind::Time) return false;
    float time;
    std::memcpy(&time, message.data() + 1, 4);
    return std::isnan(time);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    demo::Protocol protocol = fuzz::TakeProtocol(data, size);
    demo::game::GameState state;
    bool comparable = true; // no NaN in the state
    while (size > 0) {
        const std::size_t n = std::min<std::size_t>(data[0], size - 1);
        const std::vector<std::uint8_t> message(data + 1, data + 1 + n);
        data += 1 + n;
        size -= 1 + n;
        const int before = state.levelNumber;
        comparable = comparable && !MayMakeNaN(message, protocol);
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
        Check(!measured || !comparable || cut == state);
        if (state.levelNumber != before) {
            Check(state.levelNumber == before + 1 && state.level);
            protocol = state.level->protocol;
            comparable = true; // a new level holds nothing of the old one
        }
        Check(state.entities.size() == state.seen.size());
        if (state.level) {
            Check(state.level->baselines.size() == state.level->hasBaseline.size());
            Check(state.players.size() == static_cast<std::size_t>(state.level->maxClients));
        }
    }
    return 0;
}
