// SPDX-License-Identifier: GPL-3.0-or-later
// The player's path over a level and the entities of a block as the map view shows them: built
// demos with known paths (one level and two; protocols 15, 666 and 999), the path's queries, the
// classes of the models, the paths of the real demos (whose messages are read from their files)
// and the vektar demo's over its real map.
#include "demo/mappath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "demo/session.h"
#include "support/doc_builder.h"

namespace demo::map {
// A point as a failure shows it.
void PrintTo(const PathPoint& p, std::ostream* out) {
    *out << "block " << p.block << " at " << p.origin[0] << " " << p.origin[1] << " " << p.origin[2]
         << " yaw " << p.yaw;
}
void PrintTo(const Bounds& b, std::ostream* out) {
    *out << b.mins[0] << " " << b.mins[1] << " " << b.mins[2] << " to " << b.maxs[0] << " "
         << b.maxs[1] << " " << b.maxs[2];
}
} // namespace demo::map

using namespace testing_demo;
using demo::game::GameState;
using demo::game::GameStates;
using demo::map::EntityClass;
using demo::map::MapEntity;
using demo::map::Path;
using demo::map::PathPoint;
using demo::map::Vec3;

namespace {

Bytes Spawnbaseline(Sizes s, int entity, int model, Point at, int yaw = 0) {
    return testing_demo::Spawnbaseline(s, entity, {.model = model, .origin = at, .yaw = yaw});
}
Bytes Spawnstatic(Sizes s, int model, Point at, int yaw = 0) {
    return testing_demo::Spawnstatic(s, {.model = model, .origin = at, .yaw = yaw});
}

constexpr std::uint32_t kOrigin = 1u << 1 | 1u << 2 | 1u << 3;
constexpr std::uint32_t kOriginX = 1u << 1;
constexpr std::uint32_t kModel = 1u << 10;
constexpr std::uint32_t kColormap = 1u << 11;
constexpr std::uint32_t kYaw = 1u << 4;
constexpr std::uint32_t kLongEntity = 1u << 14;

// The bits an update of entity needs beside those given: a short number past 255.
std::uint32_t For(int entity, std::uint32_t bits) {
    return entity > 255 ? bits | kLongEntity : bits;
}

Level LevelOf(demo::Protocol protocol, std::string map) {
    Level l;
    l.protocol = protocol;
    l.maxClients = 1;
    l.name = "A level";
    l.models = {"maps/" + map + ".bsp", "progs/player.mdl", "progs/soldier.mdl", "*1",
                "progs/armor.mdl",      "progs/flame.mdl"};
    return l;
}

Vec3 At(Point p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

// The path of the level with this number of doc, its levels made by states.
Path PathOf(const demo::Document& doc, GameStates& states, std::int32_t number) {
    for (const demo::game::LevelSummary& l : states.levels(doc))
        if (l.number == number) return demo::map::BuildPath(doc, states, l);
    ADD_FAILURE() << "no level " << number;
    return {};
}

struct Known {
    const char* name;
    demo::Protocol protocol;
    int view;            // the view entity
    std::uint32_t extra; // bits of the first update beside its origin's: 666's extension bytes
};
void PrintTo(const Known& k, std::ostream* out) {
    *out << k.name;
}

class KnownPath : public ::testing::TestWithParam<Known> {};

// One level: the serverinfo (no view yet), the setview and the view entity's baseline (no place
// yet: a client shows no entity before its first update), an update of its whole origin, one of
// x alone (y and z are the baseline's again, as a client takes them), one of another entity and
// one the client refuses (a colormap past the one player: the place stays), then a turn of the
// view alone.
TEST_P(KnownPath, PointsYawsAndBoundsOfEachBlock) {
    const Known& k = GetParam();
    const Sizes q = SizesOf(k.protocol);
    const Point base{10, 20, 30}, first{100, -200, 24}, moved{150, 0, 0};
    const std::vector<BlockMessages> blocks = {
        {Serverinfo(LevelOf(k.protocol, "e1m1"))},
        {Setview(static_cast<std::int16_t>(k.view)), Spawnbaseline(q, k.view, 2, base)},
        {Time(0.1f),
         EntityUpdate(For(k.view, kOrigin | k.extra), static_cast<std::uint16_t>(k.view), q,
                      {.origin = first, .alpha = 128, .lerpFinish = 10})},
        {Time(0.2f), EntityUpdate(For(k.view, kOriginX), static_cast<std::uint16_t>(k.view), q,
                                  {.origin = moved})},
        {Time(0.3f), EntityUpdate(kOrigin, 2, q, {.origin = {-500, -500, -500}})},
        {Time(0.4f),
         EntityUpdate(For(k.view, kOrigin | kColormap), static_cast<std::uint16_t>(k.view), q,
                      {.colormap = 5, .origin = {900, 900, 900}})},
        {Time(0.5f), Setangle(q, 0, 45, 0)},
    };
    demo::Document doc = MakeDocument(blocks);
    // As the reader marks them: the blocks after the serverinfo's are read under its protocol.
    for (std::size_t i = 1; i < doc.blocks.size(); ++i)
        doc.blocks[i].block->protocol = k.protocol;
    const float yaws[] = {0, 10, 20, 30, 40, 50, 60};
    for (std::size_t i = 0; i < doc.blocks.size(); ++i)
        doc.blocks[i].block->angles[1] = yaws[i];
    GameStates states;
    states.build(doc);
    const Path path = PathOf(doc, states, 1);
    EXPECT_EQ(path.level, 1);
    EXPECT_EQ(path.map, "e1m1");
    EXPECT_EQ(path.firstBlock, 0u);
    EXPECT_EQ(path.lastBlock, 6u);
    const Vec3 x{150, 20, 30};
    const std::vector<PathPoint> expected = {
        {2, At(first), 20}, {3, x, 30}, {4, x, 40}, {5, x, 50}, {6, x, 60}};
    EXPECT_EQ(path.points, expected);
    demo::map::Bounds bounds;
    bounds.mins = {100, -200, 24};
    bounds.maxs = {150, 20, 30};
    EXPECT_EQ(path.bounds, bounds);
}

constexpr std::uint32_t kAlpha = 1u << 16, kLerpFinish = 1u << 19, kFourthByte = 1u << 24;
constexpr demo::Protocol kRmq{demo::protocol::RMQ,
                              demo::protocol::Int32Coord | demo::protocol::ShortAngle};
INSTANTIATE_TEST_SUITE_P(
    Protocols, KnownPath,
    ::testing::Values(Known{"netquake", demo::kNetQuake, 1, 0},
                      Known{"fitzquake", demo::kFitzQuake, 1, kAlpha | kLerpFinish | kFourthByte},
                      Known{"fitzquake_long_entity", demo::kFitzQuake, 300, kAlpha},
                      Known{"rmq", kRmq, 7, kAlpha}),
    [](const auto& info) { return std::string(info.param.name); });

// Two levels: each path holds its own level's blocks alone; the second level's view entity has
// no place before its first update there that the client takes (not where the first level left
// the entity of the same number), and that update's missing fields are the second level's
// baseline's.
TEST(MapPath, EachLevelAlone) {
    const Sizes q = SizesOf(demo::kNetQuake);
    const std::vector<BlockMessages> blocks = {
        {Serverinfo(LevelOf(demo::kNetQuake, "e1m1")), Setview(1),
         Spawnbaseline(q, 1, 2, {1, 2, 3})},
        {Time(0.1f), EntityUpdate(kOrigin, 1, q, {.origin = {40, 50, 60}})},
        {Time(0.2f), Reconnect()},
        {Serverinfo(LevelOf(demo::kNetQuake, "e1m2")), Setview(1),
         Spawnbaseline(q, 1, 2, {-7, -8, -9})},
        {Time(0.1f), EntityUpdate(kOrigin, 2, q, {.origin = {5, 5, 5}}),
         EntityUpdate(kOrigin | kColormap, 1, q, // refused: no place yet
                      {.colormap = 5, .origin = {1000, 1000, 1000}})},
        {Time(0.2f), EntityUpdate(1u << 3, 1, q, {.origin = {0, 0, 90}})},
    };
    demo::Document doc = MakeDocument(blocks);
    GameStates states;
    states.build(doc);
    ASSERT_EQ(states.levels(doc).size(), 2u);
    const float yaw = kBlockAngles[1];
    const Path one = PathOf(doc, states, 1), two = PathOf(doc, states, 2);
    EXPECT_EQ(one.map, "e1m1");
    EXPECT_EQ(one.firstBlock, 0u);
    EXPECT_EQ(one.lastBlock, 2u);
    EXPECT_EQ(one.points, (std::vector<PathPoint>{{1, {40, 50, 60}, yaw}, {2, {40, 50, 60}, yaw}}));
    EXPECT_EQ(two.map, "e1m2");
    EXPECT_EQ(two.firstBlock, 3u);
    EXPECT_EQ(two.lastBlock, 5u);
    EXPECT_EQ(two.points, (std::vector<PathPoint>{{5, {-7, -8, 90}, yaw}}));
    // The same when the replay of the second level starts from a state the checkpoints do not
    // hold yet.
    GameStates fresh;
    EXPECT_EQ(demo::map::BuildPath(doc, fresh, states.levels(doc)[1]).points, two.points);
}

// The view moved to another entity in the middle of a level: to one updated before (a camera
// that was seen), whose place is its last update's, and to one never updated, which gives no
// point until its first update.
TEST(MapPath, TheViewMovesToAnotherEntity) {
    const Sizes q = SizesOf(demo::kNetQuake);
    const std::vector<BlockMessages> blocks = {
        {Serverinfo(LevelOf(demo::kNetQuake, "e1m1")), Setview(1)},
        {Time(0.1f), EntityUpdate(kOrigin, 1, q, {.origin = {10, 0, 0}}),
         EntityUpdate(kOrigin, 7, q, {.origin = {700, 0, 0}})},
        {Time(0.2f), EntityUpdate(kOrigin, 1, q, {.origin = {20, 0, 0}}), Setview(7)},
        {Time(0.3f), EntityUpdate(kOrigin, 1, q, {.origin = {30, 0, 0}})},
        {Time(0.4f), Setview(9)},
        {Time(0.5f), EntityUpdate(kOrigin, 9, q, {.origin = {900, 0, 0}})},
    };
    demo::Document doc = MakeDocument(blocks);
    GameStates states;
    states.build(doc);
    const float yaw = kBlockAngles[1];
    EXPECT_EQ(PathOf(doc, states, 1).points, (std::vector<PathPoint>{{1, {10, 0, 0}, yaw},
                                                                     {2, {700, 0, 0}, yaw},
                                                                     {3, {700, 0, 0}, yaw},
                                                                     {5, {900, 0, 0}, yaw}}));
}

// A path of points on a line and a stair: blocks 10-13 along x at z 0, a gap (block 14 has no
// point), blocks 15-16 back over the first ones higher up, block 17 at a tie's distance.
Path Stair() {
    Path p;
    p.points = {{10, {0, 0, 0}, 0},  {11, {10, 0, 0}, 0},   {12, {20, 0, 0}, 0},
                {13, {30, 0, 0}, 0}, {15, {10, 0, 100}, 0}, {16, {20, 0, 100}, 0},
                {17, {40, 10, 0}, 0}};
    for (const PathPoint& q : p.points)
        p.bounds.add(q.origin);
    return p;
}

TEST(MapPath, Nearest) {
    struct Case {
        const char* what;
        float x, y, radius;
        std::optional<std::size_t> point;
    };
    const Case cases[] = {
        {"on a point", 20, 0, 1, 2},
        {"the first of points at one place (the stair above)", 10, 0, 5, 1},
        {"the nearer of two", 13, 1, 10, 1},
        {"a tie: the first", 15, 0, 10, 1},
        {"on the radius", 30, 6, 6, 3},
        {"just past the radius", 30, 6.5f, 6, std::nullopt},
        {"far from all", 500, 500, 100, std::nullopt},
        {"a tie between the line's end and the last point: the first", 35, 5, 100, 3},
    };
    const Path p = Stair();
    for (const Case& c : cases)
        EXPECT_EQ(p.nearest(c.x, c.y, c.radius), c.point) << c.what;
    EXPECT_EQ(Path{}.nearest(0, 0, 1000), std::nullopt);
    // Only the points within the heights: the stair's upper one over the first, or the lower.
    EXPECT_EQ(p.nearest(10, 0, 5, 50, 200), std::optional<std::size_t>(4));
    EXPECT_EQ(p.nearest(10, 0, 5, -50, 50), std::optional<std::size_t>(1));
    EXPECT_EQ(p.nearest(30, 0, 5, 50, 200), std::nullopt);
}

TEST(MapPath, BlocksIn) {
    using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;
    constexpr float kLow = std::numeric_limits<float>::lowest();
    constexpr float kHigh = std::numeric_limits<float>::max();
    struct Case {
        const char* what;
        float x0, y0, x1, y1, zLow, zHigh;
        Ranges blocks;
    };
    const Case cases[] = {
        {"everything", -100, -100, 100, 100, kLow, kHigh, {{10, 13}, {15, 17}}},
        {"corners in the other order", 100, 100, -100, -100, kLow, kHigh, {{10, 13}, {15, 17}}},
        {"the edges count", 10, 0, 20, 0, kLow, kHigh, {{11, 12}, {15, 16}}},
        {"the floor only", 5, -1, 25, 1, -10, 10, {{11, 12}}},
        {"the upper floor only", 5, -1, 25, 1, 50, kHigh, {{15, 16}}},
        {"the gap breaks a range", 25, -1, 50, 20, kLow, kHigh, {{13, 13}, {17, 17}}},
        {"nothing there", 200, 200, 300, 300, kLow, kHigh, {}},
    };
    const Path p = Stair();
    for (const Case& c : cases)
        EXPECT_EQ(p.blocksIn(c.x0, c.y0, c.x1, c.y1, c.zLow, c.zHigh), c.blocks) << c.what;
    EXPECT_EQ(p.blocksIn(-100, -100, 100, 100), (Ranges{{10, 13}, {15, 17}}));
}

TEST(MapPath, ClassOf) {
    const std::pair<const char*, EntityClass> cases[] = {
        {"progs/soldier.mdl", EntityClass::Monster},
        {"progs/shambler.mdl", EntityClass::Monster},
        {"progs/oldone.mdl", EntityClass::Monster},
        {"progs/Ogre.MDL", EntityClass::Monster},
        {"progs/armor.mdl", EntityClass::Item},
        {"progs/backpack.mdl", EntityClass::Item},
        {"progs/g_rock2.mdl", EntityClass::Item},
        {"progs/g_shot.mdl", EntityClass::Item},
        {"progs/w_g_key.mdl", EntityClass::Item},
        {"progs/m_s_key.mdl", EntityClass::Item},
        {"progs/end3.mdl", EntityClass::Item},
        {"progs/quaddama.mdl", EntityClass::Item},
        {"maps/b_bh25.bsp", EntityClass::Item},
        {"maps/b_nail1.bsp", EntityClass::Item},
        {"maps/b_explob.bsp", EntityClass::Other},
        {"progs/player.mdl", EntityClass::Player},
        {"progs/eyes.mdl", EntityClass::Player},
        {"progs/missile.mdl", EntityClass::Projectile},
        {"progs/spike.mdl", EntityClass::Projectile},
        {"progs/s_spike.mdl", EntityClass::Projectile},
        {"progs/lavaball.mdl", EntityClass::Projectile},
        {"progs/zom_gib.mdl", EntityClass::Projectile},
        {"progs/bolt2.mdl", EntityClass::Projectile},
        {"progs/flame.mdl", EntityClass::Other},
        {"progs/h_ogre.mdl", EntityClass::Other}, // a head, not a monster
        {"progs/v_shot.mdl", EntityClass::Other}, // the view's own weapon
        {"progs/soldier.mdl.bak", EntityClass::Other},
        {"soldier.mdl", EntityClass::Other},
        {"maps/e1m1.bsp", EntityClass::Other},
        {"*3", EntityClass::Other},
        {"", EntityClass::Other},
    };
    for (const auto& [model, kind] : cases)
        EXPECT_EQ(demo::map::ClassOf(model), kind) << model;
    const std::pair<EntityClass, const char*> names[] = {
        {EntityClass::Monster, "monster"}, {EntityClass::Item, "item"},
        {EntityClass::Player, "player"},   {EntityClass::Projectile, "projectile"},
        {EntityClass::Other, "other"},
    };
    for (const auto& [kind, name] : names)
        EXPECT_EQ(demo::map::ClassName(kind), name);
}

std::string Describe(const std::vector<MapEntity>& entities) {
    std::string s;
    for (const MapEntity& e : entities)
        s += std::to_string(e.number) + " " + std::string(demo::map::ClassName(e.kind)) + " " +
             e.model + " " + std::to_string(e.origin[0]) + " " + std::to_string(e.origin[1]) + " " +
             std::to_string(e.origin[2]) + " yaw " + std::to_string(e.yaw) + "\n";
    return s;
}

// The entities after a frame that updates the view entity (1), a soldier (2), a door (3, a
// brush model), an entity without a model (4) and one whose model is the map's (5): the soldier
// alone is shown of them; an armour (6) updated in the frame before is not shown any more; the
// statics follow.
TEST(MapPath, EntitiesOf) {
    const Sizes q = SizesOf(demo::kNetQuake);
    const std::vector<Bytes> messages = {
        Serverinfo(LevelOf(demo::kNetQuake, "e1m1")),
        Setview(1),
        Spawnbaseline(q, 2, 3, {0, 0, 0}, 90),
        Spawnstatic(q, 6, {5, 6, 7}, 90),
        Spawnstatic(q, 5, {8, 9, 10}),
        Spawnstatic(q, 4, {1, 2, 3}), // a brush model's
        Time(0.1f),
        EntityUpdate(kModel | kOrigin, 6, q, {.model = 5, .origin = {1, 1, 1}}),
        Time(0.2f),
        EntityUpdate(kModel | kOrigin, 1, q, {.model = 2, .origin = {100, 100, 100}}),
        EntityUpdate(kOrigin | kYaw, 2, q, {.origin = {-30, 40, 50}, .yaw = 45}),
        EntityUpdate(kModel | kOrigin, 3, q, {.model = 4, .origin = {7, 7, 7}}),
        EntityUpdate(kOrigin, 4, q, {.origin = {8, 8, 8}}),
        EntityUpdate(kModel | kOrigin, 5, q, {.model = 1, .origin = {9, 9, 9}}),
    };
    GameState s;
    for (const Bytes& m : messages)
        demo::game::Apply(s, m, demo::kNetQuake);
    ASSERT_TRUE(s.visible(2));
    ASSERT_FALSE(s.visible(6));
    const std::vector<MapEntity> expected = {
        {2, EntityClass::Monster, "progs/soldier.mdl", {-30, 40, 50}, 45},
        {demo::map::kStaticEntity, EntityClass::Other, "progs/flame.mdl", {5, 6, 7}, 90},
        {demo::map::kStaticEntity, EntityClass::Item, "progs/armor.mdl", {8, 9, 10}, 0},
    };
    EXPECT_EQ(Describe(demo::map::EntitiesOf(s)), Describe(expected));
    EXPECT_EQ(Describe(demo::map::EntitiesOf(GameState{})), "");
}

} // namespace

namespace {

// The real demos: every level's path has a point for each block from its first one on, the
// first within the level's first blocks (its signon), and at a hundred blocks across the level
// the point is where the game's state shows the view entity (nearly always updated in the frame);
// the entities shown there are of every class but players (the demos are of one player).
TEST(MapPath, RealDemos) {
    const std::filesystem::path shared(REELWICK_SHARED_DEMOS);
    ASSERT_TRUE(std::filesystem::exists(shared)) << "the real demos are missing: " << shared;
    const char* files[] = {"vektar_demo1.dem", "modern/libre_demo3_2024a.dem",
                           "modern/libre_demo_2020.dem", "modern/libre_medsr.dem",
                           "modern/libre_swampy.dem"};
    std::set<EntityClass> classes; // of the entities shown at the blocks compared
    for (const char* file : files) {
        SCOPED_TRACE(file);
        demo::Session session({.history = false, .timeline = false});
        session.openInPlace((shared / file).string(), {});
        const demo::Document& doc = session.document();
        GameStates& states = session.game();
        ASSERT_FALSE(states.levels(doc).empty());
        for (const demo::game::LevelSummary& level : states.levels(doc)) {
            SCOPED_TRACE("level " + std::to_string(level.number));
            const Path path = demo::map::BuildPath(doc, states, level);
            ASSERT_FALSE(path.points.empty());
            const std::size_t first = path.points.front().block;
            EXPECT_LE(first, level.firstBlock + 5);
            EXPECT_EQ(path.points.size(), level.lastBlock - first + 1);
            EXPECT_EQ(path.points.back().block, level.lastBlock);
            // Where the view entity is shown (updated in the block's frame).
            std::size_t compared = 0, tried = 0;
            const std::size_t stride = std::max<std::size_t>(1, path.points.size() / 100);
            for (std::size_t i = 0; i < path.points.size(); i += stride, ++tried) {
                const PathPoint& p = path.points[i];
                EXPECT_EQ(p.yaw, doc.blocks[p.block].block->angles[1]);
                EXPECT_TRUE(path.bounds.contains(p.origin));
                const GameState s = states.at(doc, p.block);
                const auto v = static_cast<std::size_t>(s.viewEntity);
                for (const MapEntity& e : demo::map::EntitiesOf(s)) {
                    EXPECT_NE(e.number, s.viewEntity);
                    EXPECT_FALSE(e.model.starts_with('*')) << e.model;
                    classes.insert(e.kind);
                }
                if (!s.visible(v)) continue;
                EXPECT_EQ(p.origin, s.entities[v].origin) << "block " << p.block;
                ++compared;
            }
            EXPECT_GE(compared * 10, tried * 9) << compared << " of " << tried;
        }
    }
    // The demos' monsters, items and shots, and their torches.
    EXPECT_EQ(classes, (std::set<EntityClass>{EntityClass::Monster, EntityClass::Item,
                                              EntityClass::Projectile, EntityClass::Other}));
}

} // namespace

namespace {

// Whether (x, y) lies inside the face's polygon seen from above (on its edge counts).
bool Over(const demo::map::Face& f, float x, float y) {
    bool inside = false;
    for (std::size_t i = 0, j = f.points.size() - 1; i < f.points.size(); j = i++) {
        const Vec3 &a = f.points[i], &b = f.points[j];
        if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0])
            inside = !inside;
    }
    return inside;
}

