// SPDX-License-Identifier: GPL-3.0-or-later
// Editing a document's chains and block list: insert, delete, copy, cut and paste, on blocks
// or on one message. A front-end gathers what the user chose, calls one command and shows
// the returned result its own way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "demo/chain.h"
#include "demo/change.h"
#include "demo/clipboard.h"
#include "demo/model.h"

namespace demo {

inline constexpr const char* kCouldNotCopyText = "Could not copy message to clipboard";
inline constexpr const char* kMsgsIntoBlocksText =
    "Cannot paste messages into blocks. Try clicking on the message listbox";
inline constexpr const char* kBlocksIntoMsgsText =
    "Cannot paste blocks into messages. Try clicking on the blocks listbox";
inline constexpr const char* kCouldNotPasteText = "Could not paste message to block";

// Protocols in effect inside a document. A block's own protocol holds in front of its first
// message; a serverinfo changes it for the messages after it. The bytes of serverinfo records
// without data are taken from the work file (and kept in the record).
Protocol ProtocolAt(MessageBlock& block, int row, const std::string& workFile);
// The protocol in effect after the block's last message.
Protocol ProtocolAfter(MessageBlock& block, const std::string& workFile);

// An edit after which later messages would be read under another protocol than the one they
// were read under (a serverinfo of another protocol removed, or blocks or a message pasted
// where another protocol is in effect) is refused with this text, and nothing changes.
std::string ProtocolRefusal(const Protocol& was, const Protocol& wouldBe);

// What a command acts on: the blocks, or one message of a block.
enum class Scope { None, Blocks, Message };

// What a command acts on: the current and selected blocks and the selected message.
struct Selection {
    Scope scope = Scope::None;
    int currentBlock = -1;           // the current block, whose messages are shown; -1: none
    std::vector<int> selectedBlocks; // the selected blocks' indices, in any order
    int messageRow = -1;             // the selected row of the current block's messages; -1: none
    // The record that row shows. Null means "the record at messageRow of the
    // current block". When given, Copy and Paste look it up by identity; Insert, Cut and Delete,
    // which work by row, do nothing when it is not the record at that row (a stale view).
    const Message* messageRecord = nullptr;

    // The blocks at the given indices; the first of them is the current one.
    static Selection OfBlocks(std::vector<int> blocks);
    // The message at row of block.
    static Selection OfMessage(int block, int row);
};

// The editing commands. Each sets doc.modified when the command says so and reports it.
// A command that changes the document returns the change it made (EditResult::change), for
// the history; Copy changes nothing. Cut puts copies into the store and its change holds the
// records it took out, so that undo gives the document back its own records.

// Insert Msg, first half: true when the command acts (it acts on a message, and a
// valid row of the current block is selected); it then marks the document modified at once, before
// the kind is chosen, so a cancelled choice still leaves the document modified.
bool BeginInsert(Document& doc, const Selection& sel);
// Insert Msg, second half: links msg into the current block at InsertionRow; the block is the
// place of the change, with no row (the new record is the result's record). Does nothing (msg is
// dropped) when BeginInsert would not act.
EditResult InsertMessage(Document& doc, const Selection& sel, std::unique_ptr<Message> msg);

// Delete, Cut and Paste refuse, changing nothing, an edit that would have later messages read
// under another protocol (see ProtocolRefusal). A message pasted where another protocol is in
// effect is accepted when it reads the same under both (a kind up to 34 other than a
// serverinfo, of the same length).
//
// Copy and Cut empty the store first, even when they then find nothing to do. What they put
// into the store gets its own bytes from doc.workFile (see OwnBytes); they throw Error when
// that file cannot give them, and the document is then unchanged.
EditResult CopyItems(Document& doc, Clipboard& clip, const Selection& sel);
EditResult CutItems(Document& doc, Clipboard& clip, const Selection& sel);
// Inserts fresh copies of what the store holds; the store keeps it for further pastes.
EditResult PasteItems(Document& doc, const Clipboard& clip, const Selection& sel);
// Discards the selected blocks or message; the store is not touched.
EditResult DeleteItems(Document& doc, const Selection& sel);

} // namespace demo
