// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/catalogue.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>

#include "support/demo_builder.h"

using namespace testing_demo;

namespace {

// One row of the table behind CatalogueCase. The name serves twice, in failure output and, with
// its punctuation replaced, as part of the test's own name. The protocol stands last with a
// default so that rows for NetQuake can leave it out.
struct Case {
    const char* name;
    Bytes bytes;         // the message (possibly followed by bytes of the next one)
    std::int32_t length; // by the kind's length rule
    std::string text;    // display text
    demo::Protocol protocol = demo::kNetQuake;
};

// GoogleTest finds this overload by the argument's type and prints a failing row by its name
// instead of dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class CatalogueCase : public ::testing::TestWithParam<Case> {};

// Each row is measured first, and the measured length, not the buffer's size, bounds what
// DisplayText gets. A wrong length rule can therefore also show up as a wrong text.
TEST_P(CatalogueCase, LengthAndDisplayText) {
    const Case& c = GetParam();
    demo::LengthResult r =
        demo::MessageLength(c.bytes.data(), c.bytes.size(), demo::RulesFor(c.protocol));
    // An assertion rather than an expectation, since the code below uses r.len as a size.
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r.len, c.length) << c.name;
    EXPECT_EQ(demo::DisplayText(c.bytes.data(), static_cast<std::size_t>(r.len), c.protocol).str(),
              c.text)
        << c.name;
    // Cut one byte short, the message is refused, never measured from bytes it does not have.
    if (r.len > 1) {
        // The lost byte differs by kind: a string's closing NUL, the last byte of a fixed block,
        // or a field announced by flags. One-byte messages are left out, as nothing would remain
        // to read the kind from.
        demo::LengthResult cut = demo::MessageLength(
            c.bytes.data(), static_cast<std::size_t>(r.len - 1), demo::RulesFor(c.protocol));
        EXPECT_EQ(cut.error, demo::LengthError::PastEnd) << c.name;
    }
}

// Fills with zeros up to n bytes in all, counting those given: Pad({23, 5}, 16) is the kind, the
// effect code and 14 zeros. A b longer than n would be cut.
Bytes Pad(Bytes b, std::size_t n) {
    b.resize(n, 0);
    return b;
}