// The height of the face's plane at (x, y).
float HeightAt(const demo::map::Face& f, float x, float y) {
    const Vec3& p = f.points[0];
    const Vec3& n = f.normal;
    return p[2] - (n[0] * (x - p[0]) + n[1] * (y - p[1])) / n[2];
}

// The shared vektar demo runs over its real map: its path lies inside the map's box, and every
// point stands above a floor of it (one can stand on: its normal mostly up).
TEST(MapPath, VektarPathOverItsMap) {
    const std::filesystem::path shared = std::filesystem::path(REELWICK_SHARED_DEMOS).parent_path();
    const std::filesystem::path demoPath = shared / "demos" / "vektar_demo1.dem";
    const std::filesystem::path mapPath = shared / "maps" / "bg.bsp";
    ASSERT_TRUE(std::filesystem::exists(demoPath)) << "the real demos are missing: " << demoPath;
    ASSERT_TRUE(std::filesystem::exists(mapPath)) << "the real maps are missing: " << mapPath;
    demo::Session session({.history = false, .timeline = false});
    session.openInPlace(demoPath.string(), {});
    const auto& levels = session.game().levels(session.document());
    ASSERT_EQ(levels.size(), 1u);
    const Path path = demo::map::BuildPath(session.document(), session.game(), levels[0]);
    std::string error;
    const auto map = demo::map::ReadBsp(ReadFile(mapPath), error);
    ASSERT_TRUE(map) << error;
    ASSERT_FALSE(path.points.empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(path.bounds.mins[i], map->bounds.mins[i]) << "axis " << i;
        EXPECT_LE(path.bounds.maxs[i], map->bounds.maxs[i]) << "axis " << i;
    }
    std::size_t overFloor = 0;
    for (const PathPoint& p : path.points) {
        const float x = p.origin[0], y = p.origin[1];
        overFloor += std::ranges::any_of(map->faces, [&](const demo::map::Face& f) {
            return f.normal[2] > 0.7f && Over(f, x, y) && HeightAt(f, x, y) <= p.origin[2];
        });
    }
    EXPECT_EQ(overFloor, path.points.size()) << "points over a floor";
}

} // namespace
