// SPDX-License-Identifier: GPL-3.0-or-later
// The game's character set: what each of the 256 bytes of a message text looks like on the
// game's screen, as a character a person's fonts can draw and the colour it is drawn in.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace demo {

// The game draws every character in one of two colours: the console's white, or the gold and
// brown of the high half (bytes 128-255, and the gold digits and brackets below 32).
enum class GlyphColour : std::uint8_t { Normal, High };

struct QuakeGlyph {
    char32_t ch;
    GlyphColour colour;
};

// The table, by byte. Bytes 32-126 are ASCII. Below 32 the game draws:
//   0x00 a faint dot (·), 0x05 0x0E 0x0F 0x1C a bullet (•), 0x01-0x04 and 0x06-0x09 the
//   pieces of a text frame (┌ ─ ┐ │ and │ └ ─ ┘: corners, edges and sides), 0x0C a small
//   block (▪), 0x0B a hollow square (▫), 0x0A the line feed (↵), 0x0D the chat arrow (▸),
//   0x10 0x11 gold brackets [ ], 0x12-0x1B the gold digits 0-9, and 0x1D 0x1E 0x1F the left
//   end, middle and right end of a horizontal bar (╺ ━ ╸);
// 0x7F is a left arrow (←). Bytes 128-255 are the glyphs of bytes 0-127 in the high colour.
const std::array<QuakeGlyph, 256>& QuakeCharset();

// The text as UTF-8 in that mapping, colours left out: what a terminal can show of it.
std::string QuakeToUtf8(std::string_view bytes);

// The text with the high bit of every byte cleared: the characters without their colour.
std::string WithoutColour(std::string_view bytes);

} // namespace demo
