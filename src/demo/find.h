// SPDX-License-Identifier: GPL-3.0-or-later
// One step of the forward search over the display texts of a document's messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "demo/model.h"

namespace demo {

inline constexpr const char* kTextNotFoundText = "Text not found";

// Where a step starts: the block, and the row of that block where the walk begins. A block
// just made current starts at (block, 0), a row r just chosen at (its block, r), and a hit at
// row i leaves (its block, i + 1), so that the next step looks at the row after the hit and
// every match of a block is found in turn.
struct FindResult {
    bool found = false;
    int block = -1; // the hit: the block to choose (beside those chosen) and make current,
    int row = -1;   // and the row of its messages to choose
    // Several blocks were chosen: the hit is chosen alone instead.
    bool replacesSelection = false;
    // Where the next step starts. A front-end that shows the hit takes it after showing, since
    // making a block current starts it at that block's row 0.
    int nextBlock = 0;
    int nextRow = 0;
    std::string message; // "Text not found" when nothing was found
};

// One search step for text from (fromBlock, fromRow). selectedBlocks is how many blocks are
// chosen. Letters A-Z are matched without case, every other byte exactly; an empty text matches
// nothing; terminators are never looked at. When nothing is found from the position to the end,
// the position goes back to the start of the demo.
// With ignoreColours the high bit of every byte (the game's second colour) is left out of the
// comparison, so "welcome" finds a gold "Welcome".
FindResult FindStep(const Document& doc, std::string_view text, int fromBlock, int fromRow,
                    std::size_t selectedBlocks, bool ignoreColours = false);

// text with A-Z turned into a-z and every other byte unchanged.
std::string LowerAZ(std::string_view text);

// True when lowered (already lowered by LowerAZ, not empty) occurs in LowerAZ(text); with
// ignoreColours, in LowerAZ of text without its colours (the high bit of every byte).
bool ContainsLowered(std::string_view text, std::string_view lowered, bool ignoreColours = false);

} // namespace demo
