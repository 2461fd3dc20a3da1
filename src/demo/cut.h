// SPDX-License-Identifier: GPL-3.0-or-later
// A cut that keeps the game's state: a stretch of a document's blocks written as a demo of its
// own, after the signon blocks of the level it begins in and the blocks Reelwick makes to bring
// a client from the state the signon leaves to the state just before the stretch (the kills and
// secrets, the players' names, frags and colours, the lights, the music, the view, the screen,
// the entities ...). The stretch's first block then plays as it did in the whole demo.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "demo/gamestate.h"
#include "demo/gamestates.h"
#include "demo/model.h"
#include "demo/timeline.h"
#include "demo/ui.h"

namespace demo {

// The mark of a made block, its first message: a stufftext that holds only a console comment,
// which the engines' command parser skips, so that the block plays as if it were not marked.
inline constexpr std::string_view kMadeMarkText =
    "// reelwick: the game's state where this cut begins\n";

// True when the bytes are the made block's mark (the stufftext with kMadeMarkText).
bool IsMadeMark(std::span<const std::uint8_t> message);

// The messages that bring a client from the state from to the state to, two states of one
// level under protocol: every difference the model holds that a message can make, the mark not
// among them. Applied to from (game::Apply), they give to in all that a client shows: the
// counters of the level's frames and of the entities' updates excepted.
std::vector<Bytes> StateMessages(const game::GameState& from, const game::GameState& to,
                                 const Protocol& protocol);

// The made blocks of those messages: each begins with the mark and holds at most the engines'
// block size under protocol (limits.h), so that there are several when the messages need more.
// Their headers take angles. Always at least one, the mark alone when nothing differs.
std::vector<std::unique_ptr<MessageBlock>> MadeBlocks(const game::GameState& from,
                                                      const game::GameState& to,
                                                      const Protocol& protocol,
                                                      const std::array<float, 3>& angles);

// Where the parts of a cut of the blocks first to last (indices, both included) lie.
struct CutPlan {
    // The signon blocks of the level the stretch begins in, [signonFirst, signonEnd): from the
    // block of its serverinfo to the block of its signon stage 3 (the last stage the server
    // sends). Empty when no serverinfo lies at or before first.
    std::size_t signonFirst = 0, signonEnd = 0;
    // Made blocks stand between the signon and the stretch: the stretch begins after the signon.
    // A stretch that begins inside the signon gets the whole signon instead, and none.
    bool made = false;
    // The stretch as written: from first, or from signonEnd when it began inside the signon.
    std::size_t first = 0, last = 0;
};
// Throws Error when the blocks are not a stretch of doc (first above last, last beyond it).
CutPlan PlanCut(const Document& doc, std::size_t first, std::size_t last);

// The stretch of the blocks whose clock (the last Time message at or before each) lies between
// t1 and t2: from the first block whose clock is t1 or later up to the block before the first
// one after it whose clock is above t2 (or the last block). Nullopt when no block's clock
// lies there.
struct BlockStretch {
    std::size_t first = 0, last = 0;
};
std::optional<BlockStretch> StretchInTime(const Timeline& timeline, float t1, float t2);

// Writes the cut of doc's blocks first to last to outPath, as WriteDemo writes a document: the
// header line, the signon blocks, the made blocks, the stretch (a level change in it keeps the
// later level's own signon blocks as they come). states is doc's (its state after the signon
// and before the stretch are what the made blocks bring). The file is written beside the target
// and moved over it only when complete. Returns the number of made blocks written. Throws as
// PlanCut and WriteDemo do.
std::size_t WriteCut(Document& doc, game::GameStates& states, std::size_t first, std::size_t last,
                     const std::string& outPath, Progress* progress = nullptr,
                     bool replaceReadOnly = false);

} // namespace demo
