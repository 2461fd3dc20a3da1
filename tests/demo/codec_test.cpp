// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the field codec: rows of every editable kind, rebuilt bytes, conversion errors,
// string escapes, fetching bytes from the work file and messages cut short.
#include "demo/codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "demo/errors.h"
#include "demo/reader.h"
#include "support/demo_builder.h"
#include "support/shared_demos.h"

using namespace testing_demo;
using demo::FieldRow;
using demo::FieldRows;

namespace {

// Runs the field codec in both directions over small messages built by hand: bytes to rows of
// name, type and text, and edited texts back to bytes. The list in DecodeCases feeds three tests,
// for decoding, for the unchanged round trip and for messages cut short. OneMessageBlock adds the
// record and block around a message, where EncodeMsg must keep the lengths in step and change
// nothing on failure. CodecFileTest loads real files, because most records hold only a position
// until FetchData or DecodeMsg reads their bytes from the work file.
Bytes U16(std::uint16_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}
Bytes Version(std::int32_t v) {
    return Cat({{4}, I32(v)});
}
// Only the first angle becomes a row; the other two must come through an edit unchanged.
Bytes Setangle(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    return {10, a, b, c};
}
Bytes Stopsound(std::int16_t n) {
    return Cat({{16}, I16(n)});
}
// Six different bytes that no row shows, so a sound that loses or moves its position is noticed.
const Bytes kPosition{1, 2, 3, 4, 5, 6};
// A sound message: the optional bytes are present when given.
Bytes SoundMsg(std::optional<std::uint8_t> volume, std::optional<std::uint8_t> attenuation,
               std::uint16_t word, std::uint8_t sound, const Bytes& position = kPosition) {
    // Mask bit 1 announces the volume byte and bit 2 the attenuation byte. A value equal to the
    // default, 255 or 64, would still be written here, whereas the encoder leaves it out; such a
    // message would not survive the round trip unchanged.
    Bytes b{6, static_cast<std::uint8_t>((volume ? 1 : 0) | (attenuation ? 2 : 0))};
    if (volume) b.push_back(*volume);
    if (attenuation) b.push_back(*attenuation);
    // The word holds the channel in its low 3 bits and the entity above them: 291 = 36 * 8 + 3 is
    // entity 36, channel 3.
    return Cat({b, U16(word), {sound}, position});
}
// A serverinfo of one map and nothing else.
Bytes MapOnlyServerinfo() {
    return Serverinfo({.maxClients = 8, .gameType = 0, .models = {"maps/start.bsp"}, .sounds = {}});
}

std::vector<std::string> Values(const FieldRows& rows) {
    std::vector<std::string> v;
    for (const FieldRow& r : rows)
        v.push_back(r.value);
    return v;
}

// Starts at 1, because a NUL would end the string inside the message. The counter is an int, so it
// can reach 256 and stop.
std::string AllByteValues() {
    std::string s;
    for (int c = 1; c < 256; ++c)
        s += static_cast<char>(c);
    return s;
}

// A message and the rows it must give. The bytes must be a complete message with nothing after it,
// since the tests also encode them back and cut them at each shorter length.
struct DecodeCase {
    const char* name;
    Bytes bytes;
    FieldRows rows;
};

const std::vector<DecodeCase>& DecodeCases() {
    // Built on the first call and shared by reference afterwards. Among the less obvious rows, the
    // sound word 0xFFFF splits into channel 7 and entity 8191, and the colour byte 75 = 4 * 16 +
    // 11 into 4 and 11. A time is shown with 15 significant digits of the stored float, so 12.4f
    // reads 12.3999996185303. Kinds without fields still give one row, with all its texts empty.
    static const std::vector<DecodeCase> cases = {
        {"bad", {0}, {{"", "", ""}}},
        {"nop", Nop(), {{"", "", ""}}},
        {"disconnect", Disconnect(), {{"", "", ""}}},
        {"updatestat", UpdateStat(3, 100), {{"Key", "Byte", "3"}, {"Value", "Long", "100"}}},
        {"updatestat unsigned key, negative value",
         UpdateStat(200, -7),
         {{"Key", "Byte", "200"}, {"Value", "Long", "-7"}}},
        {"version", Version(15), {{"Version", "Long", "15"}}},
        {"setview", Setview(-2), {{"Entity", "Integer", "-2"}}},
        {"sound with defaults",
         SoundMsg({}, {}, 291, 17),
         {{"Volume", "Byte", "255"},
          {"Attenuation", "Byte", "64"},
          {"Channel", "Byte", "3"},
          {"Entity", "Byte", "36"},
          {"Sound", "Byte", "17"}}},
        {"sound with volume",
         SoundMsg(200, {}, 8, 0),
         {{"Volume", "Byte", "200"},
          {"Attenuation", "Byte", "64"},
          {"Channel", "Byte", "0"},
          {"Entity", "Byte", "1"},
          {"Sound", "Byte", "0"}}},
        {"sound with attenuation",
         SoundMsg({}, 32, 0xFFFF, 255),
         {{"Volume", "Byte", "255"},
          {"Attenuation", "Byte", "32"},
          {"Channel", "Byte", "7"},
          {"Entity", "Byte", "8191"},
          {"Sound", "Byte", "255"}}},
        {"sound with both",
         SoundMsg(0, 255, 291, 9),
         {{"Volume", "Byte", "0"},
          {"Attenuation", "Byte", "255"},
          {"Channel", "Byte", "3"},
          {"Entity", "Byte", "36"},
          {"Sound", "Byte", "9"}}},
        {"time", Time(12.4f), {{"Time stamp", "Float", "12.3999996185303"}}},
        {"time 0.1", Time(0.1f), {{"Time stamp", "Float", "0.100000001490116"}}},
        {"print", Print("hello\n"), {{"Text", "String", "hello\\n"}}},
        {"stufftext", Stufftext("bf\r\n"), {{"Text", "String", "bf\\r\\n"}}},
        {"centerprint", Centerprint("caf\xE9"), {{"Text", "String", "caf\xE9"}}},
        {"empty print", Print(""), {{"Text", "String", ""}}},
        {"setangle", Setangle(128, 7, 9), {{"Angle", "Byte", "128"}}},
        {"lightstyle",
         Lightstyle(63, "azmz"),
         {{"Style", "Byte", "63"}, {"Stylestring", "String", "azmz"}}},
        {"updatename",
         UpdateName(3, "Ranger"),
         {{"Player", "Byte", "3"}, {"Name", "String", "Ranger"}}},
        {"updatefrags", UpdateFrags(4, -5), {{"Player", "Byte", "4"}, {"Frags", "Short", "-5"}}},
        {"stopsound", Stopsound(-300), {{"Sound number (?)", "Short", "-300"}}},
        {"updatecolors",
         UpdateColors(2, 75),
         {{"Player", "Byte", "2"}, {"Shirtcolor", "Byte", "4"}, {"Pantcolor", "Byte", "11"}}},
        {"cdtrack", CDTrack(2, 5), {{"From track", "Byte", "2"}, {"To track", "Byte", "5"}}},
        {"print of every byte value",
         Print(AllByteValues()),
         {{"Text", "String", demo::EscapeString(AllByteValues())}}},
    };
    return cases;
}

TEST(CodecTest, EditableKindsAreExactlyTheListedCodes) {
    const std::set<int> editable{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 16, 17, 26, 32};
    // Goes over all 256 byte values, so a kind that becomes editable by accident fails as well as
    // one that is lost.
    for (int kind = 0; kind < 256; ++kind)
        EXPECT_EQ(demo::IsEditable(kind), editable.count(kind) == 1) << kind;
}

TEST(CodecTest, DecodesTheRowsOfEveryEditableKind) {
    for (const DecodeCase& c : DecodeCases()) {
        std::optional<FieldRows> rows = demo::DecodeFields(c.bytes);
        ASSERT_TRUE(rows) << c.name;
        EXPECT_EQ(*rows, c.rows) << c.name;
    }
}

TEST(CodecTest, UnchangedRowsEncodeBackToTheSameBytes) {
    for (const DecodeCase& c : DecodeCases()) {
        std::optional<FieldRows> rows = demo::DecodeFields(c.bytes);
        ASSERT_TRUE(rows) << c.name;
        // The message serves as the old bytes too, which is where the sound's position and the
        // last two angles of a setangle come from.
        EXPECT_EQ(demo::EncodeFields(c.bytes[0], c.bytes, Values(*rows)), c.bytes) << c.name;
    }
}

TEST(CodecTest, TimeUsesTheGivenDecimalSeparatorBothWays) {
    std::optional<FieldRows> rows = demo::DecodeFields(Time(12.4f), ',');
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->at(0).value, "12,3999996185303");
    EXPECT_EQ(demo::EncodeFields(7, Time(0), {"12,3999996185303"}, ','), Time(12.4f));
    // Blanks around the number are ignored and an exponent is accepted: -1,5e1 is -1.5 * 10 = -15.
    EXPECT_EQ(demo::EncodeFields(7, Time(0), {" -1,5e1 "}, ','), Time(-15.0f));
}

