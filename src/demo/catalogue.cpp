#include "demo/catalogue.h"

#include <bit>
#include <charconv>
#include <cstring>

namespace demo {

const std::array<std::string_view, kKindCount> kKindNames = {
    "Bad",           "Nop",           "Disconnect",   "UpdateStat",
    "Version",       "Setview",       "Sound",        "Time",
    "Print",         "Stufftext",     "Setangle",     "Serverinfo",
    "Lightstyle",    "Updatename",    "Updatefrags",  "Clientdata",
    "Stopsound",     "Updatecolor",   "Particle",     "Damage",
    "Spawnstatic",   "Spawnbinary (obselete)", "Spawnbaseline", "Tempentity",
    "Setpause",      "Signon",        "Centerprint",  "Killedmonster",
    "Foundsecret",   "Spawnstaticsound", "Intermission", "Finale",
    "CDtrack",       "Sellscreen",    "UpdateEntity",
};

namespace detail {

namespace {
template <typename F> constexpr std::array<std::uint8_t, 256> MakeTable(F f) {
    std::array<std::uint8_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b) t[b] = static_cast<std::uint8_t>(f(b));
    return t;
}
constexpr std::uint8_t FixedLength(unsigned kind) {
    switch (kind) {
    case 1: case 2: case 21: case 27: case 28: case 30: case 33: return 1;
    case 3: return 6;
    case 4: case 7: return 5;
    case 5: case 16: case 17: case 32: return 3;
    case 10: case 14: return 4;
    case 18: return 12;
    case 19: return 9;
    case 20: return 14;
    case 22: return 16;
    case 24: case 25: return 2;
    case 29: return 10;
    default: return 0;
    }
}
} // namespace

const std::array<std::uint8_t, 256> kFixedLength = MakeTable(FixedLength);
// Entity update, first flag byte: two bytes for each of bits 1-3, one for bits 4 and 6.
const std::array<std::uint8_t, 256> kEntityLow =
    MakeTable([](unsigned b) { return 2 * std::popcount(b & 0x0Eu) + std::popcount(b & 0x50u); });
// Second flag byte: one byte for each of bits 8-13, and a second entity byte for bit 14.
const std::array<std::uint8_t, 256> kEntityHigh =
    MakeTable([](unsigned b) { return std::popcount(b & 0x3Fu) + ((b & 0x40u) ? 1 : 0); });

// Clientdata: bits 0-7 of the flag word, and bits 12-14 (bits 4-6 of its high byte).
const std::array<std::uint8_t, 256> kClientdataLow =
    MakeTable([](unsigned b) { return std::popcount(b); });
const std::array<std::uint8_t, 256> kClientdataHigh =
    MakeTable([](unsigned b) { return std::popcount(b & 0x70u); });

// Sound: 11 bytes, one more for each of the volume and attenuation bytes the flags announce.
const std::array<std::uint8_t, 256> kSoundLength =
    MakeTable([](unsigned b) { return 11 + (b & 1u) + ((b >> 1) & 1u); });
// Tempentity: 16 bytes for the beams (5, 6, 9, and 13 of the mission packs), 10 for the
// coloured explosion 12, 8 for the others up to 11; later codes have no known length.
const std::array<std::uint8_t, 256> kTempentityLength = MakeTable([](unsigned b) {
    switch (b) {
    case 5: case 6: case 9: case 13: return 16;
    case 12: return 10;
    default: return b <= 11 ? 8 : 0;
    }
});

} // namespace detail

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
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
void WriteF32(std::uint8_t* p, float v) { std::memcpy(p, &v, 4); }

namespace {

constexpr LengthResult Ok(std::int64_t len) { return {static_cast<std::int32_t>(len), LengthError::None}; }
constexpr LengthResult Fail(LengthError e) { return {0, e}; }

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
    std::size_t o = 7;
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

// Every demo is mostly entity updates and every block has a clientdata, so their optional
// fields are counted through tables made at compile time rather than bit counts at run time.
template <typename F> constexpr std::array<std::uint8_t, 256> ByteTable(F f) {
    std::array<std::uint8_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b) t[b] = static_cast<std::uint8_t>(f(b));
    return t;
}
using detail::kClientdataHigh;
using detail::kClientdataLow;
using detail::kEntityHigh;
using detail::kEntityLow;

