// SPDX-License-Identifier: GPL-3.0-or-later
// Demo bytes made field by field: little-endian fields, the common messages, blocks and whole
// files. The fixtures of the tests, the benchmarks' synthetic demos and the fuzz seeds are all
// made with it, from the engines' layouts, so that they owe nothing to the reader.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "demo/protocol.h"

namespace testing_demo {

using Bytes = std::vector<std::uint8_t>;

// The parts one after the other; Append adds one part to out.
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
inline void Append(Bytes& out, const Bytes& part) {
    out.insert(out.end(), part.begin(), part.end());
}

// Little-endian fields.
inline void PutLittleEndian(Bytes& out, std::uint32_t u, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}
inline std::uint32_t FloatBits(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return u;
}
inline Bytes I32(std::int32_t v) {
    Bytes b;
    PutLittleEndian(b, static_cast<std::uint32_t>(v), 4);
    return b;
}
inline Bytes I16(std::int16_t v) {
    Bytes b;
    PutLittleEndian(b, static_cast<std::uint16_t>(v), 2);
    return b;
}
inline Bytes F32(float v) {
    Bytes b;
    PutLittleEndian(b, FloatBits(v), 4);
    return b;
}
inline Bytes Str(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

// How a protocol writes coordinates and angles: coord bytes (2 and 3 fixed point, 4 a 32-bit
// fixed point or, with floatCoord, a float) and angle bytes (1 and 2 fractions of a turn, 4 a
// float in degrees).
struct Sizes {
    int coord = 2;
    int angle = 1;
    bool floatCoord = false;
};
constexpr Sizes SizesOf(const demo::Protocol& p) {
    return {demo::CoordSize(p), demo::AngleSize(p),
            p.number == demo::protocol::RMQ && (p.flags & demo::protocol::FloatCoord) != 0};
}

// A place in the level, in whole units.
struct Point {
    int x = 0, y = 0, z = 0;
};

// A message, field by field: its kind byte, then little-endian numbers, strings with their 0
// byte, coordinates and angles in the sizes given.
class Writer {
  public:
    explicit Writer(int kind, Sizes sizes = {}) : sizes_(sizes) {
        b_.reserve(64);
        u8(kind);
    }
    Writer& u8(int v) {
        b_.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Writer& i16(int v) { return put(static_cast<std::uint16_t>(v), 2); }
    Writer& i32(std::int32_t v) { return put(static_cast<std::uint32_t>(v), 4); }
    Writer& f32(float v) { return put(FloatBits(v), 4); }
    Writer& str(std::string_view s) {
        b_.insert(b_.end(), s.begin(), s.end());
        return u8(0);
    }
    Writer& bytes(const Bytes& b) {
        Append(b_, b);
        return *this;
    }
    Writer& coord(int units) {
        switch (sizes_.coord) {
        case 3:
            return i16(units).u8(0); // whole units, then 255ths
        case 4:
            return sizes_.floatCoord ? f32(static_cast<float>(units)) : i32(units * 16);
        default:
            return i16(units * 8); // 1/8 unit fixed point
        }
    }
    Writer& point(Point p) { return coord(p.x).coord(p.y).coord(p.z); }
    Writer& angle(int degrees) {
        switch (sizes_.angle) {
        case 2:
            return i16(degrees * 65536 / 360);
        case 4:
            return f32(static_cast<float>(degrees));
        default:
            return u8(degrees * 256 / 360);
        }
    }
    Bytes take() { return std::move(b_); }

  private:
    Writer& put(std::uint32_t u, int bytes) {
        PutLittleEndian(b_, u, bytes);
        return *this;
    }
    Sizes sizes_;
    Bytes b_;
};

// Messages of every protocol, in the order of their kinds; those with coordinates or angles
// write them in the sizes given.
inline Bytes Nop() {
    return {1};
}
inline Bytes Disconnect() {
    return {2};
}
inline Bytes UpdateStat(std::uint8_t index, std::int32_t value) {
    return Writer(3).u8(index).i32(value).take();
}
inline Bytes Setview(std::int16_t entity) {
    return Writer(5).i16(entity).take();
}
// A sound with the flags given (bit 0 a volume, bit 1 an attenuation) and zeros for every field.
inline Bytes Sound(std::uint8_t flags = 0) {
    Bytes b(static_cast<std::size_t>(11 + (flags & 1) + ((flags >> 1) & 1)), 0);
    b[0] = 6;
    b[1] = flags;
    return b;
}
inline Bytes Time(float t) {
    return Writer(7).f32(t).take();
}
inline Bytes Print(std::string_view s) {
    return Writer(8).str(s).take();
}
inline Bytes Stufftext(std::string_view s) {
    return Writer(9).str(s).take();
}
// The stufftext with which a server sends its clients on to the next level.
inline Bytes Reconnect() {
    return Stufftext("reconnect\n");
}
// The view angles the client is turned to.
inline Bytes Setangle(Sizes s, int pitch = 0, int yaw = 0, int roll = 0) {
    return Writer(10, s).angle(pitch).angle(yaw).angle(roll).take();
}
inline Bytes Lightstyle(std::uint8_t style, std::string_view s) {
    return Writer(12).u8(style).str(s).take();
}
inline Bytes UpdateName(std::uint8_t player, std::string_view name) {
    return Writer(13).u8(player).str(name).take();
}
inline Bytes UpdateFrags(std::uint8_t player, std::int16_t frags) {
    return Writer(14).u8(player).i16(frags).take();
}
// A clientdata message with the given flag word and zero values for every counted byte.
inline Bytes Clientdata(std::uint16_t bits) {
    int extra = __builtin_popcount(bits & 0xFFu) + __builtin_popcount(bits & 0x7000u);
    // Made at full size: growing a 3-byte vector trips a false -Warray-bounds of GCC 12 at -O3.
    Bytes b(static_cast<std::size_t>(15 + extra), 0);
    b[0] = 15;
    b[1] = static_cast<std::uint8_t>(bits);
    b[2] = static_cast<std::uint8_t>(bits >> 8);
    return b;
}
inline Bytes UpdateColors(std::uint8_t player, std::uint8_t colors) {
    return {17, player, colors};
}
inline Bytes Signon(std::uint8_t stage) {
    return {25, stage};
}
inline Bytes Centerprint(std::string_view s) {
    return Writer(26).str(s).take();
}
// An ambient sound placed in the level, its volume and attenuation.
inline Bytes SpawnStaticSound(Sizes s, Point at, std::uint8_t sound, std::uint8_t volume = 255,
                              std::uint8_t attenuation = 64) {
    return Writer(29, s).point(at).u8(sound).u8(volume).u8(attenuation).take();
}
inline Bytes CDTrack(std::uint8_t from, std::uint8_t to) {
    return {32, from, to};
}
// An entity update with a one-byte entity number and no optional fields.
inline Bytes Entity(std::uint8_t entity) {
    return {128, entity};
}

// Messages of protocols 666 and 999.
inline Bytes Cutscene(std::string_view text) {
    return Writer(34).str(text).take();
}
inline Bytes Skybox(std::string_view name) {
    return Writer(37).str(name).take();
}
inline Bytes BonusFlash() {
    return {40};
}
// A fog of the density and colour given, fading over `time` hundredths of a second.
inline Bytes Fog(std::uint8_t density, std::uint8_t r, std::uint8_t g, std::uint8_t bl,
                 std::int16_t time) {
    return Writer(41).u8(density).u8(r).u8(g).u8(bl).i16(time).take();
}
// An ambient sound numbered past 255.
inline Bytes SpawnStaticSound2(Sizes s, Point at, std::int16_t sound, std::uint8_t volume = 255,
                               std::uint8_t attenuation = 64) {
    return Writer(44, s).point(at).i16(sound).u8(volume).u8(attenuation).take();
}
inline Bytes Achievement(std::string_view name) {
    return Writer(52).str(name).take();
}
// A local sound; a number past 255 takes the large form (mask bit 4 and a short number).
inline Bytes Localsound(int sound) {
    Writer m(56);
    if (sound > 255) return m.u8(16).i16(sound).take();
    return m.u8(0).u8(sound).take();
}

// The fields of an entity update, each written when the update's flag bits announce it; the high
// bytes of protocols 666 and 999 (bits 17 and 18) are those of frame and model.
struct EntityFields {
    int model = 0, frame = 0, colormap = 0, skin = 0, effects = 0;
    Point origin = {};
    int pitch = 0, yaw = 0, roll = 0;
    int alpha = 0, scale = 0, lerpFinish = 0;
};
// An entity update with every flag byte it announces: bits 0-31 as given (bit 0, 15 and 23 are
// set here when a higher byte is needed), the entity number (a short with bit 14), then each
// field of its bits in the engines' order.
inline Bytes EntityUpdate(std::uint32_t bits, std::uint16_t entity, Sizes s,
                          const EntityFields& f = {}) {
    if (bits & 0xFF000000u) bits |= 0x800000u;
    if (bits & 0xFF0000u) bits |= 0x8000u;
    if (bits & 0xFF00u) bits |= 1u;
    auto has = [bits](int bit) { return (bits & (1u << bit)) != 0; };
    Writer m(static_cast<int>(0x80u | (bits & 0x7Fu)), s);
    if (has(0)) m.u8(static_cast<int>(bits >> 8));
    if (has(15)) m.u8(static_cast<int>(bits >> 16));
    if (has(23)) m.u8(static_cast<int>(bits >> 24));
    if (has(14))
        m.i16(entity);
    else
        m.u8(entity);
    if (has(10)) m.u8(f.model);
    if (has(6)) m.u8(f.frame);
    if (has(11)) m.u8(f.colormap);
    if (has(12)) m.u8(f.skin);
    if (has(13)) m.u8(f.effects);
    if (has(1)) m.coord(f.origin.x);
    if (has(8)) m.angle(f.pitch);
    if (has(2)) m.coord(f.origin.y);
    if (has(4)) m.angle(f.yaw);
    if (has(3)) m.coord(f.origin.z);
    if (has(9)) m.angle(f.roll);
    if (has(16)) m.u8(f.alpha);
    if (has(20)) m.u8(f.scale);
    if (has(17)) m.u8(f.frame >> 8);
    if (has(18)) m.u8(f.model >> 8);
    if (has(19)) m.u8(f.lerpFinish);
    return m.take();
}

// An entity's fields as a baseline or a static entity gives them, every one in the plain form
// of protocol 15: model, frame, colormap, skin, then origin and angles axis by axis.
inline Bytes BaseFields(Writer m, const EntityFields& f) {
    return m.u8(f.model)
        .u8(f.frame)
        .u8(f.colormap)
        .u8(f.skin)
        .coord(f.origin.x)
        .angle(f.pitch)
        .coord(f.origin.y)
        .angle(f.yaw)
        .coord(f.origin.z)
        .angle(f.roll)
        .take();
}
inline Bytes Spawnbaseline(Sizes s, int entity, const EntityFields& f) {
    Writer m(22, s);
    m.i16(entity);
    return BaseFields(std::move(m), f);
}
inline Bytes Spawnstatic(Sizes s, const EntityFields& f) {
    return BaseFields(Writer(20, s), f);
}

// A level as its serverinfo announces it: the protocol (999's flags follow its number), the
// player slots, the game type, the level's name and the models (the map first) and sounds it
// precaches.
struct Level {
    demo::Protocol protocol = demo::kNetQuake;
    int maxClients = 16;
    int gameType = 1;
    std::string name = "start";
    std::vector<std::string> models{"maps/start.bsp", "progs/player.mdl"};
    std::vector<std::string> sounds{"weapons/r_exp3.wav"};
};
inline Bytes Serverinfo(const Level& level = {}) {
    Writer m(11);
    m.i32(level.protocol.number);
    if (level.protocol.number == demo::protocol::RMQ)
        m.i32(static_cast<std::int32_t>(level.protocol.flags));
    m.u8(level.maxClients).u8(level.gameType).str(level.name);
    for (const std::string& model : level.models)
        m.str(model);
    m.str("");
    for (const std::string& sound : level.sounds)
        m.str(sound);
    return m.str("").take();
}

// A block's 16-byte header: the length of its messages and the three view angles.
inline Bytes BlockHeader(std::int32_t len, float a0, float a1, float a2) {
    return Cat({I32(len), F32(a0), F32(a1), F32(a2)});
}
// A block: its header and the messages; the view angles of a test block unless others are given.
inline constexpr float kBlockAngles[3] = {1.5f, -2.25f, 90.0f};
inline Bytes Block(const std::vector<Bytes>& messages, float a0 = kBlockAngles[0],
                   float a1 = kBlockAngles[1], float a2 = kBlockAngles[2]) {
    Bytes body;
    for (const Bytes& m : messages)
        Append(body, m);
    return Cat({BlockHeader(static_cast<std::int32_t>(body.size()), a0, a1, a2), body});
}
// A block whose header announces a length other than its body's.
inline Bytes RawBlock(std::int32_t len, const Bytes& body) {
    return Cat({BlockHeader(len, 0, 0, 0), body});
}

// The first line of a demo file: its CD track, then byte 10.
inline Bytes HeaderLine(std::string_view track) {
    Bytes out(track.begin(), track.end());
    out.push_back(10);
    return out;
}
inline Bytes Demo(std::string_view track, const std::vector<Bytes>& blocks) {
    Bytes out = HeaderLine(track);
    for (const Bytes& b : blocks)
        Append(out, b);
    return out;
}

// The header line and the blocks of the ranges [first, last] given, in order: a demo with some
// of its blocks left out, as an operation that keeps the others writes it.
inline Bytes Excerpt(std::string_view track, const std::vector<Bytes>& blocks,
                     const std::vector<std::pair<int, int>>& ranges) {
    Bytes out = HeaderLine(track);
    for (auto [first, last] : ranges)
        for (int i = first; i <= last; ++i)
            Append(out, blocks[static_cast<std::size_t>(i)]);
    return out;
}

} // namespace testing_demo
