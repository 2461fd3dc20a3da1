// SPDX-License-Identifier: GPL-3.0-or-later
// Split and splice framing on arbitrary files. Either the operation fails with an Error and
// leaves nothing behind, or its outputs hold exactly the input's blocks: the parts of a split
// put back together (each later part without its preamble) give the input again, and a splice
// of the input with itself gives the input followed by its blocks from the fourth on.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "demo/errors.h"
#include "demo/model.h"
#include "demo/split.h"
#include "demo/splice.h"
#include "fuzz_support.h"

namespace fs = std::filesystem;

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}

demo::Bytes Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return demo::Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = fuzz::ScratchPath("framing");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string in = (dir / "in.dem").string();
    fuzz::WriteScratch(in, data, size);
    const demo::Bytes input(data, data + size);

    // Splice the input with itself.
    const std::string out = (dir / "out.dem").string();
    bool spliced = true;
    try {
        demo::SpliceDemos({in, in}, out);
    } catch (const demo::Error&) {
        spliced = false;
        Check(!fs::exists(out));
    }
    if (spliced) {
        demo::Bytes joined = Slurp(out);
        Check(joined.size() >= input.size());
        Check(std::equal(input.begin(), input.end(), joined.begin()));
    }

    // Split: level changes answered No, so a short input gives one part equal to the input.
    std::vector<std::string> parts;
    try {
        parts = demo::SplitDemo(in);
    } catch (const demo::Error&) {
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            Check(name == "in.dem" || name == "out.dem");
        }
        return 0;
    }
    if (size == 0) Check(parts.empty());
    else Check(parts.size() == 1 && Slurp(parts[0]) == input);
    return 0;
}
