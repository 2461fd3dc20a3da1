// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/chain.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "demo/mergeback.h"

namespace demo {

// Edits a document through chains of owned records and a list of blocks. The chain functions walk
// next pointers from the block's head, and linking or unlinking moves ownership and adjusts the
// block's len in the same call. The Document overloads pick a block by index, delegate to those,
// and change the item's message count only on success. Linking and unlinking rely on a terminator
// ending every chain, since it stops their walks.
Message* RecordAt(MessageBlock& block, int row) {
    if (row < 0) return nullptr;
    Message* r = block.m.get();
    for (int i = 0; r && i < row; ++i)
        r = r->next.get();
    return r;
}

int RowOf(const MessageBlock& block, const Message* record) {
    int row = 0;
    for (const Message* r = block.m.get(); r; r = r->next.get(), ++row)
        if (r == record) return row;
    return -1;
}

bool LinkAt(MessageBlock& block, int row, std::unique_ptr<Message> msg) {
    if (!msg || row < 0) return false;
    // Points at the owning pointer itself, the head or some next, so row 0 needs no special case.
    std::unique_ptr<Message>* link = &block.m;
    for (int i = 0; i < row; ++i) {
        // Nothing may follow the terminator.
        if ((*link)->isTerminator()) return false;
        link = &(*link)->next;
    }
    block.len += msg->len;
    // The tail must move first, as overwriting *link would destroy it. With row 1 in A, B, the
    // result is A, msg, B.
    msg->next = std::move(*link);
    *link = std::move(msg);
    return true;
}

std::unique_ptr<Message> UnlinkAt(MessageBlock& block, int row) {
    if (row < 0) return nullptr;
    std::unique_ptr<Message>* link = &block.m;
    for (int i = 0; i < row; ++i) {
        if ((*link)->isTerminator()) return nullptr;
        link = &(*link)->next;
    }
    // The walk may end on the terminator, which has to stay in the chain.
    if ((*link)->isTerminator()) return nullptr;
    std::unique_ptr<Message> out = std::move(*link);
    *link = std::move(out->next);
    block.len -= out->len;
    return out;
}

int InsertionRow(const MessageBlock& block, int selectedRow) {
    if (selectedRow >= 1) return selectedRow;
    if (selectedRow == 0) return block.m->isTerminator() ? 0 : 1;
    return -1;
}

std::vector<BlockItem> RemoveBlocks(BlockList& list, const std::vector<int>& indices) {
    // One pass gives the same result as removing each selected item in turn, without moving the
    // rest of a long list once per removed item.
    std::vector<BlockItem> taken;
    TakeOut(list, indices, taken);
    return taken;
}

void InsertBlocks(BlockList& list, int after, std::vector<BlockItem> items) {
    // An after of -1 gives 0, the front; in a list of 3, an after of 7 gives 3, an append.
    auto at = std::clamp(after + 1, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + at, std::make_move_iterator(items.begin()),
                std::make_move_iterator(items.end()));
}

bool LinkAt(Document& doc, int block, int row, std::unique_ptr<Message> msg) {
    BlockItem& item = doc.blocks[static_cast<std::size_t>(block)];
    if (!LinkAt(*item.block, row, std::move(msg))) return false;
    ++item.messages;
    return true;
}

std::unique_ptr<Message> UnlinkAt(Document& doc, int block, int row) {
    BlockItem& item = doc.blocks[static_cast<std::size_t>(block)];
    std::unique_ptr<Message> out = UnlinkAt(*item.block, row);
    if (out) --item.messages;
    return out;
}

} // namespace demo
