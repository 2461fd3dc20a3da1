// SPDX-License-Identifier: GPL-3.0-or-later
// The synthetic demo generator; see synth_demo.h. Messages follow the layouts of Quake's network
// protocols 15, 666 and 999 as the engines write them, so that the result also plays in a Quake
// engine of its protocol.
#include "synth_demo.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "demo/catalogue.h"

namespace bench {

namespace td = testing_demo;

namespace {

// Entity update flag bits (the builder adds those that announce flag bytes and the signal bit).
constexpr unsigned kOrigin1 = 1u << 1, kOrigin2 = 1u << 2, kOrigin3 = 1u << 3, kAngle2 = 1u << 4,
                   kNoLerp = 1u << 5, kFrame = 1u << 6, kAngle1 = 1u << 8, kAngle3 = 1u << 9,
                   kModel = 1u << 10, kColormap = 1u << 11, kSkin = 1u << 12, kEffects = 1u << 13,
                   kLongEntity = 1u << 14;
// And those of 666 and 999: a third flag byte, and a fourth after it.
constexpr unsigned kExtend1 = 1u << 15, kAlpha = 1u << 16, kFrame2 = 1u << 17, kModel2 = 1u << 18,
                   kLerpFinish = 1u << 19, kScale = 1u << 20, kExtend2 = 1u << 23;

// Clientdata flag bits.
constexpr unsigned kViewHeight = 1u << 0, kIdealPitch = 1u << 1, kPunch1 = 1u << 2,
                   kVelocity1 = 1u << 5, kItems = 1u << 9, kOnGround = 1u << 10,
                   kInWater = 1u << 11, kWeaponFrame = 1u << 12, kArmor = 1u << 13,
                   kWeapon = 1u << 14;
// And those of 666 and 999: high bytes of the weapon model, armor, ammunition and weapon frame,
// the weapon's alpha; kExtend1 and kExtend2 announce the flag bytes as for entity updates.
constexpr unsigned kWeapon2 = 1u << 16, kArmor2 = 1u << 17, kAmmo2 = 1u << 18, kShells2 = 1u << 19,
                   kWeaponFrame2 = 1u << 24, kWeaponAlpha = 1u << 25;

// Sound mask bits.
constexpr unsigned kVolume = 1u << 0, kAttenuation = 1u << 1, kLargeEntity = 1u << 3,
                   kLargeSound = 1u << 4;

// Baseline flag bits of spawnbaseline2 and spawnstatic2.
constexpr unsigned kBaseLargeModel = 1u << 0, kBaseLargeFrame = 1u << 1, kBaseAlpha = 1u << 2,
                   kBaseScale = 1u << 3;

constexpr int kPlayers = 4;
constexpr int kBaselines = 140; // entities with a baseline; higher numbers are temporary ones
constexpr int kMaxEntity = 460;

const char* const kModels[] = {
    "maps/synth.bsp",
    "*1",
    "*2",
    "*3",
    "*4",
    "*5",
    "*6",
    "*7",
    "*8",
    "progs/player.mdl",
    "progs/eyes.mdl",
    "progs/h_player.mdl",
    "progs/gib1.mdl",
    "progs/gib2.mdl",
    "progs/gib3.mdl",
    "progs/s_bubble.spr",
    "progs/s_explod.spr",
    "progs/v_axe.mdl",
    "progs/v_shot.mdl",
    "progs/v_nail.mdl",
    "progs/v_rock.mdl",
    "progs/v_shot2.mdl",
    "progs/v_nail2.mdl",
    "progs/v_rock2.mdl",
    "progs/bolt.mdl",
    "progs/bolt2.mdl",
    "progs/bolt3.mdl",
    "progs/lavaball.mdl",
    "progs/missile.mdl",
    "progs/grenade.mdl",
    "progs/spike.mdl",
    "progs/s_spike.mdl",
    "progs/backpack.mdl",
    "progs/armor.mdl",
    "progs/g_rock.mdl",
    "progs/g_nail.mdl",
    "progs/quaddama.mdl",
    "maps/b_bh25.bsp",
    "maps/b_shell0.bsp",
    "maps/b_rock0.bsp",
};
constexpr int kModelCount = static_cast<int>(std::size(kModels)) + 1; // index 0 is "no model"

const char* const kSounds[] = {
    "weapons/r_exp3.wav",  "weapons/rocket1i.wav", "weapons/sgun1.wav",   "weapons/guncock.wav",
    "weapons/ric1.wav",    "weapons/ric2.wav",     "weapons/ric3.wav",    "weapons/spike2.wav",
    "weapons/tink1.wav",   "weapons/grenade.wav",  "weapons/bounce.wav",  "weapons/shotgn2.wav",
    "weapons/lhit.wav",    "weapons/lstart.wav",   "items/damage3.wav",   "misc/h2ohit1.wav",
    "items/itembk2.wav",   "player/plyrjmp8.wav",  "player/land.wav",     "player/land2.wav",
    "player/drown1.wav",   "player/gasp1.wav",     "player/h2odeath.wav", "misc/talk.wav",
    "player/teledth1.wav", "misc/r_tele1.wav",     "weapons/ax1.wav",     "player/udeath.wav",
    "player/pain1.wav",    "player/death1.wav",    "items/armor1.wav",    "weapons/pkup.wav",
};
constexpr int kSoundCount = static_cast<int>(std::size(kSounds));

// Player names use Quake's gold characters (the byte with its top bit set) now and then.
const char* const kNames[kPlayers] = {"Ranger", "\xd3\xeb\xf5\xec\xec", "Vex", "Zerk"};

const char* const kDeaths[] = {
    " was gibbed by %s's rocket\n", " ate 8 loads of %s's buckshot\n",
    " was nailed by %s\n",          " accepts %s's shaft\n",
    " rides %s's rocket\n",         " was punctured by %s\n",
    " chewed on %s's boomstick\n",  " eats %s's pineapple\n",
};

const char* const kCenterTexts[] = {
    "Fraglimit approaching!\n",
    "You got the \xd1\xf5\xe1\xe4 \xc4\xe1\xed\xe1\xe7\xe5\n",
    "You are the leader\n",
};

// Under 666 and 999 the level precaches more models and sounds than a byte can number, as the
// large maps these engines are made for do: the names above come first, numbered as under 15,
// then stand-ins up to these counts.
constexpr int kExtendedModelCount = 300; // index 0 is "no model"
constexpr int kExtendedSoundCount = 300;
constexpr int kLargeFirst = 256; // the first number that needs a high byte

std::string Format(const char* pattern, const char* name) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, name);
    return buf;
}