TEST(CodecTest, KindsOutsideTheEditableOnesAreRefused) {
    // Starts at 1 because kind 0 is editable. A refused kind gives an empty optional, not an
    // exception, even when its message is a single byte.
    for (int kind = 1; kind < 256; ++kind) {
        if (!demo::IsEditable(kind)) {
            EXPECT_FALSE(demo::DecodeFields(Bytes{static_cast<std::uint8_t>(kind)})) << kind;
        }
    }
    // Complete messages of refused kinds give the same answer as the bare kind bytes above.
    EXPECT_FALSE(demo::DecodeFields(MapOnlyServerinfo()));
    EXPECT_FALSE(demo::DecodeFields(Clientdata(0x7001)));
    EXPECT_FALSE(demo::DecodeFields(Entity(12)));
    EXPECT_STREQ(demo::kNotEditableText,
                 "This message type is not editable. See docs for details.");
}

// Values typed over an existing message. old supplies the kind in its first byte and whatever the
// rows do not show.
struct EncodeCase {
    const char* name;
    Bytes old;
    std::vector<std::string> values;
    Bytes expected;
};

TEST(CodecTest, EncodesEditedValues) {
    // Integers too large for their field are not refused but lose their high bits: byte 300
    // becomes 300 - 256 = 44, and setview 65537 becomes 1. In the sound word the channel is added
    // to the entity, not masked, so 8192 * 8 + 9 = 65545 is stored as 9. Colours combine likewise:
    // 16 * 16 + 0 wraps to 0, and 1 * 16 + 17 gives 33. The sound's defaults are recognised by
    // number, so "0255" and "064" drop both optional bytes.
    const std::vector<EncodeCase> cases = {
        {"sound defaults",
         SoundMsg({}, {}, 0, 0),
         {"255", "64", "0", "0", "0"},
         SoundMsg({}, {}, 0, 0)},
        {"sound volume 200",
         SoundMsg({}, {}, 0, 0),
         {"200", "64", "0", "0", "0"},
         Cat({{6, 1, 200}, U16(0), {0}, kPosition})},
        {"sound volume and attenuation",
         SoundMsg({}, {}, 0, 0),
         {"200", "32", "0", "0", "0"},
         Cat({{6, 3, 200, 32}, U16(0), {0}, kPosition})},
        {"sound attenuation only",
         SoundMsg(9, {}, 0, 0),
         {"255", "1", "0", "0", "0"},
         Cat({{6, 2, 1}, U16(0), {0}, kPosition})},
        {"sound defaults with leading zeros",
         SoundMsg(100, 10, 5, 6, {9, 8, 7, 6, 5, 4}),
         {"0255", "064", "5", "0", "6"},
         SoundMsg({}, {}, 5, 6, {9, 8, 7, 6, 5, 4})},
        {"sound channel and entity",
         SoundMsg({}, {}, 0, 0),
         {"255", "64", "3", "36", "1"},
         SoundMsg({}, {}, 291, 1)},
        {"sound word keeps its low 16 bits",
         SoundMsg({}, {}, 0, 0),
         {"255", "64", "9", "8192", "300"},
         SoundMsg({}, {}, 9, 44)},
        {"byte 300", UpdateStat(0, 0), {"300", "0"}, UpdateStat(44, 0)},
        {"byte -1", UpdateStat(0, 0), {"-1", "-1"}, Cat({{3, 255}, {255, 255, 255, 255}})},
        {"signed 32-bit extremes", Version(0), {"-2147483648"}, Cat({{4}, {0, 0, 0, 128}})},
        {"blanks and plus sign", Version(0), {" \t+7 "}, Version(7)},
        {"frags -5", UpdateFrags(1, 0), {"1", "-5"}, {14, 1, 0xFB, 0xFF}},
        {"setview low 16 bits", Setview(0), {"65537"}, Setview(1)},
        {"stopsound", Stopsound(0), {"-300"}, Stopsound(-300)},
        {"colours 4 and 11", UpdateColors(0, 0), {"1", "4", "11"}, UpdateColors(1, 75)},
        {"colours 16 and 0", UpdateColors(0, 75), {"1", "16", "0"}, UpdateColors(1, 0)},
        {"colours beyond a nibble", UpdateColors(0, 0), {"0", "1", "17"}, UpdateColors(0, 33)},
        {"setangle keeps its further bytes", Setangle(1, 7, 9), {"300"}, Setangle(44, 7, 9)},
        {"cdtrack", CDTrack(0, 0), {"2", "5"}, CDTrack(2, 5)},
        {"time", Time(0), {"12.3999996185303"}, Time(12.4f)},
        {"time rounds to the nearest float", Time(0), {"0.1"}, Time(0.1f)},
        {"print unescaped", Print("x"), {"hello\\n"}, Print("hello\n")},
        {"print without a length limit",
         Print(""),
         {std::string(1000, 'a')},
         Print(std::string(1000, 'a'))},
        {"print cut at an embedded NUL", Print(""), {std::string("ab\0cd", 5)}, Print("ab")},
        {"lightstyle", Lightstyle(0, ""), {"258", "\\r\\n"}, Lightstyle(2, "\r\n")},
        {"updatename", UpdateName(3, "Ranger"), {"4", "Sarge\xE9"}, UpdateName(4, "Sarge\xE9")},
        {"code 0 ignores its empty row", {0}, {""}, {0}},
        {"nop needs no value", Nop(), {}, Nop()},
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(demo::EncodeFields(c.old[0], c.old, c.values), c.expected) << c.name;
}

// A block holding a nop and msg, so that its len differs from the message's.
struct OneMessageBlock {
    demo::MessageBlock block;
    // Points into the chain that block owns, as after does; neither is to be deleted.
    demo::Message* msg;
    // The record behind msg, remembered so that a test can tell whether the link was replaced.
    demo::Message* after;

    explicit OneMessageBlock(const Bytes& bytes) {
        // A new block already has its first record; only the two behind it have to be made.
        block.m->kind = 1;
        block.m->len = 1;
        block.m->data = demo::MsgBytes::Make(Nop());
        block.m->next = std::make_unique<demo::Message>();
        msg = block.m->next.get();
        msg->kind = bytes[0];
        msg->len = static_cast<std::int32_t>(bytes.size());
        // An arbitrary position, there to show that an edit leaves it alone.
        msg->pos = 1234;
        msg->data = demo::MsgBytes::Make(bytes);
        msg->next = std::make_unique<demo::Message>();
        after = msg->next.get();
        // The block's length covers the nop's one byte and the message.
        block.len = 1 + msg->len;
    }
    // Checks what must hold after success and failure alike: kind, position and link are as they
    // were, and the lengths along the chain still add up to the block's length.
    void expectUntouchedRecord(int kind) const {
        EXPECT_EQ(msg->kind, kind);
        EXPECT_EQ(msg->pos, 1234);
        EXPECT_EQ(msg->next.get(), after);
        EXPECT_EQ(demo::ChainLength(block), block.len);
    }
};

TEST(CodecTest, LongerTextRaisesRecordAndBlockLengthByTheDifference) {
    OneMessageBlock b(Print("hello"));
    demo::EncodeMsg(b.block, *b.msg, {"hello world!"});
    EXPECT_EQ(*b.msg->data, Print("hello world!"));
    // The text grows from 5 to 12 characters; with the kind byte and the ending NUL the message
    // goes from 7 bytes to 14.
    EXPECT_EQ(b.msg->len, 14);
    EXPECT_EQ(b.block.len, 1 + 14);
    b.expectUntouchedRecord(8);
}

TEST(CodecTest, ShorterSoundLowersTheLengths) {
    OneMessageBlock b(SoundMsg(1, 2, 291, 4));
    demo::EncodeMsg(b.block, *b.msg, {"255", "64", "3", "36", "4"});
    EXPECT_EQ(*b.msg->data, SoundMsg({}, {}, 291, 4));
    // Volume 255 and attenuation 64 are the defaults, so both optional bytes go and the message
    // shrinks from 13 bytes to 11.
    EXPECT_EQ(b.msg->len, 11);
    EXPECT_EQ(b.block.len, 1 + 11);
    b.expectUntouchedRecord(6);
}

TEST(CodecTest, SameLengthEditKeepsTheBlockLength) {
    OneMessageBlock b(UpdateStat(3, 100));
    demo::EncodeMsg(b.block, *b.msg, {"3", "200"});
    EXPECT_EQ(*b.msg->data, UpdateStat(3, 200));
    // Kind, key byte and a 4-byte value: 6 before and after, whatever the number.
    EXPECT_EQ(b.msg->len, 6);
    EXPECT_EQ(b.block.len, 7);
    b.expectUntouchedRecord(3);
}

// A message, the values that cannot be encoded over it, and the exact text of the error.
struct FailCase {
    const char* name;
    Bytes bytes;
    std::vector<std::string> values;
    std::string error;
};

TEST(CodecTest, FailedConversionChangesNothing) {
    // Only digits with an optional sign count as an integer, so both hex spellings are refused.
    // The integer must fit 32 bits before it is cut to its field: 2147483648 fails, while 300 for
    // a byte does not. Values are converted in row order, so the first bad one is named. A time
    // must also fit a float, which 1e39 does not.
    const std::vector<FailCase> cases = {
        {"letters in a byte",
         UpdateStat(3, 100),
         {"abc", "100"},
         "'abc' is not a valid integer value"},
        {"fraction in a long",
         UpdateStat(3, 100),
         {"3", "1.5"},
         "'1.5' is not a valid integer value"},
        {"beyond 32 bits",
         Version(15),
         {"2147483648"},
         "'2147483648' is not a valid integer value"},
        {"hex", Version(15), {"$1F"}, "'$1F' is not a valid integer value"},
        {"C hex", Version(15), {"0x1F"}, "'0x1F' is not a valid integer value"},
        {"empty", Setview(1), {""}, "'' is not a valid integer value"},
        {"sign alone", UpdateFrags(1, 2), {"1", "-"}, "'-' is not a valid integer value"},
        {"first bad sound value is reported",
         SoundMsg({}, {}, 0, 0),
         {"255", "a", "b", "0", "0"},
         "'a' is not a valid integer value"},
        {"last colour", UpdateColors(1, 2), {"1", "2", "x"}, "'x' is not a valid integer value"},
        {"byte row before a string",
         UpdateName(3, "Ranger"),
         {"three", "Ranger"},
         "'three' is not a valid integer value"},
        {"time", Time(1), {"abc"}, "'abc' is not a valid floating point value"},
        {"time with the other separator",
         Time(1),
         {"12,4"},
         "'12,4' is not a valid floating point value"},
        {"time beyond the float range",
         Time(1),
         {"1e39"},
         "'1e39' is not a valid floating point value"},
        {"empty time", Time(1), {""}, "'' is not a valid floating point value"},
    };
    for (const FailCase& c : cases) {
        OneMessageBlock b(c.bytes);
        // Kept to compare the pointer itself, so that replacing the bytes with an equal copy would
        // count as a change too.
        const demo::MsgBytes* before = b.msg->data.get();
        // Caught by hand, as EXPECT_THROW would not give access to the message text.
        try {
            demo::EncodeMsg(b.block, *b.msg, c.values);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const demo::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.name;
        }
        EXPECT_EQ(b.msg->data.get(), before) << c.name;
        EXPECT_EQ(*b.msg->data, c.bytes) << c.name;
        EXPECT_EQ(b.msg->len, static_cast<std::int32_t>(c.bytes.size())) << c.name;
        EXPECT_EQ(b.block.len, 1 + b.msg->len) << c.name;
        b.expectUntouchedRecord(c.bytes[0]);
    }
}

TEST(CodecTest, EscapesOnlyLineFeedAndCarriageReturn) {
    // Text ends at an embedded NUL, and a tab, bytes above 127 and backslashes pass unchanged.
    // Nothing marks a backslash that was already there, which is why escaping cannot always be
    // undone.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"hello\n", "hello\\n"},          {"a\rb\r\n", "a\\rb\\r\\n"},
        {std::string("ab\0cd", 5), "ab"}, {"\t\x01\x7F\x80\xE9\xFF", "\t\x01\x7F\x80\xE9\xFF"},
        {"back\\slash", "back\\slash"},   {"", ""},
    };
    for (const auto& [bytes, shown] : cases)
        EXPECT_EQ(demo::EscapeString(bytes), shown) << shown;
}

