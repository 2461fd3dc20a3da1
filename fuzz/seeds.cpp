// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpora of the fuzz targets: short synthetic demos of every protocol from the
// benchmark generator, small hand-built demos with level changes, protocol changes and damage,
// one message of every kind for the codec under each protocol, and a level of every kind's
// messages for the game state under each.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "fuzz_support.h"
#include "support/bsp_bytes.h"
#include "support/demo_builder.h"
#include "synth_demo.h"

namespace fs = std::filesystem;
using namespace testing_demo;

namespace {

void Put(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    fs::create_directories(dir);
    WriteFile(dir / name, bytes);
}

Bytes Synth(int blocks, std::uint64_t seed, demo::Protocol protocol = demo::kNetQuake) {
    return bench::MakeSynthDemo({blocks, seed, protocol});
}

constexpr demo::Protocol kRmq{demo::protocol::RMQ, bench::kRmqFlags};
// Float angles and coordinates; 24-bit coordinates and short angles; no flags.
constexpr demo::Protocol kRmqFloat{demo::protocol::RMQ, 4 | 16};
constexpr demo::Protocol kRmq24{demo::protocol::RMQ, 2 | 8};
constexpr demo::Protocol kRmqPlain{demo::protocol::RMQ, 0};

// A serverinfo of one map, one model and one sound, for four players.
Bytes ServerinfoOf(const demo::Protocol& p) {
    return Serverinfo({.protocol = p, .maxClients = 4});
}

// Messages only 666 and 999 know, and the extension bytes of the others, with coordinates of
// two bytes and angles of one (protocols 666 and 999 without flags).
std::vector<Bytes> ExtendedMessages() {
    // Entity 3 with its lerp finish: flag bytes 0x81 (more bits, signal), 0x80, 0x08.
    const Bytes lerp{0x81, 0x80, 0x08, 3, 7};
    // Alpha, scale and the fourth flag byte.
    const Bytes alpha{0x81, 0x80, 0x91, 0x00, 3, 128, 16};
    // Clientdata with the weapon high byte (bits 15 and 16).
    Bytes client = Clientdata(0x8000);
    client.insert(client.begin() + 3, std::uint8_t{0x01});
    client.push_back(1);
    // Baseline 2 of entity 5 with a large model and an alpha; static 2 with a large frame.
    Bytes base2 = Cat({{42}, I16(5), {0x05}, I16(300), {0, 0, 0}, Bytes(9, 0), {100}});
    Bytes static2 = Cat({{43}, {0x02}, {2}, I16(260), {0, 0}, Bytes(9, 0)});
    return {lerp,
            alpha,
            client,
            base2,
            static2,
            SpawnStaticSound2({}, {}, 300),
            Skybox("sky1"),
            BonusFlash(),
            Fog(20, 80, 70, 60, 100),
            Achievement("ACH_WIN"),
            Localsound(300),
            Localsound(7),
            Cutscene("The end.\n"),
            Cat({{6, 0x18}, I16(300), {9}, I16(280), Bytes(6, 0)})};
}

std::vector<Bytes> Messages() {
    Bytes temp{23, 3, 0, 0, 0, 0, 0, 0};
    Bytes beam(16, 0);
    beam[0] = 23;
    beam[1] = 13;
    return {Nop(),
            Disconnect(),
            UpdateStat(3, 100),
            Cat({{4}, I32(15)}),
            Setview(1),
            Sound(0),
            Sound(3),
            Time(12.4f),
            Print("hello\n"),
            Reconnect(),
            Bytes{10, 1, 2, 3},
            Lightstyle(1, "mmnmmommommnonmmonqnmmo"),
            UpdateName(3, "Ranger"),
            UpdateFrags(1, -5),
            Clientdata(0x4201),
            Bytes{16, 1, 0},
            UpdateColors(1, 0x4B),
            temp,
            beam,
            Signon(2),
            Centerprint("Go!"),
            CDTrack(2, 5),
            Entity(9),
            Bytes{129, 64, 1, 2}};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz-seeds FOLDER\n";
        return 2;
    }
    const fs::path root = argv[1];
    const std::vector<Bytes> extended = ExtendedMessages();
    std::vector<std::pair<std::string, Bytes>> demos = {
        {"synth-8.dem", Synth(8, 1)},
        {"synth-40.dem", Synth(40, 2)},
        {"synth-666-8.dem", Synth(8, 3, demo::kFitzQuake)},
        {"synth-999-40.dem", Synth(40, 4, kRmq)},
        {"synth-999-float-8.dem", Synth(8, 5, kRmqFloat)},
        {"synth-999-24-8.dem", Synth(8, 6, kRmq24)},
        {"header-only.dem", HeaderLine("-1")},
        {"levels.dem", Demo("-1", {Block({Signon(1)}), Block({Signon(2)}), Block({Signon(3)}),
                                   Block({Time(1), Reconnect()}),
                                   Block({Time(2), UpdateFrags(0, 1)}), Block({Disconnect()})})},
        // A level of 15, then one of 999 and one of 666, each after its reconnect.
        {"protocols.dem",
         Demo("-1", {Block({ServerinfoOf(demo::kNetQuake), Signon(1)}), Block({Signon(2)}),
                     Block({Signon(3)}), Block({Time(1), Entity(3)}), Block({Reconnect()}),
                     Block({ServerinfoOf(kRmq), Signon(1)}),
                     Block({Time(2), Setangle(SizesOf(kRmq)),
                            SpawnStaticSound(SizesOf(kRmq), {}, 0, 0, 0)}),
                     Block({Reconnect()}), Block({ServerinfoOf(demo::kFitzQuake), Signon(1)}),
                     Block({extended[0], extended[2], extended[6], extended[8]}, 0, 0, 0),
                     Block({Disconnect()})})},
        // Every extended message in one block, under 999 without flags.
        {"extended.dem",
         Demo("-1", {Block({ServerinfoOf(kRmqPlain), Signon(1)}), Block(extended, 0, 0, 0)})},
        // A serverinfo of an unknown protocol.
        {"unknown-protocol.dem", Demo("-1", {Block({Serverinfo({.protocol = {16, 0},
                                                                .maxClients = 4,
                                                                .name = "x",
                                                                .models = {},
                                                                .sounds = {}})}),
                                             Block({Time(1)})})},
        {"damaged.dem",
         Cat({Demo("3", {Block({Time(1), Nop()}), Block({Print("x")})}), RawBlock(40, {8, 'a'})})},
    };
    for (const auto& [name, bytes] : demos)
        for (const char* target : {"reader", "compress", "framing", "outputs"})
            Put(root / target, name, bytes);
    // Block bytes for the compress walk, after the bytes of the protocol it starts in.
    auto walk = [](const demo::Protocol& p, const std::vector<Bytes>& messages) {
        Bytes seed = fuzz::ProtocolPrefix(p);
        for (const Bytes& m : messages)
            seed.insert(seed.end(), m.begin(), m.end());
        return seed;
    };
    Put(root / "compress", "walk-999.bin", walk(kRmqPlain, extended));
    Put(root / "compress", "walk-15-to-999.bin",
        walk(demo::kNetQuake,
             {Time(1), ServerinfoOf(kRmq), Setangle(SizesOf(kRmq)), UpdateFrags(1, 2),
              SpawnStaticSound(SizesOf(kRmq), {}, 0, 0, 0), Signon(1)}));
    int i = 0;
    for (const demo::Protocol& p : {demo::kNetQuake, demo::kFitzQuake, kRmq, kRmqFloat, kRmq24}) {
        std::vector<Bytes> messages = Messages();
        const int a = demo::AngleSize(p), c = demo::CoordSize(p);
        messages.push_back(Cat({{10}, Bytes(static_cast<std::size_t>(3 * a), 1)}));
        messages.push_back(Cat({{6, 0x1B, 200, 3},
                                I16(300),
                                {9},
                                I16(280),
                                Bytes(static_cast<std::size_t>(3 * c), 0)}));
        messages.push_back(
            Cat({{6, 0x08}, I16(12), {2}, {5}, Bytes(static_cast<std::size_t>(3 * c), 0)}));
        for (const Bytes& m : messages) {
            Bytes seed = fuzz::ProtocolPrefix(p);
            seed.push_back(static_cast<std::uint8_t>(m.size()));
            seed.insert(seed.end(), m.begin(), m.end());
            for (const char* text : {"7\n200\n", "abc\n-1\n", "1.5\nx\\ny\n"})
                seed.insert(seed.end(), text, text + std::strlen(text));
            Put(root / "codec", "msg-" + std::to_string(i++), seed);
        }
        // The game state: a level of the protocol, then every message, each after its length.
        if (p.number != demo::protocol::NetQuake)
            messages.insert(messages.end(), extended.begin(), extended.end());
        messages.insert(messages.begin(), ServerinfoOf(p));
        Bytes state = fuzz::ProtocolPrefix(p);
        for (const Bytes& m : messages) {
            state.push_back(static_cast<std::uint8_t>(m.size()));
            state.insert(state.end(), m.begin(), m.end());
        }
        Put(root / "gamestate", "level-" + std::to_string(i), state);
    }
    // Maps of every version: a floor, a pillar, a sky and a door; and a pak file holding one.
    const std::vector<bsp::Box> boxes = {{{-128, -64, -16}, {128, 64, 0}, "floor1"},
                                         {{32, -16, 0}, {64, 16, 96}, "wall"},
                                         {{-128, -64, 200}, {128, 64, 216}, "sky1"},
                                         {{200, -8, 0}, {216, 8, 64}, "door", 1}};
    Put(root / "bsp", "boxes-29.bsp", bsp::Bsp(boxes));
    Put(root / "bsp", "boxes-bsp2.bsp", bsp::Bsp(boxes, bsp::Version::Bsp2));
    Put(root / "bsp", "boxes-2psb.bsp", bsp::Bsp(boxes, bsp::Version::Rmq2psb));
    Put(root / "bsp", "map.pak",
        bsp::Pak({{"maps/e1m1.bsp", {1, 2}}, {"maps/start.bsp", bsp::Bsp({boxes[0], boxes[1]})}}));
    return 0;
}
