// SPDX-License-Identifier: GPL-3.0-or-later
// The operations that write their outputs as files, on arbitrary files (one scratch file per
// input, so this target runs far slower than the ones in memory). The reader, then the writer on
// what it loaded: the saved file must read back to the same blocks, messages and protocols. And
// split, with level changes answered No: it fails with an Error and leaves nothing behind, or a
// short input gives one part equal to the input.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "demo/errors.h"
#include "demo/messagetexts.h"
#include "demo/reader.h"
#include "demo/split.h"
#include "demo/writer.h"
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

void SameDocument(const demo::Document& a, const demo::Document& b) {
    Check(a.cdTrack == b.cdTrack);
    Check(a.blocks.size() == b.blocks.size());
    for (std::size_t i = 0; i < a.blocks.size(); ++i) {
        const demo::MessageBlock& x = *a.blocks[i].block;
        const demo::MessageBlock& y = *b.blocks[i].block;
        Check(x.len == y.len);
        Check(x.protocol == y.protocol);
        const std::vector<std::string> xt = demo::BlockTexts(a, x), yt = demo::BlockTexts(b, y);
        Check(xt.size() == yt.size());
        const demo::Message* r = x.m.get();
        const demo::Message* s = y.m.get();
        for (std::size_t k = 0; r && s; r = r->next.get(), s = s->next.get(), ++k) {
            Check(r->kind == s->kind && r->len == s->len);
            // Clientdata texts may differ: the writer sets bit 9 of their flag word.
            if (r->kind != 15 && k < xt.size()) Check(xt[k] == yt[k]);
        }
        Check(!r && !s);
    }
}

void SaveAndReadBack(const std::string& work, const std::string& out) {
    demo::Document doc;
    demo::LoadResult r;
    try {
        r = demo::ReadDemo(doc, work, {});
    } catch (const demo::Error&) {
        return;
    }
    if (r.end == demo::LoadEnd::Empty) return;
    demo::WriteDemo(doc, out, work);
    demo::Document back;
    demo::LoadResult again = demo::ReadDemo(back, out, {});
    Check(again.end == demo::LoadEnd::Normal);
    Check(again.protocols == r.protocols);
    SameDocument(doc, back);
}

void Split(const fs::path& dir, const std::string& in, const demo::Bytes& input) {
    std::vector<std::string> parts;
    try {
        parts = demo::SplitDemo(in);
    } catch (const demo::Error&) {
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            Check(name == "in.dem" || name == "out.dem");
        }
        return;
    }
    if (input.empty())
        Check(parts.empty());
    else
        Check(parts.size() == 1 && Slurp(parts[0]) == input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = fuzz::ScratchPath("outputs");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string in = (dir / "in.dem").string(), out = (dir / "out.dem").string();
    fuzz::WriteScratch(in, data, size);
    SaveAndReadBack(in, out);
    Split(dir, in, demo::Bytes(data, data + size));
    return 0;
}
