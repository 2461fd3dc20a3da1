// SPDX-License-Identifier: GPL-3.0-or-later
// The game state a client holds: each message kind that changes it, under each protocol whose
// sizes differ, against the whole state expected after every message; messages cut short or
// refused; and the real demos' levels, kills and secrets.
#include "demo/gamestate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "demo/lengths.h"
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
    s.level = std::make_shared<demo::game::Level>(LevelOf(l));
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

// The state's level, made its own to be changed (the expected states share none).
demo::game::Level& Own(GameState& s) {
    auto copy = std::make_shared<demo::game::Level>(*s.level);
    demo::game::Level& level = *copy;
    s.level = std::move(copy);
    return level;
}
void SetBaseline(GameState& s, std::size_t n, const demo::game::Entity& e) {
    demo::game::Level& level = Own(s);
    level.baselines.resize(std::max(level.baselines.size(), n + 1));
    level.hasBaseline.resize(level.baselines.size());
    level.baselines[n] = e;
    level.hasBaseline[n] = true;
}
// Entity n shown as e in the current frame.
void Show(GameState& s, std::size_t n, const demo::game::Entity& e) {
    s.entities.resize(std::max(s.entities.size(), n + 1));
    s.seen.resize(s.entities.size());
    s.entities[n] = e;
    s.seen[n] = s.frames;
}
void Tick(GameState& s, float t) {
    s.time = t;
    ++s.frames;
}

// The fields of a baseline or static entity as the engines write them: model, frame, colormap,
// skin, then each coordinate with its angle. Form 2 (666 and 999) begins with a flag byte: model
// and frame in shorts, then alpha and scale bytes, when flagged.
struct Base {
    int model = 0, frame = 0, colormap = 0, skin = 0;
    Point origin = {};
    int pitch = 0, yaw = 0, roll = 0;
    int alpha = 0, scale = 0;
};
Writer& BaseFields(Writer& m, const Base& b, int flags = -1) {
    const bool form2 = flags >= 0;
    if (form2) m.u8(flags);
    if (form2 && (flags & 1))
        m.i16(b.model);
    else
        m.u8(b.model);
    if (form2 && (flags & 2))
        m.i16(b.frame);
    else
        m.u8(b.frame);
    m.u8(b.colormap).u8(b.skin);
    m.coord(b.origin.x)
        .angle(b.pitch)
        .coord(b.origin.y)
        .angle(b.yaw)
        .coord(b.origin.z)
        .angle(b.roll);
    if (form2 && (flags & 4)) m.u8(b.alpha);
    if (form2 && (flags & 8)) m.u8(b.scale);
    return m;
}
Bytes Spawnbaseline(Sizes s, int entity, const Base& b) {
    Writer m(22, s);
    m.i16(entity);
    return BaseFields(m, b).take();
}
Bytes Spawnbaseline2(Sizes s, int entity, const Base& b, int flags) {
    Writer m(42, s);
    m.i16(entity);
    return BaseFields(m, b, flags).take();
}
Bytes Spawnstatic(Sizes s, const Base& b) {
    Writer m(20, s);
    return BaseFields(m, b).take();
}
Bytes Spawnstatic2(Sizes s, const Base& b, int flags) {
    Writer m(43, s);
    return BaseFields(m, b, flags).take();
}
demo::game::Entity EntityOf(const Base& b) {
    demo::game::Entity e;
    e.model = b.model;
    e.frame = b.frame;
    e.colormap = b.colormap;
    e.skin = b.skin;
    e.alpha = static_cast<std::uint8_t>(b.alpha);
    e.origin = {static_cast<float>(b.origin.x), static_cast<float>(b.origin.y),
                static_cast<float>(b.origin.z)};
    e.angles = {static_cast<float>(b.pitch), static_cast<float>(b.yaw), static_cast<float>(b.roll)};
    return e;
}
Bytes Setpause(int on) {
    return {24, static_cast<std::uint8_t>(on)};
}

