// SPDX-License-Identifier: GPL-3.0-or-later
// The game state on arbitrary messages: after the protocol's leading bytes, each message is a
// length byte and that many bytes (fewer at the end), held in a buffer of exactly its size so
// that a read past it is caught. Whatever they hold, the state stays whole: its entities and
// their frames, a level's baselines and their marks, one player per slot.
#include <cstdlib>
#include <vector>

#include "demo/gamestate.h"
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
        demo::game::Apply(state, message, protocol);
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
