// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/catalogue.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace demo {

namespace {

// Editor names by code; entity updates are named apart. Codes without a name are no message.
constexpr std::array<std::string_view, 57> kNames = {
    "Bad",
    "Nop",
    "Disconnect",
    "UpdateStat",
    "Version",
    "Setview",
    "Sound",
    "Time",
    "Print",
    "Stufftext",
    "Setangle",
    "Serverinfo",
    "Lightstyle",
    "Updatename",
    "Updatefrags",
    "Clientdata",
    "Stopsound",
    "Updatecolor",
    "Particle",
    "Damage",
    "Spawnstatic",
    "Spawnbinary (obselete)",
    "Spawnbaseline",
    "Tempentity",
    "Setpause",
    "Signon",
    "Centerprint",
    "Killedmonster",
    "Foundsecret",
    "Spawnstaticsound",
    "Intermission",
    "Finale",
    "CDtrack",
    "Sellscreen",
    "Cutscene",
    "",
    "",
    "Skybox",
    "",
    "",
    "Bf",
    "Fog",
    "Spawnbaseline2",
    "Spawnstatic2",
    "Spawnstaticsound2",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "Achievement",
    "",
    "",
    "",
    "Localsound",
};
constexpr std::string_view kEntityName = "UpdateEntity";

// Kinds that only 666 and 999 know.
constexpr bool ExtendedOnly(unsigned kind) {
    switch (kind) {
    case 37:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 52:
    case 56:
        return true;
    default:
        return false;
    }
}

constexpr bool ValidKind(unsigned kind, bool extended) {
    if (kind == 0) return false;
    if (kind <= 34) return !(extended && kind == 21); // spawnbinary is gone from the engines
    if (!extended) return true;                       // 35-255: entity updates under 15
    return kind >= 128 || ExtendedOnly(kind);
}

constexpr int Pop(unsigned v) {
    int n = 0;
    for (; v; v &= v - 1)
        ++n;
    return n;
}

constexpr std::uint8_t FixedLength(unsigned kind, bool ext, unsigned C, unsigned A) {
    if (!ValidKind(kind, ext)) return 0;
    if (kind >= (ext ? 128u : 35u)) return kEntityMark;
    switch (kind) {
    case 1:
    case 2:
    case 21:
    case 27:
    case 28:
    case 30:
    case 33:
    case 40:
        return 1;
    case 3:
        return 6;
    case 4:
    case 7:
        return 5;
    case 5:
    case 16:
    case 17:
    case 32:
        return 3;
    case 10:
        return static_cast<std::uint8_t>(1 + 3 * A);
    case 14:
        return 4;
    case 18:
        return static_cast<std::uint8_t>(6 + 3 * C);
    case 19:
        return static_cast<std::uint8_t>(3 + 3 * C);
    case 20:
        return static_cast<std::uint8_t>(5 + 3 * (C + A));
    case 22:
        return static_cast<std::uint8_t>(7 + 3 * (C + A));
    case 24:
    case 25:
        return 2;
    case 29:
        return static_cast<std::uint8_t>(4 + 3 * C);
    case 41:
        return 7;
    case 44:
        return static_cast<std::uint8_t>(5 + 3 * C);
    default:
        return 0; // strings, serverinfo, baselines 2, localsound: measured by the full rules
    }
}

constexpr std::uint8_t kToFullRules = 200; // makes a table length exceed kMaxTableLength

constexpr LengthRules MakeRules(bool ext, unsigned C, unsigned A) {
    LengthRules r;
    r.extended = ext;
    r.coord = static_cast<std::uint8_t>(C);
    r.angle = static_cast<std::uint8_t>(A);
    for (unsigned b = 0; b < 256; ++b) {
        r.fixed[b] = FixedLength(b, ext, C, A);
        // Entity update, first flag byte: C bytes for each origin (bits 1-3), A for the angle of
        // bit 4, one for the frame (bit 6).
        r.entityLow[b] =
            static_cast<std::uint8_t>(C * Pop(b & 0x0Eu) + A * ((b >> 4) & 1u) + ((b >> 6) & 1u));
        // Second flag byte: A for the angles of bits 8 and 9, one for each of bits 10-13, a
        // second entity byte for bit 14; bit 15 announces a third flag byte under 666 and 999.
        r.entityHigh[b] =
            (ext && (b & 0x80u))
                ? kToFullRules
                : static_cast<std::uint8_t>(A * Pop(b & 0x03u) + Pop(b & 0x3Cu) + ((b >> 6) & 1u));
        // Clientdata: bits 0-7 of the flag word and bits 12-14; bit 15 announces more flag
        // bytes under 666 and 999.
        r.clientdataLow[b] = static_cast<std::uint8_t>(Pop(b));
        r.clientdataHigh[b] =
            (ext && (b & 0x80u)) ? kToFullRules : static_cast<std::uint8_t>(Pop(b & 0x70u));
        // Sound: kind, mask, volume and attenuation when announced, entity and channel (a short,
        // and a byte more for the large entity of 666 and 999), the sound number (a short for
        // their large sound), three coordinates.
        const unsigned large = ext ? ((b >> 3) & 1u) + ((b >> 4) & 1u) : 0u;
        r.sound[b] = static_cast<std::uint8_t>(2 + (b & 1u) + ((b >> 1) & 1u) + 3 + large + 3 * C);
        // Tempentity: beams (5, 6, 9, and 13 of the mission packs) carry an entity short and two
        // points, the coloured explosion 12 a point and two colour bytes, the others up to 11 a
        // point; later codes have no known length.
        switch (b) {
        case 5:
        case 6:
        case 9:
        case 13:
            r.tempentity[b] = static_cast<std::uint8_t>(4 + 6 * C);
            break;
        case 12:
            r.tempentity[b] = static_cast<std::uint8_t>(4 + 3 * C);
            break;
        default:
            r.tempentity[b] = b <= 11 ? static_cast<std::uint8_t>(2 + 3 * C) : 0;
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

std::string_view KindName(int kind, const Protocol& protocol) {
    if (kind < 0 || kind > 255) return {};
    if (IsEntityUpdate(kind, protocol)) return kEntityName;
    if (kind != 0 && !IsValidKind(kind, protocol)) return {};
    return kNames[static_cast<std::size_t>(kind)];
}

bool IsValidKind(int kind, const Protocol& protocol) {
    return kind >= 0 && kind <= 255 && ValidKind(static_cast<unsigned>(kind), IsExtended(protocol));
}

std::vector<KindEntry> KindList(const Protocol& protocol) {
    std::vector<KindEntry> list{{0, kNames[0]}};
    for (int k = 1; k < static_cast<int>(kNames.size()); ++k)
        if (IsValidKind(k, protocol) && !IsEntityUpdate(k, protocol))
            list.push_back({k, kNames[static_cast<std::size_t>(k)]});
    list.push_back({kEntityEntry, kEntityName});
    return list;
}

int KindListIndex(const std::vector<KindEntry>& list, int kind, const Protocol& protocol) {
    const int code = IsEntityUpdate(kind, protocol) ? kEntityEntry : kind;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].code == code) return static_cast<int>(i);
    return -1;
}

std::string DescribeProtocol(const Protocol& p) {
    switch (p.number) {
    case protocol::NetQuake:
        return "15 (NetQuake)";
    case protocol::FitzQuake:
        return "666 (FitzQuake)";
    case protocol::RMQ:
        return "999 (RMQ, flags " + std::to_string(p.flags) + ")";
    default:
        return std::to_string(p.number);
    }
}

std::optional<Protocol> ServerinfoProtocol(const std::uint8_t* msg, std::size_t len) {
    if (len < 5 || msg[0] != kind::Serverinfo) return std::nullopt;
    const std::int32_t number = ReadI32(msg + 1);
    if (!IsKnownProtocol(number)) return std::nullopt;
    if (number != protocol::RMQ) return Protocol{number, 0};
    if (len < 9) return std::nullopt;
    return Protocol{number, static_cast<std::uint32_t>(ReadI32(msg + 5))};
}

float ReadF32(const std::uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4); // the file is little-endian, as are the platforms we build for
    return f;
}
void WriteU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void WriteI32(std::uint8_t* p, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
void WriteF32(std::uint8_t* p, float v) {
    std::memcpy(p, &v, 4);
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
    if (!extended || !(bits & 0x8000u)) return true;
    if (avail <= size) return false;
    bits |= std::uint32_t{p[size++]} << 16;
    if (!(bits & 0x800000u)) return true;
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
    std::size_t len = at + 12 + static_cast<std::size_t>(std::popcount(bits & 0x70FFu));
    if (r.extended) len += static_cast<std::size_t>(std::popcount(bits & 0x037F0000u));
    return Fixed(len, avail);
}

LengthResult EntityUpdate(const std::uint8_t* p, std::size_t avail, const LengthRules& r) {
    std::uint32_t bits = p[0] & 127u;
    std::size_t at = 1;
    if (bits & 1u) {
        // The second flag byte, then under 666 and 999 the extension bytes.
        std::uint32_t high;
        std::size_t end;
        if (!ExtendedBits(p, avail, 0, r.extended, high, end)) return Fail(LengthError::PastEnd);
        bits = (high & ~0xFFu) | (p[0] & 127u);
        at = end;
    }
    std::size_t len = at + ((bits & (1u << 14)) ? 2 : 1);
    len += r.coord * static_cast<std::size_t>(std::popcount(bits & 0x0Eu));
    len += r.angle * static_cast<std::size_t>(std::popcount(bits & 0x310u));
    len += static_cast<std::size_t>(std::popcount(bits & 0x3C40u));
    // Alpha, frame and model high bytes, lerp finish and scale.
    if (r.extended) len += static_cast<std::size_t>(std::popcount(bits & 0x1F0000u));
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
    return Fixed(flagsAt + 1 + 1 + (f & 1u) + 1 + ((f >> 1) & 1u) + 2 + 3u * (r.coord + r.angle) +
                     ((f >> 2) & 1u) + ((f >> 3) & 1u),
                 avail);
}

// Builds display texts without intermediate strings; entity updates dominate every demo.
class Line {
  public:
    // Inlined so that the literal parts of a text are copied with their sizes known: a call
    // to memcpy per part was the largest single cost of loading a demo.
    [[gnu::always_inline]] inline Line& add(std::string_view s) {
        if (s.size() > sizeof buf_ - n_) return overflow(s);
        std::memcpy(buf_ + n_, s.data(), s.size());
        n_ += s.size();
        return *this;
    }
    Line& num(long long v) {
        constexpr std::size_t kMaxDigits = 20; // sign included
        if (sizeof buf_ - n_ >= kMaxDigits) {
            n_ = static_cast<std::size_t>(std::to_chars(buf_ + n_, buf_ + sizeof buf_, v).ptr -
                                          buf_);
            return *this;
        }
        char tmp[24];
        auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
        return add(std::string_view(tmp, static_cast<std::size_t>(r.ptr - tmp)));
    }
    void into(Text& out) const {
        if (long_.empty())
            out.assignPadded(buf_, n_);
        else
            out = std::string_view(long_);
    }

  private:
    Line& overflow(std::string_view s) {
        if (long_.empty()) long_.assign(buf_, n_);
        long_.append(s);
        n_ = sizeof buf_;
        return *this;
    }
    char buf_[64];
    std::size_t n_ = 0;
    std::string long_;
};

std::string_view CString(const std::uint8_t* p, std::size_t len, std::size_t at) {
    if (at >= len) return {};
    const char* s = reinterpret_cast<const char*>(p + at);
    const void* nul = std::memchr(s, 0, len - at);
    return {s, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - s) : len - at};
}

} // namespace

