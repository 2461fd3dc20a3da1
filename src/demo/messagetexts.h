// SPDX-License-Identifier: GPL-3.0-or-later
// The display texts of a document's messages, made from their bytes when they are shown or
// searched rather than kept with every record: a long demo holds tens of millions of messages.
// A text follows the bytes that a save writes, also after an edit.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "demo/displaytext.h"
#include "demo/kinds.h"
#include "demo/model.h"
#include "demo/protocol.h"

namespace demo {

class InFile;

// Reads the work file only for records without data of their own, through one buffered reader
// that stays open while the object lives: the texts of block after block come with sequential
// reads. Not for records that are not in doc (the clipboard's hold their data).
class MessageTexts {
  public:
    explicit MessageTexts(const Document& doc);
    ~MessageTexts();
    MessageTexts(const MessageTexts&) = delete;
    MessageTexts& operator=(const MessageTexts&) = delete;

    // The record's bytes: its data, or its len bytes at pos in the work file; valid until the
    // next call. Throws Error when the work file does not hold them.
    std::span<const std::uint8_t> bytes(const Message& record) {
        if (record.data) return *record.data;
        // Most records of block after block are in the stretch read last.
        const std::int64_t at = record.pos - winStart_;
        if (record.len > 0 && at >= 0 &&
            at + record.len <= static_cast<std::int64_t>(window_.size()) &&
            window_[static_cast<std::size_t>(at)] == static_cast<std::uint8_t>(record.kind))
            return {window_.data() + at, static_cast<std::size_t>(record.len)};
        return fetch(record);
    }

    // Calls fn(record, text) for every record of block's chain in order, terminator excluded;
    // the text is valid during the call. Each message is read under the protocol in effect at
    // it: the block's, changed by a serverinfo before it in the same block.
    template <typename Fn> void forEach(const MessageBlock& block, Fn&& fn) {
        forEachWanted(
            block, [](const Message&) { return true; }, fn);
    }

    // The same, where fn(record, text) is called only for the records wanted(record) takes; the
    // others are passed over unread (fn(record, {}) for them, so that rows can be counted).
    // Serverinfos are always read.
    template <typename Want, typename Fn>
    void forEachWanted(const MessageBlock& block, Want&& wanted, Fn&& fn) {
        Protocol protocol = block.protocol;
        for (const Message* r = block.m.get(); !r->isTerminator(); r = r->next.get()) {
            if (r->kind != kind::Serverinfo && !wanted(*r)) {
                fn(*r, std::string_view());
                continue;
            }
            const std::span<const std::uint8_t> b = bytes(*r);
            SetDisplayText(text_, b.data(), b.size(), protocol, decimalSeparator_);
            fn(*r, text_.view());
            if (r->kind == kind::Serverinfo)
                if (const auto p = ServerinfoProtocol(b.data(), b.size())) protocol = *p;
        }
    }

  private:
    // bytes() of a record outside the stretch read last: the stretch from it on is read.
    std::span<const std::uint8_t> fetch(const Message& record);
    std::string workFile_;
    char decimalSeparator_;
    std::unique_ptr<InFile> work_;
    // A stretch of the work file from winStart_: the messages of block after block are cut out
    // of it, with one read for many of them.
    Bytes window_;
    std::int64_t winStart_ = 0;
    Text text_;
};

// The texts of a block's chain in order, terminator excluded: for callers that show or compare
// a block at a time.
std::vector<std::string> BlockTexts(const Document& doc, const MessageBlock& block);

} // namespace demo
