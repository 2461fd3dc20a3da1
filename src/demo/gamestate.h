// SPDX-License-Identifier: GPL-3.0-or-later
// The game as a client sees it while it plays a demo: the level, the entities, the player's
// stats and items, the players, the lights, the music, and what the screen shows. A message
// changes it as the engines' client parsers do, under the protocol the message is read in (15,
// 666 or 999); GameStates (gamestates.h) keeps it for every block of a document.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "demo/protocol.h"

namespace demo::game {

// The player's stats, as updatestat and clientdata number them.
namespace stat {
constexpr int Health = 0;
constexpr int Frags = 1;
constexpr int Weapon = 2; // the model index of the weapon shown
constexpr int Ammo = 3;
constexpr int Armor = 4;
constexpr int WeaponFrame = 5;
constexpr int Shells = 6;
constexpr int Nails = 7;
constexpr int Rockets = 8;
constexpr int Cells = 9;
constexpr int ActiveWeapon = 10; // an item bit
constexpr int TotalSecrets = 11;
constexpr int TotalMonsters = 12;
constexpr int Secrets = 13;  // foundsecret adds one
constexpr int Monsters = 14; // killedmonster adds one
} // namespace stat
inline constexpr int kStats = 32;
inline constexpr int kLightstyles = 64;

// What an entity is shown as: a baseline, a static entity, or an entity after its last update
// (an update gives the fields it names; the others come from the entity's baseline).
struct Entity {
    std::int32_t model = 0;
    std::int32_t frame = 0;
    std::int32_t skin = 0;
    std::int32_t colormap = 0;
    std::int32_t effects = 0;
    std::uint8_t alpha = 0; // 666 and 999; 0 is the default (opaque)
    std::array<float, 3> origin{};
    std::array<float, 3> angles{}; // degrees

    friend bool operator==(const Entity&, const Entity&) = default;
};

// A sound that plays where it stands for the whole level (spawnstaticsound).
struct StaticSound {
    std::array<float, 3> origin{};
    std::int32_t sound = 0;
    std::int32_t volume = 0;
    std::int32_t attenuation = 0;

    friend bool operator==(const StaticSound&, const StaticSound&) = default;
};

// What a level's signon gives, and what stays the same through the level: the serverinfo, the
// baselines, the static entities and sounds. Many states share one (see GameState::level).
struct Level {
    Protocol protocol;
    std::int32_t maxClients = 0;
    std::int32_t gameType = 0;       // 0 coop, 1 deathmatch
    std::string title;               // the serverinfo's text: "The Slipgate Complex"
    std::vector<std::string> models; // precache list from index 1 on: models[0] is the map
    std::vector<std::string> sounds; // from index 1 on
    std::vector<Entity> baselines;   // by entity number; entities without one are all zero
    std::vector<bool> hasBaseline;
    std::vector<Entity> statics;
    std::vector<StaticSound> staticSounds;
    std::string skybox; // 666 and 999

    // The map's name: "e1m1" of "maps/e1m1.bsp"; empty before a serverinfo.
    std::string map() const;
    friend bool operator==(const Level&, const Level&) = default;
};

struct Player {
    std::string name; // empty: the slot is free
    std::int32_t frags = 0;
    std::uint8_t colors = 0; // shirt in the high nibble, pants in the low one

    friend bool operator==(const Player&, const Player&) = default;
};

// What the screen shows over the world.
enum class Screen : std::uint8_t { Play, Intermission, Finale, Cutscene };

struct Fog {
    float density = 0;
    std::array<float, 3> color{}; // 0 to 1
    friend bool operator==(const Fog&, const Fog&) = default;
};

struct GameState {
    float time = 0;               // the last time message's value: the level's clock
    std::int32_t levelNumber = 0; // 0 before the first serverinfo, then 1, 2 ...
    // Shared by the states of a level while nothing in it changes; replaced, not changed, by a
    // message that changes it.
    std::shared_ptr<const Level> level;
    std::int32_t signon = 0; // the last signon stage (1 to 4)

    std::int32_t viewEntity = 0; // setview; the player's entity
    std::array<std::int32_t, kStats> stats{};
    std::uint32_t items = 0;
    // The client data of the last clientdata message.
    std::int32_t viewHeight = 0;
    std::int32_t idealPitch = 0;
    std::array<std::int32_t, 3> punchAngle{};
    std::array<std::int32_t, 3> velocity{};
    bool onGround = false;
    bool inWater = false;
    std::array<float, 3> viewAngles{}; // the last setangle

    // By entity number; an entity is shown while updated since the last time message
    // (seen == frames).
    std::vector<Entity> entities;
    std::vector<std::uint32_t> seen;
    std::uint32_t frames = 0; // the time messages of the level so far

    std::vector<Player> players; // maxClients of them
    std::array<std::string, kLightstyles> lightstyles{};
    std::int32_t cdTrack = 0;
    std::int32_t cdLoop = 0;
    bool paused = false;
    Screen screen = Screen::Play;
    std::string screenText; // a finale's or cutscene's text
    // The clock when the intermission began: the time the intermission screen shows.
    float completedTime = 0;
    Fog fog; // 666 and 999

    bool visible(std::size_t entity) const {
        return entity < seen.size() && seen[entity] == frames && frames != 0;
    }
    // Equal in every field, the level's contents compared rather than its pointer.
    friend bool operator==(const GameState& a, const GameState& b);
};

// The names of the item bits set in items, in bit order: "shotgun", "super shotgun" ...,
// "silver key", "quad damage", the sigils as "rune 1" to "rune 4".
std::vector<std::string> ItemNames(std::uint32_t items);
// The name of the weapon an active-weapon stat (an item bit) stands for; "" for none.
std::string WeaponName(std::int32_t activeWeapon);

// Replays one message: message holds its bytes, kind byte first, as long as its length rule
// says; protocol is the one it is read under. A serverinfo starts a new level (and its
// protocol is the one the messages after it are read under, as for the reader). Bytes a client
// would refuse change nothing.
void Apply(GameState& state, std::span<const std::uint8_t> message, const Protocol& protocol);

} // namespace demo::game
