// SPDX-License-Identifier: GPL-3.0-or-later
// The client's parse of a message, field by field in the engines' order (QuakeSpasm's
// cl_parse.c is the reference for 15, 666 and 999 alike). Each message is measured by its kind's
// length rule (lengths.h) first: one shorter than the rule says, or of no kind under the
// protocol, changes nothing, and the parsers read the fields the rule has counted. A message
// that names something the client refuses (a player slot past maxclients, a stat past 31, a
// lightstyle past 63, a colormap past the players, a negative entity, a signon stage not above
// the last ...) changes nothing either.
#include "demo/gamestate.h"

#include <bit>
#include <cstring>
#include <string_view>
#include <utility>

#include "demo/kinds.h"
#include "demo/lengths.h"

namespace demo::game {

namespace {

// The client's limits that a message is checked against.
constexpr int kMaxScoreboard = 16;  // player slots
constexpr int kMaxPrecaches = 2048; // models and sounds, the first being slot 1
constexpr int kDefaultViewHeight = 22;
constexpr Entity kNoBaseline{}; // an entity without a baseline has one of all zeros

// Item bits (defs.qc).
constexpr std::uint32_t kWeaponBits = 0xFFu | 1u << 12; // the guns and the axe

// Reads the fields of a message that its length rule has measured, from its second byte on, in
// the forms of the client's MSG_Read*. The rule counts every field a parser below reads (the fuzz
// target holds each message in a buffer of its measured length, where a read past it is caught).
class Fields {
  public:
    Fields(const std::uint8_t* message, std::size_t length, const Protocol& p)
        : at_(message + 1), end_(message + length),
          flags_(p.number == protocol::RMQ ? p.flags : 0) {}

    int u8() { return *at_++; }
    int s8() { return static_cast<std::int8_t>(*at_++); }
    int s16() {
        const auto v = static_cast<std::int16_t>(at_[0] | at_[1] << 8);
        at_ += 2;
        return v;
    }
    int u16() { return static_cast<std::uint16_t>(s16()); }
    std::int32_t s32() {
        std::int32_t v;
        std::memcpy(&v, at_, 4); // little-endian, as the platforms we build for
        at_ += 4;
        return v;
    }
    float f32() { return std::bit_cast<float>(s32()); }
    // A coordinate: 1/8 unit in a short; under 999's flags a float, 1/16 unit in 32 bits, or the
    // 16.8 form (a whole short and 255ths, as the client adds them). All but 16.8 are exact in a
    // float.
    float coord() {
        constexpr std::uint32_t kWide =
            protocol::FloatCoord | protocol::Int32Coord | protocol::Coord24;
        if (!(flags_ & kWide)) return static_cast<float>(s16()) * (1.0f / 8);
        if (flags_ & protocol::FloatCoord) return f32();
        if (flags_ & protocol::Int32Coord) return static_cast<float>(s32()) * (1.0f / 16);
        const int whole = s16(); // 16.8
        return static_cast<float>(whole + u8() * (1.0 / 255));
    }
    // An angle in degrees: a signed byte (1/256 turn); under 999's flags a float or a short
    // (1/65536 turn). All exact in a float.
    float angle() {
        if (!(flags_ & (protocol::FloatAngle | protocol::ShortAngle)))
            return static_cast<float>(s8()) * (360.0f / 256);
        if (flags_ & protocol::FloatAngle) return f32();
        return static_cast<float>(s16()) * (360.0f / 65536); // a short
    }
    std::array<float, 3> point() { return {coord(), coord(), coord()}; }
    // A string up to its NUL (the rule found one; the end of the message otherwise).
    std::string_view str() {
        const auto* nul = static_cast<const std::uint8_t*>(
            std::memchr(at_, 0, static_cast<std::size_t>(end_ - at_)));
        const std::uint8_t* stop = nul ? nul : end_;
        const std::string_view s(reinterpret_cast<const char*>(at_),
                                 static_cast<std::size_t>(stop - at_));
        at_ = nul ? nul + 1 : end_;
        return s;
    }

