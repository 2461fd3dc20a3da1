// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/displaytext.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "demo/byteorder.h"
#include "demo/digits.h"
#include "demo/floatformat.h"
#include "demo/kinds.h"

namespace demo {

namespace {

using digits::kFourDigits;
using digits::kPow10;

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

// Texts of a prefix and up to two numbers, the most frequent kinds, are written straight into
// the record's text: their length is known before a byte is written, and the digits are
// written from the last, two at a time.
char* Put(char* at, std::string_view literal) {
    std::memcpy(at, literal.data(), literal.size());
    return at + literal.size();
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

void PrefixNumber(Text& out, std::string_view prefix, std::int32_t v) {
    const Decimal d(v);
    out.assignFilled(prefix.size() + d.chars, [&](char* b) { Put(Put(b, prefix), d); });
}
void PrefixTwoNumbers(Text& out, std::string_view prefix, std::int32_t a, std::int32_t b) {
    const Decimal da(a), db(b);
    out.assignFilled(prefix.size() + 1 + da.chars + db.chars,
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
    PrefixTwoNumbers(out, kEntityShown, static_cast<std::int32_t>(entity), flags);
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
        Put(t, kEntityShown);
    });
}

// The entity number of an entity update: after the flag bytes, with the extension bytes of 666
// and 999, 16-bit when bit 14 says so.
void EntityText(Text& out, const std::uint8_t* p, std::size_t len, bool extended) {
    unsigned bits = p[0] & kUpdateKindFlags;
    std::size_t at = 1;
    if ((bits & kUpdateFlagMoreBits) && len > 1) {
        bits |= unsigned{p[1]} << 8;
        at = 2;
        // The extension bytes: bit 7 of the first (bit 23) announces the second.
        if (extended && (bits & kUpdateFlagExtend1) && len > at)
            at += (p[at] & (kUpdateFlagExtend2 >> 16)) ? 2 : 1;
    }
    std::int32_t entity = 0;
    if (bits & kUpdateFlagLongEntity) {
        if (at + 2 <= len) entity = ReadU16(p + at);
    } else if (at < len) {
        entity = p[at];
    }
    EntityUpdateText(out, static_cast<std::uint32_t>(entity), static_cast<std::int16_t>(bits));
}

// Fog: density and colour as fractions of 255, the fade time in hundredths of a second.
void FogText(Text& out, std::string_view shown, const std::uint8_t* p) {
    std::string t(shown);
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

// The time as FormatFloat writes it after its start ("time "), made in place: one a block.
void TimeText(Text& out, std::string_view shown, float value, char decimalSeparator) {
    char buf[64];
    std::memcpy(buf, shown.data(), shown.size());
    const char* end = WriteFloat(buf + shown.size(), value, decimalSeparator);
    out.assignPadded(buf, static_cast<std::size_t>(end - buf));
}

// A name and a quoted string, as in print "text": its own call, so that the other kinds do not
// set up a builder.
[[gnu::noinline]] void Quoted(Text& out, std::string_view name, std::string_view text) {
    Line t;
    t.add(name).add(text).add("\"").into(out);
}

// The kinds whose texts show values of their fields after their start: "version 15",
// "signon - 2", "cdtrack 2 3".
void FieldsText(Text& out, std::string_view shown, const std::uint8_t* p, const Protocol& protocol,
                char decimalSeparator) {
    auto i16 = [&](std::size_t at) { return static_cast<std::int16_t>(ReadU16(p + at)); };
    switch (p[0]) {
    case kind::UpdateStat:
        PrefixTwoNumbers(out, shown, p[1], ReadI32(p + 2));
        return;
    case kind::Version:
        PrefixNumber(out, shown, ReadI32(p + 1));
        return;
    case kind::Setview:
    case kind::Clientdata: // its flag word
        PrefixNumber(out, shown, i16(1));
        return;
    case kind::Time:
        TimeText(out, shown, ReadF32(p + 1), decimalSeparator);
        return;
    case kind::Signon:
        PrefixNumber(out, shown, p[1]);
        return;
    case kind::Cdtrack:
        PrefixTwoNumbers(out, shown, p[1], p[2]);
        return;
    case kind::Fog:
        FogText(out, shown, p);
        return;
    case kind::Spawnbaseline2: // its entity
        PrefixNumber(out, shown, ReadU16(p + 1));
        return;
    case kind::Spawnstaticsound2: // its sound number, after the origin
        PrefixNumber(out, shown, ReadU16(p + 1 + 3 * CoordSize(protocol)));
        return;
    case kind::Localsound:
        PrefixNumber(out, shown, (p[1] & kSoundFlagLargeSound) ? ReadU16(p + 2) : p[2]);
        return;
    default:
        return;
    }
}

// Every other kind: apart, so that the entity updates' path stays a short call.
[[gnu::noinline]] void OtherDisplayText(Text& out, const std::uint8_t* p, std::size_t len,
                                        const Protocol& protocol, char decimalSeparator) {
    const KindInfo& k = KindOf(p[0]);
    // Under 15 the codes of the kinds of 666 and 999 begin entity updates, which come not here.
    if (k.protocols == KindProtocols::ExtendedOnly && !IsExtended(protocol)) return;
    switch (k.display.form) {
    case DisplayForm::None: // 0 is never displayed
        return;
    case DisplayForm::Word:
        out = k.display.shown;
        return;
    case DisplayForm::Quoted:
        Quoted(out, k.display.shown, CString(p, len, k.length.bytes));
        return;
    case DisplayForm::Fields:
        FieldsText(out, k.display.shown, p, protocol, decimalSeparator);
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
    const unsigned b0 = p[0] & kUpdateKindFlags;
    const unsigned bits = b0 + ((b0 & kUpdateFlagMoreBits) && len > 1 ? 256u * p[1] : 0u);
    const std::size_t at = (bits & kUpdateFlagMoreBits) ? 2 : 1;
    std::uint32_t entity = 0;
    if (bits & kUpdateFlagLongEntity)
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