LengthResult Clientdata(const std::uint8_t* p, std::size_t avail) {
    if (avail < 3) return Fail(LengthError::PastEnd);
    return Fixed(15 + kClientdataLow[p[1]] + kClientdataHigh[p[2]], avail);
}

unsigned EntityBits(const std::uint8_t* p) {
    unsigned b0 = p[0] & 127u;
    unsigned b1 = (b0 & 1u) ? p[1] : 0u;
    return b0 + 256u * b1;
}

LengthResult EntityUpdate(const std::uint8_t* p, std::size_t avail) {
    const unsigned b0 = p[0] & 127u;
    if (!(b0 & 1u)) return Fixed(2u + kEntityLow[b0], avail);
    if (avail < 2) return Fail(LengthError::PastEnd);
    return Fixed(3u + kEntityLow[b0] + kEntityHigh[p[1]], avail);
}

LengthResult Tempentity(const std::uint8_t* p, std::size_t avail) {
    if (avail < 2) return Fail(LengthError::PastEnd);
    switch (p[1]) {
    case 5: case 6: case 9: case 13: return Fixed(16, avail);
    case 12: return Fixed(10, avail);
    default:
        if (p[1] <= 11) return Fixed(8, avail);
        return Fail(LengthError::UnknownTempEntity);
    }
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
        if (long_.empty()) out.assignPadded(buf_, n_);
        else out = std::string_view(long_);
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

LengthResult MessageLengthSlow(const std::uint8_t* p, std::size_t avail) {
    switch (p[0]) {
    case 0: return Fail(LengthError::ZeroKind);
    case 1: case 2: case 21: case 27: case 28: case 30: case 33: return Fixed(1, avail);
    case 3: return Fixed(6, avail);
    case 4: case 7: return Fixed(5, avail);
    case 5: case 16: case 17: case 32: return Fixed(3, avail);
    case 6:
        if (avail < 2) return Fail(LengthError::PastEnd);
        return Fixed(11 + (p[1] & 1u) + ((p[1] >> 1) & 1u), avail);
    case 8: case 9: case 26: case 31: return StringAt(p, avail, 1);
    case 10: case 14: return Fixed(4, avail);
    case 11: return Serverinfo(p, avail);
    case 12: case 13: return StringAt(p, avail, 2);
    case 15: return Clientdata(p, avail);
    case 18: return Fixed(12, avail);
    case 19: return Fixed(9, avail);
    case 20: return Fixed(14, avail);
    case 22: return Fixed(16, avail);
    case 23: return Tempentity(p, avail);
    case 24: case 25: return Fixed(2, avail);
    case 29: return Fixed(10, avail);
    default: return EntityUpdate(p, avail);
    }
}

} // namespace detail

std::string DescribeLengthError(const std::uint8_t* p, std::size_t avail, LengthError error) {
    std::string name(kKindNames[static_cast<std::size_t>(KindListIndex(p[0]))]);
    switch (error) {
    case LengthError::None: return {};
    case LengthError::ZeroKind: return "a 0 byte stands where a message must start";
    case LengthError::UnknownTempEntity:
        return "a Tempentity message has the unknown effect code " +
               std::to_string(avail > 1 ? p[1] : 0);
    case LengthError::PastEnd:
        return "a " + name + " message (kind " + std::to_string(p[0]) +
               ") runs past the end of its block";
    }
    return {};
}

std::string FormatFloat(float value, char decimalSeparator) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value),
                           std::chars_format::general, 15);
    std::string s(buf, r.ptr);
    if (decimalSeparator != '.')
        for (char& c : s)
            if (c == '.') c = decimalSeparator;
    return s;
}

