// Writes the seed corpora of the fuzz targets: short synthetic demos from the benchmark
// generator, small hand-built demos with level changes and damage, and one message of every
// kind for the codec.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "support/demo_builder.h"
#include "synth_demo.h"

namespace fs = std::filesystem;
using namespace testing_demo;

namespace {

void Put(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    fs::create_directories(dir);
    WriteFile(dir / name, bytes);
}

Bytes Synth(int blocks, std::uint64_t seed) {
    bench::SynthDemo demo({blocks, seed});
    std::string header = demo.headerLine();
    Bytes out(header.begin(), header.end());
    while (demo.next(out)) {
    }
    return out;
}

std::vector<Bytes> Messages() {
    Bytes temp{23, 3, 0, 0, 0, 0, 0, 0};
    Bytes beam(16, 0);
    beam[0] = 23;
    beam[1] = 13;
    return {Nop(), Disconnect(), UpdateStat(3, 100), Cat({{4}, I32(15)}), Cat({{5}, I16(1)}),
            Sound(0), Sound(3), Time(12.4f), Print("hello\n"), Stufftext("reconnect\n"),
            Bytes{10, 1, 2, 3}, Cat({{12, 1}, Str("mmnmmommommnonmmonqnmmo")}),
            UpdateName(3, "Ranger"), UpdateFrags(1, -5), Clientdata(0x4201), Bytes{16, 1, 0},
            Bytes{17, 1, 0x4B}, temp, beam, Signon(2), Centerprint("Go!"), Bytes{32, 2, 5},
            Entity(9), Bytes{129, 64, 1, 2}};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz-seeds FOLDER\n";
        return 2;
    }
    const fs::path root = argv[1];
    std::vector<std::pair<std::string, Bytes>> demos = {
        {"synth-8.dem", Synth(8, 1)},
        {"synth-40.dem", Synth(40, 2)},
        {"header-only.dem", {'-', '1', 10}},
        {"levels.dem", Demo("-1", {Block({Signon(1)}), Block({Signon(2)}), Block({Signon(3)}),
                                   Block({Time(1), Stufftext("reconnect\n")}),
                                   Block({Time(2), UpdateFrags(0, 1)}), Block({Disconnect()})})},
        {"damaged.dem", Cat({Demo("3", {Block({Time(1), Nop()}), Block({Print("x")})}),
                             RawBlock(40, {8, 'a'})})},
    };
    for (const auto& [name, bytes] : demos)
        for (const char* target : {"reader", "compress", "framing"}) Put(root / target, name, bytes);
    int i = 0;
    for (const Bytes& m : Messages()) {
        Bytes seed{static_cast<std::uint8_t>(m.size())};
        seed.insert(seed.end(), m.begin(), m.end());
        for (const char* text : {"7\n200\n", "abc\n-1\n", "1.5\nx\\ny\n"})
            seed.insert(seed.end(), text, text + std::strlen(text));
        Put(root / "codec", "msg-" + std::to_string(i++), seed);
    }
    return 0;
}