// The names of the fields in which two states differ, for a failure's message.
std::string Differences(const GameState& a, const GameState& b) {
    std::string out;
    const auto field = [&out](bool same, const char* name) {
        if (!same) out.append(" ").append(name);
    };
    field(a.level == b.level || (a.level && b.level && *a.level == *b.level), "level");
    field(a.time == b.time && a.frames == b.frames, "time");
    field(a.levelNumber == b.levelNumber, "levelNumber");
    field(a.signon == b.signon, "signon");
    field(a.viewEntity == b.viewEntity, "viewEntity");
    field(a.stats == b.stats, "stats");
    field(a.items == b.items, "items");
    field(a.viewHeight == b.viewHeight && a.idealPitch == b.idealPitch &&
              a.punchAngle == b.punchAngle && a.velocity == b.velocity &&
              a.onGround == b.onGround && a.inWater == b.inWater,
          "client data");
    field(a.viewAngles == b.viewAngles, "viewAngles");
    field(a.entities == b.entities && a.seen == b.seen, "entities");
    field(a.players == b.players, "players");
    field(a.lightstyles == b.lightstyles, "lightstyles");
    field(a.cdTrack == b.cdTrack && a.cdLoop == b.cdLoop, "cd");
    field(a.paused == b.paused, "paused");
    field(a.screen == b.screen && a.screenText == b.screenText &&
              a.completedTime == b.completedTime,
          "screen");
    field(a.fog == b.fog, "fog");
    return out;
}

