// SPDX-License-Identifier: GPL-3.0-or-later
// Block framing and splice on arbitrary bytes, in memory. Either the framing fails with an Error,
// or the header line and the blocks it reads, back to back, are the input again; and a splice
// of the input with itself fails with an Error or gives exactly the input followed by its blocks
// from the fourth on. (Split, which writes files, is fuzz_outputs'.)
#include <cstdlib>
#include <vector>

#include "demo/errors.h"
#include "demo/framing.h"
#include "demo/io.h"
#include "demo/splice.h"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const demo::Bytes input(data, data + size);

    // The framing: every byte of the input in a header line or a block, in order.
    demo::Bytes framed;
    std::vector<demo::Bytes> blocks;
    bool whole = true;
    try {
        demo::BlockStream in("input.dem", data, size);
        const std::string line = in.readHeaderLine();
        framed.assign(line.begin(), line.end());
        framed.push_back(10);
        demo::RawBlock block;
        while (in.next(block)) {
            Check(block.data.size() == static_cast<std::size_t>(block.len()));
            demo::Bytes b(block.header.begin(), block.header.end());
            b.insert(b.end(), block.data.begin(), block.data.end());
            framed.insert(framed.end(), b.begin(), b.end());
            blocks.push_back(std::move(b));
        }
        Check(in.atEnd() && in.blocksRead() == static_cast<std::int64_t>(blocks.size()));
    } catch (const demo::Error&) {
        whole = false;
    }
    if (whole) Check(framed == input);

    // Splice the input with itself.
    demo::MemorySink out;
    try {
        demo::BlockStream first("input.dem", data, size), second("input.dem", data, size);
        demo::SpliceWriter writer(out, 2 * static_cast<std::int64_t>(size));
        writer.append(first);
        writer.append(second);
    } catch (const demo::Error&) {
        return 0;
    }
    // A splice reads the framing that the first part read in full.
    Check(whole && blocks.size() >= 3);
    demo::Bytes expected = input;
    for (std::size_t i = 3; i < blocks.size(); ++i)
        expected.insert(expected.end(), blocks[i].begin(), blocks[i].end());
    Check(out.bytes == expected);
    return 0;
}
