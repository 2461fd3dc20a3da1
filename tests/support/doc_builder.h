// SPDX-License-Identifier: GPL-3.0-or-later
// Builds documents for tests as the reader would make them from message bytes, and checks the
// invariants every editing operation must keep.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/catalogue.h"
#include "demo/clipboard.h"
#include "demo/editing.h"
#include "demo/messagetexts.h"
#include "demo/model.h"
#include "support/demo_builder.h"

namespace testing_demo {

using BlockMessages = std::vector<Bytes>;

// The window's selection as a command sees it: row `row` of block `block` selected in the
// message view, which has the focus; or the block list with the focus, `current` its current
// item and `selected` its selected items.
inline demo::Selection Rows(int block, int row) {
    demo::Selection s;
    s.scope = demo::Scope::Message;
    s.currentBlock = block;
    s.selectedBlocks = {block};
    s.messageRow = row;
    return s;
}
inline demo::Selection Blocks(int current, std::vector<int> selected) {
    demo::Selection s;
    s.scope = demo::Scope::Blocks;
    s.currentBlock = current;
    s.selectedBlocks = std::move(selected);
    return s;
}

// A document of these blocks, item texts "block 0", "block 1" ...; every record gets its kind,
// len, display text and its offset in the demo file those blocks make. When workFile is given,
// that file is written and becomes doc.workFile, and, as after loading, only time messages
// keep their bytes in data; without it every record keeps its bytes.
inline demo::Document MakeDocument(const std::vector<BlockMessages>& blocks,
                                   const std::string& workFile = "") {
    demo::Document doc;
    doc.cdTrack = -1;
    Bytes file = HeaderLine("-1");
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        auto block = std::make_unique<demo::MessageBlock>();
        block->angles = {kBlockAngles[0], kBlockAngles[1], kBlockAngles[2]};
        Bytes body;
        for (const Bytes& m : blocks[b])
            body.insert(body.end(), m.begin(), m.end());
        block->len = static_cast<std::int32_t>(body.size());
        std::size_t offset = file.size() + 16;
        demo::Message* tail = nullptr;
        std::unique_ptr<demo::Message> head;
        for (const Bytes& m : blocks[b]) {
            auto r = std::make_unique<demo::Message>();
            r->kind = m[0];
            r->len = static_cast<std::int32_t>(m.size());
            r->pos = static_cast<std::int64_t>(offset);
            if (workFile.empty() || m[0] == demo::kind::Time) r->data = demo::MsgBytes::Make(m);
            offset += m.size();
            demo::Message* raw = r.get();
            if (tail)
                tail->next = std::move(r);
            else
                head = std::move(r);
            tail = raw;
        }
        if (tail)
            tail->next = std::make_unique<demo::Message>();
        else
            head = std::make_unique<demo::Message>();
        block->m = std::move(head);
        Append(file, Block(blocks[b]));
        doc.blocks.push_back({std::move(block), static_cast<std::int32_t>(b),
                              static_cast<std::int32_t>(blocks[b].size())});
    }
    if (!workFile.empty()) {
        WriteFile(workFile, file);
        doc.workFile = workFile;
    }
    return doc;
}

// The display texts of a block's messages, terminator left out, the bytes of records without
// data read from the document's work file.
inline std::vector<std::string> Texts(const demo::Document& doc, const demo::MessageBlock& block) {
    return demo::BlockTexts(doc, block);
}
// The same for a block whose records all hold their bytes (the clipboard's, a document built
// without a work file).
inline std::vector<std::string> Texts(const demo::MessageBlock& block) {
    return demo::BlockTexts(demo::Document{}, block);
}

inline std::vector<std::string> ItemTexts(const demo::BlockList& list) {
    std::vector<std::string> out;
    for (const demo::BlockItem& item : list)
        out.push_back(item.text());
    return out;
}

// The bytes of one record: its data, or its bytes in the work file at pos.
inline Bytes RecordBytes(const demo::Message& r, const Bytes& workFile) {
    if (r.data) return r.data->bytes();
    if (r.pos < 0 ||
        static_cast<std::size_t>(r.pos) + static_cast<std::size_t>(r.len) > workFile.size())
        return {};
    return Bytes(workFile.begin() + r.pos, workFile.begin() + r.pos + r.len);
}

// What a problem with a chain looks like, or "" when the block keeps every invariant: the chain
// ends in one terminator (kind 0, len 0), every record with data holds exactly len bytes that
// start with its kind, and the block's len is the sum of its records' lengths.
inline std::string BlockProblem(const demo::MessageBlock& block) {
    std::int64_t sum = 0;
    int row = 0;
    for (const demo::Message* r = block.m.get(); r; r = r->next.get(), ++row) {
        sum += r->len;
        const std::string where = "row " + std::to_string(row) + ": ";
        if (!r->next && (r->kind != 0 || r->len != 0 || r->data))
            return where + "the last record is not an empty terminator";
        if (r->next && (r->kind == 0 || r->len <= 0)) return where + "an empty record mid-chain";
        if (r->data && (r->data->size() != static_cast<std::size_t>(r->len) ||
                        (*r->data)[0] != static_cast<std::uint8_t>(r->kind)))
            return where + "data does not match kind and len";
    }
    if (sum != block.len)
        return "len " + std::to_string(block.len) + " but the records sum to " +
               std::to_string(sum);
    return "";
}

// "" when every block of the document keeps the invariants, else the first block's problem.
inline std::string DocumentProblem(const demo::Document& doc) {
    for (std::size_t i = 0; i < doc.blocks.size(); ++i) {
        if (!doc.blocks[i].block) return "item " + std::to_string(i) + " has no block";
        std::string p = BlockProblem(*doc.blocks[i].block);
        if (p.empty() && static_cast<std::size_t>(doc.blocks[i].messages) !=
                             demo::MessageCount(*doc.blocks[i].block))
            p = "its item counts " + std::to_string(doc.blocks[i].messages) + " messages, not " +
                std::to_string(demo::MessageCount(*doc.blocks[i].block));
        if (!p.empty())
            return "item " + std::to_string(i) + " (" + doc.blocks[i].text() + "), " + p;
    }
    return "";
}

// "" when the store is consistent: blocks or one message as its flag says, each entry
// consistent, and every record holding its own bytes (nothing refers to a work file).
inline std::string StoreProblem(const demo::Clipboard& clip) {
    for (std::size_t i = 0; i < clip.entries.size(); ++i) {
        const demo::ClipEntry& e = clip.entries[i];
        const std::string where = "entry " + std::to_string(i) + ": ";
        if (clip.holdsMessage) {
            if (clip.entries.size() != 1) return "more than one message";
            if (!e.msg || e.block || e.msg->next || !e.msg->data || e.msg->len <= 0)
                return where + "not one message with its own bytes";
            if (e.msg->data->size() != static_cast<std::size_t>(e.msg->len))
                return where + "data does not match len";
        } else {
            if (!e.block || e.msg) return where + "not a block";
            std::string p = BlockProblem(*e.block);
            if (!p.empty()) return where + p;
            for (const demo::Message* r = e.block->m.get(); r && r->next; r = r->next.get())
                if (!r->data) return where + "a record without its own bytes";
        }
    }
    return "";
}

} // namespace testing_demo