namespace detail {

LengthResult MessageLengthSlow(const std::uint8_t* p, std::size_t avail, const LengthRules& r) {
    const unsigned kind = p[0];
    if (kind == 0) return Fail(LengthError::ZeroKind);
    if (r.fixed[kind] == kEntityMark) return EntityUpdate(p, avail, r);
    if (r.fixed[kind] != 0) return Fixed(r.fixed[kind], avail);
    switch (kind) {
    case 6:
        if (avail < 2) return Fail(LengthError::PastEnd);
        return Fixed(r.sound[p[1]], avail);
    case 8:
    case 9:
    case 26:
    case 31:
    case 34:
        return StringAt(p, avail, 1);
    case 11:
        return Serverinfo(p, avail);
    case 12:
    case 13:
        return StringAt(p, avail, 2);
    case 15:
        return Clientdata(p, avail, r);
    case 23:
        return Tempentity(p, avail, r);
    default:
        break;
    }
    if (r.extended) {
        switch (kind) {
        case 37:
        case 52:
            return StringAt(p, avail, 1);
        case 42:
            return Baseline2(p, avail, r, 3);
        case 43:
            return Baseline2(p, avail, r, 1);
        case 56:
            if (avail < 2) return Fail(LengthError::PastEnd);
            return Fixed(3u + ((p[1] >> 4) & 1u), avail);
        default:
            break;
        }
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

namespace {

// Four decimal digits of every number below 10^4 (with leading zeros), the first in the lowest
// byte: a whole number of an entity update's text is then a division, a lookup and a shift.
constexpr std::array<std::uint32_t, 10000> kFourDigits = [] {
    std::array<std::uint32_t, 10000> t{};
    for (std::uint32_t v = 0; v < 10000; ++v)
        t[v] = (0x30u + v / 1000) | (0x30u + v / 100 % 10) << 8 | (0x30u + v / 10 % 10) << 16 |
               (0x30u + v % 10) << 24;
    return t;
}();

constexpr std::uint64_t kPow10[] = {1ull,
                                    10ull,
                                    100ull,
                                    1000ull,
                                    10000ull,
                                    100000ull,
                                    1000000ull,
                                    10000000ull,
                                    100000000ull,
                                    1000000000ull,
                                    10000000000ull,
                                    100000000000ull,
                                    1000000000000ull,
                                    10000000000000ull,
                                    100000000000000ull,
                                    1000000000000000ull,
                                    10000000000000000ull,
                                    100000000000000000ull,
                                    1000000000000000000ull};

__extension__ typedef unsigned __int128 U128;

// The sign of m * 2^e2 - 10^x, computed exactly.
int CompareToPowerOfTen(std::uint64_t m, int e2, int x) {
    U128 left = m, right = 1;
    if (e2 >= 0)
        left <<= e2;
    else
        right <<= -e2;
    if (x >= 0)
        right *= kPow10[x];
    else
        left *= kPow10[-x];
    return left < right ? -1 : left > right ? 1 : 0;
}

// value as "%.15g" writes it, for the values of fixed notation there (magnitudes from 1e-4 below
// 1e15, and zero), which every time of a demo is; nullptr for the others. The float is exactly
// m * 2^e2, so its fifteen digits come from integer arithmetic, rounded half to even as the
// general conversion rounds.
char* FloatAsFifteenDigits(char* out, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const unsigned field = (bits >> 23) & 0xFFu;
    if (field == 0xFFu || (field == 0 && (bits & 0x7FFFFFu))) return nullptr; // inf, nan, tiny
    if (bits >> 31) *out++ = '-';
    if (field == 0) {
        *out++ = '0';
        return out;
    }
    const std::uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
    const int e2 = static_cast<int>(field) - 150;
    if (e2 < -40 || e2 > 27) return nullptr;
    // The decimal exponent: estimated from the binary one, then made exact.
    int x = static_cast<int>(std::floor((e2 + 23) * 0.30102999566398120));
    x = std::clamp(x, -5, 15);
    while (x > -5 && CompareToPowerOfTen(m, e2, x) < 0)
        --x;
    while (x < 15 && CompareToPowerOfTen(m, e2, x + 1) >= 0)
        ++x;
    if (x < -4 || x > 14) return nullptr;
    const U128 scaled = U128{m} * kPow10[14 - x];
    std::uint64_t digits;
    if (e2 >= 0) {
        digits = static_cast<std::uint64_t>(scaled << e2);
    } else {
        const int k = -e2;
        digits = static_cast<std::uint64_t>(scaled >> k);
        const U128 rest = scaled - (U128{digits} << k);
        const U128 half = U128{1} << (k - 1);
        if (rest > half || (rest == half && (digits & 1u))) ++digits;
    }
    if (digits == kPow10[15]) {
        digits = kPow10[14];
        if (++x > 14) return nullptr;
    }
    char d[16]; // the fifteen digits after a zero
    const std::uint32_t groups[4] = {static_cast<std::uint32_t>(digits / 1000000000000ull),
                                     static_cast<std::uint32_t>(digits / 100000000 % 10000),
                                     static_cast<std::uint32_t>(digits / 10000 % 10000),
                                     static_cast<std::uint32_t>(digits % 10000)};
    for (int g = 0; g < 4; ++g)
        std::memcpy(d + 4 * g, &kFourDigits[groups[g]], 4);
    const char* first = d + 1;
    int last = 14; // the last digit that stays: trailing zeros of the fraction go
    const int point = x >= 0 ? x : -1; // index of the digit before the point
    while (last > point && first[last] == '0')
        --last;
    if (x < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int z = 0; z < -x - 1; ++z)
            *out++ = '0';
        std::memcpy(out, first, static_cast<std::size_t>(last + 1));
        return out + last + 1;
    }
    std::memcpy(out, first, static_cast<std::size_t>(x + 1));
    out += x + 1;
    if (last > x) {
        *out++ = '.';
        std::memcpy(out, first + x + 1, static_cast<std::size_t>(last - x));
        out += last - x;
    }
    return out;
}

// FormatFloat's characters into out (at least 32 bytes); returns their end.
char* WriteFloat(char* out, float value, char decimalSeparator) {
    char* end = FloatAsFifteenDigits(out, value);
    if (!end)
        end =
            std::to_chars(out, out + 32, static_cast<double>(value), std::chars_format::general, 15)
                .ptr;
    if (decimalSeparator != '.') std::replace(out, end, '.', decimalSeparator);
    return end;
}

} // namespace

std::string FormatFloat(float value, char decimalSeparator) {
    char buf[32];
    return std::string(buf, WriteFloat(buf, value, decimalSeparator));
}

namespace {

// Texts of a prefix and up to two numbers, the most frequent kinds, are written straight into
// the record's text: their length is known before a byte is written, and the digits are
// written from the last, two at a time.
template <std::size_t N> char* Put(char* at, const char (&literal)[N]) {
    std::memcpy(at, literal, N - 1);
    return at + N - 1;
}

// A number of a display text (each fits 32 bits) and its length in characters, sign included.
struct Decimal {
    std::uint32_t magnitude;
    bool negative;
    std::size_t chars;
    explicit Decimal(std::int32_t v)
        : magnitude(v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v)),
          negative(v < 0) {
        // The number of bits gives the digits but for one power of ten in between.
        const std::uint32_t u = magnitude | 1u;
        const unsigned t = static_cast<unsigned>(std::bit_width(u)) * 1233u >> 12;
        chars = t + 1u + negative - (u < kPow10[t]);
    }
};

constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        t[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

char* Put(char* at, const Decimal& d) {
    char* end = at + d.chars;
    char* out = end;
    std::uint32_t u = d.magnitude;
    while (u >= 100) {
        out -= 2;
        std::memcpy(out, &kDigitPairs[2 * (u % 100)], 2);
        u /= 100;
    }
    if (u >= 10) {
        out -= 2;
        std::memcpy(out, &kDigitPairs[2 * u], 2);
    } else {
        *--out = static_cast<char>('0' + u);
    }
    if (d.negative) *--out = '-';
    return end;
}

template <std::size_t N> void PrefixNumber(Text& out, const char (&prefix)[N], std::int32_t v) {
    const Decimal d(v);
    out.assignFilled(N - 1 + d.chars, [&](char* b) { Put(Put(b, prefix), d); });
}
template <std::size_t N>
void PrefixTwoNumbers(Text& out, const char (&prefix)[N], std::int32_t a, std::int32_t b) {
    const Decimal da(a), db(b);
    out.assignFilled(N + da.chars + db.chars,
                     [&](char* t) { Put(Put(Put(Put(t, prefix), da), " "), db); });
}

// Eight characters whose last five are the digits of v (below 10^5, with leading zeros) and whose
// first three are zeros too.
std::uint64_t FiveDigitsAtEnd(std::uint32_t v) {
    const std::uint32_t high = v / 10000;
    return 0x0000000000303030ull | std::uint64_t{0x30u + high} << 24 |
           std::uint64_t{kFourDigits[v - high * 10000]} << 32;
}

void Store8(char* at, std::uint64_t v) {
    std::memcpy(at, &v, 8);
}

// Texts too long for the inline form, or in place of one on the heap: apart, so that the short
// path saves no registers for them.
[[gnu::noinline]] void LongEntityUpdateText(Text& out, std::uint32_t entity, std::int16_t flags) {
    PrefixTwoNumbers(out, "updateentity ", static_cast<std::int32_t>(entity), flags);
}

// "updateentity E B" for an entity number below 10^5 and the flags as a signed 16-bit number:
// the text of nearly every message. Its parts are written as whole words, each over the leading
// zeros of the one before, all inside the text's length (which the inline form holds, as the
// longest such text has 25 characters, the ones of real demos 23 at most).
[[gnu::always_inline]] inline void EntityUpdateText(Text& out, std::uint32_t entity,
                                                    std::int16_t flags) {
    if (entity > 0xFFFFu || out.holdsHeap()) {
        LongEntityUpdateText(out, entity, flags);
        return;
    }
    const bool negative = flags < 0;
    const std::uint32_t magnitude =
        negative ? 0u - static_cast<std::uint32_t>(flags) : static_cast<std::uint32_t>(flags);
    const std::uint64_t ew = FiveDigitsAtEnd(entity);
    std::uint64_t bw = FiveDigitsAtEnd(magnitude);
    // Digits are the words' last five bytes; their count follows from the first that is no zero
    // (the last digit counts always).
    constexpr std::uint64_t kZeros = 0x3030303030303030ull;
    const std::size_t eChars =
        8 - static_cast<std::size_t>(std::countr_zero((ew ^ kZeros) | (1ull << 56))) / 8;
    const std::size_t bDigits =
        8 - static_cast<std::size_t>(std::countr_zero((bw ^ kZeros) | (1ull << 56))) / 8;
    const std::size_t bChars = bDigits + negative;
    const std::size_t n = 14 + eChars + bChars;
    if (n > Text::kInlineCapacity) {
        LongEntityUpdateText(out, entity, flags);
        return;
    }
    out.fillInline(n, [&](char* t) {
        // The flags' digits end the text; a minus takes the place of the zero before them.
        bw ^= std::uint64_t{negative ? static_cast<unsigned>('0' ^ '-') : 0u} << (8 * (8 - bChars));
        Store8(t + n - 8, bw);
        // The entity's digits and the space after them, ending where the flags begin.
        Store8(t + 13 + eChars + 1 - 8, (ew >> 8) | (std::uint64_t{' '} << 56));
        Put(t, "updateentity ");
    });
}

} // namespace

namespace {

// The entity number of an entity update: after the flag bytes, with the extension bytes of 666
// and 999, 16-bit when bit 14 says so.
void EntityText(Text& out, const std::uint8_t* p, std::size_t len, bool extended) {
    unsigned bits = p[0] & 127u;
    std::size_t at = 1;
    if ((bits & 1u) && len > 1) {
        bits |= unsigned{p[1]} << 8;
        at = 2;
        if (extended && (bits & 0x8000u) && len > at) at += (p[at] & 0x80u) ? 2 : 1;
    }
    std::int32_t entity = 0;
    if (bits & (1u << 14)) {
        if (at + 2 <= len) entity = ReadU16(p + at);
    } else if (at < len) {
        entity = p[at];
    }
    EntityUpdateText(out, static_cast<std::uint32_t>(entity), static_cast<std::int16_t>(bits));
}

// Fog: density and colour as fractions of 255, the fade time in hundredths of a second.
void FogText(Text& out, const std::uint8_t* p) {
    std::string t = "fog";
    auto add = [&t](double v) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 3);
        t += ' ';
        t.append(buf, r.ptr);
    };
    for (int i = 1; i <= 4; ++i)
        add(p[i] / 255.0);
    add(static_cast<std::int16_t>(ReadU16(p + 5)) / 100.0);
    out = t;
}

} // namespace

