// SPDX-License-Identifier: GPL-3.0-or-later
// What an edit did to a document (what changed, and where), and the change that takes the
// document back to where it was and forward again.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "demo/model.h"

namespace demo {

// How the document's block list changed, so that a view of it can follow without rereading it
// all.
struct BlockListChange {
    std::vector<int> removed; // indices before the command, ascending
    int insertedAt = -1;      // index of the first new item after the command
    int insertedCount = 0;
    std::vector<int> restored; // indices after the command, ascending: items put back by undo
};

class Change;

// What a command did to the document: message is a refusal or note for the user; blocks is how
// the block list changed; block and row are where the change took place, as the document now
// is. Each front-end shows it its own way.
struct EditResult {
    std::string message;   // empty: nothing to tell
    bool modified = false; // the command set doc.modified
    BlockListChange blocks;
    // The block whose messages the change touched, or the one that now stands first where
    // removed blocks stood; -1 when there is none: no block is left (blocks were removed), or
    // the change is in no one block (blocks pasted, a time fix).
    int block = -1;
    // In that block, the row of the message the change put in, or of the one that now stands
    // where the message it took out stood; -1 for none.
    int row = -1;
    Message* record = nullptr; // Insert and message Paste: the new record
    // What the command changed, for the history; null when it changed nothing.
    std::unique_ptr<Change> change;

    EditResult();
    EditResult(EditResult&&) noexcept;
    EditResult& operator=(EditResult&&) noexcept;
    ~EditResult();
};

// One edit of a document that can be taken back and done again. It is made by the command that
// did it, in the state that command left; undo and redo expect the document in the state of
// the other side of the change (what the history guarantees) and restore it exactly: the same
// records, with their bytes, lengths, texts and order. What the document does not hold on one
// side (removed blocks or messages, bytes before an edit) the change holds.
class Change {
  public:
    virtual ~Change() = default;

    // "Delete 3 blocks", "Fix Time".
    virtual std::string name() const = 0;
    // Each returns what changed in the document and where (see EditResult).
    virtual EditResult undo(Document& doc) = 0;
    virtual EditResult redo(Document& doc) = 0;
    // Heap bytes the change keeps while it is done, the records it holds included; fixed when
    // it is made.
    virtual std::size_t size() const = 0;
};

// The changes the commands make, each made after its edit was done.

// Blocks taken out of the list at indices (ascending, before the removal); taken holds them in
// the same order. verb is "Delete" or "Cut".
std::unique_ptr<Change> BlocksRemoved(const std::string& verb, std::vector<int> indices,
                                      std::vector<BlockItem> taken);
// count blocks pasted at index at (their first index after the paste).
std::unique_ptr<Change> BlocksInserted(int at, int count);
// A message linked in at row of a block; verb is "Insert" or "Paste".
std::unique_ptr<Change> MessageInserted(const std::string& verb, int block, int row);
// The message at row of a block unlinked and held in taken; verb is "Delete" or "Cut".
std::unique_ptr<Change> MessageRemoved(const std::string& verb, int block, int row,
                                       std::unique_ptr<Message> taken);
// The record at row of a block was given new bytes (and the block its new len); before are
// the bytes it had. fetched: they were read from the work file for the edit, and undo leaves
// the record reading them from there again.
std::unique_ptr<Change> FieldsEdited(const Document& doc, int block, int row, Bytes before,
                                     bool fetched);

// A Time record's value on the other side of a time fix.
struct TimeSwap {
    Message* record;
    float value;
};
std::unique_ptr<Change> TimesFixed(std::vector<TimeSwap> swaps);

// Heap bytes of a chain's records, terminator included: what holding it costs.
std::size_t ChainBytes(const MessageBlock& block);

} // namespace demo