// Replays the case's steps from an empty state, checking the whole state after each; the
// messages after a serverinfo are read under its protocol.
void Replay(const Case& c) {
    GameState state;
    GameState expected;
    Protocol protocol = demo::kNetQuake;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        demo::game::Apply(state, step.message, protocol);
        if (auto p = demo::ServerinfoProtocol(step.message.data(), step.message.size()))
            protocol = *p;
        if (step.expect) step.expect(expected);
        EXPECT_TRUE(state == expected)
            << c.name << ": after message " << i << " differs in" << Differences(state, expected);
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

// Clientdata under 15 with every field, then with the items alone (the rest take the client's
// defaults), and 666's high bytes.
std::vector<Case> ClientdataCases() {
    const Level coop = Coop();
    const Level fitz = Coop(demo::kFitzQuake);
    // Bits 0-7 (view height, ideal pitch, punches and velocities interleaved), items, on ground,
    // in water, weapon frame, armor, weapon.
    const Bytes every = Writer(15)
                            .i16(0x7EFF)
                            .u8(30)        // view height
                            .u8(-10)       // ideal pitch
                            .u8(1)         // punch 1
                            .u8(4)         // velocity 1, in 16ths
                            .u8(2)         // punch 2
                            .u8(5)         // velocity 2
                            .u8(-3)        // punch 3
                            .u8(-6)        // velocity 3
                            .i32(0x401101) // shotgun, shells, axe, quad
                            .u8(3)         // weapon frame
                            .u8(150)       // armor
                            .u8(2)         // weapon model
                            .i16(-5)       // health
                            .u8(25)        // ammo
                            .u8(25)        // shells
                            .u8(50)        // nails
                            .u8(5)         // rockets
                            .u8(200)       // cells
                            .u8(1)         // active weapon
                            .take();
    const Bytes itemsOnly =
        Writer(15).i16(0x0200).i32(0x1001).i16(100).u8(10).u8(10).u8(0).u8(0).u8(0).u8(4096).take();
    // 666: bit 15 announces bits 16-23 (the high bytes of weapon, armor, ammo and the four
    // ammunitions), bit 23 bits 24-31 (the weapon frame's high byte, the weapon's alpha).
    const Bytes high = Writer(15)
                           .i16(0xF200)
                           .u8(0xFF)
                           .u8(0x03)
                           .i32(1)
                           .u8(1) // weapon frame
                           .u8(2) // armor
                           .u8(3) // weapon
                           .i16(999)
                           .u8(4)   // ammo
                           .u8(5)   // shells
                           .u8(6)   // nails
                           .u8(7)   // rockets
                           .u8(8)   // cells
                           .u8(2)   // active weapon
                           .u8(1)   // weapon, high
                           .u8(2)   // armor
                           .u8(3)   // ammo
                           .u8(4)   // shells
                           .u8(5)   // nails
                           .u8(6)   // rockets
                           .u8(7)   // cells
                           .u8(8)   // weapon frame
                           .u8(128) // weapon alpha: not held
                           .take();
    return {
        {"clientdata under 15",
         {{Serverinfo(coop), [coop](GameState& s) { s = StartOf(coop); }},
          {{27}, [](GameState& s) { s.stats[st::Monsters] = 1; }},
          {every,
           [](GameState& s) {
               s.viewHeight = 30;
               s.idealPitch = -10;
               s.punchAngle = {1, 2, -3};
               s.velocity = {64, 80, -96};
               s.items = 0x401101;
               s.onGround = s.inWater = true;
               s.stats[st::WeaponFrame] = 3;
               s.stats[st::Armor] = 150;
               s.stats[st::Weapon] = 2;
               s.stats[st::Health] = -5;
               s.stats[st::Ammo] = 25;
               s.stats[st::Shells] = 25;
               s.stats[st::Nails] = 50;
               s.stats[st::Rockets] = 5;
               s.stats[st::Cells] = 200;
               s.stats[st::ActiveWeapon] = 1;
           }},
          {itemsOnly,
           [](GameState& s) {
               s.viewHeight = 22;
               s.idealPitch = 0;
               s.punchAngle = {};
               s.velocity = {};
               s.items = 0x1001;
               s.onGround = s.inWater = false;
               s.stats[st::WeaponFrame] = s.stats[st::Armor] = s.stats[st::Weapon] = 0;
               s.stats[st::Health] = 100;
               s.stats[st::Ammo] = s.stats[st::Shells] = 10;
               s.stats[st::Nails] = s.stats[st::Rockets] = s.stats[st::Cells] = 0;
               s.stats[st::ActiveWeapon] = 0; // the byte 4096 sends is 0
           }}}},
        {"clientdata under 666 with its high bytes",
         {{Serverinfo(fitz), [fitz](GameState& s) { s = StartOf(fitz); }},
          {high,
           [](GameState& s) {
               s.viewHeight = 22;
               s.items = 1;
               s.stats[st::WeaponFrame] = 0x801;
               s.stats[st::Armor] = 0x202;
               s.stats[st::Weapon] = 0x103;
               s.stats[st::Health] = 999;
               s.stats[st::Ammo] = 0x304;
               s.stats[st::Shells] = 0x405;
               s.stats[st::Nails] = 0x506;
               s.stats[st::Rockets] = 0x607;
               s.stats[st::Cells] = 0x708;
               s.stats[st::ActiveWeapon] = 2;
           }}}},
    };
}

// Entities under 15: an update gives the fields it names and the baseline the others; an
// entity without a baseline has one of zeros; a colormap past the players is refused.
std::vector<Case> EntityCases() {
    const Level coop = Coop();
    const Level fitz = Coop(demo::kFitzQuake);
    const Sizes q{};
    const Base torch{
        .model = 2, .frame = 3, .colormap = 1, .skin = 1, .origin = {100, -200, 30}, .yaw = 90};
    demo::game::Entity moved = EntityOf(torch);
    moved.frame = 7;
    moved.origin[0] = 50;
    moved.angles[0] = 45;
    moved.effects = 8;
    demo::game::Entity player;
    player.model = 1;
    player.colormap = 4;
    // 666: a baseline of form 2 with a large model and frame, an alpha and a scale.
    const Base big{.model = 300,
                   .frame = 258,
                   .skin = 2,
                   .origin = {-1000, 2000, -30},
                   .pitch = -90,
                   .alpha = 128,
                   .scale = 16};
    demo::game::Entity bigUpdated = EntityOf(big);
    bigUpdated.model = 0x203;
    bigUpdated.frame = 0x105;
    bigUpdated.alpha = 64;
    demo::game::Entity bigFrame = EntityOf(big);
    bigFrame.frame = 9;
    return {
        {"entity updates over baselines under 15",
         {{Serverinfo(coop), [coop](GameState& s) { s = StartOf(coop); }},
          {Spawnbaseline(q, 5, torch),
           [torch](GameState& s) { SetBaseline(s, 5, EntityOf(torch)); }},
          {Time(1.0f), [](GameState& s) { Tick(s, 1.0f); }},
          {EntityUpdate(1u << 6 | 1u << 1 | 1u << 8 | 1u << 13, 5, q,
                        {.frame = 7, .effects = 8, .origin = {50, 0, 0}, .pitch = 45}),
           [moved](GameState& s) { Show(s, 5, moved); }},
          {EntityUpdate(1u << 10 | 1u << 11, 9, q, {.model = 1, .colormap = 4}),
           [player](GameState& s) { Show(s, 9, player); }},
          {Time(1.1f), [](GameState& s) { Tick(s, 1.1f); }},
          {EntityUpdate(0, 5, q), [torch](GameState& s) { Show(s, 5, EntityOf(torch)); }},
          // Colormap 5 names a player past the 4 of the level.
          {EntityUpdate(1u << 11, 5, q, {.colormap = 5}), nullptr},
          // Under 15 the codes of 666's kinds begin updates: 40 is an update of entity 7's
          // height (and the step bit), not a bonus flash.
          {Cat({{40}, {7}, I16(8 * 3)}),
           [](GameState& s) {
               demo::game::Entity e;
               e.origin[2] = 3;
               Show(s, 7, e);
           }}}},
        {"entity updates under 666: long numbers, high bytes, alpha",
         {{Serverinfo(fitz), [fitz](GameState& s) { s = StartOf(fitz); }},
          {Spawnbaseline2(q, 300, big, 1 | 2 | 4 | 8),
           [big](GameState& s) { SetBaseline(s, 300, EntityOf(big)); }},
          {Time(2.0f), [](GameState& s) { Tick(s, 2.0f); }},
          {EntityUpdate(
               1u << 14 | 1u << 6 | 1u << 10 | 1u << 16 | 1u << 17 | 1u << 18 | 1u << 19 | 1u << 20,
               300, q,
               {.model = 0x203, .frame = 0x105, .alpha = 64, .scale = 8, .lerpFinish = 100}),
           [bigUpdated](GameState& s) { Show(s, 300, bigUpdated); }},
          {Time(2.1f), [](GameState& s) { Tick(s, 2.1f); }},
          {EntityUpdate(1u << 14 | 1u << 6, 300, q, {.frame = 9}),
           [bigFrame](GameState& s) { Show(s, 300, bigFrame); }},
          // Entity numbers are signed shorts: 40000 is refused.
          {EntityUpdate(1u << 14, 40000, q), nullptr}}},
    };
}

// The signon's static entities and sounds, and the kinds of view, lights, music and screens.
std::vector<Case> LevelCases() {
    const Level coop = Coop();
    const Level fitz = Coop(demo::kFitzQuake);
    const Sizes q{};
    const Base flame{.model = 3, .frame = 1, .colormap = 2, .skin = 0, .origin = {8, 16, 24}};
    demo::game::Entity flameShown = EntityOf(flame);
    flameShown.colormap = 0; // static entities are drawn with the plain colormap
    const Base bigStatic{.model = 700, .frame = 2, .origin = {-8, 0, 64}, .alpha = 200};
    return {
        {"statics and static sounds under 15",
         {{Serverinfo(coop), [coop](GameState& s) { s = StartOf(coop); }},
          {Spawnstatic(q, flame),
           [flameShown](GameState& s) { Own(s).statics.push_back(flameShown); }},
          {SpawnStaticSound(q, {1, 2, 3}, 2, 200, 3),
           [](GameState& s) {
               Own(s).staticSounds.push_back({{1, 2, 3}, 2, 200, 3});
           }}}},
        {"statics, static sounds, skybox and fog under 666",
         {{Serverinfo(fitz), [fitz](GameState& s) { s = StartOf(fitz); }},
          {Spawnstatic2(q, bigStatic, 1 | 4),
           [bigStatic](GameState& s) { Own(s).statics.push_back(EntityOf(bigStatic)); }},
          {SpawnStaticSound2(q, {-5, 6, -7}, 400, 255, 64),
           [](GameState& s) {
               Own(s).staticSounds.push_back({{-5, 6, -7}, 400, 255, 64});
           }},
          {Skybox("desert"), [](GameState& s) { Own(s).skybox = "desert"; }},
          {Fog(51, 255, 0, 102, 50),
           [](GameState& s) {
               s.fog = {0.2f, {1.0f, 0.0f, 0.4f}};
           }},
          {BonusFlash(), nullptr},
          {Achievement("ACH_BEAT_E1"), nullptr},
          {Localsound(300), nullptr}}},
        {"view, lights, music, pause and signon",
         {{Serverinfo(coop), [coop](GameState& s) { s = StartOf(coop); }},
          {Signon(1), [](GameState& s) { s.signon = 1; }},
          {Setview(3), [](GameState& s) { s.viewEntity = 3; }},
          {Setangle(q, 45, -90, 0),
           [](GameState& s) {
               s.viewAngles = {45, -90, 0};
           }},
          {Lightstyle(0, "m"), [](GameState& s) { s.lightstyles[0] = "m"; }},
          {Lightstyle(63, "abcba"), [](GameState& s) { s.lightstyles[63] = "abcba"; }},
          {Lightstyle(64, "z"), nullptr}, // past the client's 64 styles
          {CDTrack(4, 5),
           [](GameState& s) {
               s.cdTrack = 4;
               s.cdLoop = 5;
           }},
          {Setpause(1), [](GameState& s) { s.paused = true; }},
          {Setpause(0), [](GameState& s) { s.paused = false; }},
          {Signon(3), [](GameState& s) { s.signon = 3; }},
          {Signon(2), nullptr}, // the stages only go up
          {Time(0.5f), [](GameState& s) { Tick(s, 0.5f); }},
          {Entity(1),
           [](GameState& s) {
               s.signon = 4; // the first update after the third stage
               Show(s, 1, {});
           }}}},
        {"intermission, finale, cutscene and disconnect",
         {{Serverinfo(coop), [coop](GameState& s) { s = StartOf(coop); }},
          {Signon(2), [](GameState& s) { s.signon = 2; }},
          {Time(61.25f), [](GameState& s) { Tick(s, 61.25f); }},
          {{30},
           [](GameState& s) {
               s.screen = demo::game::Screen::Intermission;
               s.completedTime = 61.25f;
           }},
          {Time(70.5f), [](GameState& s) { Tick(s, 70.5f); }},
          {Writer(31).str("Congratulations").take(),
           [](GameState& s) {
               s.screen = demo::game::Screen::Finale;
               s.screenText = "Congratulations";
               s.completedTime = 70.5f;
           }},
          {Time(80.0f), [](GameState& s) { Tick(s, 80.0f); }},
          {Cutscene("Meanwhile"),
           [](GameState& s) {
               s.screen = demo::game::Screen::Cutscene;
               s.screenText = "Meanwhile";
               s.completedTime = 80.0f;
           }},
          {Disconnect(),
           [](GameState& s) {
               s.screen = demo::game::Screen::Play;
               s.signon = 0;
           }}}},
        {"kinds that hold no lasting state",
         {{Serverinfo(coop), [coop](GameState& s) { s = StartOf(coop); }},
          {Nop(), nullptr},
          {Sound(3), nullptr},
          {Print("hello"), nullptr},
          {Stufftext("bf\n"), nullptr},
          {Centerprint("Secret"), nullptr},
          {{4, 15, 0, 0, 0}, nullptr},                      // version
          {{16, 9, 0}, nullptr},                            // stopsound
          {Cat({{18}, Bytes(6, 0), {0, 255, 3}}), nullptr}, // particle
          {Cat({{19, 10, 20}, Bytes(6, 0)}), nullptr},      // damage
          {Cat({{23, 3}, Bytes(6, 0)}), nullptr},           // tempentity
          {{33}, nullptr}}},                                // sellscreen
    };
}

// The same signon and updates under 999 with each coordinate and angle form.
std::vector<Case> CoordinateCases() {
    const Protocol forms[] = {
        {demo::protocol::RMQ, 0},
        {demo::protocol::RMQ, demo::protocol::Coord24 | demo::protocol::ShortAngle},
        {demo::protocol::RMQ, demo::protocol::FloatCoord | demo::protocol::FloatAngle},
        {demo::protocol::RMQ, demo::protocol::Int32Coord | demo::protocol::ShortAngle},
        {demo::protocol::RMQ, demo::protocol::FloatCoord | demo::protocol::Int32Coord},
    };
    std::vector<Case> out;
    for (const Protocol& p : forms) {
        const Level level = Coop(p);
        const Sizes z = SizesOf(p);
        const Base door{
            .model = 2, .origin = {-1024, 512, 96}, .pitch = 90, .yaw = -45, .roll = 45};
        demo::game::Entity opened = EntityOf(door);
        opened.origin[2] = 160;
        opened.angles[1] = 135;
        out.push_back(
            {"999 flags " + std::to_string(p.flags),
             {{Serverinfo(level), [level](GameState& s) { s = StartOf(level); }},
              {Spawnbaseline(z, 12, door),
               [door](GameState& s) { SetBaseline(s, 12, EntityOf(door)); }},
              {Spawnstatic(z, door),
               [door](GameState& s) { Own(s).statics.push_back(EntityOf(door)); }},
              {SpawnStaticSound(z, {300, -400, 50}, 1),
               [](GameState& s) {
                   Own(s).staticSounds.push_back({{300, -400, 50}, 1, 255, 64});
               }},
              {Setangle(z, -45, 90, 45),
               [](GameState& s) {
                   s.viewAngles = {-45, 90, 45};
               }},
              {Time(3.0f), [](GameState& s) { Tick(s, 3.0f); }},
              {EntityUpdate(1u << 3 | 1u << 4, 12, z, {.origin = {0, 0, 160}, .yaw = 135}),
               [opened](GameState& s) { Show(s, 12, opened); }}}});
    }
    // The 16.8 form adds 255ths to the whole short, as the client does.
    const Protocol wide{demo::protocol::RMQ, demo::protocol::Coord24};
    const Level level = Coop(wide);
    out.push_back(
        {"999's 16.8 coordinates",
         {{Serverinfo(level), [level](GameState& s) { s = StartOf(level); }},
          {Writer(29).i16(10).u8(51).i16(-3).u8(0).i16(0).u8(255).u8(1).u8(9).u8(9).take(),
           [](GameState& s) {
               Own(s).staticSounds.push_back({{10.2f, -3, 1}, 1, 9, 9});
           }}}});
    return out;
}

TEST(GameState, EachMessageChangesTheStateAsTheClientDoes) {
    for (const auto& cases :
         {CoreCases(), ClientdataCases(), EntityCases(), LevelCases(), CoordinateCases()})
        for (const Case& c : cases)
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

// Every message that changes the state, cut short at each of its bytes (in a buffer of exactly
// the bytes left, so that a read past them is caught under the sanitizers), changes nothing.
TEST(GameState, AMessageCutShortChangesNothing) {
    struct Row {
        Protocol protocol;
        Bytes message;
    };
    const Sizes q{};
    const Protocol wide{demo::protocol::RMQ, demo::protocol::Coord24 | demo::protocol::ShortAngle};
    const Base b{.model = 1, .frame = 2, .origin = {1, 2, 3}, .yaw = 90, .alpha = 5, .scale = 6};
    const std::vector<Row> rows = {
        {demo::kNetQuake, Serverinfo(Coop())},
        {wide, Serverinfo(Coop(wide))},
        {demo::kNetQuake, Time(1.0f)},
        {demo::kNetQuake, UpdateStat(1, 5)},
        {demo::kNetQuake, UpdateName(1, "Ranger")},
        {demo::kNetQuake, UpdateFrags(1, 5)},
        {demo::kNetQuake, UpdateColors(1, 5)},
        {demo::kNetQuake, Setview(3)},
        {demo::kNetQuake, Setangle(q, 1, 2, 3)},
        {wide, Setangle(SizesOf(wide), 1, 2, 3)},
        {demo::kNetQuake, Lightstyle(3, "abc")},
        {demo::kNetQuake, CDTrack(3, 4)},
        {demo::kNetQuake, Setpause(1)},
        {demo::kNetQuake, Signon(3)},
        {demo::kNetQuake, Writer(31).str("The end").take()},
        {demo::kNetQuake, Cutscene("Later")},
        {demo::kNetQuake, Writer(15).i16(0x7EFF).bytes(Bytes(23, 1)).take()},
        {demo::kFitzQuake, Writer(15).i16(0xF200).u8(0xFF).u8(3).bytes(Bytes(24, 1)).take()},
        {demo::kNetQuake, Spawnbaseline(q, 4, b)},
        {wide, Spawnbaseline(SizesOf(wide), 4, b)},
        {demo::kFitzQuake, Spawnbaseline2(q, 300, b, 15)},
        {demo::kNetQuake, Spawnstatic(q, b)},
        {demo::kFitzQuake, Spawnstatic2(q, b, 15)},
        {demo::kNetQuake, SpawnStaticSound(q, {1, 2, 3}, 4)},
        {demo::kFitzQuake, SpawnStaticSound2(q, {1, 2, 3}, 400)},
        {demo::kFitzQuake, Skybox("sky")},
        {demo::kFitzQuake, Fog(1, 2, 3, 4, 5)},
        {demo::kNetQuake,
         EntityUpdate(0x7F7E, 300, q, {.model = 1, .frame = 2, .origin = {1, 2, 3}})},
        {demo::kFitzQuake,
         EntityUpdate(0x1F7F7E, 300, q, {.model = 0x101, .frame = 0x102, .alpha = 3})},
        {wide, EntityUpdate(0x7F7E, 300, SizesOf(wide), {.origin = {1, 2, 3}, .yaw = 90})},
    };
    for (const Row& r : rows) {
        // A level of the row's protocol, with a baseline for entity 300.
        GameState before;
        demo::game::Apply(before, Serverinfo(Coop(r.protocol)), demo::kNetQuake);
        demo::game::Apply(before, Spawnbaseline(SizesOf(r.protocol), 300, b), r.protocol);
        demo::game::Apply(before, Time(1.0f), r.protocol);
        // The whole message does change the state: the cut ones must not.
        GameState whole = before;
        demo::game::Apply(whole, r.message, r.protocol);
        EXPECT_FALSE(whole == before) << "message of kind " << int{r.message[0]};
        for (std::size_t n = 1; n < r.message.size(); ++n) {
            const Bytes cut(r.message.begin(), r.message.begin() + static_cast<std::ptrdiff_t>(n));
            GameState s = before;
            demo::game::Apply(s, cut, r.protocol);
            EXPECT_TRUE(s == before) << "message of kind " << int{r.message[0]} << " cut to " << n
                                     << " bytes changes" << Differences(s, before);
        }
    }
}

// What the client refuses changes nothing either: an unknown protocol, maxclients outside 1-16,
// a negative entity in a baseline; and no bytes at all.
TEST(GameState, WhatTheClientRefusesChangesNothing) {
    GameState before;
    demo::game::Apply(before, Serverinfo(Coop()), demo::kNetQuake);
    Level none = Coop();
    none.maxClients = 0;
    Level many = Coop();
    many.maxClients = 17;
    Level unknown = Coop({16, 0});
    const std::vector<Bytes> refused = {
        Serverinfo(none), Serverinfo(many), Serverinfo(unknown), Spawnbaseline({}, -1, {}), Bytes{},
    };
    for (const Bytes& m : refused) {
        GameState s = before;
        demo::game::Apply(s, m, demo::kNetQuake);
        EXPECT_TRUE(s == before) << (m.empty() ? "no bytes" : "kind " + std::to_string(m[0]));
    }
}

// Signon messages change the level in place while the state is its only holder, and give the
// state a copy of its own while others share it: those keep theirs unchanged.
TEST(GameState, TheLevelIsCopiedOnlyWhenShared) {
    GameState a;
    demo::game::Apply(a, Serverinfo(Coop()), demo::kNetQuake);
    const demo::game::Level* first = a.level.get();
    demo::game::Apply(a, Spawnbaseline({}, 1, {.model = 1}), demo::kNetQuake);
    EXPECT_EQ(a.level.get(), first); // alone: changed in place

    const GameState kept = a; // shares the level
    demo::game::Apply(a, Spawnbaseline({}, 2, {.model = 2}), demo::kNetQuake);
    EXPECT_NE(a.level.get(), first);
    EXPECT_EQ(kept.level.get(), first);
    EXPECT_EQ(kept.level->baselines.size(), 2u);
    EXPECT_EQ(a.level->baselines.size(), 3u);
    const demo::game::Level* second = a.level.get();
    demo::game::Apply(a, Spawnstatic({}, {.model = 2}), demo::kNetQuake);
    EXPECT_EQ(a.level.get(), second); // its own copy now: in place again
    EXPECT_TRUE(kept.level->statics.empty());

    // Messages that leave the level alone share it still.
    GameState b = a;
    demo::game::Apply(b, Time(1.0f), demo::kNetQuake);
    demo::game::Apply(b, Entity(2), demo::kNetQuake);
    EXPECT_EQ(b.level.get(), a.level.get());
}

// An entity is shown while updated since the last time message.
TEST(GameState, AnEntityIsVisibleInTheFramesThatUpdateIt) {
    GameState s;
    demo::game::Apply(s, Serverinfo(Coop()), demo::kNetQuake);
    demo::game::Apply(s, Entity(3), demo::kNetQuake);
    EXPECT_FALSE(s.visible(3)); // before the first frame
    demo::game::Apply(s, Time(1.0f), demo::kNetQuake);
    demo::game::Apply(s, Entity(3), demo::kNetQuake);
    EXPECT_TRUE(s.visible(3));
    EXPECT_FALSE(s.visible(2));
    EXPECT_FALSE(s.visible(4));
    demo::game::Apply(s, Time(1.1f), demo::kNetQuake);
    EXPECT_FALSE(s.visible(3));
}

// Random bytes of every length under each protocol: a message does to a level's start what it
// does cut to the length its rule measures (in a buffer of exactly that size, so that a read past
// it is caught under the sanitizers); and a long run of them keeps the state whole.
TEST(GameState, ArbitraryBytesKeepTheStateWhole) {
    std::mt19937 random(7);
    // No float forms, and no time messages: random bytes make NaNs, which no state equals.
    const Protocol protocols[] = {
        demo::kNetQuake, demo::kFitzQuake, {demo::protocol::RMQ, 0x8A}, {demo::protocol::RMQ, 10}};
    for (const Protocol& p : protocols) {
        GameState start;
        demo::game::Apply(start, Serverinfo(Coop(p)), demo::kNetQuake);
        GameState s = start;
        int measured = 0;
        for (int i = 0; i < 20000; ++i) {
            Bytes m(static_cast<std::size_t>(1 + random() % 40));
            for (std::uint8_t& byte : m)
                byte = static_cast<std::uint8_t>(random());
            if (m[0] == 11 || m[0] == 7) m[0] = 1; // keep the level; no NaN times
            const demo::LengthResult r = demo::MessageLength(m.data(), m.size(), demo::RulesFor(p));
            if (r) {
                ++measured;
                const Bytes exact(m.begin(), m.begin() + r.len);
                GameState whole = start, cut = start;
                demo::game::Apply(whole, m, p);
                demo::game::Apply(cut, exact, p);
                ASSERT_TRUE(cut == whole) << "message " << i << " of kind " << int{m[0]};
            }
            demo::game::Apply(s, m, p);
            ASSERT_EQ(s.entities.size(), s.seen.size());
            ASSERT_EQ(s.level->baselines.size(), s.level->hasBaseline.size());
            ASSERT_EQ(s.players.size(), 4u);
            ASSERT_LT(s.entities.size(), 32768u);
        }
        EXPECT_EQ(s.levelNumber, 1);
        EXPECT_GT(measured, 2000); // enough of them are messages
    }
}

// The real demos, replayed message by message as the engine reads them: each level's map and
// title, kills and secrets with their totals, the intermission's time and the players, at the
// end of each level (checked against the messages, listed by the command line's dump).
struct LevelEnd {
    std::string map;
    std::string title;
    int kills, totalKills, secrets, totalSecrets;
    demo::game::Screen screen;
    float completedTime;
    std::string player;
    float time;
};

std::vector<LevelEnd> ReplayFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<LevelEnd> levels;
    GameState s;
    const auto end = [&] {
        if (!s.level) return;
        levels.push_back({s.level->map(), s.level->title, s.stats[st::Monsters],
                          s.stats[st::TotalMonsters], s.stats[st::Secrets],
                          s.stats[st::TotalSecrets], s.screen, s.completedTime,
                          s.players.empty() ? "" : s.players[0].name, s.time});
    };
    Protocol protocol = demo::kNetQuake;
    std::size_t at =
        static_cast<std::size_t>(std::find(file.begin(), file.end(), 10) - file.begin()) + 1;
    while (at + 16 <= file.size()) {
        std::int32_t len;
        std::memcpy(&len, file.data() + at, 4);
        at += 16;
        const std::size_t stop = at + static_cast<std::size_t>(len);
        EXPECT_LE(stop, file.size());
        for (std::size_t o = at; o < std::min(stop, file.size());) {
            const demo::LengthResult r =
                demo::MessageLength(file.data() + o, stop - o, demo::RulesFor(protocol));
            if (!r) {
                ADD_FAILURE() << path << ": no message at " << o;
                return levels;
            }
            const std::span<const std::uint8_t> m(file.data() + o, static_cast<std::size_t>(r.len));
            if (m[0] == 11) end();
            demo::game::Apply(s, m, protocol);
            if (auto p = demo::ServerinfoProtocol(m.data(), m.size())) protocol = *p;
            o += static_cast<std::size_t>(r.len);
        }
        at = stop;
    }
    end();
    return levels;
}

TEST(GameState, RealDemosLevelsKillsAndSecrets) {
    using demo::game::Screen;
    struct Real {
        std::string file;
        std::vector<LevelEnd> levels;
    };
    // Every demo ends with a disconnect, which leaves the intermission; the time it began stays.
    const Real reals[] = {
        {"vektar_demo1.dem", {{"bg", "", 0, 0, 0, 0, Screen::Play, 0, "eukos", 79.7424087524414f}}},
        {"modern/libre_demo3_2024a.dem",
         {{"e3m4", "Hounds of The Depths", 2, 54, 0, 5, Screen::Play, 124.038284301758f, "player",
           184.277282714844f}}},
        {"modern/libre_demo_2020.dem",
         {{"start", "", 7, 14, 0, 0, Screen::Play, 0, "player", 21.1030006408691f}}},
        {"modern/libre_medsr.dem",
         {{"medusa", "", 5, 5, 0, 0, Screen::Intermission, 46.0990028381348f, "player",
           49.3240013122559f},
          {"start", "", 0, 14, 0, 0, Screen::Play, 0, "player", 3.06200003623962f}}},
        {"modern/libre_swampy.dem",
         {{"swampy", "Swampy, The Swamp Master: The Movie - The Game", 0, 66, 0, 2, Screen::Play, 0,
           "misslav", 5.78000020980835f}}},
    };
    for (const Real& r : reals) {
        const std::string path = std::string(REELWICK_SHARED_DEMOS) + "/" + r.file;
        ASSERT_TRUE(std::filesystem::exists(path)) << "the shared demos are missing: " << path;
        const std::vector<LevelEnd> got = ReplayFile(path);
        ASSERT_EQ(got.size(), r.levels.size()) << r.file;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const LevelEnd& g = got[i];
            const LevelEnd& e = r.levels[i];
            const std::string where = r.file + " level " + std::to_string(i + 1);
            EXPECT_EQ(g.map, e.map) << where;
            EXPECT_EQ(g.title, e.title) << where;
            EXPECT_EQ(g.kills, e.kills) << where;
            EXPECT_EQ(g.totalKills, e.totalKills) << where;
            EXPECT_EQ(g.secrets, e.secrets) << where;
            EXPECT_EQ(g.totalSecrets, e.totalSecrets) << where;
            EXPECT_EQ(g.screen, e.screen) << where;
            EXPECT_FLOAT_EQ(g.completedTime, e.completedTime) << where;
            EXPECT_EQ(g.player, e.player) << where;
            EXPECT_FLOAT_EQ(g.time, e.time) << where;
        }
    }
}

} // namespace
