// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/gamestatetext.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace demo::game {

namespace {

// Flattens a game state into named values and turns single values into text. DescribeState walks
// the state in a fixed order and passes each value to a local collector, which puts the current
// group prefix before the name and chooses the variant alternative. ValueText renders one such
// value, using ShortFloat for its floats. In the table below the position is the stat's index, so
// an entry put in the middle would rename those after it.
constexpr const char* kStatNames[] = {
    "health",        "frags",         "weapon",         "ammo",    "armor",
    "weapon_frame",  "shells",        "nails",          "rockets", "cells",
    "active_weapon", "total_secrets", "total_monsters", "secrets", "monsters"};
// Follows the table's length, and is an int so that it compares with the signed stat index in
// DescribeState.
constexpr int kNamedStats = static_cast<int>(std::size(kStatNames));

std::vector<float> Floats(const std::array<float, 3>& v) {
    return {v.begin(), v.end()};
}
// The variant has no list of integers, so these become floats; above 2^24 they may round, as
// 16777217 does to 16777216.
std::vector<float> Floats(const std::array<std::int32_t, 3>& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

class Fields {
  public:
    // bool must be tested first: it also counts as integral, and true would be stored as the
    // number 1. Other integers widen to 64 bits; anything else moves into the alternative of its
    // type.
    template <typename T> void add(std::string name, T value) {
        StateField::Value v;
        if constexpr (std::is_same_v<T, bool>)
            v = value;
        else if constexpr (std::is_integral_v<T>)
            v = static_cast<std::int64_t>(value);
        else
            v = std::move(value);
        list_.push_back({prefix_ + std::move(name), std::move(v)});
    }
    // Replaces whatever prefix is set and clears it at the end, so that the next plain field
    // stands at the top level. Group "statics" with index 2 gives "statics.2.model" and so on.
    void entity(const std::string& group, std::size_t index, const Entity& e) {
        prefix_ = group + "." + std::to_string(index) + ".";
        add("model", e.model);
        add("frame", e.frame);
        add("skin", e.skin);
        add("colormap", e.colormap);
        add("effects", e.effects);
        add("alpha", e.alpha);
        add("origin", Floats(e.origin));
        add("angles", Floats(e.angles));
        prefix_.clear();
    }
    // The prefix is used as given, so it needs its closing dot, and it stays until the caller sets
    // an empty one.
    void group(std::string prefix) { prefix_ = std::move(prefix); }
    std::vector<StateField> take() { return std::move(list_); }

  private:
    std::vector<StateField> list_;
    std::string prefix_;
};

} // namespace

const char* ScreenName(Screen screen) {
    switch (screen) {
    case Screen::Intermission:
        return "intermission";
    case Screen::Finale:
        return "finale";
    case Screen::Cutscene:
        return "cutscene";
    // Play leaves the switch and shares the final return with values outside the enumeration.
    case Screen::Play:
        break;
    }
    return "play";
}

std::vector<StateField> DescribeState(const GameState& s) {
    Fields f;
    f.add("time", s.time);
    f.add("level", s.levelNumber);
    f.add("signon", s.signon);
    f.add("frames", s.frames);
    // Null while there is no level; both blocks that read through it, here and further down,
    // depend on the check.
    const Level* level = s.level.get();
    if (level) {
        f.add("protocol", level->protocol.number);
        f.add("protocol_flags", level->protocol.flags);
        f.add("max_clients", level->maxClients);
        f.add("game_type", level->gameType);
        f.add("title", level->title);
        f.add("map", level->map());
        f.add("skybox", level->skybox);
        // Names count from 1 while the vector counts from 0: models[0] is "models.1".
        for (std::size_t i = 0; i < level->models.size(); ++i)
            f.add("models." + std::to_string(i + 1), level->models[i]);
        for (std::size_t i = 0; i < level->sounds.size(); ++i)
            f.add("sounds." + std::to_string(i + 1), level->sounds[i]);
    }

    f.add("view_entity", s.viewEntity);
    f.add("view_angles", Floats(s.viewAngles));
    f.add("view_height", s.viewHeight);
    f.add("ideal_pitch", s.idealPitch);
    f.add("punch_angle", Floats(s.punchAngle));
    f.add("velocity", Floats(s.velocity));
    f.add("on_ground", s.onGround);
    f.add("in_water", s.inWater);
    // Index 3 is written as "stats.ammo" even at 0; an index past the table goes by its number,
    // and only when not 0.
    for (int i = 0; i < kStats; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (i < kNamedStats)
            f.add(std::string("stats.") + kStatNames[i], s.stats[at]);
        else if (s.stats[at] != 0)
            f.add("stats." + std::to_string(i), s.stats[at]);
    }
    f.add("items", s.items);
    f.add("item_names", ItemNames(s.items));
    f.add("weapon_name", WeaponName(s.stats[stat::ActiveWeapon]));

    for (std::size_t i = 0; i < s.players.size(); ++i) {
        const Player& p = s.players[i];
        // A skipped slot leaves a gap and the rest keep their numbers: with slots 0 and 2 taken,
        // the names are players.0 and players.2.
        if (p.name.empty() && p.frags == 0 && p.colors == 0) continue;
        f.group("players." + std::to_string(i) + ".");
        f.add("name", p.name);
        f.add("frags", p.frags);
        f.add("colors", p.colors);
        f.group({});
    }
    for (std::size_t i = 0; i < s.lightstyles.size(); ++i)
        if (!s.lightstyles[i].empty()) f.add("lightstyles." + std::to_string(i), s.lightstyles[i]);
    f.add("cd_track", s.cdTrack);
    f.add("cd_loop", s.cdLoop);
    f.add("paused", s.paused);
    f.add("screen", std::string(ScreenName(s.screen)));
    f.add("screen_text", s.screenText);
    f.add("completed_time", s.completedTime);
    f.add("fog.density", s.fog.density);
    f.add("fog.color", Floats(s.fog.color));

    if (level) {
        // hasBaseline may be shorter than baselines; an entry past its end counts as having none.
        for (std::size_t i = 0; i < level->baselines.size(); ++i)
            if (i < level->hasBaseline.size() && level->hasBaseline[i])
                f.entity("baselines", i, level->baselines[i]);
        for (std::size_t i = 0; i < level->statics.size(); ++i)
            f.entity("statics", i, level->statics[i]);
        for (std::size_t i = 0; i < level->staticSounds.size(); ++i) {
            const StaticSound& sound = level->staticSounds[i];
            f.group("static_sounds." + std::to_string(i) + ".");
            f.add("origin", Floats(sound.origin));
            f.add("sound", sound.sound);
            f.add("volume", sound.volume);
            f.add("attenuation", sound.attenuation);
            f.group({});
        }
    }
    for (std::size_t i = 0; i < s.entities.size(); ++i) {
        // An index past the end of seen counts as not updated. Such an entity is still listed when
        // it differs from a default one.
        const bool updated = i < s.seen.size() && s.seen[i] != 0;
        if (!updated && s.entities[i] == Entity{}) continue;
        // Written with its full name because entity() sets the prefix only afterwards; both give
        // "entities.N.", so the group stays together.
        f.add("entities." + std::to_string(i) + ".visible", s.visible(i));
        f.entity("entities", i, s.entities[i]);
    }
    return f.take();
}

// NaN and the infinities are handled first, so a NaN's sign never shows. The shortest form of a
// float fits well within 32 characters; to_chars adds no terminator, so the text ends at r.ptr.
std::string ShortFloat(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

std::string ValueText(const StateField::Value& value) {
    struct Text {
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(float v) const { return ShortFloat(v); }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(const std::vector<float>& v) const {
            std::string out;
            // The separator goes in only once there is text before it: 1, 0 and -0.5 give "1 0
            // -0.5", and an empty list gives an empty text.
            for (float x : v)
                out += (out.empty() ? "" : " ") + ShortFloat(x);
            return out;
        }
        std::string operator()(const std::vector<std::string>& v) const {
            std::string out;
            for (const std::string& x : v)
                out += (out.empty() ? "" : ", ") + x;
            return out;
        }
    };
    return std::visit(Text{}, value);
}

} // namespace demo::game
