// SPDX-License-Identifier: GPL-3.0-or-later
// File/Compress; see compress.h.
#include "demo/compress.h"

#include <deque>

#include "demo/errors.h"
#include "demo/framing.h"
#include "demo/io.h"
#include "demo/kinds.h"
#include "demo/lengths.h"

namespace demo {

namespace {
constexpr int kProgressEvery = 200;

std::int64_t BlocksPerSecond(const CompressOptions& o) {
    return o.lan ? 20 : 10;
}

struct Pending {
    std::int64_t number;
    RawBlock block;
};
} // namespace

std::vector<int> DefaultEventKinds() {
    std::vector<int> kinds;
    for (const CompressEvent& e : kCompressEvents)
        if (e.byDefault) kinds.push_back(e.kind);
    return kinds;
}

std::int64_t BeforeBlocks(const CompressOptions& o) {
    return BlocksPerSecond(o) * o.beforeSeconds;
}
std::int64_t AfterBlocks(const CompressOptions& o) {
    return BlocksPerSecond(o) * o.afterSeconds;
}

namespace {

// One walk over a block's messages. The walk is a chain of dependent loads (each message's
// length gives where the next starts), so several blocks are walked side by side to let the
// processor overlap their chains.
struct Walk {
    const std::uint8_t* data;
    const LengthRules* rules; // of the protocol in effect at the walk's position
    std::uint32_t len;
    std::uint32_t at = 0;
    // Where the last serverinfo starts, when one set the protocol inside the block (serverinfo).
    std::uint32_t serverinfoAt = 0;
    bool done = false;
    bool event = false;
    bool serverinfo = false;