std::string Numbered(const char* pattern, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

} // namespace

std::uint64_t SynthDemo::Rng::next() {
    // splitmix64: the same sequence on every platform and standard library.
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

SynthDemo::SynthDemo(const SynthOptions& options) : options_(options), rng_(options.seed) {
    const demo::Protocol& p = options_.protocol;
    if (!demo::IsKnownProtocol(p.number))
        throw std::invalid_argument("protocol " + std::to_string(p.number) +
                                    " is none of 15, 666 and 999");
    if (p.number != demo::protocol::RMQ && p.flags != 0)
        throw std::invalid_argument("only protocol 999 has flags");
    extended_ = demo::IsExtended(p);
    sizes_ = td::SizesOf(p);
}

// A place in the arena, x and y drawn before z.
td::Point SynthDemo::spot() {
    td::Point p;
    p.x = rng_.range(-2000, 2000);
    p.y = rng_.range(-2000, 2000);
    p.z = rng_.range(-300, 300);
    return p;
}

td::Writer SynthDemo::msg(int kind) const {
    return td::Writer(kind, sizes_);
}

Bytes SynthDemo::headerLine() {
    Bytes line = td::HeaderLine("-1");
    stats_.bytes += static_cast<std::int64_t>(line.size());
    return line;
}

void SynthDemo::add(Bytes& body, const Bytes& message) {
    demo::LengthResult r =
        demo::MessageLength(message.data(), message.size(), demo::RulesFor(reading_));
    if (!r || static_cast<std::size_t>(r.len) != message.size())
        throw std::logic_error("synthetic message of kind " + std::to_string(message[0]) + " has " +
                               std::to_string(message.size()) + " bytes, the length rules of " +
                               demo::DescribeProtocol(reading_) + " say " +
                               (r ? std::to_string(r.len) : std::string("it is unreadable")));
    if (message[0] == demo::kind::Serverinfo)
        reading_ = *demo::ServerinfoProtocol(message.data(), message.size());
    body.insert(body.end(), message.begin(), message.end());
    ++stats_.messages;
    ++stats_.perKind[message[0]];
}

bool SynthDemo::next(Bytes& out) {
    if (made_ >= options_.blocks) return false;
    Bytes body;
    if (made_ < 3)
        preambleBlock(made_, body);
    else
        gameBlock(body);
    const float pitch = static_cast<float>(rng_.range(-30, 30));
    const float yaw = static_cast<float>(rng_.range(0, 359));
    td::Append(out, td::BlockHeader(static_cast<std::int32_t>(body.size()), pitch, yaw, 0.0f));
    td::Append(out, body);
    stats_.bytes += 16 + static_cast<std::int64_t>(body.size());
    ++stats_.blocks;
    ++made_;
    return true;
}

Bytes SynthDemo::serverinfo() {
    td::Level level{.protocol = options_.protocol,
                    .maxClients = kPlayers,
                    .name = "The Synthetic Arena",
                    .models = {std::begin(kModels), std::end(kModels)},
                    .sounds = {std::begin(kSounds), std::end(kSounds)}};
    if (extended_) {
        for (int i = kModelCount; i < kExtendedModelCount; ++i)
            level.models.push_back(Numbered("progs/synth%03d.mdl", i));
        for (int i = kSoundCount + 1; i < kExtendedSoundCount; ++i)
            level.sounds.push_back(Numbered("synth/s%03d.wav", i));
    }
    return td::Serverinfo(level);
}

// Under 666 and 999 a baseline whose model or frame needs a high byte, or with an alpha or a
// scale, is a spawnbaseline2 (kind 42), as the engines send it; all others keep kind 22.
Bytes SynthDemo::baseline(int e) {
    const bool player = e <= kPlayers;
    if (!extended_)
        return msg(22)
            .i16(e)
            .u8(player ? 10 : rng_.range(2, kModelCount - 1))
            .u8(0)
            .u8(player ? e : 0)
            .u8(0)
            .coord(rng_.range(-2000, 2000))
            .angle(0)
            .coord(rng_.range(-2000, 2000))
            .angle(rng_.range(0, 359))
            .coord(rng_.range(-300, 300))
            .angle(0)
            .take();
    int model = player ? 10 : rng_.range(2, kModelCount - 1), frame = 0;
    unsigned flags = 0;
    if (!player && rng_.chance(0.3)) model = rng_.range(kLargeFirst, kExtendedModelCount - 1);
    if (model >= kLargeFirst) flags |= kBaseLargeModel;
    if (!player && rng_.chance(0.02)) {
        frame = rng_.range(kLargeFirst, 300);
        flags |= kBaseLargeFrame;
    }
    if (!player && rng_.chance(0.05)) flags |= kBaseAlpha;
    if (!player && rng_.chance(0.01)) flags |= kBaseScale;
    td::Writer m = flags ? msg(demo::kind::Spawnbaseline2) : msg(22);
    m.i16(e);
    if (flags) m.u8(static_cast<int>(flags));
    if (flags & kBaseLargeModel)
        m.i16(model);
    else
        m.u8(model);
    if (flags & kBaseLargeFrame)
        m.i16(frame);
    else
        m.u8(frame);
    m.u8(player ? e : 0).u8(0);
    m.coord(rng_.range(-2000, 2000)).angle(0);
    m.coord(rng_.range(-2000, 2000)).angle(rng_.range(0, 359));
    m.coord(rng_.range(-300, 300)).angle(0);
    if (flags & kBaseAlpha) m.u8(rng_.range(1, 254));
    if (flags & kBaseScale) m.u8(rng_.range(8, 64)); // 16ths
    return m.take();
}

// A brush model placed once; under 666 and 999 now and then a spawnstatic2 (kind 43) with a
// large model or an alpha.
Bytes SynthDemo::spawnStatic() {
    if (!extended_)
        return msg(20)
            .u8(rng_.range(2, 9))
            .u8(0)
            .u8(0)
            .u8(0)
            .coord(rng_.range(-2000, 2000))
            .angle(0)
            .coord(rng_.range(-2000, 2000))
            .angle(0)
            .coord(rng_.range(-300, 300))
            .angle(0)
            .take();
    int model = rng_.range(2, 9);
    unsigned flags = 0;
    if (rng_.chance(0.3)) {
        model = rng_.range(kLargeFirst, kExtendedModelCount - 1);
        flags |= kBaseLargeModel;
    }
    if (rng_.chance(0.2)) flags |= kBaseAlpha;
    td::Writer m = flags ? msg(demo::kind::Spawnstatic2).u8(static_cast<int>(flags)) : msg(20);
    if (flags & kBaseLargeModel)
        m.i16(model);
    else
        m.u8(model);
    m.u8(0).u8(0).u8(0);
    m.coord(rng_.range(-2000, 2000)).angle(0);
    m.coord(rng_.range(-2000, 2000)).angle(0);
    m.coord(rng_.range(-300, 300)).angle(0);
    if (flags & kBaseAlpha) m.u8(rng_.range(1, 254));
    return m.take();
}

void SynthDemo::preambleBlock(int index, Bytes& body) {
    if (index == 0) {
        add(body, td::Print("\x02\nVERSION 1.09 SERVER (synthetic)\n"));
        add(body, td::Print("Welcome to the synthetic arena, four players, fraglimit 50.\n"));
        add(body, serverinfo());
        add(body, td::CDTrack(2, 2));
        add(body, td::Setview(1));
        add(body, td::Signon(1));
        return;
    }
    if (index == 1) {
        for (int e = 1; e <= kBaselines; ++e)
            add(body, baseline(e));
        for (int i = 0; i < 10; ++i)
            add(body, spawnStatic());
        for (int i = 0; i < 4; ++i) {
            const td::Point at = spot();
            add(body, td::SpawnStaticSound(sizes_, at, rng_.range(1, kSoundCount)));
        }
        if (extended_) // ambient sounds numbered past 255
            for (int i = 0; i < 2; ++i) {
                const td::Point at = spot();
                add(body, td::SpawnStaticSound2(sizes_, at,
                                                rng_.range(kLargeFirst, kExtendedSoundCount - 1)));
            }
        add(body, td::Signon(2));
        return;
    }
    add(body, td::Time(time_));
    for (int p = 0; p < kPlayers; ++p) {
        add(body, td::UpdateName(p, kNames[p]));
        add(body, td::UpdateFrags(p, 0));
        add(body, td::UpdateColors(p, p * 17));
    }
    static const char* const kStyles[] = {"m", "mmnmmommommnonmmonqnmmo",
                                          "abcdefghijklmnopqrstuvwxyz",
                                          "mmmmmaaaaammmmmaaaaaabcdefgabcdefg", "a"};
    for (int style = 0; style < 64; ++style)
        add(body, td::Lightstyle(style, kStyles[style < 4 ? style : 4]));
    for (int stat : {11, 12, 13, 14})
        add(body, td::UpdateStat(stat, 0));
    add(body, td::Setangle(sizes_, 0, 90, 0));
    add(body, clientdata());
    if (extended_) {
        add(body, td::Skybox("synthsky"));
        add(body, td::Fog(20, 80, 70, 60, 0)); // density, colour, time
    }
    add(body, td::Signon(3));
}

void SynthDemo::gameBlock(Bytes& body) {
    using namespace demo::kind;
    time_ += 0.05f + static_cast<float>(rng_.below(20)) * 0.001f;
    add(body, td::Time(time_));

    if (rng_.chance(0.012)) { // a frag: the obituary and the killer's new count
        const int victim = rng_.below(kPlayers);
        const int killer = (victim + 1 + rng_.below(kPlayers - 1)) % kPlayers;
        const char* death = kDeaths[rng_.below(static_cast<int>(std::size(kDeaths)))];
        add(body, td::Print(kNames[victim] + Format(death, kNames[killer])));
        frags_[static_cast<std::size_t>(killer)]++;
        add(body, td::UpdateFrags(killer, frags_[static_cast<std::size_t>(killer)]));
    }
    if (rng_.chance(0.003))
        add(body,
            td::Centerprint(kCenterTexts[rng_.below(static_cast<int>(std::size(kCenterTexts)))]));
    if (rng_.chance(0.01)) add(body, td::Stufftext("bf\n"));
    if (rng_.chance(0.0005)) {
        const int p = rng_.below(kPlayers);
        add(body, td::UpdateName(p, std::string(kNames[p]) + "_"));
    }
    if (rng_.chance(0.002)) { // a teleport
        add(body, td::Setangle(sizes_, 0, rng_.range(0, 359), 0));
        add(body, msg(Tempentity).u8(11).point(spot()).take());
    }
    if (extended_) extendedEvents(body);
    const int stats = rng_.chance(0.5) ? rng_.range(1, 2) : 0;
    for (int i = 0; i < stats; ++i) {
        const int stat = rng_.range(0, 14);
        add(body, td::UpdateStat(stat, rng_.range(0, 200)));
    }
    if (rng_.chance(0.08))
        add(body, msg(19).u8(rng_.range(0, 30)).u8(rng_.range(5, 60)).point(spot()).take());
    add(body, clientdata());

    // Every visible entity is sent each frame, in entity order; players are always in view.
    const int count = rng_.range(20, 25);
    std::vector<bool> chosen(kMaxEntity + 1, false);
    for (int p = 1; p <= kPlayers; ++p)
        chosen[static_cast<std::size_t>(p)] = true;
    for (int n = kPlayers; n < count;) {
        const int e =
            rng_.chance(0.2) ? rng_.range(256, kMaxEntity) : rng_.range(kPlayers + 1, 255);
        if (!chosen[static_cast<std::size_t>(e)]) {
            chosen[static_cast<std::size_t>(e)] = true;
            ++n;
        }
    }
    for (int e = 1; e <= kMaxEntity; ++e)
        if (chosen[static_cast<std::size_t>(e)]) add(body, entityUpdate(e, e <= kPlayers));

    const int sounds = rng_.range(0, 5);
    for (int i = 0; i < sounds; ++i)
        add(body, sound());
    const int temps = rng_.below(3);
    for (int i = 0; i < temps; ++i)
        add(body, tempEntity());
    if (rng_.chance(0.6))
        add(body, msg(18)
                      .point(spot())
                      .u8(rng_.range(-16, 16))
                      .u8(rng_.range(-16, 16))
                      .u8(rng_.range(0, 16))
                      .u8(rng_.range(1, 255))
                      .u8(rng_.range(0, 255))
                      .take());
    if (rng_.chance(0.005)) add(body, td::Nop());
}

// The rare messages that only 666 and 999 know, each in about one frame of a few hundred or
// thousand, and the cutscene text of the mission packs' and remakes' progs.
void SynthDemo::extendedEvents(Bytes& body) {
    if (rng_.chance(0.002)) add(body, td::BonusFlash());
    if (rng_.chance(0.001)) { // a fog change fading over a second (in 100ths)
        const int density = rng_.range(0, 60);
        const int red = rng_.range(0, 255), green = rng_.range(0, 255), blue = rng_.range(0, 255);
        add(body, td::Fog(density, red, green, blue, 100));
    }
    if (rng_.chance(0.001)) {
        const bool large = rng_.chance(0.3);
        add(body, td::Localsound(large ? rng_.range(kLargeFirst, kExtendedSoundCount - 1)
                                       : rng_.range(1, kSoundCount)));
    }
    if (rng_.chance(0.0002)) add(body, td::Achievement("ACH_SYNTH_ARENA"));
    if (rng_.chance(0.0002)) add(body, td::Cutscene("The arena falls silent.\n"));
}

Bytes SynthDemo::entityUpdate(int entity, bool player) {
    unsigned bits = 0;
    int model = 0, colormap = 0;
    if (player) {
        if (rng_.chance(0.9)) bits |= kOrigin1;
        if (rng_.chance(0.9)) bits |= kOrigin2;
        if (rng_.chance(0.5)) bits |= kOrigin3;
        if (rng_.chance(0.8)) bits |= kAngle2;
        if (rng_.chance(0.7)) bits |= kFrame;
        if (rng_.chance(0.3)) bits |= kAngle1;
        if (rng_.chance(0.05)) bits |= kEffects;
        if (rng_.chance(0.03)) bits |= kColormap;
        if (rng_.chance(0.02)) bits |= kNoLerp;
        colormap = entity;
    } else if (entity >= kBaselines || rng_.chance(0.25)) {
        // A missile, gib or dropped item: a model other than its baseline's, moving.
        bits |= kModel | kOrigin1 | kOrigin2 | kOrigin3;
        if (rng_.chance(0.6)) bits |= kAngle1 | kAngle2;
        if (rng_.chance(0.3)) bits |= kAngle3;
        if (rng_.chance(0.2)) bits |= kFrame;
        if (rng_.chance(0.1)) bits |= kEffects;
        model = rng_.range(12, kModelCount - 1);
    } else if (rng_.chance(0.5)) {
        // A door, platform or rotating item.
        if (rng_.chance(0.5)) bits |= kOrigin3;
        if (rng_.chance(0.4)) bits |= kAngle2;
        if (rng_.chance(0.2)) bits |= kFrame;
        if (rng_.chance(0.1)) bits |= kSkin;
    } // else: unchanged since its baseline, sent with its number only
    int lerp = 0, alpha = 0, scale = 0;
    if (extended_) {
        // A monster that thinks at other than 10 Hz, a model or frame past 255, a translucent or
        // scaled entity; now and then a fourth flag byte with no bit the engines define yet.
        if (!player && rng_.chance(0.025)) {
            bits |= kLerpFinish;
            lerp = rng_.range(1, 25);
        }
        if ((bits & kModel) && rng_.chance(0.02)) {
            bits |= kModel2;
            model = rng_.range(kLargeFirst, kExtendedModelCount - 1);
        }
        if ((bits & kFrame) && rng_.chance(0.02)) bits |= kFrame2;
        if (rng_.chance(0.005)) {
            bits |= kAlpha;
            alpha = rng_.range(1, 254);
        }
        if (rng_.chance(0.002)) {
            bits |= kScale;
            scale = rng_.range(8, 64);
        }
        if (bits & 0x7F0000u) {
            bits |= kExtend1;
            if (rng_.chance(0.01)) bits |= kExtend2;
        }
    }
    if (entity > 255) bits |= kLongEntity;

    // The values in the order the fields are written, so that the draws keep their order.
    td::EntityFields f{
        .model = model, .colormap = colormap, .alpha = alpha, .scale = scale, .lerpFinish = lerp};
    if (bits & kFrame) f.frame = rng_.range(0, 40) + ((bits & kFrame2) ? 256 : 0);
    if (bits & kSkin) f.skin = rng_.range(0, 1);
    if (bits & kEffects) f.effects = rng_.chance(0.5) ? 4 : 8;
    if (bits & kOrigin1) f.origin.x = rng_.range(-2000, 2000);
    if (bits & kAngle1) f.pitch = rng_.range(-30, 30);
    if (bits & kOrigin2) f.origin.y = rng_.range(-2000, 2000);
    if (bits & kAngle2) f.yaw = rng_.range(0, 359);
    if (bits & kOrigin3) f.origin.z = rng_.range(-300, 300);
    if (bits & kAngle3) f.roll = rng_.range(0, 359);
    return td::EntityUpdate(bits, static_cast<std::uint16_t>(entity), sizes_, f);
}

Bytes SynthDemo::clientdata() {
    unsigned bits = kItems | kWeapon; // items always: the editor's writer sets the bit anyway
    if (rng_.chance(0.8)) bits |= kOnGround;
    if (rng_.chance(0.02)) bits |= kInWater;
    if (rng_.chance(0.05)) bits |= kViewHeight;
    if (rng_.chance(0.05)) bits |= kIdealPitch;
    for (unsigned i = 0; i < 3; ++i) {
        if (rng_.chance(0.1)) bits |= kPunch1 << i;
        if (rng_.chance(i < 2 ? 0.7 : 0.3)) bits |= kVelocity1 << i;
    }
    if (rng_.chance(0.3)) bits |= kWeaponFrame;
    if (rng_.chance(0.6)) bits |= kArmor;
    if (extended_) {
        // The view model is one of those numbered past 255 half of the time; armour, ammunition
        // and weapon frames past 255 and a translucent weapon are rare.
        if (rng_.chance(0.5)) bits |= kWeapon2;
        if ((bits & kArmor) && rng_.chance(0.01)) bits |= kArmor2;
        if (rng_.chance(0.005)) bits |= kAmmo2;
        for (unsigned i = 0; i < 4; ++i)
            if (rng_.chance(0.002)) bits |= kShells2 << i;
        if ((bits & kWeaponFrame) && rng_.chance(0.005)) bits |= kWeaponFrame2;
        if (rng_.chance(0.01)) bits |= kWeaponAlpha;
        if (bits & 0xFF000000u) bits |= kExtend2;
        if (bits & 0xFF0000u) bits |= kExtend1;
    }

    td::Writer m = msg(demo::kind::Clientdata);
    m.i16(static_cast<int>(bits & 0xFFFFu));
    if (bits & kExtend1) m.u8(static_cast<int>((bits >> 16) & 0xFFu));
    if (bits & kExtend2) m.u8(static_cast<int>(bits >> 24));
    if (bits & kViewHeight) m.u8(rng_.range(-10, 30));
    if (bits & kIdealPitch) m.u8(rng_.range(-20, 20));
    for (unsigned i = 0; i < 3; ++i) {
        if (bits & (kPunch1 << i)) m.u8(rng_.range(-4, 4));
        if (bits & (kVelocity1 << i)) m.u8(rng_.range(-20, 20));
    }
    m.i32(0x1000 | 0x0002 | 0x0004 | (rng_.chance(0.3) ? 0x0010 : 0)); // items held
    if (bits & kWeaponFrame) m.u8(rng_.range(0, 8));
    if (bits & kArmor) m.u8(rng_.range(0, 200));
    m.u8(rng_.range(17, 24)); // weapon model
    m.i16(rng_.range(1, 250)).u8(rng_.range(0, 100));
    for (int i = 0; i < 4; ++i)
        m.u8(rng_.range(0, 100));
    m.u8(1 << rng_.below(8));
    // The high bytes, in the order the engines read them: each adds 256 to its field.
    for (unsigned bit = kWeapon2; bit <= kWeaponFrame2; bit <<= 1)
        if (bit != kExtend2 && (bits & bit)) m.u8(1);
    if (bits & kWeaponAlpha) m.u8(rng_.range(1, 254));
    return m.take();
}

Bytes SynthDemo::sound() {
    unsigned flags = rng_.chance(0.6) ? 0 : static_cast<unsigned>(rng_.range(1, 3));
    if (extended_) {
        // A channel past 7 needs the large entity form; a sound numbered past 255 the large one.
        if (rng_.chance(0.02)) flags |= kLargeEntity;
        if (rng_.chance(0.05)) flags |= kLargeSound;
    }
    td::Writer m = msg(demo::kind::Sound);
    m.u8(static_cast<int>(flags));
    if (flags & kVolume) m.u8(rng_.range(64, 255));
    if (flags & kAttenuation) m.u8(rng_.range(0, 255));
    if (flags & kLargeEntity)
        m.i16(rng_.range(1, kBaselines)).u8(rng_.range(8, 15));
    else
        m.i16((rng_.range(1, kBaselines) << 3) | rng_.range(0, 7));
    if (flags & kLargeSound)
        m.i16(rng_.range(kLargeFirst, kExtendedSoundCount - 1));
    else
        m.u8(rng_.range(1, kSoundCount));
    m.point(spot());
    return m.take();
}

Bytes SynthDemo::tempEntity() {
    int effect = rng_.below(12);
    // The mission packs' coloured explosion (12) and beam (13), which the later engines send.
    if (extended_ && rng_.chance(0.02)) effect = 12 + rng_.below(2);
    td::Writer m = msg(demo::kind::Tempentity);
    m.u8(effect);
    if (effect == 5 || effect == 6 || effect == 9 || effect == 13) {
        m.i16(rng_.range(1, kPlayers));
        for (int i = 0; i < 2; ++i)
            m.point(spot());
    } else {
        m.point(spot());
        if (effect == 12) m.u8(rng_.range(0, 255)).u8(rng_.range(1, 16)); // first colour, count
    }
    return m.take();
}

Bytes MakeSynthDemo(const SynthOptions& options, SynthStats* stats) {
    SynthDemo gen(options);
    Bytes out = gen.headerLine();
    while (gen.next(out)) {
    }
    if (stats) *stats = gen.stats();
    return out;
}

SynthStats WriteSynthDemo(const std::string& path, const SynthOptions& options) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> f(std::fopen(path.c_str(), "wb"));
    if (!f) throw std::runtime_error("cannot create \"" + path + "\"");
    SynthDemo gen(options);
    Bytes chunk = gen.headerLine();
    bool more = true;
    while (more) {
        more = gen.next(chunk);
        if (chunk.size() >= (1u << 20) || !more) {
            if (std::fwrite(chunk.data(), 1, chunk.size(), f.get()) != chunk.size())
                throw std::runtime_error("cannot write \"" + path + "\"");
            chunk.clear();
        }
    }
    if (std::fclose(f.release()) != 0) throw std::runtime_error("cannot write \"" + path + "\"");
    return gen.stats();
}

} // namespace bench
