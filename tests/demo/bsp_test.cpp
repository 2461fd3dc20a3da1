// SPDX-License-Identifier: GPL-3.0-or-later
// The faces of a map's world model as read from BSP files the tests build (every version, with
// the sky, the tools' textures and the other models left out), and the clear error of each kind
// of damage; the entries of pak files; the search for a demo's map in the game's folders; and the
// real map of the shared vektar demo.
#include "demo/bsp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "demo/io.h"
#include "demo/session.h"
#include "support/bsp_bytes.h"
#include "support/demo_builder.h"

using namespace testing_demo;
using namespace testing_demo::bsp;
using demo::map::Bounds;
using demo::map::Face;
using demo::map::Geometry;
using demo::map::MapFile;
using demo::map::Vec3;

namespace fs = std::filesystem;

namespace {

std::optional<Geometry> Read(const Bytes& bytes, std::string& error) {
    return demo::map::ReadBsp(std::span<const std::uint8_t>(bytes), error);
}

// The faces a box of the world gives, in the order the fixture writes them.
std::vector<Face> Expected(const std::vector<Box>& boxes) {
    std::vector<Face> faces;
    for (const Box& b : boxes)
        for (const BoxFace& f : FacesOf(b))
            faces.push_back({{f.corners.begin(), f.corners.end()}, f.normal});
    return faces;
}

Bounds BoundsOf(const std::vector<Box>& boxes) {
    Bounds b;
    for (const Box& box : boxes)
        b.add(box.mins), b.add(box.maxs);
    return b;
}

std::string Text(const std::vector<Face>& faces) {
    std::string s;
    for (const Face& f : faces) {
        for (const Vec3& p : f.points)
            s += "(" + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " +
                 std::to_string(p[2]) + ")";
        s += " n(" + std::to_string(f.normal[0]) + " " + std::to_string(f.normal[1]) + " " +
             std::to_string(f.normal[2]) + ")\n";
    }
    return s;
}

// A room's floor and a pillar in the world, a sky box above, and a door (model 1) beside: the
// world's kept faces are those of the floor and the pillar.
const std::vector<Box> kFloorAndPillar = {{{-128, -64, -16}, {128, 64, 0}, "floor1"},
                                          {{32, -16, 0}, {64, 16, 96}, "wall"}};
const Box kSky{{-128, -64, 200}, {128, 64, 216}, "sky1"};
const Box kDoor{{200, -8, 0}, {216, 8, 64}, "door", 1};

class ReadBspVersions : public ::testing::TestWithParam<Version> {};

// The faces of -x, -y and -z lie on planes of +x, +y and +z, drawn on their backs: their
// normals come out flipped.
TEST_P(ReadBspVersions, GivesTheWorldsFacesWithoutTheSkyOrOtherModels) {
    std::vector<Box> boxes = kFloorAndPillar;
    boxes.insert(boxes.begin() + 1, kSky);
    boxes.push_back(kDoor);
    std::string error;
    const auto g = Read(Bsp(boxes, GetParam()), error);
    ASSERT_TRUE(g) << error;
    EXPECT_EQ(Text(g->faces), Text(Expected(kFloorAndPillar)));
    EXPECT_EQ(g->bounds, BoundsOf(kFloorAndPillar));
}

INSTANTIATE_TEST_SUITE_P(Versions, ReadBspVersions,
                         ::testing::Values(Version::Bsp29, Version::Bsp2, Version::Rmq2psb));

// Which textures a view from above leaves out: the sky's and the tools', whatever their case;
// liquids, buttons and a texture the map does not hold stay.
TEST(ReadBsp, LeavesOutTheSkyAndTheToolsTextures) {
    struct Case {
        const char* texture;
        bool kept;
    };
    const Case cases[] = {
        {"sky1", false},     {"SKY4", false},       {"skyline", false},    {"clip", false},
        {"CLIP", false},     {"trigger", false},    {"skip", false},       {"hint", false},
        {"hintskip", false}, {"*waterskip", false}, {"*slimeskip", false}, {"origin", false},
        {"null", false},     {"*water0", true},     {"*lava1", true},      {"*slime", true},
        {"+0button", true},  {"wall", true},        {"clipper", true},     {"triggered", true},
    };
    const Box floor{{0, 0, -16}, {64, 64, 0}, "floor"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texture);
        const Box box{{8, 8, 0}, {24, 24, 16}, c.texture};
        std::string error;
        const auto g = Read(Bsp({floor, box}), error);
        ASSERT_TRUE(g) << error;
        EXPECT_EQ(g->faces.size(), c.kept ? 12u : 6u);
    }
}

