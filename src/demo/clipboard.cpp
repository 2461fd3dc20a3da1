// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard store; see clipboard.h.
#include "demo/clipboard.h"

namespace demo {

const TMsg* Clipboard::heldMessage() const {
    if (!ClipHoldsMsg || ClipList.empty()) return nullptr;
    return ClipList.front().msg.get();
}

std::vector<TMsg*> ChainRecords(TMessageBlock& block) {
    std::vector<TMsg*> out;
    for (TMsg* r = block.m.get(); r; r = r->next.get())
        out.push_back(r);
    return out;
}

} // namespace demo
