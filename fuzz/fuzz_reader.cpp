// SPDX-License-Identifier: GPL-3.0-or-later
// The reader on arbitrary bytes, then the writer on what it loaded: whatever the input, the
// load must not crash, every loaded block must be consistent and read under the protocol the
// serverinfos before it set, and the saved file must read back to the same blocks, messages
// and protocols.
#include <cstdlib>
#include <filesystem>

#include "demo/errors.h"
#include "demo/messagetexts.h"
#include "demo/reader.h"
#include "demo/writer.h"
#include "fuzz_support.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void SameDocument(const demo::Document& a, const demo::Document& b) {
    Check(a.CDTrack == b.CDTrack);
    Check(a.blocks.size() == b.blocks.size());
    for (std::size_t i = 0; i < a.blocks.size(); ++i) {
        const demo::TMessageBlock& x = *a.blocks[i].block;
        const demo::TMessageBlock& y = *b.blocks[i].block;
        Check(x.len == y.len);
        Check(x.protocol == y.protocol);
        const std::vector<std::string> xt = demo::BlockTexts(a, x), yt = demo::BlockTexts(b, y);
        Check(xt.size() == yt.size());
        const demo::TMsg* r = x.m.get();
        const demo::TMsg* s = y.m.get();
        for (std::size_t k = 0; r && s; r = r->next.get(), s = s->next.get(), ++k) {
            Check(r->kind == s->kind && r->len == s->len);
            // Clientdata texts may differ: the writer sets bit 9 of their flag word.
            if (r->kind != 15 && k < xt.size()) Check(xt[k] == yt[k]);
        }
        Check(!r && !s);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string work = fuzz::ScratchPath("work.rwk");
    static const std::string out = fuzz::ScratchPath("out.dem");
    fuzz::WriteScratch(work, data, size);

    demo::Document doc;
    demo::LoadResult r;
    try {
        r = demo::ReadDemo(doc, work, {});
    } catch (const demo::Error&) {
        return 0; // a header line that is no number, or none at all
    }
    Check(static_cast<std::size_t>(r.blocks) == doc.blocks.size());
    for (const demo::BlockItem& item : doc.blocks)
        Check(demo::ChainLength(*item.block) == item.block->len);
    // Every serverinfo record is one protocol change, in file order, and a block is read under
    // the protocol of the last change in a block before it.
    std::size_t change = 0;
    demo::Protocol protocol = demo::kNetQuake;
    for (std::size_t i = 0; i < doc.blocks.size(); ++i) {
        const demo::TMessageBlock& block = *doc.blocks[i].block;
        Check(block.protocol == protocol);
        for (const demo::TMsg* m = block.m.get(); !m->isTerminator(); m = m->next.get()) {
            if (m->kind != 11) continue;
            Check(change < r.protocols.size());
            Check(r.protocols[change].block == static_cast<int>(i));
            Check(demo::IsKnownProtocol(r.protocols[change].protocol.number));
            protocol = r.protocols[change++].protocol;
        }
    }
    Check(change == r.protocols.size());
    if (r.end == demo::LoadEnd::Empty) return 0;

    demo::WriteDemo(doc, out, work);
    demo::Document back;
    demo::LoadResult again = demo::ReadDemo(back, out, {});
    Check(again.end == demo::LoadEnd::Normal);
    Check(again.protocols == r.protocols);
    SameDocument(doc, back);
    return 0;
}