// Short texts of the most frequent kinds are written straight into the record's text: a
// prefix and up to two numbers never exceed Text::kShortCapacity.
template <std::size_t N> char* Put(char* at, const char (&literal)[N]) {
    std::memcpy(at, literal, N - 1);
    return at + N - 1;
}
// Every number in a display text fits 32 bits, whose conversion is the faster one.
char* Put(char* at, std::int32_t v) { return std::to_chars(at, at + 11, v).ptr; }

template <std::size_t N> void PrefixNumber(Text& out, const char (&prefix)[N], std::int32_t v) {
    out.assignShort([&](char* b) { return static_cast<std::size_t>(Put(Put(b, prefix), v) - b); });
}
template <std::size_t N>
void PrefixTwoNumbers(Text& out, const char (&prefix)[N], std::int32_t a, std::int32_t b) {
    out.assignShort([&](char* t) {
        char* e = Put(Put(Put(Put(t, prefix), a), " "), b);
        return static_cast<std::size_t>(e - t);
    });
}

void SetDisplayText(Text& out, const std::uint8_t* p, std::size_t len, char decimalSeparator) {
    if (p[0] > 33) { // entity updates, most messages of every demo, skip the kind switch
        const unsigned bits = EntityBits(p);
        const std::size_t at = (bits & 1u) ? 2 : 1;
        const std::int32_t entity = (bits & (1u << 14)) ? ReadU16(p + at) : p[at];
        PrefixTwoNumbers(out, "updateentity ", entity, static_cast<std::int16_t>(bits));
        return;
    }
    Line t;
    auto i16 = [&](std::size_t at) { return static_cast<std::int16_t>(ReadU16(p + at)); };
    switch (p[0]) {
    case 1: out = "NOP"; return;
    case 2: out = "disconnect"; return;
    case 3: PrefixTwoNumbers(out, "updatestat ", p[1], ReadI32(p + 2)); return;
    case 4: PrefixNumber(out, "version ", ReadI32(p + 1)); return;
    case 5: PrefixNumber(out, "setview ", i16(1)); return;
    case 6: out = "sound"; return;
    case 7: t.add("time ").add(FormatFloat(ReadF32(p + 1), decimalSeparator)).into(out); return;
    case 8: t.add("print \"").add(CString(p, len, 1)).add("\"").into(out); return;
    case 9: t.add("stufftext \"").add(CString(p, len, 1)).add("\"").into(out); return;
    case 10: out = "setangle"; return;
    case 11: out = "serverinfo"; return;
    case 12: out = "lightstyle"; return;
    case 13: t.add("updatename \"").add(CString(p, len, 2)).add("\"").into(out); return;
    case 14: out = "updatefrags"; return;
    case 15: PrefixNumber(out, "clientdata ", i16(1)); return;
    case 16: out = "stopsound"; return;
    case 17: out = "updatecolors"; return;
    case 18: out = "particle"; return;
    case 19: out = "damage"; return;
    case 20: out = "spawnstatic"; return;
    case 21: out = "spawnbinary...obselete"; return;
    case 22: out = "spawnbaseline "; return;
    case 23: out = "tempentity"; return;
    case 24: out = "setpause"; return;
    case 25: PrefixNumber(out, "signon - ", p[1]); return;
    case 26: t.add("centerprint \"").add(CString(p, len, 1)).add("\"").into(out); return;
    case 27: out = "killedmonster"; return;
    case 28: out = "foundsecret"; return;
    case 29: out = "spawnstaticsound "; return;
    case 30: out = "intermission"; return;
    case 31: out = "finale"; return;
    case 32: PrefixTwoNumbers(out, "cdtrack ", p[1], p[2]); return;
    case 33: out = "sellscreen"; return;
    default: return; // entity updates are handled above; 0 is never displayed
    }
}

Text DisplayText(const std::uint8_t* p, std::size_t len, char decimalSeparator) {
    Text t;
    SetDisplayText(t, p, len, decimalSeparator);
    return t;
}

} // namespace demo
