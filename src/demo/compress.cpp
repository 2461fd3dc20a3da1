// File/Compress; see compress.h.
#include "demo/compress.h"

#include <deque>

#include "demo/catalogue.h"
#include "demo/errors.h"
#include "demo/framing.h"
#include "demo/io.h"

namespace demo {

namespace {
constexpr int kProgressEvery = 200;
constexpr int kBarMax = 32000;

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
    std::size_t len;
    Protocol protocol; // in effect at the walk's position
    const LengthRules* rules = &RulesFor(protocol);
    std::size_t at = 0;
    bool done = false;
    bool event = false;
    bool serverinfo = false; // a serverinfo set the protocol inside the block
};

inline void Step(Walk& w, const std::array<bool, 256>& events) {
    if (w.at >= w.len) {
        w.done = true;
        return;
    }
    const std::uint8_t k = w.data[w.at];
    if (events[k]) {
        w.event = true;
        // The rest of the block matters only for a serverinfo that sets the protocol of the
        // blocks after it.
        if (!MayHoldServerinfo(w.data + w.at, w.len - w.at)) {
            w.done = true;
            return;
        }
    }
    if (k == 0) {
        ++w.at;
        return;
    }
    const LengthResult L = MessageLength(w.data + w.at, w.len - w.at, *w.rules);
    if (!L) {
        w.done = true; // the rest of the block cannot be cut into messages
        return;
    }
    if (k == kind::Serverinfo) {
        w.protocol = *ServerinfoProtocol(w.data + w.at, static_cast<std::size_t>(L.len));
        w.rules = &RulesFor(w.protocol);
        w.serverinfo = true;
    }
    w.at += static_cast<std::size_t>(L.len);
}

void WalkSideBySide(Walk* walks, std::size_t n, const std::array<bool, 256>& events) {
    for (bool busy = true; busy;) {
        busy = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (walks[i].done) continue;
            Step(walks[i], events);
            busy = busy || !walks[i].done;
        }
    }
}

constexpr std::size_t kWalkBatch = 4;

} // namespace

bool IsEventBlock(const std::uint8_t* data, std::size_t len, const std::array<bool, 256>& events,
                  Protocol& protocol) {
    Walk w{data, len, protocol};
    while (!w.done)
        Step(w, events);
    protocol = w.protocol;
    return w.event;
}

void CompressDemo(const std::string& input, const std::string& output,
                  const CompressOptions& options, Progress* progress) {
    NullProgress noProgress;
    Progress& bar = progress ? *progress : noProgress;

    if (options.beforeSeconds < 0 || options.afterSeconds < 0) throw Error(kNegativeTimesText);
    if (SameFile(input, output))
        throw Error("The output \"" + output +
                    "\" is the demo to compress. Nothing was "
                    "written; choose another name for the output.");

    std::array<bool, 256> events{};
    for (int k : kAlwaysEventKinds)
        events[static_cast<std::size_t>(k)] = true;
    for (int k : options.eventKinds)
        if (k >= 0 && k < 256) events[static_cast<std::size_t>(k)] = true;

    BlockStream in(input);
    OutFile out(output);
    ProgressScope shown(bar, kBarMax);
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
        Walk walks[kWalkBatch];
        for (std::size_t from = 0; from < got;) {
            for (std::size_t i = from; i < got; ++i)
                walks[i] = Walk{batch[i].data.data(), batch[i].data.size(), protocol};
            WalkSideBySide(walks + from, got - from, events);
            while (from < got && !walks[from].serverinfo)
                ++from;
            if (from == got) break;
            protocol = walks[from++].protocol;
        }

        for (std::size_t i = 0; i < got; ++i) {
            if (n % kProgressEvery == 0) {
                const std::int64_t P = endOf[i], size = in.size();
                if (P > kBarMax) position = static_cast<int>(P / (size / kBarMax));
                bar.update("Compressing " + std::to_string(P) + " of " + std::to_string(size),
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
    out.commit();
}

} // namespace demo
