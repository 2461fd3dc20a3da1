// SPDX-License-Identifier: GPL-3.0-or-later
// The game's character table: what the bytes look like and which colour they take, as text for
// a terminal, and the colour-blind comparison of Find.
#include "demo/charset.h"

#include <gtest/gtest.h>

#include "demo/find.h"
#include "support/doc_builder.h"

using namespace testing_demo;

namespace {

using demo::GlyphColour;

struct GlyphCase {
    unsigned byte;
    char32_t ch;
    GlyphColour colour;
};

TEST(Charset, BytesLookAsTheGameDrawsThem) {
    const GlyphCase cases[] = {
        {'A', U'A', GlyphColour::Normal},       {'A' + 128, U'A', GlyphColour::High},
        {' ', U' ', GlyphColour::Normal},       {0xA0, U' ', GlyphColour::High},
        {0x10, U'[', GlyphColour::High},        {0x11, U']', GlyphColour::High},
        {0x12, U'0', GlyphColour::High},        {0x1B, U'9', GlyphColour::High},
        {0x1C, U'\u2022', GlyphColour::Normal}, {0x1D, U'\u257A', GlyphColour::Normal},
        {0x1E, U'\u2501', GlyphColour::Normal}, {0x1F, U'\u2578', GlyphColour::Normal},
        {0x0A, U'\u21B5', GlyphColour::Normal}, {0x01, U'\u250C', GlyphColour::Normal},
        {0x09, U'\u2518', GlyphColour::Normal}, {0x7F, U'\u2190', GlyphColour::Normal},
        {0x9E, U'\u2501', GlyphColour::High},   {0x00, U'\u00B7', GlyphColour::Normal},
    };
    for (const GlyphCase& c : cases) {
        const demo::QuakeGlyph& g = demo::QuakeCharset()[c.byte];
        EXPECT_EQ(g.ch, c.ch) << "byte " << c.byte;
        EXPECT_EQ(g.colour, c.colour) << "byte " << c.byte;
    }
    // Every byte shows something: nothing maps to a control character or to nothing at all.
    for (unsigned b = 0; b < 256; ++b) {
        const char32_t ch = demo::QuakeCharset()[b].ch;
        EXPECT_TRUE(ch >= 0x20 && ch != 0x7F) << "byte " << b;
        EXPECT_EQ(ch, demo::QuakeCharset()[b ^ 0x80u].ch) << "the high half repeats the low";
    }
}

TEST(Charset, TextsReadAsOnTheGamesScreen) {
    // The gold digits start at 0x12 with 0.
    EXPECT_EQ(demo::QuakeToUtf8("\x10\x13\x14\x11"), "[12]");
    EXPECT_EQ(demo::QuakeToUtf8("\x10\x12\x13\x11"), "[01]");
    EXPECT_EQ(demo::QuakeToUtf8("\x1d\x1e\x1e\x1f"), "\u257A\u2501\u2501\u2578");
    EXPECT_EQ(demo::QuakeToUtf8("\x04Welcome\x06\n"), "\u2502Welcome\u2502\u21B5");
    EXPECT_EQ(demo::QuakeToUtf8("\xd7\xe5l"), "Wel") << "gold letters are their white ones";
    EXPECT_EQ(demo::WithoutColour("\xd7\xe5l\x92"), "Wel\x12");
}

// "welcome" finds a gold "Welcome" only when the colours are left out of the comparison.
TEST(Charset, FindIgnoresColoursOnlyWhenAsked) {
    demo::Document doc = MakeDocument({{Print("plain")}, {Print("\xd7\xe5lcome \xf4o all")}});
    EXPECT_FALSE(demo::FindStep(doc, "welcome", 0, 0, 1).found);
    const demo::FindResult hit = demo::FindStep(doc, "welcome to", 0, 0, 1, true);
    EXPECT_TRUE(hit.found);
    EXPECT_EQ(hit.block, 1);
    // A gold search text matches white text too.
    EXPECT_TRUE(demo::FindStep(doc, "\xf0lain", 0, 0, 1, true).found);
    EXPECT_FALSE(demo::FindStep(doc, "\xf0lain", 0, 0, 1).found);
}

} // namespace