  private:
    const std::uint8_t* at_;
    const std::uint8_t* end_;
    std::uint32_t flags_;
};

// The level for a signon message to change: the state's own, cloned first when other states
// share it (levels are made only here, never const, so the cast is sound). Before a serverinfo,
// an empty level of the protocol the message is read under.
Level& OwnLevel(GameState& s, const Protocol& protocol) {
    if (!s.level) {
        auto fresh = std::make_shared<Level>();
        fresh->protocol = protocol;
        s.level = std::move(fresh);
    } else if (s.level.use_count() != 1) {
        s.level = std::make_shared<Level>(*s.level);
    }
    return const_cast<Level&>(*s.level);
}

int MaxClients(const GameState& s) {
    return s.level ? s.level->maxClients : 0;
}

// serverinfo: the client's state is cleared and a new level begins, of the protocol the message
// names (its layout follows that number, as its length rule does).
void ParseServerinfo(GameState& s, Fields& in) {
    auto level = std::make_shared<Level>();
    level->protocol.number = in.s32();
    if (level->protocol.number == protocol::RMQ)
        level->protocol.flags = static_cast<std::uint32_t>(in.s32());
    level->maxClients = in.u8();
    level->gameType = in.u8();
    level->title = in.str();
    for (std::string_view name = in.str(); !name.empty(); name = in.str())
        level->models.emplace_back(name);
    for (std::string_view name = in.str(); !name.empty(); name = in.str())
        level->sounds.emplace_back(name);
    if (level->maxClients < 1 || level->maxClients > kMaxScoreboard ||
        level->models.size() >= kMaxPrecaches || level->sounds.size() >= kMaxPrecaches)
        return;
    GameState fresh;
    fresh.levelNumber = s.levelNumber + 1;
    fresh.players.resize(static_cast<std::size_t>(level->maxClients));
    fresh.level = std::move(level);
    s = std::move(fresh);
}

// updatename, updatefrags, updatecolors: the player slot, then the value.
Player* PlayerOf(GameState& s, Fields& in) {
    const int slot = in.u8();
    if (slot >= MaxClients(s) || static_cast<std::size_t>(slot) >= s.players.size()) return nullptr;
    return &s.players[static_cast<std::size_t>(slot)];
}

// Reads the fields of a baseline (spawnbaseline, spawnstatic; the form 2 of 666 and 999 has a
// flag byte first that makes model and frame shorts and adds alpha and scale).
Entity ParseBaseline(Fields& in, bool form2) {
    const int flags = form2 ? in.u8() : 0;
    Entity e;
    e.model = (flags & kBaselineFlagLargeModel) ? in.u16() : in.u8();
    e.frame = (flags & kBaselineFlagLargeFrame) ? in.u16() : in.u8();
    e.colormap = in.u8();
    e.skin = in.u8();
    for (std::size_t i = 0; i < 3; ++i) {
        e.origin[i] = in.coord();
        e.angles[i] = in.angle();
    }
    if (flags & kBaselineFlagAlpha) e.alpha = static_cast<std::uint8_t>(in.u8());
    // The scale byte that may follow is not held.
    return e;
}

void ParseSpawnbaseline(GameState& s, Fields& in, const Protocol& protocol, bool form2) {
    const int number = in.s16(); // signed, as the client reads it: a negative one is refused
    if (number < 0) return;
    const Entity e = ParseBaseline(in, form2);
    Level& level = OwnLevel(s, protocol);
    const auto n = static_cast<std::size_t>(number);
    if (n >= level.baselines.size()) {
        level.baselines.resize(n + 1);
        level.hasBaseline.resize(n + 1);
    }
    level.baselines[n] = e;
    level.hasBaseline[n] = true;
}

// A static entity is shown as its baseline, but with the plain colormap and no effects.
void ParseSpawnstatic(GameState& s, Fields& in, const Protocol& protocol, bool form2) {
    Entity e = ParseBaseline(in, form2);
    e.colormap = 0;
    OwnLevel(s, protocol).statics.push_back(e);
}

void ParseSpawnstaticsound(GameState& s, Fields& in, const Protocol& protocol, bool form2) {
    StaticSound sound;
    sound.origin = in.point();
    sound.sound = form2 ? in.s16() : in.u8();
    sound.volume = in.u8();
    sound.attenuation = in.u8();
    OwnLevel(s, protocol).staticSounds.push_back(sound);
}

// Clientdata: the flag word (with 666's and 999's extension bytes), then each announced field;
// the fields not announced take the client's defaults (a view height of 22, the rest 0).
void ParseClientdata(GameState& s, Fields& in, bool extended) {
    std::uint32_t bits = static_cast<std::uint32_t>(in.u16());
    if (extended) {
        if (bits & kClientFlagExtend1) bits |= static_cast<std::uint32_t>(in.u8()) << 16;
        if (bits & kClientFlagExtend2) bits |= static_cast<std::uint32_t>(in.u8()) << 24;
    }
    const auto has = [bits](int bit) { return (bits & (1u << bit)) != 0; };
    s.viewHeight = has(0) ? in.s8() : kDefaultViewHeight;
    s.idealPitch = has(1) ? in.s8() : 0;
    for (std::size_t i = 0; i < 3; ++i) {
        s.punchAngle[i] = has(2 + static_cast<int>(i)) ? in.s8() : 0;
        s.velocity[i] = has(5 + static_cast<int>(i)) ? in.s8() * 16 : 0;
    }
    s.items = static_cast<std::uint32_t>(in.s32()); // always sent
    s.onGround = has(10);
    s.inWater = has(11);
    auto& stats = s.stats;
    stats[stat::WeaponFrame] = has(12) ? in.u8() : 0;
    stats[stat::Armor] = has(13) ? in.u8() : 0;
    stats[stat::Weapon] = has(14) ? in.u8() : 0;
    stats[stat::Health] = in.s16();
    stats[stat::Ammo] = in.u8();
    for (int i = 0; i < 4; ++i)
        stats[static_cast<std::size_t>(stat::Shells + i)] = in.u8();
    // Standard Quake's client keeps the byte as the item bit of the weapon (the mission packs'
    // make a bit of its number).
    stats[stat::ActiveWeapon] = in.u8();
    if (!(bits & kClientExtendedByteFlags)) return;
    // The high bytes of 666 and 999, in the order of their bits.
    const auto high = [&](int bit, int stat) {
        if (has(bit)) stats[static_cast<std::size_t>(stat)] |= in.u8() << 8;
    };
    high(16, stat::Weapon);
    high(17, stat::Armor);
    high(18, stat::Ammo);
    high(19, stat::Shells);
    high(20, stat::Nails);
    high(21, stat::Rockets);
    high(22, stat::Cells);
    high(24, stat::WeaponFrame);
    // Bit 25's byte, the weapon's alpha, is not held.
}

// An entity update: the flags of the kind byte and the bytes they announce, the entity, then each
// field the flags name; the others come from the entity's baseline.
void ParseUpdate(GameState& s, Fields& in, bool extended, unsigned kindByte) {
    std::uint32_t bits = kindByte & kUpdateKindFlags;
    if (bits & kUpdateFlagMoreBits) bits |= static_cast<std::uint32_t>(in.u8()) << 8;
    if (extended) {
        if (bits & kUpdateFlagExtend1) bits |= static_cast<std::uint32_t>(in.u8()) << 16;
        if (bits & kUpdateFlagExtend2) bits |= static_cast<std::uint32_t>(in.u8()) << 24;
    }
    const int number = (bits & kUpdateFlagLongEntity) ? in.s16() : in.u8();
    if (number < 0) return; // the client refuses a negative entity number
    const auto n = static_cast<std::size_t>(number);
    const Level* level = s.level.get();
    const Entity& base = level && n < level->baselines.size() ? level->baselines[n] : kNoBaseline;
    const int model = (bits & kUpdateFlagModel) ? in.u8() : base.model;
    const int frame = (bits & kUpdateFlagFrame) ? in.u8() : base.frame;
    const int colormap = (bits & kUpdateFlagColormap) ? in.u8() : base.colormap;
    // A colormap names a player's colours: past maxclients the client stops.
    if (colormap > (level ? level->maxClients : 0)) return;
    if (n >= s.seen.size()) { // as many as the entities, and cheaper to count
        s.entities.resize(n + 1);
        s.seen.resize(n + 1);
    }
    Entity& e = s.entities[n];
    e = base;
    e.model = model;
    e.frame = frame;
    e.colormap = colormap;
    if (bits & kUpdateFlagSkin) e.skin = in.u8();
    if (bits & kUpdateFlagEffects) e.effects = in.u8();
    if (bits & kUpdateFlagOrigin1) e.origin[0] = in.coord();
    if (bits & kUpdateFlagAngle1) e.angles[0] = in.angle();
    if (bits & kUpdateFlagOrigin2) e.origin[1] = in.coord();
    if (bits & kUpdateFlagAngle2) e.angles[1] = in.angle();
    if (bits & kUpdateFlagOrigin3) e.origin[2] = in.coord();
    if (bits & kUpdateFlagAngle3) e.angles[2] = in.angle();
    if (extended && (bits & kUpdateExtendedByteFlags)) {
        if (bits & kUpdateFlagAlpha) e.alpha = static_cast<std::uint8_t>(in.u8());
        if (bits & kUpdateFlagScale) in.u8(); // not held
        if (bits & kUpdateFlagFrame2) e.frame = (e.frame & 0xFF) | in.u8() << 8;
        if (bits & kUpdateFlagModel2) e.model = (e.model & 0xFF) | in.u8() << 8;
        // The lerp finish byte that may follow is not held.
    }
    s.seen[n] = s.frames;
    // The first update after the third signon stage is the fourth.
    if (s.signon == 3) s.signon = 4;
}

// The length of an entity update by its rule's tables, as MessageLength measures it (the
// extension bytes of 666 and 999 by its full rules); 0 when the bytes end before its flags.
std::size_t UpdateLength(const std::uint8_t* p, std::size_t avail, const LengthRules& rules) {
    const unsigned low = p[0] & kUpdateKindFlags;
    if (!(low & kUpdateFlagMoreBits)) return 2u + rules.entityLow[low];
    if (avail < 2) return 0;
    const std::size_t len = 3u + rules.entityLow[low] + rules.entityHigh[p[1]];
    if (len <= kMaxTableLength) return len;
    const LengthResult full = MessageLength(p, avail, rules);
    return full ? static_cast<std::size_t>(full.len) : 0;
}

// The kinds that change what a client holds, by code (entity updates apart): the others (sounds,
// temporary entities, prints, ...) are not even measured.
constexpr std::array<bool, 256> kChangesState = [] {
    std::array<bool, 256> t{};
    for (const int code :
         {kind::Disconnect,     kind::UpdateStat,       kind::Setview,          kind::Time,
          kind::Setangle,       kind::Serverinfo,       kind::Lightstyle,       kind::Updatename,
          kind::Updatefrags,    kind::Clientdata,       kind::Updatecolors,     kind::Spawnstatic,
          kind::Spawnbaseline,  kind::Setpause,         kind::Signon,           kind::Killedmonster,
          kind::Foundsecret,    kind::Spawnstaticsound, kind::Intermission,     kind::Finale,
          kind::Cdtrack,        kind::Cutscene,         kind::Skybox,           kind::Fog,
          kind::Spawnbaseline2, kind::Spawnstatic2,     kind::Spawnstaticsound2})
        t[static_cast<std::size_t>(code)] = true;
    return t;
}();

} // namespace

std::string Level::map() const {
    if (models.empty()) return {};
    std::string_view name = models.front();
    if (const std::size_t slash = name.find_last_of('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string_view::npos)
        name.remove_suffix(name.size() - dot);
    return std::string(name);
}

bool operator==(const GameState& a, const GameState& b) {
    const bool sameLevel = a.level == b.level || (a.level && b.level && *a.level == *b.level);
    return sameLevel && a.time == b.time && a.levelNumber == b.levelNumber &&
           a.signon == b.signon && a.viewEntity == b.viewEntity && a.stats == b.stats &&
           a.items == b.items && a.viewHeight == b.viewHeight && a.idealPitch == b.idealPitch &&
           a.punchAngle == b.punchAngle && a.velocity == b.velocity && a.onGround == b.onGround &&
           a.inWater == b.inWater && a.viewAngles == b.viewAngles && a.entities == b.entities &&
           a.seen == b.seen && a.frames == b.frames && a.players == b.players &&
           a.lightstyles == b.lightstyles && a.cdTrack == b.cdTrack && a.cdLoop == b.cdLoop &&
           a.paused == b.paused && a.screen == b.screen && a.screenText == b.screenText &&
           a.completedTime == b.completedTime && a.fog == b.fog;
}

namespace {

// The kinds but time, clientdata and entity updates, which Apply reads itself: apart, so that the
// reader of those stays in registers.
[[gnu::noinline]] void ApplyOther(GameState& s, Fields in, unsigned code,
                                  const Protocol& protocol) {
    switch (code) {
    case kind::Serverinfo:
        return ParseServerinfo(s, in);
    case kind::UpdateStat: {
        const int index = in.u8();
        if (index < kStats) s.stats[static_cast<std::size_t>(index)] = in.s32();
        return;
    }
    case kind::Killedmonster:
        ++s.stats[stat::Monsters];
        return;
    case kind::Foundsecret:
        ++s.stats[stat::Secrets];
        return;
    case kind::Updatename:
        if (Player* p = PlayerOf(s, in)) p->name = in.str();
        return;
    case kind::Updatefrags:
        if (Player* p = PlayerOf(s, in)) p->frags = in.s16();
        return;
    case kind::Updatecolors:
        if (Player* p = PlayerOf(s, in)) p->colors = static_cast<std::uint8_t>(in.u8());
        return;
    case kind::Setview:
        s.viewEntity = in.s16();
        return;
    case kind::Setangle:
        s.viewAngles = {in.angle(), in.angle(), in.angle()};
        return;
    case kind::Lightstyle: {
        const int style = in.u8();
        if (style < kLightstyles) s.lightstyles[static_cast<std::size_t>(style)] = in.str();
        return;
    }
    case kind::Cdtrack:
        s.cdTrack = in.u8();
        s.cdLoop = in.u8();
        return;
    case kind::Setpause:
        s.paused = in.u8() != 0;
        return;
    case kind::Signon: {
        const int stage = in.u8();
        if (stage > s.signon) s.signon = stage;
        return;
    }
    case kind::Intermission:
        s.screen = Screen::Intermission;
        s.completedTime = s.time;
        return;
    case kind::Finale:
    case kind::Cutscene:
        s.screen = code == kind::Finale ? Screen::Finale : Screen::Cutscene;
        s.screenText = in.str();
        s.completedTime = s.time;
        return;
    case kind::Disconnect:
        // The client leaves the intermission and the signon; the rest stays until a serverinfo.
        s.screen = Screen::Play;
        s.signon = 0;
        return;
    case kind::Spawnbaseline:
        return ParseSpawnbaseline(s, in, protocol, false);
    case kind::Spawnstatic:
        return ParseSpawnstatic(s, in, protocol, false);
    case kind::Spawnstaticsound:
        return ParseSpawnstaticsound(s, in, protocol, false);
    default:
        break;
    }
    if (!IsExtended(protocol)) return;
    // 666's and 999's own kinds (under 15 their codes begin entity updates).
    switch (code) {
    case kind::Skybox: {
        const std::string_view name = in.str();
        if (!s.level || s.level->skybox != name) OwnLevel(s, protocol).skybox = name;
        return;
    }
    case kind::Fog:
        s.fog.density = static_cast<float>(in.u8()) / 255;
        for (float& c : s.fog.color)
            c = static_cast<float>(in.u8()) / 255;
        // The time the change takes, a short after them, is not held.
        return;
    case kind::Spawnbaseline2:
        return ParseSpawnbaseline(s, in, protocol, true);
    case kind::Spawnstatic2:
        return ParseSpawnstatic(s, in, protocol, true);
    case kind::Spawnstaticsound2:
        return ParseSpawnstaticsound(s, in, protocol, true);
    default:
        return;
    }
}

} // namespace

void Apply(GameState& s, std::span<const std::uint8_t> message, const Protocol& protocol) {
    if (message.empty()) return;
    const unsigned code = message[0];
    const bool extended = IsExtended(protocol);
    // Nearly every message of a demo is an entity update, a clientdata or a time: read here, by a
    // reader that no other function sees (and the compiler keeps in registers).
    if (IsEntityUpdate(code, extended)) {
        const std::size_t len = UpdateLength(message.data(), message.size(), RulesFor(protocol));
        if (len == 0 || len > message.size()) return;
        Fields in(message.data(), len, protocol);
        return ParseUpdate(s, in, extended, code);
    }
    if (!kChangesState[code]) return;
    const LengthResult length = MessageLength(message.data(), message.size(), RulesFor(protocol));
    if (!length) return;
    Fields in(message.data(), static_cast<std::size_t>(length.len), protocol);
    if (code == kind::Time) {
        s.time = in.f32();
        ++s.frames;
        return;
    }
    if (code == kind::Clientdata) return ParseClientdata(s, in, extended);
    ApplyOther(s, in, code, protocol);
}

std::vector<std::string> ItemNames(std::uint32_t items) {
    static constexpr std::string_view kNames[32] = {
        "shotgun",       "super shotgun",    "nailgun",
        "super nailgun", "grenade launcher", "rocket launcher",
        "lightning gun", "extra weapon",     "shells",
        "nails",         "rockets",          "cells",
        "axe",           "green armor",      "yellow armor",
        "red armor",     "megahealth",       "silver key",
        "gold key",      "ring of shadows",  "pentagram of protection",
        "biosuit",       "quad damage",      "bit 23",
        "bit 24",        "bit 25",           "bit 26",
        "bit 27",        "rune 1",           "rune 2",
        "rune 3",        "rune 4",
    };
    std::vector<std::string> names;
    for (std::uint32_t bit = 0; bit < 32; ++bit)
        if (items & (1u << bit)) names.emplace_back(kNames[bit]);
    return names;
}

std::string WeaponName(std::int32_t activeWeapon) {
    const auto bits = static_cast<std::uint32_t>(activeWeapon);
    if (bits == 0 || (bits & (bits - 1)) != 0 || (bits & kWeaponBits) == 0) return {};
    return ItemNames(bits).front();
}

} // namespace demo::game
