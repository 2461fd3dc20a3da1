// SPDX-License-Identifier: GPL-3.0-or-later
// The editing commands on a document: chains relinked and block lengths adjusted so that a
// block's len always equals the sum of its records' lengths.
#include "demo/editing.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "demo/displaytext.h"
#include "demo/errors.h"
#include "demo/kinds.h"
#include "demo/lengths.h"
#include "demo/limits.h"

namespace demo {

namespace {

bool ValidBlock(const Document& doc, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < doc.blocks.size();
}

// The selected block indices in list order, without duplicates or indices out of range.
std::vector<int> ListOrder(const Document& doc, const std::vector<int>& indices) {
    std::vector<int> out;
    for (int i : indices)
        if (ValidBlock(doc, i)) out.push_back(i);
    if (!std::is_sorted(out.begin(), out.end())) std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The block that is current once the removed ones are gone: the old current block when it
// survives, else the first survivor after it, else the last block; -1 when none is left.
int CurrentAfterRemoval(int oldCurrent, const std::vector<int>& removed, std::size_t newSize) {
    if (newSize == 0) return -1;
    auto before = std::lower_bound(removed.begin(), removed.end(), oldCurrent) - removed.begin();
    int index = oldCurrent - static_cast<int>(before);
    return std::clamp(index, 0, static_cast<int>(newSize) - 1);
}

void SetModified(Document& doc, EditResult& r) {
    doc.modified = true;
    r.modified = true;
}

void PlaceAfterRemoval(EditResult& r, int oldCurrent, std::size_t newSize) {
    r.block = CurrentAfterRemoval(oldCurrent, r.blocks.removed, newSize);
}

void PlaceAt(EditResult& r, int block, int row) {
    r.block = block;
    r.row = row;
}

} // namespace

Selection Selection::OfBlocks(std::vector<int> blocks) {
    Selection s;
    s.scope = Scope::Blocks;
    s.currentBlock = blocks.empty() ? -1 : blocks.front();
    s.selectedBlocks = std::move(blocks);
    return s;
}

Selection Selection::OfMessage(int block, int row) {
    Selection s;
    s.scope = Scope::Message;
    s.currentBlock = block;
    s.messageRow = row;
    return s;
}

namespace {

// The record a row-based command acts on: the one at the selected row of the current block, or
// null when there is none or the window's row shows another record.
Message* RecordOfRow(Document& doc, const Selection& sel) {
    if (sel.messageRow < 0 || !ValidBlock(doc, sel.currentBlock)) return nullptr;
    Message* r =
        RecordAt(*doc.blocks[static_cast<std::size_t>(sel.currentBlock)].block, sel.messageRow);
    if (sel.messageRecord && sel.messageRecord != r) return nullptr;
    return r;
}

// The record Copy and Paste act on, looked up by identity in the current block; its row or -1.
int RowOfSelectedRecord(Document& doc, const Selection& sel) {
    if (!ValidBlock(doc, sel.currentBlock)) return -1;
    MessageBlock& block = *doc.blocks[static_cast<std::size_t>(sel.currentBlock)].block;
    const Message* target = sel.messageRecord ? sel.messageRecord : RecordAt(block, sel.messageRow);
    return target ? RowOf(block, target) : -1;
}

MessageBlock& CurrentBlock(Document& doc, const Selection& sel) {
    return *doc.blocks[static_cast<std::size_t>(sel.currentBlock)].block;
}

// The protocol a serverinfo record sets; records of other kinds set none.
std::optional<Protocol> SetsProtocol(Message& r, const std::string& workFile) {
    if (r.kind != kind::Serverinfo || r.isTerminator()) return std::nullopt;
    if (!r.data) OwnBytes({&r}, workFile);
    return ServerinfoProtocol(r.data->data(), r.data->size());
}

// True when a message of the document comes after row of block blockIndex (that row's own
// record included): what would be read under a changed protocol.
bool MessagesFrom(Document& doc, int blockIndex, int row) {
    Message* r = RecordAt(*doc.blocks[static_cast<std::size_t>(blockIndex)].block, row);
    if (r && !r->isTerminator()) return true;
    for (std::size_t i = static_cast<std::size_t>(blockIndex) + 1; i < doc.blocks.size(); ++i)
        if (!doc.blocks[i].block->m->isTerminator()) return true;
    return false;
}

// A message of len bytes linked in at row of block must leave the block within what engines
// take. Empty when it does, else the refusal.
std::string CheckGrowth(Document& doc, MessageBlock& block, int row, std::int32_t len) {
    try {
        CheckBlockSize(std::int64_t{block.len} + len, block.protocol,
                       ProtocolAt(block, row, doc.workFile));
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

// Removing the chosen blocks (in list order) must leave every later block behind the protocol
// it was read under. Empty when it does, else the refusal.
std::string CheckBlockRemoval(const Document& doc, const std::vector<int>& chosen) {
    for (std::size_t i = 0; i < chosen.size();) {
        std::size_t j = i;
        while (j + 1 < chosen.size() && chosen[j + 1] == chosen[j] + 1)
            ++j;
        const auto first = static_cast<std::size_t>(chosen[i]);
        const auto after = static_cast<std::size_t>(chosen[j]) + 1;
        if (after < doc.blocks.size()) {
            const Protocol& was = doc.blocks[after].block->protocol;
            const Protocol& wouldBe = doc.blocks[first].block->protocol;
            if (was != wouldBe) return ProtocolRefusal(was, wouldBe);
        }
        i = j + 1;
    }
    return {};
}

// Removing the message at the selected row must not change the protocol of the messages after
// it: a serverinfo may go only when it sets the protocol already in effect, or nothing follows.
std::string CheckMessageRemoval(Document& doc, const Selection& sel) {
    MessageBlock& block = CurrentBlock(doc, sel);
    Message* target = RecordAt(block, sel.messageRow);
    if (std::optional<Protocol> sets = SetsProtocol(*target, doc.workFile)) {
        const Protocol before = ProtocolAt(block, sel.messageRow, doc.workFile);
        if (*sets != before && MessagesFrom(doc, sel.currentBlock, sel.messageRow + 1))
            return ProtocolRefusal(*sets, before);
    }
    if (block.len - target->len < kSmallestBlockBytes)
        return EmptyBlockRefusal(doc.blocks[static_cast<std::size_t>(sel.currentBlock)].number);
    return {};
}

// Blocks pasted after block `after`: each must be read under the protocol in effect where it
// lands, and the blocks after them under the one they were read under.
std::string CheckBlockPaste(Document& doc, const Clipboard& clip, int after) {
    const auto next = static_cast<std::size_t>(after) + 1;
    const Protocol here =
        next < doc.blocks.size()
            ? doc.blocks[next].block->protocol
            : ProtocolAfter(*doc.blocks[static_cast<std::size_t>(after)].block, doc.workFile);
    Protocol p = here;
    for (const ClipEntry& e : clip.entries) {
        if (e.block->protocol != p) return ProtocolRefusal(e.block->protocol, p);
        p = ProtocolAfter(*e.block, {}); // the store's records all have their bytes
    }
    if (p != here && next < doc.blocks.size()) return ProtocolRefusal(here, p);
    return {};
}

// The held message pasted as row `at` of block blockIndex.
std::string CheckMessagePaste(Document& doc, const Clipboard& clip, int blockIndex, int at) {
    const Message& held = *clip.heldMessage();
    MessageBlock& block = *doc.blocks[static_cast<std::size_t>(blockIndex)].block;
    const Protocol here = ProtocolAt(block, at, doc.workFile);
    if (held.kind == kind::Serverinfo) {
        const std::optional<Protocol> sets =
            ServerinfoProtocol(held.data->data(), held.data->size());
        if (sets && *sets != here && MessagesFrom(doc, blockIndex, at))
            return ProtocolRefusal(here, *sets);
        return {};
    }
    if (clip.msgProtocol == here) return {};
    // Kinds up to 34 mean the same in every protocol; their length must agree too.
    const LengthResult L = MessageLength(held.data->data(), held.data->size(), RulesFor(here));
    if (held.kind <= kind::Cutscene && L && L.len == held.len) return {};
    return "The message in the clipboard was read under protocol " +
           DescribeProtocol(clip.msgProtocol) + " and reads otherwise under protocol " +
           DescribeProtocol(here) + ", which is in effect here. Nothing was changed.";
}

// Copies of the chosen blocks (in list order) for the store, each with its own bytes.
std::vector<ClipEntry> BlockCopies(const Document& doc, const std::vector<int>& chosen) {
    std::vector<ClipEntry> entries;
    std::vector<Message*> records;
    for (int i : chosen) {
        const BlockItem& item = doc.blocks[static_cast<std::size_t>(i)];
        ClipEntry e;
        e.number = item.number;
        e.block = CopyBlock(*item.block);
        std::vector<Message*> chain = ChainRecords(*e.block);
        records.insert(records.end(), chain.begin(), chain.end());
        entries.push_back(std::move(e));
    }
    OwnBytes(records, doc.workFile);
    return entries;
}

// A copy of a message for the store, with its own bytes and its display text under the
// protocol it was read under.
ClipEntry MessageCopy(const Message& source, const std::string& workFile,
                      const Protocol& protocol) {
    ClipEntry e;
    e.msg = CopyMsg(source);
    OwnBytes({e.msg.get()}, workFile);
    e.text = DisplayText(e.msg->data->data(), e.msg->data->size(), protocol).str();
    return e;
}

} // namespace

Protocol ProtocolAt(MessageBlock& block, int row, const std::string& workFile) {
    Protocol p = block.protocol;
    int i = 0;
    for (Message* r = block.m.get(); r && i < row; r = r->next.get(), ++i)
        if (std::optional<Protocol> set = SetsProtocol(*r, workFile)) p = *set;
    return p;
}

Protocol ProtocolAfter(MessageBlock& block, const std::string& workFile) {
    return ProtocolAt(block, std::numeric_limits<int>::max(), workFile);
}

std::string ProtocolRefusal(const Protocol& was, const Protocol& wouldBe) {
    return "This edit would have later messages, read under protocol " + DescribeProtocol(was) +
           ", read under protocol " + DescribeProtocol(wouldBe) +
           ", which would make the demo unplayable. A serverinfo sets the protocol of the "
           "messages after it. Nothing was changed.";
}

bool BeginInsert(Document& doc, const Selection& sel) {
    if (sel.scope != Scope::Message || !RecordOfRow(doc, sel)) return false;
    doc.modified = true;
    return true;
}

EditResult InsertMessage(Document& doc, const Selection& sel, std::unique_ptr<Message> msg) {
    EditResult r;
    if (!msg || sel.scope != Scope::Message || !RecordOfRow(doc, sel)) return r;
    MessageBlock& block = CurrentBlock(doc, sel);
    int row = InsertionRow(block, sel.messageRow);
    if (std::string refusal = CheckGrowth(doc, block, row, msg->len); !refusal.empty()) {
        r.message = refusal;
        return r;
    }
    r.record = msg.get();
    LinkAt(doc, sel.currentBlock, row, std::move(msg));
    SetModified(doc, r);
    // The block, with no row: shown as a block just made current is.
    PlaceAt(r, sel.currentBlock, -1);
    r.change = MessageInserted("Insert", sel.currentBlock, row);
    return r;
}

EditResult CopyItems(Document& doc, Clipboard& clip, const Selection& sel) {
    EditResult r;
    clip.clear();
    if (sel.scope == Scope::Blocks) {
        std::vector<int> chosen = ListOrder(doc, sel.selectedBlocks);
        if (!ValidBlock(doc, sel.currentBlock) || chosen.empty()) return r;
        clip.entries = BlockCopies(doc, chosen);
        clip.holdsMessage = false;
    } else if (sel.scope == Scope::Message) {
        if (sel.messageRow < 0) return r;
        int row = RowOfSelectedRecord(doc, sel);
        if (row < 0) {
            r.message = kCouldNotCopyText;
            return r;
        }
        const Message& source = *RecordAt(CurrentBlock(doc, sel), row);
        if (source.isTerminator()) return r;
        clip.msgProtocol = ProtocolAt(CurrentBlock(doc, sel), row, doc.workFile);
        clip.entries.push_back(MessageCopy(source, doc.workFile, clip.msgProtocol));
        clip.holdsMessage = true;
    }
    return r;
}

EditResult CutItems(Document& doc, Clipboard& clip, const Selection& sel) {
    EditResult r;
    clip.clear();
    if (sel.scope == Scope::Blocks) {
        std::vector<int> chosen = ListOrder(doc, sel.selectedBlocks);
        if (!ValidBlock(doc, sel.currentBlock) || chosen.empty()) return r;
        if (std::string refusal = CheckBlockRemoval(doc, chosen); !refusal.empty()) {
            r.message = refusal;
            return r;
        }
        std::vector<ClipEntry> copies = BlockCopies(doc, chosen);
        r.change = BlocksRemoved("Cut", chosen, RemoveBlocks(doc.blocks, chosen));
        clip.entries = std::move(copies);
        clip.holdsMessage = false;
        r.blocks.removed = chosen;
        PlaceAfterRemoval(r, sel.currentBlock, doc.blocks.size());
    } else if (sel.scope == Scope::Message) {
        Message* target = RecordOfRow(doc, sel);
        if (!target || target->isTerminator()) return r;
        if (std::string refusal = CheckMessageRemoval(doc, sel); !refusal.empty()) {
            r.message = refusal;
            return r;
        }
        const Protocol at = ProtocolAt(CurrentBlock(doc, sel), sel.messageRow, doc.workFile);
        ClipEntry copy = MessageCopy(*target, doc.workFile, at);
        clip.msgProtocol = at;
        clip.entries.push_back(std::move(copy));
        clip.holdsMessage = true;
        r.change = MessageRemoved("Cut", sel.currentBlock, sel.messageRow,
                                  UnlinkAt(doc, sel.currentBlock, sel.messageRow));
        PlaceAt(r, sel.currentBlock, -1);
    } else {
        return r;
    }
    SetModified(doc, r);
    return r;
}

EditResult PasteItems(Document& doc, const Clipboard& clip, const Selection& sel) {
    EditResult r;
    if (sel.scope == Scope::Blocks) {
        if (clip.holdsMessage) {
            r.message = kMsgsIntoBlocksText;
            return r;
        }
        if (!ValidBlock(doc, sel.currentBlock)) return r;
        if (clip.empty()) {
            // Pasting no blocks is still a paste into the list: the document counts as
            // modified, though nothing changed and there is nothing to undo.
            SetModified(doc, r);
            return r;
        }
        if (std::string refusal = CheckBlockPaste(doc, clip, sel.currentBlock); !refusal.empty()) {
            r.message = refusal;
            return r;
        }
        std::vector<BlockItem> items;
        for (const ClipEntry& e : clip.entries)
            items.push_back(
                {CopyBlock(*e.block), e.number, static_cast<std::int32_t>(MessageCount(*e.block))});
        r.blocks.insertedAt = sel.currentBlock + 1;
        r.blocks.insertedCount = static_cast<int>(items.size());
        InsertBlocks(doc.blocks, sel.currentBlock, std::move(items));
        SetModified(doc, r);
        r.change = BlocksInserted(r.blocks.insertedAt, r.blocks.insertedCount);
    } else if (sel.scope == Scope::Message) {
        if (sel.messageRow < 0) return r;
        if (!clip.holdsMessage) {
            r.message = kBlocksIntoMsgsText;
            return r;
        }
        int row = RowOfSelectedRecord(doc, sel);
        if (row < 0) {
            r.message = kCouldNotPasteText;
            return r;
        }
        const Message* held = clip.heldMessage();
        if (!held) return r;
        MessageBlock& block = CurrentBlock(doc, sel);
        // Nothing goes after the terminator: with its row selected the message becomes the last.
        int at = RecordAt(block, row)->isTerminator() ? row : row + 1;
        if (std::string refusal = CheckMessagePaste(doc, clip, sel.currentBlock, at);
            !refusal.empty()) {
            r.message = refusal;
            return r;
        }
        if (std::string refusal = CheckGrowth(doc, block, at, held->len); !refusal.empty()) {
            r.message = refusal;
            return r;
        }
        std::unique_ptr<Message> copy = CopyMsg(*held);
        r.record = copy.get();
        LinkAt(doc, sel.currentBlock, at, std::move(copy));
        SetModified(doc, r);
        PlaceAt(r, sel.currentBlock, -1);
        r.change = MessageInserted("Paste", sel.currentBlock, at);
    }
    return r;
}

EditResult DeleteItems(Document& doc, const Selection& sel) {
    EditResult r;
    if (sel.scope == Scope::Blocks) {
        if (!ValidBlock(doc, sel.currentBlock)) return r;
        std::vector<int> chosen = ListOrder(doc, sel.selectedBlocks);
        if (chosen.size() == 1) chosen = {sel.currentBlock};
        if (std::string refusal = CheckBlockRemoval(doc, chosen); !refusal.empty()) {
            r.message = refusal;
            return r;
        }
        SetModified(doc, r);
        r.change = BlocksRemoved("Delete", chosen, RemoveBlocks(doc.blocks, chosen));
        r.blocks.removed = chosen;
        PlaceAfterRemoval(r, sel.currentBlock, doc.blocks.size());
    } else if (sel.scope == Scope::Message) {
        Message* target = RecordOfRow(doc, sel);
        if (!target || target->isTerminator()) return r;
        if (std::string refusal = CheckMessageRemoval(doc, sel); !refusal.empty()) {
            r.message = refusal;
            return r;
        }
        SetModified(doc, r);
        r.change = MessageRemoved("Delete", sel.currentBlock, sel.messageRow,
                                  UnlinkAt(doc, sel.currentBlock, sel.messageRow));
        PlaceAt(r, sel.currentBlock, -1);
    }
    return r;
}

} // namespace demo
