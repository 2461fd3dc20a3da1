// SPDX-License-Identifier: GPL-3.0-or-later
// Builds messages of protocols 666 and 999 byte by byte, from the field layouts of the engines,
// with the coordinate and angle sizes given: fixtures that owe nothing to the reader.
#pragma once

#include <cstdint>
#include <string>

#include "support/demo_builder.h"

namespace testing_demo {

inline Bytes Zeros(int n) {
    return Bytes(static_cast<std::size_t>(n), 0);
}
inline Bytes Coords(Sizes s, int count = 3) {
    return Zeros(s.coord * count);
}
inline Bytes Angles(Sizes s, int count = 3) {
    return Zeros(s.angle * count);
}

// The serverinfo of level e1m1 under the given protocol number (and flags, written for 999
// only).
inline Bytes ServerinfoOf(std::int32_t number, std::uint32_t flags = 0) {
    return Serverinfo({.protocol = {number, flags},
                       .maxClients = 8,
                       .name = "e1m1",
                       .models = {"maps/e1m1.bsp", "progs/player.mdl"}});
}

// A sound with the mask given: volume, attenuation, the large entity (bit 3: short entity and
// byte channel) and large sound (bit 4: short number) forms.
inline Bytes SoundOf(std::uint8_t mask, Sizes s) {
    Bytes b{6, mask};
    if (mask & 1u) b.push_back(200);
    if (mask & 2u) b.push_back(32);
    b = Cat({b, (mask & 8u) ? Bytes{0x34, 0x12, 5} : Bytes{0x1B, 0}});
    b = Cat({b, (mask & 16u) ? Bytes{0x2C, 0x01} : Bytes{7}});
    return Cat({b, Coords(s)});
}

// A clientdata with the flag bits given; extension bytes are added for bits 16 and up.
inline Bytes ClientdataOf(std::uint32_t bits) {
    if (bits & 0xFF000000u) bits |= 0x800000u;
    if (bits & 0xFF0000u) bits |= 0x8000u;
    Bytes b{15, static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8)};
    if (bits & 0x8000u) b.push_back(static_cast<std::uint8_t>(bits >> 16));
    if (bits & 0x800000u) b.push_back(static_cast<std::uint8_t>(bits >> 24));
    int optional = __builtin_popcount(bits & 0x70FFu) + __builtin_popcount(bits & 0x037F0000u);
    return Cat({b, Zeros(12 + optional)});
}

// spawnbaseline2 (with its entity) and spawnstatic2 with the flags byte given.
inline Bytes Baseline2(std::uint8_t flags, Sizes s, bool withEntity = true) {
    Bytes b{static_cast<std::uint8_t>(withEntity ? 42 : 43)};
    if (withEntity) b = Cat({b, I16(300)});
    b.push_back(flags);
    b = Cat({b, Zeros((flags & 1) ? 2 : 1), Zeros((flags & 2) ? 2 : 1), {0, 0}});
    for (int i = 0; i < 3; ++i)
        b = Cat({b, Zeros(s.coord), Zeros(s.angle)});
    if (flags & 4) b.push_back(128);
    if (flags & 8) b.push_back(16);
    return b;
}

inline Bytes TempentityOf(std::uint8_t effect, Sizes s) {
    Bytes b{23, effect};
    if (effect == 5 || effect == 6 || effect == 9 || effect == 13)
        return Cat({b, I16(1), Coords(s), Coords(s)});
    if (effect == 12) return Cat({b, Coords(s), {1, 2}});
    return Cat({b, Coords(s)});
}

} // namespace testing_demo
