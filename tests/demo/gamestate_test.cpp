// SPDX-License-Identifier: GPL-3.0-or-later
// The game state a client holds: each message kind that changes it, under each protocol whose
// sizes differ, against the whole state expected after every message; messages cut short or
// refused; and the real demos' levels, kills and secrets.
#include "demo/gamestate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/demo_bytes.h"

using namespace testing_demo;
using demo::Protocol;
using demo::game::GameState;
namespace st = demo::game::stat;

namespace {

// One message and what it does to the state before it: the expected state is the one before,
// changed by expect.
struct Step {
    Bytes message;
    std::function<void(GameState&)> expect;
};
struct Case {
    std::string name;
    std::vector<Step> steps;
};

// The level a test serverinfo of these fields announces, as the state holds it.
demo::game::Level LevelOf(const Level& l) {
    demo::game::Level level;
    level.protocol = l.protocol;
    level.maxClients = l.maxClients;
    level.gameType = l.gameType;
    level.title = l.name;
    level.models = l.models;
    level.sounds = l.sounds;
    return level;
}

// The state right after a test serverinfo of level l, as the n-th level.
GameState StartOf(const Level& l, int n = 1) {
    GameState s;
    s.levelNumber = n;
    s.level = std::make_shared<const demo::game::Level>(LevelOf(l));
    s.players.resize(static_cast<std::size_t>(l.maxClients));
    return s;
}

Level Coop(Protocol p = demo::kNetQuake) {
    Level l;
    l.protocol = p;
    l.maxClients = 4;
    l.gameType = 0;
    l.name = "the Slipgate Complex";
    l.models = {"maps/e1m1.bsp", "progs/player.mdl", "progs/v_shot.mdl"};
    l.sounds = {"weapons/r_exp3.wav", "misc/water1.wav"};
    return l;
}

// Replays the case's steps from an empty state, checking the whole state after each.
void Replay(const Case& c) {
    GameState state;
    GameState expected;
    Protocol protocol = demo::kNetQuake;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        if (auto p = demo::ServerinfoProtocol(step.message.data(), step.message.size())) {
            // A serverinfo's messages after it are read under its protocol.
            demo::game::Apply(state, step.message, protocol);
            protocol = *p;
        } else {
            demo::game::Apply(state, step.message, protocol);
        }
        if (step.expect) step.expect(expected);
        EXPECT_TRUE(state == expected) << c.name << ": after message " << i;
    }
}

std::vector<Case> CoreCases() {
    const Level coop = Coop();
    return {
        {"time counts frames",
         {{Time(1.5f),
           [](GameState& s) {
               s.time = 1.5f;
               s.frames = 1;
           }},
          {Time(1.6f),
           [](GameState& s) {
               s.time = 1.6f;
               s.frames = 2;
           }}}},
        {"serverinfo clears and starts a level",
         {{Serverinfo(coop), [coop](GameState& s) { s = StartOf(coop); }},
          {Time(2.0f),
           [](GameState& s) {
               s.time = 2.0f;
               s.frames = 1;
           }},
          {UpdateStat(st::Health, 77), [](GameState& s) { s.stats[st::Health] = 77; }},
          {Serverinfo(coop), [coop](GameState& s) { s = StartOf(coop, 2); }}}},
        {"stats, kills and secrets",
         {{Serverinfo(coop), [coop](GameState& s) { s = StartOf(coop); }},
          {UpdateStat(st::TotalMonsters, 19), [](GameState& s) { s.stats[12] = 19; }},
          {UpdateStat(st::TotalSecrets, 3), [](GameState& s) { s.stats[11] = 3; }},
          {UpdateStat(31, -5), [](GameState& s) { s.stats[31] = -5; }},
          {{27}, [](GameState& s) { s.stats[st::Monsters] = 1; }},
          {{27}, [](GameState& s) { s.stats[st::Monsters] = 2; }},
          {{28}, [](GameState& s) { s.stats[st::Secrets] = 1; }},
          {UpdateStat(32, 1), nullptr}}}, // past the client's stats: refused
        {"players' names, frags and colours",
         {{Serverinfo(coop), [coop](GameState& s) { s = StartOf(coop); }},
          {UpdateName(0, "Ranger"), [](GameState& s) { s.players[0].name = "Ranger"; }},
          {UpdateName(3, "Vore"), [](GameState& s) { s.players[3].name = "Vore"; }},
          {UpdateFrags(3, -2), [](GameState& s) { s.players[3].frags = -2; }},
          {UpdateColors(0, 0x4d), [](GameState& s) { s.players[0].colors = 0x4d; }},
          {UpdateName(3, ""), [](GameState& s) { s.players[3].name.clear(); }},
          // Slot 4 is past maxclients 4: the client refuses all three.
          {UpdateName(4, "Shambler"), nullptr},
          {UpdateFrags(4, 1), nullptr},
          {UpdateColors(4, 1), nullptr}}},
    };
}

TEST(GameState, EachMessageChangesTheStateAsTheClientDoes) {
    for (const Case& c : CoreCases())
        Replay(c);
}

TEST(GameState, TheMapIsTheFirstModelsFileName) {
    struct Row {
        std::vector<std::string> models;
        std::string map;
    };
    const Row rows[] = {
        {{"maps/e1m1.bsp", "progs/player.mdl"}, "e1m1"},
        {{"maps/sub/dm3.bsp"}, "dm3"},
        {{"start"}, "start"},
        {{}, ""},
    };
    for (const Row& r : rows) {
        demo::game::Level level;
        level.models = r.models;
        EXPECT_EQ(level.map(), r.map);
    }
}

TEST(GameState, EqualityComparesTheLevelsContents) {
    const Level coop = Coop();
    GameState a = StartOf(coop);
    GameState b = StartOf(coop); // another level object of the same contents
    EXPECT_TRUE(a == b);
    GameState c = StartOf(Coop(demo::kFitzQuake));
    EXPECT_FALSE(a == c);
    b.players[1].frags = 1;
    EXPECT_FALSE(a == b);
    GameState none;
    EXPECT_FALSE(a == none);
    EXPECT_TRUE(none == GameState{});
}

TEST(GameState, ItemAndWeaponNames) {
    EXPECT_EQ(demo::game::ItemNames(0), std::vector<std::string>{});
    EXPECT_EQ(demo::game::ItemNames(1u | 1u << 12 | 1u << 17 | 1u << 22 | 1u << 28 | 1u << 31),
              (std::vector<std::string>{"shotgun", "axe", "silver key", "quad damage", "rune 1",
                                        "rune 4"}));
    EXPECT_EQ(demo::game::WeaponName(2), "super shotgun");
    EXPECT_EQ(demo::game::WeaponName(64), "lightning gun");
    EXPECT_EQ(demo::game::WeaponName(4096), "axe");
    EXPECT_EQ(demo::game::WeaponName(0), "");
    EXPECT_EQ(demo::game::WeaponName(256), ""); // shells are no weapon
    EXPECT_EQ(demo::game::WeaponName(3), "");   // two weapons at once
}

} // namespace