TEST(CodecTest, UnescapesLineFeedsFirstThenCarriageReturns) {
    // A backslash directly before n or r is always taken as an escape, even when another backslash
    // precedes it: two backslashes and an n become one backslash and a line feed. Capital N and R,
    // other letters and a backslash at the end are left as they are.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"hello\\n", "hello\n"}, {"\\r\\n", "\r\n"},
        {"\\\\n", "\\\n"},       {"\\\\r", "\\\r"},
        {"\\t\\", "\\t\\"},      {"n\\", "n\\"},
        {"\\N\\R", "\\N\\R"},    {"\xE9\\n\xFF", "\xE9\n\xFF"},
    };
    for (const auto& [shown, bytes] : cases)
        EXPECT_EQ(demo::UnescapeString(shown), bytes) << shown;
    // No escape exists for the backslash, so a text that held one before n comes back changed.
    EXPECT_EQ(demo::UnescapeString(demo::EscapeString("a\\nb")), "a\nb");
}

TEST(CodecTest, BytesAbove127SurviveDecodeAndEncode) {
    const Bytes msg = UpdateName(7, "\xE9t\xE9\x80\xFF");
    std::optional<FieldRows> rows = demo::DecodeFields(msg);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->at(1).value, "\xE9t\xE9\x80\xFF");
    EXPECT_EQ(demo::EncodeFields(13, msg, Values(*rows)), msg);
}

