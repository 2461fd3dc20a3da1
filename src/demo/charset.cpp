// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/charset.h"

namespace demo {

namespace {

// Maps game text bytes to glyphs, and whole texts to UTF-8 or to their low-half characters.
// MakeCharset builds the 256 entries at compile time from kLow, ASCII and one arrow; QuakeCharset
// hands out that constant table, and QuakeToUtf8 looks up every byte in it. WithoutColour works on
// the bits alone and needs no table.
constexpr char32_t kDot = U'\u00B7', kBullet = U'\u2022', kBlock = U'\u25AA', kHollow = U'\u25AB',
                   kLineFeed = U'\u21B5', kArrow = U'\u25B8', kBarLeft = U'\u257A',
                   kBarMiddle = U'\u2501', kBarRight = U'\u2578', kLeftArrow = U'\u2190',
                   kTopLeft = U'\u250C', kHorizontal = U'\u2500', kTopRight = U'\u2510',
                   kVertical = U'\u2502', kBottomLeft = U'\u2514', kBottomRight = U'\u2518';

constexpr std::array<char32_t, 32> kLow{
    kDot,        kTopLeft,     kHorizontal, kTopRight, kVertical, kBullet,  kVertical,  kBottomLeft,
    kHorizontal, kBottomRight, kLineFeed,   kHollow,   kBlock,    kArrow,   kBullet,    kBullet,
    U'[',        U']',         U'0',        U'1',      U'2',      U'3',     U'4',       U'5',
    U'6',        U'7',         U'8',        U'9',      kBullet,   kBarLeft, kBarMiddle, kBarRight};

constexpr std::array<QuakeGlyph, 256> MakeCharset() {
    std::array<QuakeGlyph, 256> table{};
    for (unsigned b = 0; b < 128; ++b) {
        const char32_t ch = b < 32 ? kLow[b] : b == 127 ? kLeftArrow : static_cast<char32_t>(b);
        // The brackets and digits below 32 are drawn gold even without the high bit.
        const bool gold = b >= 0x10 && b <= 0x1B;
        table[b] = {ch, gold ? GlyphColour::High : GlyphColour::Normal};
        // The high half repeats the character and differs only in colour: 0x41 and 0xC1 both give
        // A, the first Normal, the second High.
        table[b + 128] = {ch, GlyphColour::High};
    }
    return table;
}

constexpr std::array<QuakeGlyph, 256> kCharset = MakeCharset();

// Three bytes are the longest form written, enough up to U+FFFF; the highest character in the
// table is U+25B8. U+00B7 becomes C2 B7.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

const std::array<QuakeGlyph, 256>& QuakeCharset() {
    return kCharset;
}

std::string QuakeToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // char may be signed, so the index goes through unsigned char; 0x80 could otherwise be a
    // negative index.
    for (char b : bytes)
        AppendUtf8(out, kCharset[static_cast<unsigned char>(b)].ch);
    return out;
}

std::string WithoutColour(std::string_view bytes) {
    std::string out(bytes);
    for (char& b : out)
        b = static_cast<char>(static_cast<unsigned char>(b) & 0x7Fu);
    return out;
}

} // namespace demo
