// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard store; see clipboard.h.
#include "demo/clipboard.h"

namespace demo {

const Message* Clipboard::heldMessage() const {
    if (!holdsMessage || entries.empty()) return nullptr;
    return entries.front().msg.get();
}

std::vector<Message*> ChainRecords(MessageBlock& block) {
    std::vector<Message*> out;
    for (Message* r = block.m.get(); r; r = r->next.get())
        out.push_back(r);
    return out;
}

} // namespace demo
