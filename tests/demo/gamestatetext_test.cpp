// SPDX-License-Identifier: GPL-3.0-or-later
// The game state as named values: which fields a state gives and which it leaves out, their
// text, and names that nest (a group's fields together, no name both a value and a group).
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "demo/gamestatetext.h"

namespace {

using demo::game::DescribeState;
using demo::game::GameState;
using demo::game::StateField;

// Keys the fields by name for lookup. The map loses their order, and a repeated name would
// overwrite the earlier text, so order and uniqueness are checked on the vector itself in
// NamesNestAsTheyAreRead.
std::map<std::string, std::string> Texts(const std::vector<StateField>& fields) {
    std::map<std::string, std::string> texts;
    for (const StateField& f : fields)
        texts[f.name] = demo::game::ValueText(f.value);
    return texts;
}

// A state with a level, a used and an unused player slot, entities updated and not, a stat
// past the named ones.
GameState Played() {
    auto level = std::make_shared<demo::game::Level>();
    level->protocol = demo::kFitzQuake;
    level->maxClients = 4;
    level->title = "Hall";
    // The vector counts from 0 but the names from 1: models[0] is expected as models.1. The map
    // "hall" and the title "Hall" differ in case, so one given for the other is caught.
    level->models = {"maps/hall.bsp", "progs/player.mdl"};
    level->sounds = {"misc/null.wav"};
    level->baselines.resize(4);
    // The flag decides, not the content: baseline 1 holds only defaults and must still come out
    // with model 0, while the unflagged 0 and 2 must be missing.
    level->hasBaseline = {false, true, false, true};
    level->baselines[3].model = 2;
    level->statics.resize(1);
    level->staticSounds.resize(2);
    GameState s;
    s.level = level;
    s.levelNumber = 1;
    s.time = 2.5f;
    s.frames = 7;
    s.stats[demo::game::stat::Health] = 90;
    s.stats[20] = -3;
    s.items = 1u | 4096u; // the shotgun and the axe
    // The same bit as the shotgun in items, which is where the expected weapon_name comes from.
    s.stats[demo::game::stat::ActiveWeapon] = 1;
    s.players.resize(4);
    s.players[1] = {"ranger", 3, 0x4d};
    // The name stays empty, yet the slot must be listed for its frags. Slots 0 and 2 keep their
    // defaults and must be left out.
    s.players[3].frags = -1; // left, its frags kept
    s.entities.resize(6);
    // Runs parallel to entities, 0 meaning never updated. With frames at 7, entity 1 (seen at 7)
    // is visible and entity 2 (seen at 5) is not, though both are listed.
    s.seen.assign(6, 0);
    s.entities[1].model = 1; // shown now
    s.seen[1] = 7;
    s.seen[2] = 5;                        // updated before the last time message, all zero
    s.entities[4].origin = {1.5f, -2, 0}; // never updated, not zero
    s.lightstyles[3] = "az";
    return s;
}

TEST(StateText, GivesTheFieldsTheStateHolds) {
    const auto texts = Texts(DescribeState(Played()));
    const std::map<std::string, std::string> expected{
        {"time", "2.5"},
        {"level", "1"},
        {"frames", "7"},
        {"protocol", "666"},
        {"title", "Hall"},
        {"map", "hall"},
        {"models.1", "maps/hall.bsp"},
        {"models.2", "progs/player.mdl"},
        {"sounds.1", "misc/null.wav"},
        {"stats.health", "90"},
        {"stats.monsters", "0"},
        {"stats.20", "-3"},
        {"items", "4097"},
        {"item_names", "shotgun, axe"},
        {"weapon_name", "shotgun"},
        {"players.1.name", "ranger"},
        {"players.1.frags", "3"},
        {"players.1.colors", "77"},
        {"players.3.name", ""},
        {"players.3.frags", "-1"},
        {"lightstyles.3", "az"},
        {"screen", "play"},
        {"paused", "false"},
        {"baselines.1.model", "0"},
        {"baselines.3.model", "2"},
        {"statics.0.angles", "0 0 0"},
        {"static_sounds.1.volume", "0"},
        {"entities.1.visible", "true"},
        {"entities.1.model", "1"},
        {"entities.2.visible", "false"},
        {"entities.4.origin", "1.5 -2 0"},
    };
    // One way only: a field that is not in the list passes unnoticed, so absent names need their
    // own list below. The ASSERT comes first because at() throws on a missing name.
    for (const auto& [name, text] : expected) {
        ASSERT_TRUE(texts.count(name)) << name;
        EXPECT_EQ(texts.at(name), text) << name;
    }
    // A named stat is given even at zero, as stats.monsters shows, but 15 and 19 have no name and
    // are zero. Entities 0, 3 and 5 were neither updated nor given a value.
    for (const char* left : {"stats.15", "stats.19", "players.0.name", "players.2.frags",
                             "baselines.0.model", "baselines.2.model", "lightstyles.0",
                             "entities.0.model", "entities.3.model", "entities.5.model"})
        EXPECT_FALSE(texts.count(left)) << left;
}

TEST(StateText, LeavesTheLevelOutBeforeAServerinfo) {
    // The level pointer is null here. The level number and the health stat are held by the state
    // itself, so they still come out as 0.
    const auto texts = Texts(DescribeState(GameState{}));
    EXPECT_EQ(texts.at("level"), "0");
    EXPECT_EQ(texts.at("stats.health"), "0");
    for (const char* left : {"protocol", "title", "map", "models.1", "baselines.0.model"})
        EXPECT_FALSE(texts.count(left)) << left;
}

TEST(StateText, NamesNestAsTheyAreRead) {
    const std::vector<StateField> fields = DescribeState(Played());
    std::set<std::string> names, closed;
    std::vector<std::string> open; // the groups of the field before
    for (const StateField& f : fields) {
        EXPECT_TRUE(names.insert(f.name).second) << "twice: " << f.name;
        std::vector<std::string> groups;
        // Collects every prefix that ends before a dot, outermost first: "players.1.name" gives
        // "players" and "players.1". Going on to "players.3.name" then closes "players.1" but
        // leaves "players" open.
        for (std::size_t dot = f.name.find('.'); dot != std::string::npos;
             dot = f.name.find('.', dot + 1))
            groups.push_back(f.name.substr(0, dot));
        // A group ended before is not begun again.
        for (const std::string& g : open)
            if (std::find(groups.begin(), groups.end(), g) == groups.end()) closed.insert(g);
        for (const std::string& g : groups)
            EXPECT_FALSE(closed.count(g)) << "group " << g << " split around " << f.name;
        open = groups;
    }
    // Needs the full set of names, since a value may come before or after the group it clashes
    // with.
    for (const std::string& name : names)
        for (std::size_t dot = name.find('.'); dot != std::string::npos;
             dot = name.find('.', dot + 1))
            EXPECT_FALSE(names.count(name.substr(0, dot))) << "a value and a group: " << name;
}

TEST(StateText, WritesValuesInTheirShortestForm) {
    // Floats must be shortest at float precision: 0.1f widened to double would show extra digits,
    // while 46.099003 needs eight digits and would shrink to 46.099 with six. A line break stays
    // unescaped and an empty list gives empty text.
    const struct {
        StateField::Value value;
        std::string text;
    } cases[] = {
        {std::int64_t{-42}, "-42"},
        {0.1f, "0.1"},
        {46.099003f, "46.099003"},
        {1e20f, "1e+20"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {true, "true"},
        {std::string("a\nb"), "a\nb"},
        {std::vector<float>{0, -180, 2.25f}, "0 -180 2.25"},
        {std::vector<std::string>{"shotgun", "axe"}, "shotgun, axe"},
        {std::vector<std::string>{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(demo::game::ValueText(c.value), c.text);
}

} // namespace
