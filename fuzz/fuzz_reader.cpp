// SPDX-License-Identifier: GPL-3.0-or-later
// The reader on arbitrary bytes, read in memory: whatever the input, the load must not crash,
// every loaded block must be consistent and read under the protocol the serverinfos before it
// set, and every record must point at its own bytes of the input. (The save of what was loaded
// and its reading back are fuzz_outputs'.)
#include <cstdlib>

#include "demo/errors.h"
#include "demo/io.h"
#include "demo/reader.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    demo::InFile in("input.dem", data, size);
    demo::Document doc;
    demo::LoadResult r;
    try {
        r = demo::ReadDemo(doc, in, {});
    } catch (const demo::Error&) {
        return 0; // a header line that is no number, or none at all
    }
    Check(static_cast<std::size_t>(r.blocks) == doc.blocks.size());
    Check(doc.loaded.partial == (r.end == demo::LoadEnd::BadMessage));
    for (const demo::BlockItem& item : doc.blocks)
        Check(demo::ChainLength(*item.block) == item.block->len);
    // Every serverinfo record is one protocol change, in file order, and a block is read under
    // the protocol of the last change in a block before it.
    std::size_t change = 0;
    demo::Protocol protocol = demo::kNetQuake;
    for (std::size_t i = 0; i < doc.blocks.size(); ++i) {
        const demo::MessageBlock& block = *doc.blocks[i].block;
        Check(block.protocol == protocol);
        for (const demo::Message* m = block.m.get(); !m->isTerminator(); m = m->next.get()) {
            // A record without bytes of its own names them in the input by its offset.
            if (!m->data)
                Check(m->pos >= 0 && m->len > 0 &&
                      static_cast<std::size_t>(m->pos + m->len) <= size &&
                      data[m->pos] == static_cast<std::uint8_t>(m->kind));
            if (m->kind != 11) continue;
            Check(change < r.protocols.size());
            Check(r.protocols[change].block == static_cast<int>(i));
            Check(demo::IsKnownProtocol(r.protocols[change].protocol.number));
            protocol = r.protocols[change++].protocol;
        }
    }
    Check(change == r.protocols.size());
    return 0;
}
