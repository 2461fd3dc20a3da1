// SPDX-License-Identifier: GPL-3.0-or-later
// A block's chain of messages and a document's block list, relinked so that a block's len always
// equals the sum of its records' lengths and each item keeps its message count.
#pragma once

#include <memory>
#include <vector>

#include "demo/model.h"

namespace demo {

// Chain operations. Rows count from 0 at the chain head; the terminator is the last row.

// The record at row, or null past the terminator.
Message* RecordAt(MessageBlock& block, int row);
// Row of record in the chain (by identity), or -1.
int RowOf(const MessageBlock& block, const Message* record);
// Links msg in as row (0 .. the terminator's row, pushing the record there down) and adds its
// len to the block's len. False, and msg is dropped, for a row past the terminator's.
bool LinkAt(MessageBlock& block, int row, std::unique_ptr<Message> msg);
// Unlinks the record at row (not the terminator), clears its next and subtracts its len from
// the block's len. Null when row is the terminator's or out of range.
std::unique_ptr<Message> UnlinkAt(MessageBlock& block, int row);

// The same on the block at index block of doc, keeping its item's message count.
bool LinkAt(Document& doc, int block, int row, std::unique_ptr<Message> msg);
std::unique_ptr<Message> UnlinkAt(Document& doc, int block, int row);
// Where Insert Msg puts a new message when selectedRow is selected: in front of it for rows
// 1 and up, second for row 0, first in a block that holds only the terminator.
int InsertionRow(const MessageBlock& block, int selectedRow);

// Block list operations. Item texts travel with their blocks and are never renumbered.

// Takes the items at the given indices out of the list, in list order (walking from index 0 and
// looking at an index again after removing its item). Indices out of range are ignored.
std::vector<BlockItem> RemoveBlocks(BlockList& list, const std::vector<int>& indices);
// Puts items into the list right after index after (-1: at the front), keeping their order.
void InsertBlocks(BlockList& list, int after, std::vector<BlockItem> items);

} // namespace demo
