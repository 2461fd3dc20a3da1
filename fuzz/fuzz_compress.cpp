// The compress walk on arbitrary block bytes (in memory), and the whole file operation on
// arbitrary files: it must fail with an Error or write the input's header line followed by
// some of its blocks, each byte for byte and in input order.
#include <cstdlib>
#include <cstring>

#include "demo/compress.h"
#include "demo/errors.h"
#include "demo/framing.h"
#include "fuzz_support.h"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::array<bool, 256> events{};
    for (std::size_t k = 0; k < 256; k += 3) events[k] = true;
    (void)demo::IsEventBlock(data, size, events);

    static const std::string in = fuzz::ScratchPath("compress-in.dem");
    static const std::string out = fuzz::ScratchPath("compress-out.dem");
    fuzz::WriteScratch(in, data, size);
    std::remove(out.c_str());
    demo::CompressOptions options;
    options.beforeSeconds = size ? data[0] % 3 : 0;
    options.afterSeconds = size > 1 ? data[1] % 3 : 0;
    try {
        demo::CompressDemo(in, out, options);
    } catch (const demo::Error&) {
        FILE* f = std::fopen(out.c_str(), "rb");
        Check(!f); // nothing written on failure
        return 0;
    }
    // Every output block is the next matching input block.
    demo::BlockStream a(in), b(out);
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