// Lengths follow flags in several rows. Sound grows from 11 bytes by one for each of bits 0 and 1;
// clientdata 0x7001 has four counting bits, so 15 + 4 = 19. Flags are shown as signed 16-bit
// numbers: 0x8F00 is 36608 - 65536 = -28928. In entity updates the kind byte's top bit is dropped
// and the second byte supplies bits 8 to 15: {129, 64, 0x34, 0x12} gives flags 0x4001 = 16385 and,
// through bit 14, the short 0x1234 = 4660. Kind 40 has no top bit, yet is an entity update with
// flags 40.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, CatalogueCase,
    ::testing::Values(
        Case{"nop", {1}, 1, "NOP"}, Case{"disconnect", {2}, 1, "disconnect"},
        Case{"updatestat", UpdateStat(3, -100), 6, "updatestat 3 -100"},
        Case{"version", Cat({{4}, I32(15)}), 5, "version 15"},
        Case{"setview", Cat({{5}, I16(-2)}), 3, "setview -2"},
        Case{"sound flags 0", Sound(0), 11, "sound"}, Case{"sound flags 1", Sound(1), 12, "sound"},
        Case{"sound flags 3", Sound(3), 13, "sound"},
        Case{"time 0.1", Time(0.1f), 5, "time 0.100000001490116"},
        Case{"time 1.5", Time(1.5f), 5, "time 1.5"},
        Case{"time 12.4", Time(12.4f), 5, "time 12.3999996185303"},
        Case{"print two chars", Print("hi"), 4, "print \"hi\""},
        Case{"print keeps control bytes", Print("a\nb"), 5, "print \"a\nb\""},
        Case{"stufftext", Stufftext("reconnect\n"), 12, "stufftext \"reconnect\n\""},
        Case{"setangle", {10, 1, 2, 3}, 4, "setangle"},
        Case{"serverinfo", Serverinfo(), 66, "serverinfo"},
        Case{"lightstyle", Cat({{12, 4}, Str("mmnm")}), 7, "lightstyle"},
        Case{"updatename", UpdateName(3, "Ranger"), 9, "updatename \"Ranger\""},
        Case{"updatefrags", UpdateFrags(1, -5), 4, "updatefrags"},
        Case{"clientdata 0", Clientdata(0), 15, "clientdata 0"},
        Case{"clientdata bits 0,12,13,14", Clientdata(0x7001), 19, "clientdata 28673"},
        Case{"clientdata bits 8-11 and 15 add nothing", Clientdata(0x8F00), 15,
             "clientdata -28928"},
        Case{"stopsound", {16, 1, 2}, 3, "stopsound"},
        Case{"updatecolors", {17, 1, 0x4B}, 3, "updatecolors"},
        Case{"particle", Pad({18}, 12), 12, "particle"}, Case{"damage", Pad({19}, 9), 9, "damage"},
        Case{"spawnstatic", Pad({20}, 14), 14, "spawnstatic"},
        Case{"spawnbinary", {21}, 1, "spawnbinary...obselete"},
        Case{"spawnbaseline", Pad({22}, 16), 16, "spawnbaseline "},
        Case{"tempentity 0", Pad({23, 0}, 8), 8, "tempentity"},
        Case{"tempentity 5", Pad({23, 5}, 16), 16, "tempentity"},
        Case{"tempentity 9", Pad({23, 9}, 16), 16, "tempentity"},
        Case{"tempentity 11", Pad({23, 11}, 8), 8, "tempentity"},
        Case{"tempentity 12 (explosion with colours)", Pad({23, 12}, 10), 10, "tempentity"},
        Case{"tempentity 13 (beam)", Pad({23, 13}, 16), 16, "tempentity"},
        Case{"setpause", {24, 1}, 2, "setpause"}, Case{"signon", Signon(2), 2, "signon - 2"},
        Case{"centerprint", Centerprint("Go"), 4, "centerprint \"Go\""},
        Case{"killedmonster", {27}, 1, "killedmonster"},
        Case{"foundsecret", {28}, 1, "foundsecret"},
        Case{"spawnstaticsound", Pad({29}, 10), 10, "spawnstaticsound "},
        Case{"intermission", {30}, 1, "intermission"},
        Case{"finale", Cat({{31}, Str("The End")}), 9, "finale"},
        Case{"cdtrack", {32, 2, 5}, 3, "cdtrack 2 5"}, Case{"sellscreen", {33}, 1, "sellscreen"},
        Case{"entity 128", {128, 7}, 2, "updateentity 7 0"},
        Case{"entity 129 with bit 14", {129, 64, 0x34, 0x12}, 4, "updateentity 4660 16385"},
        Case{"entity kind 40", {40, 9, 0, 0}, 4, "updateentity 9 40"},
        Case{"entity every field", Pad({255, 255, 1}, 18), 18, "updateentity 1 -129"}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string n = info.param.name;
        // Test names may hold only letters, digits and underscores, so "time 0.1" becomes
        // "time_0_1".
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        // The index keeps names unique, which GoogleTest demands, even where two rows differ only
        // in punctuation.
        return n + "_" + std::to_string(info.index);
    });

TEST(Catalogue, KindListsFollowTheProtocol) {
    const std::vector<demo::KindEntry> old = demo::KindList(demo::kNetQuake);
    ASSERT_EQ(old.size(), 36u); // codes 0-34 and the entity updates
    EXPECT_EQ(old[0].name, "Bad");
    EXPECT_EQ(old[17].name, "Updatecolor");
    EXPECT_EQ(old[21].name, "Spawnbinary (obselete)");
    EXPECT_EQ(old[32].name, "CDtrack");
    EXPECT_EQ(old[34].name, "Cutscene");
    EXPECT_EQ(old[35].name, "UpdateEntity");
    // Under NetQuake every code past 34 that is tried here lands on the entity entry, with the top
    // bit (200) or without it (40); 34 is the last with an entry of its own.
    EXPECT_EQ(demo::KindListIndex(old, 200, demo::kNetQuake), 35);
    EXPECT_EQ(demo::KindListIndex(old, 40, demo::kNetQuake), 35);
    EXPECT_EQ(demo::KindListIndex(old, 34, demo::kNetQuake), 34);

    const std::vector<demo::KindEntry> fitz = demo::KindList(demo::kFitzQuake);
    std::vector<int> codes;
    for (const demo::KindEntry& e : fitz)
        codes.push_back(e.code);
    // The whole sequence of codes is compared, so a missing, extra or misplaced entry fails. Code
    // 21 has no entry here, unlike in the NetQuake list.
    std::vector<int> expected;
    for (int k = 0; k <= 34; ++k)
        if (k != 21) expected.push_back(k);
    for (int k : {37, 40, 41, 42, 43, 44, 52, 56, demo::kEntityEntry})
        expected.push_back(k);
    EXPECT_EQ(codes, expected);
    // List position and code part ways in this list: 0 to 34 without 21 fill positions 0 to 33,
    // then 37 is at 34, 40 at 35 and 41 at 36.
    EXPECT_EQ(demo::KindListIndex(fitz, 41, demo::kFitzQuake), 36);
    EXPECT_EQ(fitz[36].name, "Fog");
    // A code unknown to FitzQuake has no position and an empty name, while NetQuake takes the same
    // 60 for an entity update.
    EXPECT_EQ(demo::KindListIndex(fitz, 60, demo::kFitzQuake), -1);
    EXPECT_EQ(demo::KindName(60, demo::kFitzQuake), "");
    EXPECT_EQ(demo::KindName(60, demo::kNetQuake), "UpdateEntity");
}

