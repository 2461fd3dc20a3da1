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

bool IsEventBlock(const std::uint8_t* data, std::size_t len, const std::array<bool, 256>& events) {
    std::size_t O = 0;
    while (O < len) {
        const std::uint8_t k = data[O];
        if (events[k]) return true;
        if (k == 0) {
            ++O;
            continue;
        }
        const LengthResult L = MessageLength(data + O, len - O);
        if (!L) return false; // the rest of the block cannot be cut into messages
        O += static_cast<std::size_t>(L.len);
    }
    return false;
}

void CompressDemo(const std::string& input, const std::string& output,
                  const CompressOptions& options, Progress* progress) {
    NullProgress noProgress;
    Progress& bar = progress ? *progress : noProgress;

    if (options.beforeSeconds < 0 || options.afterSeconds < 0)
        throw Error("The times to keep before and after an event must be whole numbers of "
                    "seconds, 0 or more.");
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

    for (;;) {
        RawBlock block;
        if (!spare.empty()) {
            block = std::move(spare.back());
            spare.pop_back();
        }
        if (!in.next(block)) break;
        if (n % kProgressEvery == 0) {
            const std::int64_t P = in.tell(), size = in.size();
            if (P > kBarMax) position = static_cast<int>(P / (size / kBarMax));
            bar.update("Compressing " + std::to_string(P) + " of " + std::to_string(size),
                       position);
        }
        const bool event = IsEventBlock(block.data.data(), block.data.size(), events);
        queue.push_back({n, std::move(block)});
        if (event) {
            S = n - B;
            E = n + A;
        }
        if (n >= B) decideOldest();
        ++n;
    }
    while (!queue.empty())
        decideOldest();
    out.commit();
}

} // namespace demo