namespace {

// "time " and the time as FormatFloat writes it, made in place: one a block.
void TimeText(Text& out, float value, char decimalSeparator) {
    char buf[64] = "time ";
    const char* end = WriteFloat(buf + 5, value, decimalSeparator);
    out.assignPadded(buf, static_cast<std::size_t>(end - buf));
}

// A name and a quoted string, as in print "text": its own call, so that the other kinds do not
// set up a builder.
[[gnu::noinline]] void Quoted(Text& out, std::string_view name, std::string_view text) {
    Line t;
    t.add(name).add(text).add("\"").into(out);
}

// Every other kind: apart, so that the entity updates' path stays a short call.
[[gnu::noinline]] void OtherDisplayText(Text& out, const std::uint8_t* p, std::size_t len,
                                        const Protocol& protocol, char decimalSeparator) {
    const bool extended = IsExtended(protocol);
    auto i16 = [&](std::size_t at) { return static_cast<std::int16_t>(ReadU16(p + at)); };
    switch (p[0]) {
    case 1:
        out = "NOP";
        return;
    case 2:
        out = "disconnect";
        return;
    case 3:
        PrefixTwoNumbers(out, "updatestat ", p[1], ReadI32(p + 2));
        return;
    case 4:
        PrefixNumber(out, "version ", ReadI32(p + 1));
        return;
    case 5:
        PrefixNumber(out, "setview ", i16(1));
        return;
    case 6:
        out = "sound";
        return;
    case 7:
        TimeText(out, ReadF32(p + 1), decimalSeparator);
        return;
    case 8:
        Quoted(out, "print \"", CString(p, len, 1));
        return;
    case 9:
        Quoted(out, "stufftext \"", CString(p, len, 1));
        return;
    case 10:
        out = "setangle";
        return;
    case 11:
        out = "serverinfo";
        return;
    case 12:
        out = "lightstyle";
        return;
    case 13:
        Quoted(out, "updatename \"", CString(p, len, 2));
        return;
    case 14:
        out = "updatefrags";
        return;
    case 15:
        PrefixNumber(out, "clientdata ", i16(1));
        return;
    case 16:
        out = "stopsound";
        return;
    case 17:
        out = "updatecolors";
        return;
    case 18:
        out = "particle";
        return;
    case 19:
        out = "damage";
        return;
    case 20:
        out = "spawnstatic";
        return;
    case 21:
        out = "spawnbinary...obselete";
        return;
    case 22:
        out = "spawnbaseline ";
        return;
    case 23:
        out = "tempentity";
        return;
    case 24:
        out = "setpause";
        return;
    case 25:
        PrefixNumber(out, "signon - ", p[1]);
        return;
    case 26:
        Quoted(out, "centerprint \"", CString(p, len, 1));
        return;
    case 27:
        out = "killedmonster";
        return;
    case 28:
        out = "foundsecret";
        return;
    case 29:
        out = "spawnstaticsound ";
        return;
    case 30:
        out = "intermission";
        return;
    case 31:
        out = "finale";
        return;
    case 32:
        PrefixTwoNumbers(out, "cdtrack ", p[1], p[2]);
        return;
    case 33:
        out = "sellscreen";
        return;
    case 34:
        Quoted(out, "cutscene \"", CString(p, len, 1));
        return;
    default:
        break;
    }
    if (!extended) return; // 0 is never displayed
    switch (p[0]) {
    case 37:
        Quoted(out, "skybox \"", CString(p, len, 1));
        return;
    case 40:
        out = "bf";
        return;
    case 41:
        FogText(out, p);
        return;
    case 42:
        PrefixNumber(out, "spawnbaseline2 ", ReadU16(p + 1));
        return;
    case 43:
        out = "spawnstatic2";
        return;
    case 44:
        PrefixNumber(out, "spawnstaticsound2 ", ReadU16(p + 1 + 3 * CoordSize(protocol)));
        return;
    case 52:
        Quoted(out, "achievement \"", CString(p, len, 1));
        return;
    case 56:
        PrefixNumber(out, "localsound ", (p[1] & 16u) ? ReadU16(p + 2) : p[2]);
        return;
    default:
        return;
    }
}

} // namespace

