// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/lengths.h"

#include <bit>
#include <cstring>

#include "demo/byteorder.h"

namespace demo {

namespace {

constexpr unsigned Pop(unsigned v) {
    unsigned n = 0;
    for (; v; v &= v - 1)
        ++n;
    return n;
}

// The length of a kind of fixed length under these sizes, kEntityMark for an entity update, 0
// for the others.
constexpr std::uint8_t FixedLength(unsigned kind, bool ext, unsigned C, unsigned A) {
    if (!ValidKind(kind, ext)) return 0;
    if (IsEntityUpdate(kind, ext)) return kEntityMark;
    const KindLength& l = KindOf(static_cast<int>(kind)).length;
    if (l.rule != LengthRule::Fixed) return 0; // measured by the full rules
    return static_cast<std::uint8_t>(l.bytes + l.coords * C + l.angles * A);
}

// Tempentity effect codes whose length differs from a point's.
constexpr unsigned kTempLightning1 = 5;
constexpr unsigned kTempLightning2 = 6;
constexpr unsigned kTempLightning3 = 9;
constexpr unsigned kTempTeleport = 11; // the last code of a point alone
constexpr unsigned kTempExplosion2 = 12;
constexpr unsigned kTempBeam = 13;

constexpr std::uint8_t kToFullRules = 200; // makes a table length exceed kMaxTableLength

constexpr LengthRules MakeRules(bool ext, unsigned C, unsigned A) {
    LengthRules r;
    r.extended = ext;
    r.coord = static_cast<std::uint8_t>(C);
    r.angle = static_cast<std::uint8_t>(A);
    for (unsigned b = 0; b < 256; ++b) {
        r.fixed[b] = FixedLength(b, ext, C, A);
        // Entity update, first flag byte (bits 0-7): C bytes for each origin, A for the second
        // angle, one for the frame.
        r.entityLow[b] =
            static_cast<std::uint8_t>(C * Pop(b & kUpdateCoordFlags) +
                                      A * Pop(b & kUpdateAngleFlags) + Pop(b & kUpdateByteFlags));
        // Second flag byte (bits 8-15): A for the first and third angles, one for each of the
        // model, colormap, skin and effects, a second entity byte for the long entity; the
        // extension byte it announces under 666 and 999 is for the full rules.
        const unsigned high = b << 8;
        r.entityHigh[b] = (ext && (high & kUpdateFlagExtend1))
                              ? kToFullRules
                              : static_cast<std::uint8_t>(A * Pop(high & kUpdateAngleFlags) +
                                                          Pop(high & kUpdateByteFlags) +
                                                          Pop(high & kUpdateFlagLongEntity));
        // Clientdata: a byte for each field the flag word announces; the more flag bytes its
        // bit 15 announces under 666 and 999 are for the full rules.
        r.clientdataLow[b] = static_cast<std::uint8_t>(Pop(b & kClientByteFlags));
        r.clientdataHigh[b] = (ext && (high & kClientFlagExtend1))
                                  ? kToFullRules
                                  : static_cast<std::uint8_t>(Pop(high & kClientByteFlags));
        // Sound: kind, mask, volume and attenuation when announced, entity and channel (a short,
        // and a byte more for the large entity of 666 and 999), the sound number (a short for
        // their large sound), three coordinates.
        const unsigned large =
            ext ? Pop(b & kSoundFlagLargeEntity) + Pop(b & kSoundFlagLargeSound) : 0u;
        r.sound[b] = static_cast<std::uint8_t>(2 + Pop(b & kSoundFlagVolume) +
                                               Pop(b & kSoundFlagAttenuation) + 3 + large + 3 * C);
        // Tempentity: beams (the lightnings, and the beam of the mission packs) carry an entity
        // short and two points, the coloured explosion a point and two colour bytes, the others
        // up to the teleport a point; later codes have no known length.
        switch (b) {
        case kTempLightning1:
        case kTempLightning2:
        case kTempLightning3:
        case kTempBeam:
            r.tempentity[b] = static_cast<std::uint8_t>(4 + 6 * C);
            break;
        case kTempExplosion2:
            r.tempentity[b] = static_cast<std::uint8_t>(4 + 3 * C);
            break;
        default:
            r.tempentity[b] = b <= kTempTeleport ? static_cast<std::uint8_t>(2 + 3 * C) : 0;
            break;
        }
    }
    return r;
}

// 15; 666; then 999 by coordinate size (2, 3, 4) and angle size (1, 2, 4).
constexpr std::array<LengthRules, 11> kRules = {
    MakeRules(false, 2, 1), MakeRules(true, 2, 1), MakeRules(true, 2, 1), MakeRules(true, 2, 2),
    MakeRules(true, 2, 4),  MakeRules(true, 3, 1), MakeRules(true, 3, 2), MakeRules(true, 3, 4),
    MakeRules(true, 4, 1),  MakeRules(true, 4, 2), MakeRules(true, 4, 4),
};

} // namespace

const LengthRules& RulesFor(const Protocol& p) {
    if (p.number == protocol::NetQuake) return kRules[0];
    if (p.number == protocol::FitzQuake) return kRules[1];
    const int c = CoordSize(p) == 2 ? 0 : CoordSize(p) == 3 ? 1 : 2;
    const int a = AngleSize(p) == 1 ? 0 : AngleSize(p) == 2 ? 1 : 2;
    return kRules[static_cast<std::size_t>(2 + 3 * c + a)];
}

namespace {

constexpr LengthResult Ok(std::int64_t len) {
    return {static_cast<std::int32_t>(len), LengthError::None};
}
constexpr LengthResult Fail(LengthError e) {
    return {0, e};
}

// Length of the NUL-terminated string at offset `at`, or -1 when no NUL lies before avail.
std::int64_t StrLen(const std::uint8_t* p, std::size_t avail, std::size_t at) {
    if (at >= avail) return -1;
    const void* nul = std::memchr(p + at, 0, avail - at);
    if (!nul) return -1;
    return static_cast<const std::uint8_t*>(nul) - (p + at);
}

LengthResult Fixed(std::size_t len, std::size_t avail) {
    return len <= avail ? Ok(static_cast<std::int64_t>(len)) : Fail(LengthError::PastEnd);
}

// 2 + strlen at 1 (print, stufftext, centerprint, finale) and 3 + strlen at 2.
LengthResult StringAt(const std::uint8_t* p, std::size_t avail, std::size_t at) {
    std::int64_t n = StrLen(p, avail, at);
    if (n < 0) return Fail(LengthError::PastEnd);
    return Ok(static_cast<std::int64_t>(at) + n + 1);
}

LengthResult Serverinfo(const std::uint8_t* p, std::size_t avail) {
    // The layout follows the protocol number inside the message, not the one in effect.
    if (avail < 5) return Fail(LengthError::PastEnd);
    const std::int32_t number = ReadI32(p + 1);
    if (!IsKnownProtocol(number)) return Fail(LengthError::UnknownProtocol);
    std::size_t o = ServerinfoStringsAt(number);
    auto take = [&](std::int64_t& n) {
        n = StrLen(p, avail, o);
        if (n < 0) return false;
        o += static_cast<std::size_t>(n) + 1;
        return true;
    };
    std::int64_t n;
    if (!take(n) || !take(n)) return Fail(LengthError::PastEnd); // level name, first model
    do {
        if (!take(n)) return Fail(LengthError::PastEnd);
    } while (n != 0); // further models, ended by a lone NUL
    do {
        if (!take(n)) return Fail(LengthError::PastEnd);
    } while (n != 0); // sounds, ended by a lone NUL
    return Ok(static_cast<std::int64_t>(o));
}

// Flag words with their extension bytes (666 and 999): bit 15 announces a byte of bits 16-23,
// whose bit 23 announces one of bits 24-31. at is the offset of the first of the two bytes that
// always come; size is where the flag bytes end. False when they run past avail.
bool ExtendedBits(const std::uint8_t* p, std::size_t avail, std::size_t at, bool extended,
                  std::uint32_t& bits, std::size_t& size) {
    if (avail < at + 2) return false;
    bits = p[at] | (std::uint32_t{p[at + 1]} << 8);
    size = at + 2;
    if (!extended || !(bits & kUpdateFlagExtend1)) return true;
    if (avail <= size) return false;
    bits |= std::uint32_t{p[size++]} << 16;
    if (!(bits & kUpdateFlagExtend2)) return true;
    if (avail <= size) return false;
    bits |= std::uint32_t{p[size++]} << 24;
    return true;
}

LengthResult Clientdata(const std::uint8_t* p, std::size_t avail, const LengthRules& r) {
    std::uint32_t bits;
    std::size_t at;
    if (!ExtendedBits(p, avail, 1, r.extended, bits, at)) return Fail(LengthError::PastEnd);
    // 12 bytes always, one per set bit among 0-7 and 12-14, and under 666 and 999 among 16-22,
    // 24 and 25.
    std::size_t len = at + 12 + static_cast<std::size_t>(std::popcount(bits & kClientByteFlags));
    if (r.extended) len += static_cast<std::size_t>(std::popcount(bits & kClientExtendedByteFlags));
    return Fixed(len, avail);
}

LengthResult EntityUpdate(const std::uint8_t* p, std::size_t avail, const LengthRules& r) {
    std::uint32_t bits = p[0] & kUpdateKindFlags;
    std::size_t at = 1;
    if (bits & kUpdateFlagMoreBits) {
        // The second flag byte, then under 666 and 999 the extension bytes.
        std::uint32_t high;
        std::size_t end;
        if (!ExtendedBits(p, avail, 0, r.extended, high, end)) return Fail(LengthError::PastEnd);
        bits = (high & ~0xFFu) | (p[0] & kUpdateKindFlags);
        at = end;
    }
    std::size_t len = at + ((bits & kUpdateFlagLongEntity) ? 2 : 1);
    len += r.coord * static_cast<std::size_t>(std::popcount(bits & kUpdateCoordFlags));
    len += r.angle * static_cast<std::size_t>(std::popcount(bits & kUpdateAngleFlags));
    len += static_cast<std::size_t>(std::popcount(bits & kUpdateByteFlags));
    // Alpha, frame and model high bytes, lerp finish and scale.
    if (r.extended) len += static_cast<std::size_t>(std::popcount(bits & kUpdateExtendedByteFlags));
    return Fixed(len, avail);
}

LengthResult Tempentity(const std::uint8_t* p, std::size_t avail, const LengthRules& r) {
    if (avail < 2) return Fail(LengthError::PastEnd);
    const std::uint8_t len = r.tempentity[p[1]];
    if (len == 0) return Fail(LengthError::UnknownTempEntity);
    return Fixed(len, avail);
}

// spawnbaseline2 (with the entity short) and spawnstatic2: a flags byte, model and frame of one
// or two bytes, colormap, skin, origin and angles, alpha and scale when announced.
LengthResult Baseline2(const std::uint8_t* p, std::size_t avail, const LengthRules& r,
                       std::size_t flagsAt) {
    if (avail <= flagsAt) return Fail(LengthError::PastEnd);
    const unsigned f = p[flagsAt];
    const auto has = [f](std::uint32_t flag) { return (f & flag) ? 1u : 0u; };
    return Fixed(flagsAt + 1 + 1 + has(kBaselineFlagLargeModel) + 1 + has(kBaselineFlagLargeFrame) +
                     2 + 3u * (r.coord + r.angle) + has(kBaselineFlagAlpha) +
                     has(kBaselineFlagScale),
                 avail);
}

} // namespace

namespace detail {

LengthResult MessageLengthSlow(const std::uint8_t* p, std::size_t avail, const LengthRules& r) {
    const unsigned kind = p[0];
    if (kind == 0) return Fail(LengthError::ZeroKind);
    if (r.fixed[kind] == kEntityMark) return EntityUpdate(p, avail, r);
    if (r.fixed[kind] != 0) return Fixed(r.fixed[kind], avail);
    if (!ValidKind(kind, r.extended)) return Fail(LengthError::InvalidKind);
    const KindLength& rule = KindOf(static_cast<int>(kind)).length;
    switch (rule.rule) {
    case LengthRule::Sound:
        if (avail < 2) return Fail(LengthError::PastEnd);
        return Fixed(r.sound[p[1]], avail);
    case LengthRule::String:
        return StringAt(p, avail, rule.bytes);
    case LengthRule::Serverinfo:
        return Serverinfo(p, avail);
    case LengthRule::Clientdata:
        return Clientdata(p, avail, r);
    case LengthRule::Tempentity:
        return Tempentity(p, avail, r);
    case LengthRule::Baseline2:
        return Baseline2(p, avail, r, rule.bytes);
    case LengthRule::Localsound:
        if (avail < 2) return Fail(LengthError::PastEnd);
        return Fixed(3u + ((p[1] & kSoundFlagLargeSound) ? 1u : 0u), avail);
    case LengthRule::None:
    case LengthRule::Fixed: // in the table above
        break;
    }
    return Fail(LengthError::InvalidKind);
}

} // namespace detail

std::string DescribeLengthError(const std::uint8_t* p, std::size_t avail, LengthError error,
                                const Protocol& protocol) {
    const std::string name(KindName(p[0], protocol));
    switch (error) {
    case LengthError::None:
        return {};
    case LengthError::ZeroKind:
        return "a 0 byte stands where a message must start";
    case LengthError::UnknownTempEntity:
        return "a Tempentity message has the unknown effect code " +
               std::to_string(avail > 1 ? p[1] : 0);
    case LengthError::PastEnd:
        return "a " + name + " message (kind " + std::to_string(p[0]) +
               ") runs past the end of its block";
    case LengthError::InvalidKind:
        return "the kind " + std::to_string(p[0]) + " begins no message under protocol " +
               DescribeProtocol(protocol);
    case LengthError::UnknownProtocol:
        return "a Serverinfo message names the unknown protocol " +
               std::to_string(avail >= 5 ? ReadI32(p + 1) : 0);
    }
    return {};
}

} // namespace demo
