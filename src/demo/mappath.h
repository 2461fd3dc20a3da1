// SPDX-License-Identifier: GPL-3.0-or-later
// The run as a map view draws it: the player's path over a level (the view entity's origin after
// each block) and the entities of a block, each of a class told by its model's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "demo/bsp.h"
#include "demo/gamestates.h"
#include "demo/model.h"

namespace demo::map {

enum class EntityClass : std::uint8_t { Monster, Item, Player, Projectile, Other };
inline constexpr std::size_t kEntityClasses = 5;

// "monster", "item", "player", "projectile", "other": the legend's and the CLI's names.
std::string_view ClassName(EntityClass c);
// The class of an entity whose model is this precache name: "progs/soldier.mdl" a monster,
// "progs/armor.mdl", "maps/b_bh25.bsp" or a weapon's "progs/g_rock.mdl" an item,
// "progs/player.mdl" a player, "progs/missile.mdl" or "progs/spike.mdl" a projectile ...
EntityClass ClassOf(std::string_view model);

// Where the player was after a block: the view entity's origin, and the block's view angles'
// yaw (degrees, 0 along +x, 90 along +y).
struct PathPoint {
    std::size_t block = 0;
    Vec3 origin{};
    float yaw = 0;
    friend bool operator==(const PathPoint&, const PathPoint&) = default;
};

// The player's path over one level: a point for each block of the level after which the view
// entity has a place (its last update in the level: the fields an update leaves out are its
// baseline's); blocks before its first update have no point, as a client shows no entity at its
// baseline alone (a player's baseline is the world's origin in real demos).
struct Path {
    std::int32_t level = 0; // LevelSummary::number
    std::string map;        // "e1m1"
    std::size_t firstBlock = 0, lastBlock = 0;
    std::vector<PathPoint> points; // in block order
    Bounds bounds;                 // of the points

    // The index of the point nearest to (x, y) no farther than radius whose height is within
    // [zLow, zHigh], or nothing; among points at the same distance the first.
    std::optional<std::size_t> nearest(float x, float y, float radius,
                                       float zLow = std::numeric_limits<float>::lowest(),
                                       float zHigh = std::numeric_limits<float>::max()) const;
    // The blocks whose points lie inside the rectangle (corners in any order) and whose height is
    // within [zLow, zHigh], as ranges of first and last block (inclusive) of consecutive points.
    std::vector<std::pair<std::size_t, std::size_t>>
    blocksIn(float x0, float y0, float x1, float y1,
             float zLow = std::numeric_limits<float>::lowest(),
             float zHigh = std::numeric_limits<float>::max()) const;
};

// The path of a level of doc: states gives the state before the level's first block, the blocks
// from there are replayed.
Path BuildPath(const Document& doc, game::GameStates& states, const game::LevelSummary& level);

// The number of a static entity in MapEntity: statics have none.
inline constexpr std::int32_t kStaticEntity = -1;

// An entity shown after a block, as the map draws it.
struct MapEntity {
    std::int32_t number = 0; // kStaticEntity for a static one
    EntityClass kind = EntityClass::Other;
    std::string model; // its precache name
    Vec3 origin{};
    float yaw = 0;
};

// The entities a client shows in state: those updated since the last time message, apart from
// the world, the view entity (the path's marker shows it) and entities of a brush model ("*1":
// doors, lifts), and the static entities; in entity number order, statics after them.
std::vector<MapEntity> EntitiesOf(const game::GameState& state);

} // namespace demo::map