void SetDisplayText(Text& out, const std::uint8_t* p, std::size_t len, const Protocol& protocol,
                    char decimalSeparator) {
    if (!IsEntityUpdate(p[0], protocol)) { // most messages of every demo skip the kind switch
        OtherDisplayText(out, p, len, protocol, decimalSeparator);
        return;
    }
    if (IsExtended(protocol)) {
        EntityText(out, p, len, true);
        return;
    }
    // Protocol 15's form, the most common message there is. A measured message holds its flag
    // bytes and entity number; the tests against len keep a shorter one in bounds.
    const unsigned b0 = p[0] & 127u;
    const unsigned bits = b0 + ((b0 & 1u) && len > 1 ? 256u * p[1] : 0u);
    const std::size_t at = (bits & 1u) ? 2 : 1;
    std::uint32_t entity = 0;
    if (bits & (1u << 14))
        entity = at + 2 <= len ? ReadU16(p + at) : 0u;
    else
        entity = at < len ? p[at] : 0u;
    EntityUpdateText(out, entity, static_cast<std::int16_t>(bits));
}

Text DisplayText(const std::uint8_t* p, std::size_t len, const Protocol& protocol,
                 char decimalSeparator) {
    Text t;
    SetDisplayText(t, p, len, protocol, decimalSeparator);
    return t;
}

} // namespace demo