// A texinfo whose texture the textures' lump leaves out (offset -1) is kept, as the engine
// draws it with its stand-in texture; a map without any face gives empty geometry.
TEST(ReadBsp, MissingTexturesAndEmptyWorlds) {
    Bytes bytes = Bsp({{{0, 0, 0}, {16, 16, 16}, "sky1"}});
    std::string error;
    auto g = Read(bytes, error);
    ASSERT_TRUE(g) << error;
    EXPECT_TRUE(g->faces.empty());
    EXPECT_TRUE(g->bounds.empty());
    Put32(bytes, LumpOffset(bytes, kTextures) + 4, 0xFFFFFFFFu);
    g = Read(bytes, error);
    ASSERT_TRUE(g) << error;
    EXPECT_EQ(g->faces.size(), 6u);
}

// Every kind of damage gives its own error, never a read outside the bytes.
TEST(ReadBsp, BadInputsGiveClearErrors) {
    const Bytes good = Bsp(kFloorAndPillar);
    const std::uint32_t faces = LumpOffset(good, kFaces);
    const std::uint32_t surfedges = LumpOffset(good, kSurfedges);
    const std::uint32_t edges = LumpOffset(good, kEdges);
    const std::uint32_t models = LumpOffset(good, kModels);
    const std::uint32_t textures = LumpOffset(good, kTextures);
    const std::string surfedgeCount = std::to_string(LumpSize(good, kSurfedges) / 4);
    const std::string edgeCount = std::to_string(LumpSize(good, kEdges) / kEdge29Size);
    const std::string vertexCount = std::to_string(LumpSize(good, kVertices) / 12);
    const std::string planeCount = std::to_string(LumpSize(good, kPlanes) / 20);
    const std::string faceCount = std::to_string(LumpSize(good, kFaces) / kFace29Size);
    auto put16 = [](Bytes& b, std::size_t at, std::uint16_t v) {
        b[at] = static_cast<std::uint8_t>(v);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"empty", [](Bytes& b) { b.clear(); },
         "not a BSP file: 0 bytes, fewer than a header's 124"},
        {"short", [](Bytes& b) { b.resize(100); },
         "not a BSP file: 100 bytes, fewer than a header's 124"},
        {"version 30", [](Bytes& b) { Put32(b, 0, 30); }, "not a BSP file: version 30"},
        {"cut short", [](Bytes& b) { b.resize(b.size() - 4); },
         "the models' lump lies outside the file"},
        {"lump past the end",
         [&](Bytes& b) { Put32(b, LumpOffsetAt(kFaces) + 4, LumpSize(b, kFaces) + 4000); },
         "the faces' lump lies outside the file"},
        {"lump's offset wraps around",
         [](Bytes& b) {
             Put32(b, LumpOffsetAt(kLighting), 0xFFFFFFF0u),
                 Put32(b, LumpOffsetAt(kLighting) + 4, 32);
         },
         "the lighting lump lies outside the file"},
        {"part of an edge",
         [](Bytes& b) { Put32(b, LumpOffsetAt(kEdges) + 4, LumpSize(b, kEdges) - 2); },
         "the edges' lump of " + std::to_string(LumpSize(good, kEdges) - 2) +
             " bytes holds no whole number of records of 4"},
        {"no model", [](Bytes& b) { Put32(b, LumpOffsetAt(kModels) + 4, 0); },
         "the map has no models"},
        {"world's faces past the lump", [&](Bytes& b) { Put32(b, models + 60, 1000); },
         "the world's faces 0 to 1000 lie outside the " + faceCount + " faces"},
        {"plane out of range", [&](Bytes& b) { put16(b, faces, 999); },
         "face 0: plane 999 of " + planeCount},
        {"texinfo out of range", [&](Bytes& b) { put16(b, faces + 10, 77); },
         "face 0: texinfo 77 of 2"},
        {"face of two edges", [&](Bytes& b) { put16(b, faces + 8, 2); }, "face 0: 2 edges"},
        {"face of a negative count", [&](Bytes& b) { put16(b, faces + 8, 0xFFFF); },
         "face 0: -1 edges"},
        {"face of too many edges", [&](Bytes& b) { put16(b, faces + 20 + 8, 30000); },
         "face 1: its edges 4 to 30004 lie outside the " + surfedgeCount + " surfedges"},
        {"face's edges before the lump", [&](Bytes& b) { Put32(b, faces + 4, 0xFFFFFFFEu); },
         "face 0: its edges -2 to 2 lie outside the " + surfedgeCount + " surfedges"},
        {"edge out of range", [&](Bytes& b) { Put32(b, surfedges + 4, 9999); },
         "face 0: edge 9999 of " + edgeCount},
        {"reversed edge out of range",
         [&](Bytes& b) { Put32(b, surfedges + 4, static_cast<std::uint32_t>(-9999)); },
         "face 0: edge 9999 of " + edgeCount},
        {"most negative edge", [&](Bytes& b) { Put32(b, surfedges + 4, 0x80000000u); },
         "face 0: edge 2147483648 of " + edgeCount},
        {"vertex out of range", [&](Bytes& b) { put16(b, edges + 4, 60000); },
         "face 0: vertex 60000 of " + vertexCount},
        {"vertex not a number",
         [](Bytes& b) { Put32(b, LumpOffset(b, kVertices) + 4, 0x7FC00000u); },
         "face 0: vertex 0 is no point"},
        {"plane's normal not a number",
         [](Bytes& b) { Put32(b, LumpOffset(b, kPlanes) + 8, 0x7F800000u); },
         "face 0: plane 0 is no plane"},
        {"textures past their lump", [&](Bytes& b) { Put32(b, textures, 5000); },
         "the textures' lump is too short for its 5000 textures"},
        {"texture outside its lump", [&](Bytes& b) { Put32(b, textures + 8, 100000); },
         "texture 1 lies outside the textures' lump"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = good;
        c.damage(bytes);
        std::string error;
        const auto g = Read(bytes, error);
        EXPECT_FALSE(g);
        EXPECT_EQ(error, c.error);
    }
    // Every cut of the file ends in an error or a map of fewer faces, never a read past its end
    // (the sanitizers' runs see to that).
    for (std::size_t n = 0; n < good.size(); n += 7) {
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        std::string error;
        const auto g = demo::map::ReadBsp(std::span<const std::uint8_t>(cut), error);
        EXPECT_TRUE(!g || g->faces.size() <= 12) << n;
    }
}

