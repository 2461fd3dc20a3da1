// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own clipboard store: copies or cut-out pieces of a demo, either whole blocks or
// exactly one message, kept until the next Copy or Cut.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "demo/model.h"
#include "demo/workfile.h"

namespace demo {

// One entry of the store: the list text it came with and the block or the message it holds.
struct ClipEntry {
    std::string text;                    // a message's display text
    std::int32_t number = 0;             // a block's number at load time
    std::unique_ptr<MessageBlock> block; // when the store holds blocks
    std::unique_ptr<Message> msg;        // when it holds a message; its next is empty
};

// Everything in the store carries its own bytes (every record has data), so it can be pasted
// into whatever demo is open later: nothing in it refers to a work file.
class Clipboard {
  public:
    std::vector<ClipEntry> entries;
    bool holdsMessage = false;
    // The protocol the held message was read under (blocks carry their own).
    Protocol msgProtocol = kNetQuake;

    // Releases every entry; holdsMessage keeps its value, as the paste rules depend on it.
    void clear() { entries.clear(); }
    bool empty() const { return entries.empty(); }

    // The held message, or null (a store of blocks, or emptied by a Copy or Cut that stopped).
    const Message* heldMessage() const;
};

// Every record of a block's chain, terminator included, in chain order.
std::vector<Message*> ChainRecords(MessageBlock& block);

} // namespace demo
