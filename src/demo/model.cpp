// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/model.h"

#include <memory>
#include <string>
#include <utility>

namespace demo {

TMsg::~TMsg() {
    std::unique_ptr<TMsg> rest = std::move(next);
    while (rest)
        rest = std::move(rest->next);
}

std::unique_ptr<TMsg> CopyMsg(const TMsg& source) {
    auto copy = std::make_unique<TMsg>();
    copy->kind = source.kind;
    copy->len = source.len;
    copy->pos = source.pos;
    if (source.data) copy->data = MsgBytes::Make(*source.data);
    return copy;
}

std::unique_ptr<TMessageBlock> CopyBlock(const TMessageBlock& source) {
    auto copy = std::make_unique<TMessageBlock>();
    copy->len = source.len;
    copy->angles = source.angles;
    copy->protocol = source.protocol;
    copy->m = CopyMsg(*source.m);
    TMsg* tail = copy->m.get();
    for (const TMsg* r = source.m->next.get(); r; r = r->next.get()) {
        tail->next = CopyMsg(*r);
        tail = tail->next.get();
    }
    return copy;
}

std::int64_t ChainLength(const TMessageBlock& block) {
    std::int64_t sum = 0;
    for (const TMsg* r = block.m.get(); r; r = r->next.get())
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

std::size_t MessageCount(const TMessageBlock& block) {
    std::size_t n = 0;
    for (const TMsg* r = block.m.get(); r && r->next; r = r->next.get())
        ++n;
    return n;
}

} // namespace demo
