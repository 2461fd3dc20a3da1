// SPDX-License-Identifier: GPL-3.0-or-later
// Cuts that keep the game's state: the made blocks bring a client from the signon's state to the
// state before the stretch, so that the stretch replays from the cut file as it did in the whole
// demo; built demos of each protocol and the real demos, read back with the library.
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "demo/cut.h"
#include "demo/errors.h"
#include "demo/limits.h"
#include "demo/messagetexts.h"
#include "demo/session.h"
#include "support/demo_builder.h"
#include "support/demo_bytes.h"

using namespace testing_demo;
using demo::game::GameState;
namespace fs = std::filesystem;

namespace {

// What two states show a client differently, "" when nothing. The counters of the level's
// frames and of each entity's last update cannot be equal in a cut (the cut has fewer frames):
// of them, whether each entity is shown counts. The level's number counts the levels before it
// in the file, which a cut leaves out.
std::string ShownDifference(const GameState& a, const GameState& b) {
    std::ostringstream d;
    const auto field = [&](const char* name, bool same) {
        if (!same) d << name << " ";
    };
    field("level", a.level == b.level || (a.level && b.level && *a.level == *b.level));
    field("time", a.time == b.time);
    field("signon", a.signon == b.signon);
    field("viewEntity", a.viewEntity == b.viewEntity);
    for (std::size_t i = 0; i < a.stats.size(); ++i)
        if (a.stats[i] != b.stats[i])
            d << "stat" << i << "(" << a.stats[i] << "/" << b.stats[i] << ") ";
    field("items", a.items == b.items);
    field("viewHeight", a.viewHeight == b.viewHeight);
    field("idealPitch", a.idealPitch == b.idealPitch);
    field("punchAngle", a.punchAngle == b.punchAngle);
    field("velocity", a.velocity == b.velocity);
    field("onGround", a.onGround == b.onGround);
    field("inWater", a.inWater == b.inWater);
    field("viewAngles", a.viewAngles == b.viewAngles);
    field("players", a.players == b.players);
    field("lightstyles", a.lightstyles == b.lightstyles);
    field("cdTrack", a.cdTrack == b.cdTrack && a.cdLoop == b.cdLoop);
    field("paused", a.paused == b.paused);
    field("screen", a.screen == b.screen && a.screenText == b.screenText);
    field("completedTime", a.completedTime == b.completedTime);
    field("fog", a.fog == b.fog);
    const std::size_t n = std::max(a.entities.size(), b.entities.size());
    for (std::size_t e = 0; e < n; ++e) {
        const demo::game::Entity none;
        const auto& ea = e < a.entities.size() ? a.entities[e] : none;
        const auto& eb = e < b.entities.size() ? b.entities[e] : none;
        if (ea != eb) d << "entity" << e << " ";
        if (a.visible(e) != b.visible(e)) d << "shown" << e << " ";
    }
    return d.str();
}

// A session that reads path in place and keeps the game's states.
struct Opened {
    explicit Opened(const std::string& path) {
        demo::ReadOptions o;
        o.displayName = path;
        session.openInPlace(path, o);
    }
    demo::Document& doc() { return session.document(); }
    GameState at(std::size_t block) { return session.game().at(doc(), block); }
    demo::Session session{demo::Session::Keeps{.history = false}};
};

// Cuts first to last of in into out and checks the cut: the signon blocks as they were, each made
// block marked (and only those) and within the block size, and the state after every block of
// the stretch, replayed from the cut file, shown as after the same block of in.
void CheckCut(const std::string& in, std::size_t first, std::size_t last, const std::string& out) {
    Opened whole(in);
    const demo::CutPlan plan = demo::PlanCut(whole.doc(), first, last);
    const std::size_t made = demo::WriteCut(whole.doc(), whole.session.game(), first, last, out);
    EXPECT_EQ(made > 0, plan.made);
    Opened cut(out);
    const std::size_t signon = plan.signonEnd - plan.signonFirst;
    const std::size_t stretch = plan.first <= plan.last ? plan.last - plan.first + 1 : 0;
    ASSERT_EQ(cut.doc().blocks.size(), signon + made + stretch);

    const auto& timeline = cut.session.timeline().blocks();
    demo::MessageTexts texts(cut.doc());
    for (std::size_t i = 0; i < cut.doc().blocks.size(); ++i) {
        const demo::MessageBlock& b = *cut.doc().blocks[i].block;
        const bool isMade = i >= signon && i < signon + made;
        EXPECT_EQ(demo::IsMadeMark(texts.bytes(*b.m)), isMade) << "block " << i;
        EXPECT_EQ((timeline[i].events & demo::EventBit(demo::EventKind::Made)) != 0, isMade)
            << "block " << i;
        if (isMade) {
            EXPECT_LE(b.len, demo::BlockLimit(b.protocol, b.protocol)) << "block " << i;
        }
    }
    for (std::size_t i = 0; i < stretch; ++i) {
        const std::string diff =
            ShownDifference(whole.at(plan.first + i), cut.at(signon + made + i));
        ASSERT_EQ(diff, "") << "after block " << plan.first + i << " of " << in;
    }
}

// A demo of one level in protocol p: the signon (blocks 0-2) and blocks that change each part of
// the state a client shows, one after the other: a clientdata and entity updates (3), kills, a
// secret, names, frags, colours, a light, the CD track and the view angles, and under 666 and
// 999 the skybox, the fog and a large entity with its alpha (4), large stats, a pause and
// entities over their baselines (5), the end of the pause and what the level gets after its
// signon (6), the intermission (7).
Bytes BuiltDemo(const demo::Protocol& p) {
    const Sizes s = SizesOf(p);
    const bool ext = demo::IsExtended(p);
    Level level;
    level.protocol = p;
    level.maxClients = 4;
    level.gameType = 0;
    level.models = {"maps/e1m1.bsp", "progs/player.mdl", "progs/ogre.mdl"};
    const auto baseline = [&](int entity, int model, Point at) {
        return Spawnbaseline(s, entity, {.model = model, .origin = at, .yaw = 90});
    };
    // The player's clientdata: items, armour, weapon, health, ammo; under 666 and 999 the high
    // byte of the shells too (bit 19, after the extension byte of bits 16-23).
    const auto clientdata = [&](int health, int shells) {
        const int bits = 0x200 | 0x400 | 0x2000 | 0x4000 | (ext && shells > 255 ? 0x8000 : 0);
        Writer m(15, s);
        m.i16(bits);
        if (bits & 0x8000) m.u8(0x08);
        m.i32(0x1001)
            .u8(50)
            .u8(2)
            .i16(health)
            .u8(shells & 0xFF)
            .u8(shells & 0xFF)
            .u8(0)
            .u8(0)
            .u8(0)
            .u8(1);
        if (bits & 0x8000) m.u8(shells >> 8);
        return m.take();
    };
    std::vector<Bytes> blocks{
        Block({Serverinfo(level), Signon(1)}),
        Block({baseline(1, 2, {10, 20, 30}), baseline(5, 3, {-100, 0, 64}),
               Spawnstatic(s, {.model = 3, .origin = {1, 2, 3}}), Signon(2)}),
        Block({Time(1.0f), UpdateName(0, "ranger"), UpdateFrags(0, 0), UpdateColors(0, 0x12),
               Lightstyle(0, "m"), UpdateStat(12, 10), UpdateStat(11, 2), Setview(1), Signon(3)}),
        Block({Time(1.1f), clientdata(100, 25), EntityUpdate(0x2, 1, s, {.origin = {12, 0, 0}}),
               EntityUpdate(0x2 | 0x40, 5, s, {.frame = 4, .origin = {-96, 0, 0}})}),
        Block({Time(1.2f), Writer(27).take(), Writer(27).take(), Writer(28).take(),
               UpdateName(1, "vek"), UpdateFrags(0, 3), UpdateColors(1, 0x4d),
               Lightstyle(1, "abcba"), CDTrack(4, 5), Setangle(s, 10, 200, 0),
               EntityUpdate(0x2, 1, s, {.origin = {40, 0, 0}})}),
        Block({Time(1.3f), clientdata(250, ext ? 300 : 200), Writer(24).u8(1).take(),
               EntityUpdate(0x2 | 0x10 | (1u << 11), 5, s,
                            {.colormap = 2, .origin = {8, 0, 0}, .yaw = 45}),
               EntityUpdate(0x2 | (1u << 10), 9, s, {.model = 2, .origin = {5, 5, 5}})}),
        Block({Time(1.4f), Writer(24).u8(0).take(), EntityUpdate(0x2, 1, s, {.origin = {41, 0, 0}}),
               // What the level gets after its signon: a baseline, a static entity and sound.
               baseline(12, 2, {7, 7, 7}),
               Spawnstatic(s, {.model = 2, .frame = 1, .origin = {4, 5, 6}}),
               SpawnStaticSound(s, {1, 2, 3}, 1)}),
        Block({Time(1.5f), Writer(30).take()}),
        Block({Time(1.6f)}),
    };
    if (ext) {
        // Skybox and fog, and an entity of a large model with its alpha.
        blocks[4] = Block(
            {Time(1.2f), Writer(27).take(), Writer(27).take(), Writer(28).take(),
             UpdateName(1, "vek"), UpdateFrags(0, 3), UpdateColors(1, 0x4d), Lightstyle(1, "abcba"),
             CDTrack(4, 5), Setangle(s, 10, 200, 0), Skybox("sky4"), Fog(40, 100, 150, 200, 0),
             EntityUpdate(0x2 | (1u << 10) | (1u << 14) | (1u << 16) | (1u << 18), 300, s,
                          {.model = 0x102, .origin = {40, 0, 0}, .alpha = 128})});
    }
    return Demo("-1", blocks);
}

struct BuiltCase {
    const char* name;
    demo::Protocol protocol;
};
void PrintTo(const BuiltCase& c, std::ostream* os) {
    *os << c.name;
}

class BuiltCut : public ::testing::TestWithParam<BuiltCase> {};

// Each cut point of the built demo: after the signon, after the kills and names, during a pause,
// at the intermission and after it.
TEST_P(BuiltCut, TheStretchReplaysAsInTheWholeDemo) {
    TempDir dir;
    const std::string in = dir.file("in.dem");
    WriteFile(in, BuiltDemo(GetParam().protocol));
    for (std::size_t first : {3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("first block " + std::to_string(first));
        CheckCut(in, first, 8, dir.file("cut" + std::to_string(first) + ".dem"));
    }
}

INSTANTIATE_TEST_SUITE_P(Protocols, BuiltCut,
                         ::testing::Values(BuiltCase{"netquake", demo::kNetQuake},
                                           BuiltCase{"fitzquake", demo::kFitzQuake},
                                           BuiltCase{"rmq_24bit_short",
                                                     {demo::protocol::RMQ, 8 | 2}},
                                           BuiltCase{"rmq_float", {demo::protocol::RMQ, 16 | 4}},
                                           BuiltCase{"rmq_int32", {demo::protocol::RMQ, 128}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The state the signon of the built demo leaves, under protocol p.
GameState SignonState(const demo::Protocol& p) {
    TempDir dir;
    const std::string in = dir.file("in.dem");
    WriteFile(in, BuiltDemo(p));
    Opened whole(in);
    return whole.at(2);
}

// Many entities make more than one block under 15's 8000 bytes; each block is marked, within
// the limit, and together they bring the whole state.
TEST(MadeBlocks, SplitAtTheProtocolsBlockSize) {
    const GameState from = SignonState(demo::kNetQuake);
    GameState to = from;
    to.entities.resize(1200);
    for (std::size_t n = 10; n < to.entities.size(); ++n)
        to.entities[n] = {.model = 2,
                          .frame = static_cast<int>(n % 7),
                          .origin = {static_cast<float>(n), -8, 16},
                          .angles = {0, 90, 0}};
    const auto blocks = demo::MadeBlocks(from, to, demo::kNetQuake, {1, 2, 3});
    ASSERT_GE(blocks.size(), 2u);
    GameState after = from;
    for (const auto& b : blocks) {
        EXPECT_LE(b->len, 8000);
        EXPECT_EQ(b->angles, (std::array<float, 3>{1, 2, 3}));
        ASSERT_TRUE(b->m->data);
        EXPECT_TRUE(demo::IsMadeMark(*b->m->data));
        for (const demo::Message* r = b->m->next.get(); r->next; r = r->next.get())
            demo::game::Apply(after, *r->data, demo::kNetQuake);
    }
    EXPECT_EQ(after.entities, to.entities);
}

TEST(MadeBlocks, NothingToBringIsTheMarkAlone) {
    const GameState from = SignonState(demo::kFitzQuake);
    EXPECT_TRUE(demo::StateMessages(from, from, demo::kFitzQuake).empty());
    const auto blocks = demo::MadeBlocks(from, from, demo::kFitzQuake, {});
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(demo::IsMadeMark(*blocks[0]->m->data));
    EXPECT_TRUE(blocks[0]->m->next->isTerminator());
}

TEST(MadeMark, OnlyTheMarksStufftext) {
    const Bytes mark = Stufftext(std::string(demo::kMadeMarkText));
    EXPECT_TRUE(demo::IsMadeMark(mark));
    EXPECT_FALSE(demo::IsMadeMark(Stufftext("// another comment\n")));
    EXPECT_FALSE(demo::IsMadeMark(Print(std::string(demo::kMadeMarkText))));
    Bytes cut = mark;
    cut.pop_back();
    EXPECT_FALSE(demo::IsMadeMark(cut));
}

// The signon is found from the stretch's first block: the level's serverinfo to its stage 3.
TEST(PlanCut, FindsTheSignonAndRefusesNoStretch) {
    TempDir dir;
    const std::string in = dir.file("in.dem");
    WriteFile(in, BuiltDemo(demo::kNetQuake));
    Opened whole(in);
    struct Case {
        std::size_t first, last;
        std::size_t signonEnd, planFirst;
        bool made;
    };
    for (const Case& c : {Case{5, 8, 3, 5, true}, Case{3, 3, 3, 3, true}, Case{1, 6, 3, 3, false},
                          Case{0, 1, 3, 3, false}}) {
        const demo::CutPlan plan = demo::PlanCut(whole.doc(), c.first, c.last);
        EXPECT_EQ(plan.signonFirst, 0u);
        EXPECT_EQ(plan.signonEnd, c.signonEnd);
        EXPECT_EQ(plan.first, c.planFirst);
        EXPECT_EQ(plan.last, c.last);
        EXPECT_EQ(plan.made, c.made) << c.first << "-" << c.last;
    }
    EXPECT_THROW(demo::PlanCut(whole.doc(), 5, 4), demo::Error);
    EXPECT_THROW(demo::PlanCut(whole.doc(), 5, 9), demo::Error);
    EXPECT_THROW(demo::PlanCut(whole.doc(), 9, 12), demo::Error);
}

TEST(StretchInTime, TheBlocksWhoseClockLiesInTheRange) {
    TempDir dir;
    const std::string in = dir.file("in.dem");
    WriteFile(in, BuiltDemo(demo::kNetQuake));
    Opened whole(in); // blocks 2-8 at 1.0, 1.1 ... 1.6
    struct Case {
        float t1, t2;
        std::optional<std::pair<std::size_t, std::size_t>> stretch;
    };
    for (const Case& c :
         {Case{1.1f, 1.3f, {{3, 5}}}, Case{0, 1.05f, {{2, 2}}}, Case{1.15f, 100, {{4, 8}}},
          Case{1.21f, 1.29f, std::nullopt}, Case{2, 3, std::nullopt}}) {
        const auto s = demo::StretchInTime(whole.session.timeline(), c.t1, c.t2);
        ASSERT_EQ(s.has_value(), c.stretch.has_value()) << c.t1 << "-" << c.t2;
        if (s) {
            EXPECT_EQ(std::pair(s->first, s->last), *c.stretch) << c.t1 << "-" << c.t2;
        }
    }
}

// The real demos, at points after kills, name changes, a cutscene and a pause, in an
// intermission, inside the later level of a two-level demo and across its level change.
struct RealCut {
    const char* file;
    std::size_t first, last;
};
void PrintTo(const RealCut& c, std::ostream* os) {
    *os << c.file << " " << c.first << "-" << c.last;
}
class RealDemoCut : public ::testing::TestWithParam<RealCut> {};

TEST_P(RealDemoCut, TheStretchReplaysAsInTheWholeDemo) {
    const std::string in = std::string(REELWICK_SHARED_DEMOS) + "/" + GetParam().file;
    ASSERT_TRUE(fs::exists(in)) << "the shared demos are missing: " << in;
    TempDir dir;
    CheckCut(in, GetParam().first, GetParam().last, dir.file("cut.dem"));
}

INSTANTIATE_TEST_SUITE_P(Points, RealDemoCut,
                         ::testing::Values(RealCut{"vektar_demo1.dem", 1000, 1100},
                                           RealCut{"vektar_demo1.dem", 4700, 4787},
                                           RealCut{"modern/libre_demo3_2024a.dem", 10, 120},
                                           RealCut{"modern/libre_demo3_2024a.dem", 2000, 2100},
                                           RealCut{"modern/libre_demo_2020.dem", 827, 900},
                                           RealCut{"modern/libre_demo_2020.dem", 1500, 1725},
                                           RealCut{"modern/libre_medsr.dem", 1390, 1450},
                                           RealCut{"modern/libre_medsr.dem", 2600, 2700},
                                           RealCut{"modern/libre_medsr.dem", 3200, 3300},
                                           RealCut{"modern/libre_medsr.dem", 3380, 3500},
                                           RealCut{"modern/libre_medsr.dem", 3425, 3500},
                                           RealCut{"modern/libre_medsr.dem", 3700, 3800},
                                           RealCut{"modern/libre_swampy.dem", 500, 600}));

} // namespace