    // Kept small: the side-by-side loop strides over several of these per message.
    Walk(const std::uint8_t* d, std::size_t n, const Protocol& p)
        : data(d), rules(&RulesFor(p)), len(static_cast<std::uint32_t>(n)) {}
    Walk() : Walk(nullptr, 0, kNetQuake) { done = true; }
    // The protocol in effect after the walk, when a serverinfo set it.
    Protocol protocol() const {
        return *ServerinfoProtocol(data + serverinfoAt, len - serverinfoAt);
    }
};

// What a kind byte asks of the walk beyond measuring its message; one lookup keeps the common
// case, a message that asks nothing, to a single test.
enum Mark : std::uint8_t { kPlain = 0, kEvent = 1, kSetsProtocol = 2, kZero = 4 };
using Marks = std::array<std::uint8_t, 256>;

Marks MarksOf(const std::array<bool, 256>& events) {
    Marks marks{};
    for (std::size_t k = 0; k < 256; ++k)
        marks[k] = events[k] ? kEvent : kPlain;
    marks[kind::Serverinfo] |= kSetsProtocol;
    marks[0] |= kZero;
    return marks;
}

// The rare messages: an event, a serverinfo, a 0 byte. False when the walk has taken the step.
bool Marked(Walk& w, std::uint8_t mark) {
    if (mark & kEvent) {
        w.event = true;
        // The rest of the block matters only for a serverinfo that sets the protocol of the
        // blocks after it.
        if (!MayHoldServerinfo(w.data + w.at, w.len - w.at)) {
            w.done = true;
            return false;
        }
    }
    if (mark & kZero) {
        ++w.at;
        return false;
    }
    if (!(mark & kSetsProtocol)) return true;
    const LengthResult L = MessageLength(w.data + w.at, w.len - w.at, *w.rules);
    if (!L) {
        w.done = true;
        return false;
    }
    w.rules = &RulesFor(*ServerinfoProtocol(w.data + w.at, static_cast<std::size_t>(L.len)));
    w.serverinfo = true;
    w.serverinfoAt = w.at;
    w.at += static_cast<std::uint32_t>(L.len);
    return false;
}

inline void Step(Walk& w, const Marks& marks) {
    if (w.at >= w.len) {
        w.done = true;
        return;
    }
    const std::uint8_t mark = marks[w.data[w.at]];
    if (mark != kPlain && !Marked(w, mark)) return;
    const LengthResult L = MessageLength(w.data + w.at, w.len - w.at, *w.rules);
    if (!L) {
        w.done = true; // the rest of the block cannot be cut into messages
        return;
    }
    w.at += static_cast<std::uint32_t>(L.len);
}

constexpr std::size_t kWalkBatch = 4;

// Walks every walk of the batch that is not done to its end. The count is fixed, so that the
// loop over the walks unrolls; unused places hold walks that are done.
void WalkSideBySide(std::array<Walk, kWalkBatch>& walks, const Marks& marks) {
    for (bool busy = true; busy;) {
        busy = false;
        for (Walk& w : walks) {
            if (w.done) continue;
            Step(w, marks);
            busy = busy || !w.done;
        }
    }
}

} // namespace

bool IsEventBlock(const std::uint8_t* data, std::size_t len, const std::array<bool, 256>& events,
                  Protocol& protocol) {
    Walk w{data, len, protocol};
    const Marks marks = MarksOf(events);
    while (!w.done)
        Step(w, marks);
    if (w.serverinfo) protocol = w.protocol();
    return w.event;
}

void CompressDemo(const std::string& input, const std::string& output,
                  const CompressOptions& options, Progress* progress) {
    Progress& bar = ProgressOrNone(progress);

    if (options.beforeSeconds < 0 || options.afterSeconds < 0) throw Error(kNegativeTimesText);
    if (SameFile(input, output))
        throw Error("The output \"" + output +
                    "\" is the demo to compress. Nothing was "
                    "written; choose another name for the output.");

    BlockStream in(input);
    OutFile out(output, options.replaceReadOnly);
    ProgressScope shown(bar, kBarMaximum);
    CompressBlocks(in, out, options, &bar);
    // The last chance to stop comes once the bytes are on the disk: the move that follows is
    // quick and leaves the target old or new, never a mix.
    out.close();
    StopPoint(bar);
    out.commit();
}

void CompressBlocks(BlockStream& in, ByteSink& out, const CompressOptions& options,
                    Progress* progress) {
    Progress& bar = ProgressOrNone(progress);
    if (options.beforeSeconds < 0 || options.afterSeconds < 0) throw Error(kNegativeTimesText);

    std::array<bool, 256> events{};
    for (int k : kAlwaysEventKinds)
        events[static_cast<std::size_t>(k)] = true;
    for (int k : options.eventKinds)
        if (k >= 0 && k < 256) events[static_cast<std::size_t>(k)] = true;

    const Marks marks = MarksOf(events);
    WriteHeaderLine(out, in.readHeaderLine());

    const std::int64_t B = BeforeBlocks(options), A = AfterBlocks(options);
    std::int64_t S = -B, E = A + 3, n = 0;
    Protocol protocol = kNetQuake;
    int position = 0;
    // Every decision waits B blocks, so that an event can still claim the blocks before it.
    std::deque<Pending> queue;
    std::vector<RawBlock> spare; // buffers of decided blocks, reused for the next ones
    auto decideOldest = [&] {
        Pending& oldest = queue.front();
        if (S <= oldest.number && oldest.number <= E) oldest.block.writeTo(out);
        spare.push_back(std::move(oldest.block));
        queue.pop_front();
    };

    RawBlock batch[kWalkBatch];
    std::int64_t endOf[kWalkBatch];
    for (bool more = true; more;) {
        std::size_t got = 0;
        while (got < kWalkBatch) {
            RawBlock& block = batch[got];
            if (!spare.empty()) {
                block = std::move(spare.back());
                spare.pop_back();
            }
            if (!in.next(block)) {
                more = false;
                break;
            }
            endOf[got++] = in.tell();
        }
        // The blocks of a batch are walked under the protocol in effect before the first; after
        // a block whose serverinfo changed it, the rest are walked again under the new one.
        std::array<Walk, kWalkBatch> walks{};
        for (std::size_t from = 0; from < got;) {
            for (std::size_t i = from; i < got; ++i)
                walks[i] = Walk{batch[i].data.data(), batch[i].data.size(), protocol};
            WalkSideBySide(walks, marks);
            while (from < got && !walks[from].serverinfo)
                ++from;
            if (from == got) break;
            protocol = walks[from++].protocol();
        }

        for (std::size_t i = 0; i < got; ++i) {
            if (n % kProgressEvery == 0) {
                const std::int64_t P = endOf[i], size = in.size();
                if (P > kBarMaximum) position = static_cast<int>(P / (size / kBarMaximum));
                Report(bar, "Compressing " + std::to_string(P) + " of " + std::to_string(size),
                       position);
            }
            queue.push_back({n, std::move(batch[i])});
            if (walks[i].event) {
                S = n - B;
                E = n + A;
            }
            if (n >= B) decideOldest();
            ++n;
        }
    }
    while (!queue.empty())
        decideOldest();
}

} // namespace demo