TEST(Catalogue, RefusesWhatCannotBeMeasured) {
    struct Bad {
        Bytes bytes;
        demo::LengthError error;
    };
    // The temp entity with code 14 is padded to 16 bytes, as long as the longest valid one above,
    // so that its code and not a lack of bytes causes the refusal. The last row is a serverinfo
    // that stops after its first string, before the lists of models and sounds.
    const Bad cases[] = {
        {{0, 1, 2}, demo::LengthError::ZeroKind},
        {Pad({23, 14}, 16), demo::LengthError::UnknownTempEntity},
        {{8, 'a', 'b'}, demo::LengthError::PastEnd}, // no NUL before the end
        {{3, 1, 2}, demo::LengthError::PastEnd},     // fixed length cut short
        {{6}, demo::LengthError::PastEnd},           // sound without its flag byte
        {{15, 0}, demo::LengthError::PastEnd},       // clientdata without its flag word
        {{129}, demo::LengthError::PastEnd},         // second flag byte missing
        {{23}, demo::LengthError::PastEnd},          // tempentity without effect code
        {Cat({{11}, I32(15), {16, 1}, Str("start")}), demo::LengthError::PastEnd},
    };
    for (const Bad& c : cases) {
        demo::LengthResult r =
            demo::MessageLength(c.bytes.data(), c.bytes.size(), demo::NetQuakeRules());
        EXPECT_FALSE(r);
        // The cast makes the kind print as a number; a plain byte would be written as a character.
        EXPECT_EQ(r.error, c.error) << "kind " << int(c.bytes[0]);
    }
}

TEST(Catalogue, FloatsUseTheGivenDecimalSeparator) {
    EXPECT_EQ(demo::FormatFloat(0.1f, ','), "0,100000001490116");
    EXPECT_EQ(demo::FormatFloat(-2.0f), "-2");
    Bytes t = Time(1.5f);
    // The separator must also reach floats inside a message's text, not just direct calls of
    // FormatFloat.
    EXPECT_EQ(demo::DisplayText(t.data(), t.size(), demo::kNetQuake, ',').str(), "time 1,5");
}

} // namespace

TEST(Catalogue, NumbersOfEveryLengthInTexts) {
    // Each count of digits and both signs, in texts short enough to be held inline and too long
    // for it.
    std::vector<std::int32_t> values{INT32_MIN, INT32_MAX};
    // Each power of ten and the number below it straddle a change of length, such as 9 and 10 or
    // 99 and 100. The counter has 64 bits because its last step reaches 10000000000, which 32 bits
    // cannot hold.
    for (std::int64_t p = 1; p <= 1000000000; p *= 10)
        for (std::int64_t v : {p - 1, p, -(p - 1), -p})
            values.push_back(static_cast<std::int32_t>(v));
    for (std::int32_t v : values)
        for (std::uint8_t stat : {0, 255}) {
            // Stats 0 and 255 give the shortest and longest stat number, and 255 must not come out
            // as -1.
            const Bytes b = UpdateStat(stat, v);
            EXPECT_EQ(demo::DisplayText(b.data(), b.size(), demo::kNetQuake).str(),
                      "updatestat " + std::to_string(stat) + " " + std::to_string(v));
        }
}