// The entries of a pak file are found whatever the case of their names; a file that is no pak
// file, a damaged directory or entry, and a missing entry give their errors.
TEST(ReadPakEntry, FindsEntriesAndRefusesBadPaks) {
    TempDir dir;
    const Bytes map = Bsp(kFloorAndPillar);
    const Bytes pak = Pak({{"maps/start.bsp", Bytes{1, 2, 3}}, {"maps/E1M1.bsp", map}});
    const std::string path = dir.file("pak0.pak");
    WriteFile(path, pak);
    std::string error;
    auto bytes = demo::map::ReadPakEntry(path, "maps/e1m1.bsp", error);
    ASSERT_TRUE(bytes) << error;
    EXPECT_EQ(*bytes, map);
    bytes = demo::map::ReadPakEntry(path, "MAPS/START.BSP", error);
    ASSERT_TRUE(bytes) << error;
    EXPECT_EQ(*bytes, (Bytes{1, 2, 3}));

    struct Case {
        const char* what;
        Bytes bytes;
        std::string name;
        std::string error;
    };
    Bytes dirOutside = pak, entryOutside = pak, partEntry = pak;
    Put32(dirOutside, 4, static_cast<std::uint32_t>(pak.size()));
    Put32(entryOutside, Get32(pak, 4) + 64 + 60, 1u << 30);
    Put32(partEntry, 8, 100);
    const std::string quoted = "\"" + path + "\"";
    const std::vector<Case> cases = {
        {"missing entry", pak, "maps/e1m2.bsp", quoted + " has no entry maps/e1m2.bsp"},
        {"a part of a name", pak, "maps/e1m1", quoted + " has no entry maps/e1m1"},
        {"a BSP file", map, "maps/e1m1.bsp", quoted + " is no pak file"},
        {"short", Bytes{'P', 'A', 'C', 'K', 0}, "maps/e1m1.bsp", quoted + " is no pak file"},
        {"directory outside", dirOutside, "maps/e1m1.bsp",
         quoted + " is no pak file: its directory lies outside it"},
        {"part of an entry", partEntry, "maps/e1m1.bsp",
         quoted + " is no pak file: its directory ends in part of an entry"},
        {"entry outside", entryOutside, "maps/e1m1.bsp",
         quoted + ": the entry maps/e1m1.bsp lies outside the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path, c.bytes);
        EXPECT_FALSE(demo::map::ReadPakEntry(path, c.name, error));
        EXPECT_EQ(error, c.error);
    }
    const std::string missing = dir.file("pak9.pak");
    EXPECT_FALSE(demo::map::ReadPakEntry(missing, "maps/e1m1.bsp", error));
    EXPECT_EQ(error, demo::OpenErrorText(missing, ENOENT));
}

// The search takes each folder's pak files from the highest number down, then the loose file,
// as the engine does, and says where it looked; a damaged pak file is passed over.
TEST(FindMap, LooksInPaksHighestFirstThenLooseFiles) {
    TempDir dir;
    // A folder name beyond ASCII, as Windows paths often have.
    const fs::path game = dir.path() / demo::sys::PathOf("Quake Spiele \xC3\x9C"
                                                         "bung/id1");
    const fs::path mod = dir.path() / "mod";
    fs::create_directories(game / "maps");
    fs::create_directories(mod / "maps");
    const Bytes a{'a'}, b{'b'}, c{'c'}, d{'d'};
    WriteFile(game / "pak0.pak", Pak({{"maps/e1m1.bsp", a}, {"maps/only0.bsp", a}}));
    WriteFile(game / "pak1.pak", Pak({{"MAPS/E1M1.BSP", b}}));
    WriteFile(game / "pak3.pak", Pak({{"maps/e1m1.bsp", d}})); // after a gap: not a game's pak
    WriteFile(game / "maps/e1m1.bsp", c);
    WriteFile(game / "maps/loose.bsp", c);
    WriteFile(mod / "pak0.pak", Bytes{'n', 'o', 'p', 'a', 'k'});
    WriteFile(mod / "maps/modmap.bsp", d);
    const std::string g = demo::sys::TextOf(game), m = demo::sys::TextOf(mod);
    auto in = [](const fs::path& folder, const std::string& name) {
        return demo::sys::TextOf((folder / demo::sys::PathOf(name)).make_preferred());
    };
    struct Case {
        std::vector<std::string> folders;
        std::string name;
        Bytes bytes;
        std::string where;
        std::vector<std::string> looked;
    };
    const std::vector<Case> cases = {
        {{g}, "e1m1", b, in(game, "pak1.pak") + ": maps/e1m1.bsp", {in(game, "pak1.pak")}},
        {{g},
         "only0",
         a,
         in(game, "pak0.pak") + ": maps/only0.bsp",
         {in(game, "pak1.pak"), in(game, "pak0.pak")}},
        {{g},
         "loose",
         c,
         in(game, "maps/loose.bsp"),
         {in(game, "pak1.pak"), in(game, "pak0.pak"), in(game, "maps/loose.bsp")}},
        {{m, g},
         "E1M1",
         b,
         in(game, "pak1.pak") + ": maps/E1M1.bsp",
         {in(mod, "pak0.pak"), in(mod, "maps/E1M1.bsp"), in(game, "pak1.pak")}},
        {{m, g},
         "modmap",
         d,
         in(mod, "maps/modmap.bsp"),
         {in(mod, "pak0.pak"), in(mod, "maps/modmap.bsp")}},
        {{m, g},
         "e2m1",
         {},
         "",
         {in(mod, "pak0.pak"), in(mod, "maps/e2m1.bsp"), in(game, "pak1.pak"), in(game, "pak0.pak"),
          in(game, "maps/e2m1.bsp")}},
        {{}, "e1m1", {}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MapFile found = demo::map::FindMap(c.folders, c.name);
        EXPECT_EQ(found.bytes, c.bytes);
        EXPECT_EQ(found.where, c.where);
        EXPECT_EQ(found.found(), !c.where.empty());
        EXPECT_EQ(found.looked, c.looked);
    }
}

// The folders a demo's map is looked for in: the work directory, the demo's folder and the game
// folder above a "demos" folder, then the id1 beside each; each once.
TEST(MapFolders, GivesTheGameFoldersInOrderOnce) {
    TempDir dir;
    const fs::path q = dir.path() / "quake";
    auto p = [&](const std::string& rel) {
        return demo::sys::TextOf((q / demo::sys::PathOf(rel)).lexically_normal());
    };
    struct Case {
        std::string work, demo;
        std::vector<std::string> folders;
    };
    const std::vector<Case> cases = {
        {p("mod"), p("mod/demos/run.dem"), {p("mod"), p("mod/demos"), p("id1")}},
        {p("mod") + "/", p("mod/Demos/run.dem"), {p("mod"), p("mod/Demos"), p("id1")}},
        {p("id1"), p("id1/demos/run.dem"), {p("id1"), p("id1/demos")}},
        {"", p("mod/run.dem"), {p("mod"), p("id1")}},
        {p("mod"),
         p("elsewhere/runs/run.dem"),
         {p("mod"), p("elsewhere/runs"), p("id1"), p("elsewhere/id1")}},
        {demo::sys::TextOf(q / "mod" / ".." / "mod"),
         demo::sys::TextOf(q / "mod" / "." / "run.dem"),
         {p("mod"), p("id1")}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work + " | " + c.demo);
        EXPECT_EQ(demo::map::MapFolders(c.work, c.demo), c.folders);
    }
}

// The real map that the shared vektar demo is recorded on: the demo names it "bg", the search
// finds it beside the demos, and its world reads whole, within the bounds the map gives its world
// model, with unit normals.
TEST(ReadBsp, TheVektarDemosMap) {
    const fs::path shared = fs::path(REELWICK_SHARED_DEMOS).parent_path();
    const fs::path demoPath = shared / "demos" / "vektar_demo1.dem";
    ASSERT_TRUE(fs::exists(demoPath)) << "the real demos are missing: " << demoPath;
    ASSERT_TRUE(fs::exists(shared / "maps" / "bg.bsp")) << "the real maps are missing: " << shared;
    demo::Session session({.history = false, .timeline = false});
    session.openInPlace(demoPath.string(), {});
    const auto& levels = session.game().levels(session.document());
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].map, "bg");

    const MapFile map =
        demo::map::FindMap(demo::map::MapFolders("", demoPath.string()), levels[0].map);
    ASSERT_TRUE(map.found());
    EXPECT_TRUE(fs::equivalent(demo::sys::PathOf(map.where), shared / "maps" / "bg.bsp"))
        << map.where;
    EXPECT_EQ(map.bytes, ReadFile(shared / "maps" / "bg.bsp"));

    std::string error;
    const auto g = demo::map::ReadBsp(map.bytes, error);
    ASSERT_TRUE(g) << error;
    // The world model's box, as the map's models lump gives it.
    const Bytes& bytes = map.bytes;
    const std::uint32_t model = LumpOffset(bytes, kModels);
    Bounds world;
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t lo = Get32(bytes, model + 4 * i), hi = Get32(bytes, model + 12 + 4 * i);
        float l, h;
        std::memcpy(&l, &lo, 4);
        std::memcpy(&h, &hi, 4);
        world.mins[i] = l;
        world.maxs[i] = h;
    }
    // Its world: 13 faces of the textures "black" and "wstone1_2" (no sky, no tool), a room of
    // 176 x 176 x 112 units under a roof of four slopes, within the box its models lump gives
    // (which the compiler grows by up to 8 units a side).
    EXPECT_EQ(g->faces.size(), Get32(bytes, model + 60));
    EXPECT_EQ(g->faces.size(), 13u);
    for (const Face& f : g->faces) {
        EXPECT_GE(f.points.size(), 3u);
        const float length = std::sqrt(f.normal[0] * f.normal[0] + f.normal[1] * f.normal[1] +
                                       f.normal[2] * f.normal[2]);
        EXPECT_NEAR(length, 1.0f, 1e-4f);
        for (const Vec3& point : f.points)
            EXPECT_TRUE(world.contains(point));
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(g->bounds.mins[i] - world.mins[i], 8.0f) << i;
        EXPECT_LE(world.maxs[i] - g->bounds.maxs[i], 8.0f) << i;
    }
    const auto floors = std::count_if(g->faces.begin(), g->faces.end(), [&](const Face& f) {
        return f.normal[2] == 1.0f && f.points[0][2] == g->bounds.mins[2];
    });
    EXPECT_GE(floors, 1);
    // The player stays inside the room throughout the demo.
    std::size_t checked = 0;
    for (std::size_t i = 0; i < session.document().blocks.size(); i += 97) {
        const demo::game::GameState state = session.game().at(session.document(), i);
        if (state.signon < 4 || state.viewEntity <= 0 ||
            static_cast<std::size_t>(state.viewEntity) >= state.entities.size())
            continue;
        EXPECT_TRUE(g->bounds.contains(state.entities[state.viewEntity].origin)) << "block " << i;
        ++checked;
    }
    EXPECT_GT(checked, 40u);
}

} // namespace