// A new string in place of a message's own, taken as it is: a backslash before an n stays two
// bytes, and the bytes before the string (a player's number) stay.
TEST(CodecTest, WithStringPutsTheTextInThePlaceOfTheKindsString) {
    // Old message, new text and result. For the name and the light style, the byte between kind
    // and string has to survive.
    const struct {
        Bytes message;
        std::string text;
        Bytes expected;
    } cases[] = {
        {Print("old"), "new\\n", Print("new\\n")},
        {Centerprint("a\nb"), "", Centerprint("")},
        {UpdateName(7, "player"), "\xE9x", UpdateName(7, "\xE9x")},
        {Lightstyle(3, "abc"), "mmm", Lightstyle(3, "mmm")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(demo::WithString(c.message, c.text), c.expected) << c.text;
}

TEST(CodecTest, WithStringRefusesKindsWithoutAStringTooLongTextsAndCutBytes) {
    // A kind without a string, or no message at all, raises std::invalid_argument; a string kind
    // whose text is too long or whose bytes are cut raises demo::Error.
    EXPECT_THROW(demo::WithString(Version(15), "x"), std::invalid_argument);
    EXPECT_THROW(demo::WithString(Bytes{}, "x"), std::invalid_argument);
    EXPECT_THROW(demo::WithString(Print("x"), std::string(1u << 20, 'a')), demo::Error);
    EXPECT_THROW(demo::WithString(Bytes{13}, "x"), demo::Error); // its player byte is missing
}

TEST(CodecTest, MessagesCutShortAreErrorsWithoutReadingPastTheirBytes) {
    EXPECT_THROW(demo::DecodeFields(Bytes{}), demo::Error);
    for (const DecodeCase& c : DecodeCases())
        for (std::size_t n = 1; n < c.bytes.size(); ++n) {
            // A buffer of its own, so that a read past it is a fault the sanitizers see.
            const Bytes prefix(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_THROW(demo::DecodeFields(prefix), demo::Error) << c.name << " of " << n;
        }
    try {
        // The kind, the key and only two of the value's four bytes.
        demo::DecodeFields(Bytes{3, 1, 2, 3});
        ADD_FAILURE() << "no error";
    } catch (const demo::Error& e) {
        EXPECT_STREQ(e.what(),
                     "The UpdateStat message is cut short: its fields need 6 bytes, it has 4");
    }
    try {
        // A string has no fixed size, so what is missed here is the ending NUL, and the error
        // names that instead of a needed length.
        demo::DecodeFields(Bytes{8, 'a', 'b'});
        ADD_FAILURE() << "no error";
    } catch (const demo::Error& e) {
        EXPECT_STREQ(
            e.what(),
            "The Print message is cut short: its text has no ending NUL within its 3 bytes");
    }
}

TEST(CodecTest, IncompleteOldBytesOfSetangleOrSoundAreErrorsThatChangeNothing) {
    // Both kinds take bytes from the old message, so a short one must be refused even though the
    // new values are fine. The sound's mask 3 calls for 2 + 2 + 2 + 1 + 6 = 13 bytes; it has 12,
    // and the last position byte is missing. That the edited sound would need only 11 does not
    // help.
    const std::vector<FailCase> cases = {
        {"setangle",
         {10, 1, 2},
         {"5"},
         "The Setangle message is cut short: its fields need 4 bytes, it has 3"},
        {"sound",
         Bytes{6, 3, 200, 32, 0, 0, 0, 1, 2, 3, 4, 5},
         {"255", "64", "0", "0", "0"},
         "The Sound message is cut short: its fields need 13 bytes, it has 12"},
    };
    for (const FailCase& c : cases) {
        OneMessageBlock b(c.bytes);
        try {
            demo::EncodeMsg(b.block, *b.msg, c.values);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const demo::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.name;
        }
        // Neither the bytes nor either length may have moved, just as after a failed conversion.
        EXPECT_EQ(*b.msg->data, c.bytes) << c.name;
        EXPECT_EQ(b.msg->len, static_cast<std::int32_t>(c.bytes.size())) << c.name;
        EXPECT_EQ(b.block.len, 1 + b.msg->len) << c.name;
    }
}

// Gives each test a loaded document whose work file it can then replace or leave out. The records
// keep their positions from load(), so a test that writes another file afterwards shows what
// happens when the two no longer agree.
class CodecFileTest : public ::testing::Test {
  protected:
    // Writes a demo to the work file and loads it as File/Open would.
    void load(const Bytes& file) {
        WriteFile(work(), file);
        // A failed ASSERT in a helper leaves only the helper; the test itself would carry on.
        ASSERT_EQ(demo::ReadDemo(doc, work(), {}).end, demo::LoadEnd::Normal);
    }
    // A block number out of range throws, but the walk along the chain is unchecked: index may
    // reach the terminator and must not go beyond it.
    demo::Message& record(std::size_t block, std::size_t index) {
        demo::Message* r = doc.blocks.at(block).block->m.get();
        for (std::size_t i = 0; i < index; ++i)
            r = r->next.get();
        return *r;
    }
    std::string work() const { return dir.file("workfile.rwk"); }
    TempDir dir;
    demo::Document doc;
};

TEST_F(CodecFileTest, FetchesTheBytesOfEveryRecordFromTheWorkFile) {
    // Clientdata and Entity are in the list because fetching works for any kind of message, while
    // decoding to rows does not.
    const std::vector<Bytes> messages = {UpdateStat(3, 100), Print("hello\n"),
                                         SoundMsg(200, {}, 291, 4), Clientdata(3), Entity(5)};
    // The messages sit in the second block, so their positions have to count the whole block
    // before them.
    load(Demo("2", {Block({Nop()}),
                    Block({messages[0], messages[1], messages[2], messages[3], messages[4]})}));
    for (std::size_t i = 0; i < messages.size(); ++i) {
        demo::Message& r = record(1, i);
        // Loading leaves these records without bytes. A Time record would fail here, since it gets
        // its bytes while the demo is read.
        ASSERT_FALSE(r.data) << i;
        demo::FetchData(r, work());
        ASSERT_TRUE(r.data) << i;
        EXPECT_EQ(*r.data, messages[i]) << i;
    }
}

TEST_F(CodecFileTest, DecodeMsgFetchesAndKeepsTheBytesEvenWhenRefused) {
    load(Demo("2", {Block({UpdateName(3, "Ranger"), Clientdata(0)})}));
    std::optional<FieldRows> rows = demo::DecodeMsg(record(0, 0), work());
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (FieldRows{{"Player", "Byte", "3"}, {"Name", "String", "Ranger"}}));
    // The refusal concerns only the rows: the bytes have been fetched by then and stay in the
    // record, so callers can read r.data after an empty result.
    EXPECT_FALSE(demo::DecodeMsg(record(0, 1), work()));
    ASSERT_TRUE(record(0, 1).data);
    EXPECT_EQ(*record(0, 1).data, Clientdata(0));
}

TEST_F(CodecFileTest, RecordWithBytesNeedsNoWorkFile) {
    load(Demo("2", {Block({Time(1.5f)})}));
    demo::Message& r = record(0, 0);
    const demo::MsgBytes* before = r.data.get();
    // The file does not exist, so a needless attempt to read it would throw.
    demo::FetchData(r, dir.file("missing.rwk"));
    EXPECT_EQ(r.data.get(), before);
    EXPECT_EQ(*r.data, Time(1.5f));
}

TEST_F(CodecFileTest, MissingShortOrChangedWorkFileLeavesTheRecordUnchanged) {
    load(Demo("2", {Block({UpdateStat(3, 100), Print("hi")})}));
    demo::Message& stat = record(0, 0);
    demo::Message& print = record(0, 1);
    // The "2" and its line end take 2 bytes, the block's header 16 and the UpdateStat message 6,
    // so the Print starts at 24. The offsets in the errors below rest on this.
    ASSERT_EQ(print.pos, 2 + 16 + 6);

    try {
        demo::FetchData(stat, dir.file("missing.rwk"));
        ADD_FAILURE() << "no error";
    } catch (const demo::Error& e) {
        // rfind with position 0 tests only how the text begins; what follows the file name is left
        // open.
        EXPECT_EQ(
            std::string(e.what()).rfind("Cannot open file \"" + dir.file("missing.rwk") + "\"", 0),
            0u)
            << e.what();
    }
    EXPECT_FALSE(stat.data);

    // A one-byte Nop stands where the Print was, so the file ends at 25 while the record still
    // needs bytes 24 to 27.
    WriteFile(work(), Demo("2", {Block({UpdateStat(3, 100), Nop()})}));
    try {
        demo::FetchData(print, work());
        ADD_FAILURE() << "no error";
    } catch (const demo::Error& e) {
        EXPECT_EQ(std::string(e.what()), "The work file \"" + work() +
                                             "\" is too short: the message at offset 24 needs "
                                             "4 bytes, the file holds 25");
    }
    EXPECT_FALSE(print.data);
    // The failed read must not adapt the record to the file: length and position still describe
    // the message as it was loaded.
    EXPECT_EQ(print.len, 4);
    EXPECT_EQ(print.pos, 24);

    // A Stufftext of the same length: the size check passes and only the first byte, 9 instead of
    // 8, gives the change away.
    WriteFile(work(), Demo("2", {Block({UpdateStat(3, 100), Stufftext("hi")})}));
    try {
        demo::FetchData(print, work());
        ADD_FAILURE() << "no error";
    } catch (const demo::Error& e) {
        EXPECT_EQ(std::string(e.what()), "The work file \"" + work() +
                                             "\" has changed: the message at offset 24 starts "
                                             "with 9 instead of its kind 8");
    }
    EXPECT_FALSE(print.data);

    demo::Message& terminator = record(0, 2);
    ASSERT_TRUE(terminator.isTerminator());
    // Asking for a terminator's bytes is an error here, unlike in OwnBytes, which passes over it.
    EXPECT_THROW(demo::FetchData(terminator, work()), demo::Error);
    EXPECT_FALSE(terminator.data);
}

TEST_F(CodecFileTest, EveryEditableMessageOfARecordedDemoEncodesBackUnchanged) {
    const std::string path = std::string(REELWICK_SHARED_DEMOS) + "/vektar_demo1.dem";
    REQUIRE_SHARED_DEMOS(path);
    ASSERT_EQ(demo::ReadDemo(doc, path, {}).end, demo::LoadEnd::Normal);
    std::set<int> kinds;
    for (demo::BlockItem& item : doc.blocks)
        for (demo::Message* r = item.block->m.get(); !r->isTerminator(); r = r->next.get()) {
            std::optional<FieldRows> rows = demo::DecodeMsg(*r, path);
            // Not an editable kind, so there are no rows to encode.
            if (!rows) continue;
            kinds.insert(r->kind);
            // EncodeFields can use r->data because DecodeMsg has just fetched it into the record.
            ASSERT_EQ(demo::EncodeFields(r->kind, *r->data, Values(*rows)), *r->data)
                << item.text() << " kind " << r->kind;
        }
    // Without this the test would also pass on a demo in which nothing could be decoded.
    EXPECT_TRUE(kinds.count(6) && kinds.count(7)) << "the demo holds sounds and times";
}

} // namespace
