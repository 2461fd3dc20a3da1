// SPDX-License-Identifier: GPL-3.0-or-later
// The compress walk and the protocol tracker on arbitrary block bytes, and the whole operation on
// arbitrary demos, all in memory. The walk, starting under the protocol the input's leading
// bytes select, must find an event exactly when a plain walk over the messages meets one and
// must end under the protocol that walk ends in; so must the tracker, from protocol 15. The
// operation must fail with an Error or give the input's header line followed by some of its
// blocks, each byte for byte and in input order.
#include <cstdlib>
#include <cstring>

#include "demo/catalogue.h"
#include "demo/compress.h"
#include "demo/errors.h"
#include "demo/framing.h"
#include "demo/io.h"
#include "fuzz_support.h"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}

struct Walked {
    demo::Protocol protocol;
    bool event = false;
    bool serverinfo = false;
};

// Every message measured under the rules in effect, each serverinfo setting those of the rest,
// up to the first message that cannot be measured (whose kind still counts as an event). With
// zeroIsMessage a 0 byte is passed over as a message of one byte, as the compress walk does;
// else it ends the walk.
Walked PlainWalk(const std::uint8_t* data, std::size_t size, demo::Protocol protocol,
                 const std::array<bool, 256>& events, bool zeroIsMessage) {
    Walked w{protocol};
    for (std::size_t at = 0; at < size;) {
        const std::uint8_t k = data[at];
        w.event = w.event || events[k];
        if (k == 0 && zeroIsMessage) {
            ++at;
            continue;
        }
        const demo::LengthResult l =
            demo::MessageLength(data + at, size - at, demo::RulesFor(w.protocol));
        if (!l) break;
        if (k == demo::kind::Serverinfo) {
            const std::optional<demo::Protocol> set =
                demo::ServerinfoProtocol(data + at, static_cast<std::size_t>(l.len));
            Check(set.has_value());
            w.protocol = *set;
            w.serverinfo = true;
        }
        at += static_cast<std::size_t>(l.len);
    }
    return w;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        const std::uint8_t* blockData = data;
        std::size_t blockSize = size;
        const demo::Protocol start = fuzz::TakeProtocol(blockData, blockSize);
        std::array<bool, 256> none{}, all{}, some{};
        all.fill(true);
        for (std::size_t k = 0; k < 256; k += 3)
            some[k] = true;
        for (const std::array<bool, 256>* events : {&none, &some, &all}) {
            demo::Protocol p = start;
            const bool found = demo::IsEventBlock(blockData, blockSize, *events, p);
            const Walked plain = PlainWalk(blockData, blockSize, start, *events, true);
            Check(found == plain.event);
            Check(p == plain.protocol);
        }
        demo::ProtocolTracker tracker;
        const bool set = tracker.feed(demo::Bytes(blockData, blockData + blockSize));
        const Walked plain = PlainWalk(blockData, blockSize, demo::kNetQuake, none, false);
        Check(set == plain.serverinfo);
        Check(tracker.protocol() == plain.protocol);
    }

    // The whole operation, in memory.
    demo::CompressOptions options;
    options.beforeSeconds = size ? data[0] % 3 : 0;
    options.afterSeconds = size > 1 ? data[1] % 3 : 0;
    demo::MemorySink out;
    try {
        demo::BlockStream in("input.dem", data, size);
        demo::CompressBlocks(in, out, options);
    } catch (const demo::Error&) {
        return 0;
    }
    // Every output block is the next matching input block.
    demo::BlockStream a("input.dem", data, size),
        b("output.dem", out.bytes.data(), out.bytes.size());
    Check(a.readHeaderLine() == b.readHeaderLine());
    demo::RawBlock x, y;
    while (b.next(y)) {
        bool found = false;
        while (a.next(x))
            if (x.header == y.header && x.data == y.data) {
                found = true;
                break;
            }
        Check(found);
    }
    return 0;
}
