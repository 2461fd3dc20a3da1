// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/model.h"

#include <memory>
#include <string>
#include <utility>

namespace demo {

// Frees, copies and counts message chains with loops instead of recursion, so a long chain does
// not use up the stack. In this destructor the assignment empties a record's next before that
// record is deleted, so the nested destructor call finds nothing left to free.
Message::~Message() {
    std::unique_ptr<Message> rest = std::move(next);
    while (rest)
        rest = std::move(rest->next);
}

std::unique_ptr<Message> CopyMsg(const Message& source) {
    auto copy = std::make_unique<Message>();
    copy->kind = source.kind;
    copy->len = source.len;
    copy->pos = source.pos;
    // A record without data stays without: the copy's pos still leads to the same bytes in the
    // work file.
    if (source.data) copy->data = MsgBytes::Make(*source.data);
    return copy;
}

std::unique_ptr<MessageBlock> CopyBlock(const MessageBlock& source) {
    auto copy = std::make_unique<MessageBlock>();
    copy->len = source.len;
    copy->angles = source.angles;
    copy->protocol = source.protocol;
    copy->m = CopyMsg(*source.m);
    Message* tail = copy->m.get();
    // The source's terminator is copied too, so the copy ends in one of its own.
    for (const Message* r = source.m->next.get(); r; r = r->next.get()) {
        tail->next = CopyMsg(*r);
        tail = tail->next.get();
    }
    return copy;
}

std::int64_t ChainLength(const MessageBlock& block) {
    std::int64_t sum = 0;
    for (const Message* r = block.m.get(); r; r = r->next.get())
        sum += r->len;
    return sum;
}

std::string BlockItem::text() const {
    return "block " + std::to_string(number);
}

std::int64_t MessageTotal(const BlockList& blocks) {
    std::int64_t n = 0;
    for (const BlockItem& item : blocks)
        n += item.messages;
    return n;
}

// Stops at the record that has no next: three messages and their terminator give 3, a lone
// terminator 0.
std::size_t MessageCount(const MessageBlock& block) {
    std::size_t n = 0;
    for (const Message* r = block.m.get(); r && r->next; r = r->next.get())
        ++n;
    return n;
}

} // namespace demo