TEST(Catalogue, EntityUpdateTextsOfEveryLength) {
    // Entity numbers of one to five digits and flags of every length and sign, under 15 and 666.
    for (const demo::Protocol& protocol : {demo::kNetQuake, demo::kFitzQuake})
        for (unsigned entity : {0u, 9u, 10u, 99u, 100u, 255u, 999u, 1000u, 9999u, 10000u, 65535u})
            for (unsigned high : {0x00u, 0x01u, 0x27u, 0x40u, 0x7Fu, 0x80u, 0xC0u, 0xFFu})
                for (unsigned low : {0x01u, 0x07u, 0x7Fu}) {
                    // Bit 14 (in the high byte) makes the entity number a short.
                    const unsigned flags = low | (high | (entity > 255 ? 0x40u : 0u)) << 8;
                    // Bit 15 promises further flag bytes in the extended protocol, which the bytes
                    // built below do not contain.
                    if (IsExtended(protocol) && (flags & 0x8000u)) continue; // more flag bytes
                    // Every low value tried has bit 0 set, the bit that announces the second flag
                    // byte. The 0x80 only marks the kind and is no part of the flags shown.
                    Bytes b{static_cast<std::uint8_t>(0x80u | low),
                            static_cast<std::uint8_t>(flags >> 8)};
                    // Low byte first. Small numbers take this path too when the high byte has
                    // 0x40, so entity 9 is also tested as a short.
                    if (flags & 0x4000u) {
                        b.push_back(static_cast<std::uint8_t>(entity));
                        b.push_back(static_cast<std::uint8_t>(entity >> 8));
                    } else {
                        b.push_back(static_cast<std::uint8_t>(entity));
                    }
                    const unsigned shown = (flags & 0x4000u) ? entity : entity & 0xFFu;
                    // The message ends after the entity number, without the fields its flags
                    // announce, so the text has to come from the flags and the number alone. Flags
                    // 0x8001 read as -32767.
                    EXPECT_EQ(demo::DisplayText(b.data(), b.size(), protocol).str(),
                              "updateentity " + std::to_string(shown) + " " +
                                  std::to_string(static_cast<std::int16_t>(flags)));
                }
}

TEST(Catalogue, FloatsAreWrittenAsTheGeneralConversionWritesThem) {
    // The reference result: widening to double is exact, and 15 significant digits are kept.
    // to_chars writes no closing NUL, so the string ends at r.ptr.
    auto expected = [](float f) {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(f),
                               std::chars_format::general, 15);
        return std::string(buf, r.ptr);
    };
    // With 15 digits the general form switches to an exponent below 1e-4 and from 1e15 up. Floats
    // seldom hit these limits exactly: 1e-4f is about 0.0000999999975 and 1e15f is
    // 999999986991104, both just under.
    std::vector<float> values{0.0f, -0.0f, 1e-4f, 1e15f, 1e-5f, 1e16f, 0.1f, 1.0f, 10.0f};
    // Powers of ten and their neighbours, where the exponent and the notation change.
    for (int e = -6; e <= 16; ++e)
        for (float f : {std::nextafter(std::pow(10.0f, static_cast<float>(e)), 0.0f),
                        std::pow(10.0f, static_cast<float>(e)),
                        std::nextafter(std::pow(10.0f, static_cast<float>(e)), 1e30f)})
            values.push_back(f);
    // Every float of stretches whose sixteenth digit is a 5: halfway cases of the rounding.
    for (float start : {1024.0f, 0.125f, 99999.0f, 8388608.0f})
        for (float f = start, n = 0; n < 20000; ++n, f = std::nextafter(f, 1e30f))
            values.push_back(f);
    // A fixed seed makes each run test the same values. The generator wraps at 32 bits, and its
    // words are copied bit for bit into floats, which spreads them over all exponents instead of a
    // numeric range.
    std::uint32_t seed = 1;
    for (int i = 0; i < 300000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        float f;
        std::memcpy(&f, &seed, sizeof f);
        values.push_back(f);
    }
    for (float f : values) {
        // Some of the random words are NaN patterns; infinities are not skipped.
        if (std::isnan(f)) continue;
        // An assertion stops at the first mismatch, as a broken conversion could otherwise report
        // hundreds of thousands. Hexfloat names the exact float, which rounded decimals might not.
        ASSERT_EQ(demo::FormatFloat(f), expected(f)) << std::hexfloat << f;
        ASSERT_EQ(demo::FormatFloat(-f), expected(-f)) << std::hexfloat << -f;
    }
}
