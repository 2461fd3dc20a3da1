// SPDX-License-Identifier: GPL-3.0-or-later
// A game state as a list of named values in a stable order, so that two states can be written
// out and compared line by line: reelwick-cli state prints it as text and as JSON.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "demo/gamestate.h"

namespace demo::game {

// One value of a state. Its name is dotted from the general to the particular ("players.3.frags",
// "entities.12.origin"); the fields of one group follow each other, and no name is the start of
// another one's group, so that the list nests as it is read (as JSON does).
struct StateField {
    using Value = std::variant<std::int64_t, float, bool, std::string, std::vector<float>,
                               std::vector<std::string>>;
    std::string name;
    Value value;
};

// Every field the state holds, in this order: the clock and the level's progress (time, level,
// signon, frames); the serverinfo (protocol, protocol_flags, max_clients, game_type, title, map,
// skybox, models.N, sounds.N by precache index); the view (view_entity, view_angles,
// view_height, ideal_pitch, punch_angle, velocity, on_ground, in_water); stats.NAME for the 15
// named stats and stats.N for any other one that is not 0; items with item_names and
// weapon_name; players.N (name, frags, colors) for each slot that is taken or has frags or
// colours; lightstyles.N that are set; cd_track, cd_loop, paused, screen ("play",
// "intermission", "finale", "cutscene"), screen_text, completed_time; fog (density, color);
// then baselines.N, statics.N (model, frame, skin, colormap, effects, alpha, origin, angles),
// static_sounds.N (origin, sound, volume, attenuation) and entities.N (visible and the same
// fields as a baseline) for each entity updated in the level or not all zero. The serverinfo's
// fields and the level's lists are left out before the first serverinfo.
std::vector<StateField> DescribeState(const GameState& state);

// A value as text: integers in decimal, floats in the shortest form that reads back as the same
// float ("nan", "inf" and "-inf" for the others), true or false, texts as they are, numbers of a
// list separated by a space and texts by ", ".
std::string ValueText(const StateField::Value& value);

// A float in the shortest form that reads back as the same float: "83.4", "1e+20", "nan".
std::string ShortFloat(float value);

// The name of what the screen shows: "play", "intermission", "finale", "cutscene".
const char* ScreenName(Screen screen);

} // namespace demo::game
