// SPDX-License-Identifier: GPL-3.0-or-later
// Protocols 666 and 999: message lengths and texts by protocol and flags, demos that change
// protocol at their serverinfos, and the operations that must keep a demo's protocols intact.
#include <gtest/gtest.h>

#include "demo/catalogue.h"
#include <functional>

#include "demo/compress.h"
#include "demo/editing.h"
#include "demo/errors.h"
#include "demo/limits.h"
#include "demo/messagetexts.h"
#include "demo/reader.h"
#include "demo/splice.h"
#include "demo/split.h"
#include "demo/writer.h"
#include "support/doc_builder.h"
#include "support/protocol_builder.h"
#include "support/recorders.h"

using namespace testing_demo;

namespace {

const demo::Protocol k15 = demo::kNetQuake;
const demo::Protocol k666 = demo::kFitzQuake;
// The flags are part of the protocol's identity: two 999 protocols with different flags compare
// unequal and can have different coordinate and angle sizes.
demo::Protocol Rmq(std::uint32_t flags) {
    return {999, flags};
}

// One message as the builders make it, with the length and the display text it must get under the
// given protocol. The length is written out by hand, so the builder and the length rules are both
// held to it.
struct Case {
    const char* name;
    demo::Protocol protocol;
    Bytes bytes;
    std::int32_t length;
    std::string text;
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ProtocolCase : public ::testing::TestWithParam<Case> {};

TEST_P(ProtocolCase, LengthTextAndRefusalWhenCutShort) {
    const Case& c = GetParam();
    const demo::LengthRules& rules = demo::RulesFor(c.protocol);
    // The builders make each message exactly as long as the engines read it.
    ASSERT_EQ(static_cast<std::int32_t>(c.bytes.size()), c.length) << c.name;
    Bytes followed = Cat({c.bytes, {1, 1, 1, 1}}); // a next message must not be taken in
    // The buffer is longer than the message, so the length has to come from the message's own
    // flags and strings and not from where the data ends.
    demo::LengthResult r = demo::MessageLength(followed.data(), followed.size(), rules);
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r.len, c.length) << c.name;
    EXPECT_EQ(demo::DisplayText(c.bytes.data(), c.bytes.size(), c.protocol).str(), c.text)
        << c.name;
    // A message of one byte, such as the bonus flash, has no shorter form that still holds its
    // kind, so only longer ones are cut.
    if (c.bytes.size() > 1) {
        // One missing byte must give PastEnd, wherever the last field lies; a shorter length would
        // make the walk go on in the middle of a message.
        demo::LengthResult cut = demo::MessageLength(c.bytes.data(), c.bytes.size() - 1, rules);
        EXPECT_EQ(cut.error, demo::LengthError::PastEnd) << c.name;
    }
}

// Coordinate size first, then angle size, in bytes: with k4x2 three coordinates take 12 bytes and
// three angles 6, with k3x4 they take 9 and 12.
const Sizes k2x1{2, 1}, k4x2{4, 2}, k3x4{3, 4}, k4x4{4, 4};

// Lengths are written as sums where several fields add up: 1 + 1 + 1 + 12 + 6 is two flag bytes,
// the entity, three 4-byte origins and three 2-byte angles. The number after the entity in an
// update's text is the low 16 flag bits as a signed value: 0x8001 shows as -32767, and 0x31E with
// bit 0 set for the second flag byte shows as 799. Extension bytes past those 16 bits do not show.
INSTANTIATE_TEST_SUITE_P(
    ByProtocol, ProtocolCase,
    ::testing::Values(
        // Kind 34 is the cutscene in every protocol.
        Case{"cutscene under 15", k15, Cutscene("the end"), 9, "cutscene \"the end\""},
        Case{"cutscene under 666", k666, Cutscene(""), 2, "cutscene \"\""},
        // Entity updates: extension bytes only under 666 and 999.
        Case{"entity 666 lerp finish", k666, EntityUpdate(1u << 19, 7, k2x1), 5,
             "updateentity 7 -32767"},
        Case{"entity 666 alpha scale frame2 model2", k666,
             EntityUpdate(0x1F0000u | (1u << 14), 600, k2x1), 10, "updateentity 600 -16383"},
        Case{"entity 666 fourth flag byte adds no field", k666, EntityUpdate(1u << 24, 3, k2x1), 5,
             "updateentity 3 -32767"},
        Case{"entity 999 int32 origins, short angles", Rmq(130), EntityUpdate(0x31Eu, 9, k4x2),
             1 + 1 + 1 + 12 + 6, "updateentity 9 799"},
        Case{"entity 999 24-bit origins, float angles", Rmq(12), EntityUpdate(0x31Eu, 9, k3x4),
             1 + 1 + 1 + 9 + 12, "updateentity 9 799"},
        Case{"entity 15 bit 15 adds nothing", k15, Bytes{0x81, 0x80, 5}, 3,
             "updateentity 5 -32767"},
        // Sounds: large entity and large sound forms.
        Case{"sound 666 plain", k666, SoundOf(0, k2x1), 11, "sound"},
        Case{"sound 666 large entity", k666, SoundOf(8, k2x1), 12, "sound"},
        Case{"sound 666 large sound with volume", k666, SoundOf(1 | 16, k2x1), 13, "sound"},
        Case{"sound 999 every field, float coordinates", Rmq(16), SoundOf(1 | 2 | 8 | 16, k4x4),
             2 + 2 + 3 + 2 + 12, "sound"},
        Case{"sound 15 ignores bits 3 and 4", k15, Cat({{6, 24}, Zeros(9)}), 11, "sound"},
        // Clientdata: extension bytes only under 666 and 999.
        Case{"clientdata 666 bits 16-22", k666, ClientdataOf(0x7F0000u), 3 + 1 + 12 + 7,
             "clientdata -32768"},
        Case{"clientdata 666 bits 24 and 25", k666, ClientdataOf(0x3000000u), 3 + 2 + 12 + 2,
             "clientdata -32768"},
        Case{"clientdata 666 bits 26-31 add nothing", k666, ClientdataOf(0xFC000001u),
             3 + 2 + 12 + 1, "clientdata -32767"},
        Case{"clientdata 15 bit 15 adds nothing", k15, Cat({{15, 0, 0x80}, Zeros(12)}), 15,
             "clientdata -32768"},
        // Coordinate and angle sizes of 999.
        Case{"setangle short angles", Rmq(2), Setangle(k4x2), 7, "setangle"},
        Case{"setangle float angles", Rmq(4), Setangle(k4x4), 13, "setangle"},
        Case{"particle 24-bit", Rmq(8), Cat({{18}, Coords(Sizes{3, 1}), {0, 0, 0, 20, 73}}), 15,
             "particle"},
        Case{"damage int32", Rmq(128), Cat({{19, 5, 5}, Coords(k4x2)}), 15, "damage"},
        Case{"spawnstatic int32, short angles", Rmq(130),
             Cat({{20, 1, 0, 0, 0}, Coords(k4x2), Angles(k4x2)}), 5 + 18, "spawnstatic"},
        Case{"spawnbaseline 24-bit", Rmq(8),
             Cat({{22}, Zeros(6), Coords(Sizes{3, 1}), Angles(k2x1)}), 19, "spawnbaseline "},
        Case{"spawnstaticsound int32", Rmq(128), SpawnStaticSound(k4x2, {}, 3), 16,
             "spawnstaticsound "},
        Case{"tempentity 0 int32", Rmq(128), TempentityOf(0, k4x2), 14, "tempentity"},
        Case{"tempentity beam int32", Rmq(128), TempentityOf(5, k4x2), 28, "tempentity"},
        Case{"tempentity 12 int32", Rmq(128), TempentityOf(12, k4x2), 16, "tempentity"},
        Case{"serverinfo 999 with flags", Rmq(130), ServerinfoOf(999, 130),
             11 + 5 + 14 + 17 + 1 + 19 + 1, "serverinfo"},
        // Kinds of 666 and 999 only.
        Case{"skybox", k666, Skybox("mountain"), 10, "skybox \"mountain\""},
        Case{"bonus flash", k666, Bytes{40}, 1, "bf"},
        Case{"fog", k666, Fog(128, 255, 0, 51, 250), 7, "fog 0.502 1 0 0.2 2.5"},
        Case{"spawnbaseline2 no flags", k666, Baseline2(0, k2x1), 4 + 4 + 9, "spawnbaseline2 300"},
        Case{"spawnbaseline2 every flag, 999", Rmq(130), Baseline2(15, k4x2), 4 + 6 + 18 + 2,
             "spawnbaseline2 300"},
        Case{"spawnstatic2 large model, alpha", k666, Baseline2(5, k2x1, false), 2 + 5 + 9 + 1,
             "spawnstatic2"},
        Case{"spawnstaticsound2", Rmq(128), SpawnStaticSound2(k4x2, {}, 257), 17,
             "spawnstaticsound2 257"},
        Case{"achievement", k666, Achievement("ACH_X"), 7, "achievement \"ACH_X\""},
        Case{"localsound byte", k666, Localsound(9), 3, "localsound 9"},
        Case{"localsound short", k666, Localsound(300), 4, "localsound 300"}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // Spaces, commas and hyphens become underscores, as GoogleTest needs. Names must still
        // differ after that, so two cases may not differ in punctuation alone.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(Protocol, SizesNamesAndServerinfoNumbers) {
    // C is the expected coordinate size and A the expected angle size, both in bytes, for protocol
    // 999 with these flags.
    struct S {
        std::uint32_t flags;
        int C, A;
    } sizes[] = {{0, 2, 1},  {2, 2, 2},  {4, 2, 4},   {6, 2, 4},   {8, 3, 1},
                 {16, 4, 1}, {24, 4, 1}, {128, 4, 1}, {130, 4, 2}, {0x80000061u, 2, 1}};
    // Where two size flags are set, the larger size wins: 6 (2 and 4) gives 4-byte angles and 24
    // (8 and 16) gives 4-byte coordinates. The flags in 0x80000061 change neither size, so it
    // gives the same 2 and 1 as no flags.
    for (const S& s : sizes) {
        EXPECT_EQ(demo::CoordSize(Rmq(s.flags)), s.C) << s.flags;
        EXPECT_EQ(demo::AngleSize(Rmq(s.flags)), s.A) << s.flags;
    }
    EXPECT_EQ(demo::DescribeProtocol(k15), "15 (NetQuake)");
    EXPECT_EQ(demo::DescribeProtocol(k666), "666 (FitzQuake)");
    EXPECT_EQ(demo::DescribeProtocol(Rmq(130)), "999 (RMQ, flags 130)");

    const Bytes info = ServerinfoOf(999, 130);
    EXPECT_EQ(demo::ServerinfoProtocol(info.data(), info.size()), Rmq(130));
    // Kind, protocol number and flags take 1 + 4 + 4 = 9 bytes, so 8 bytes cut the flags short and
    // there is no protocol to give.
    EXPECT_EQ(demo::ServerinfoProtocol(info.data(), 8), std::nullopt);
    const Bytes odd = ServerinfoOf(42);
    // A complete serverinfo with an unknown number gives the same nullopt as one cut short; a
    // caller that must tell them apart needs the error of MessageLength, which has UnknownProtocol
    // for this.
    EXPECT_EQ(demo::ServerinfoProtocol(odd.data(), odd.size()), std::nullopt);
}

TEST(Protocol, KindsEachProtocolRefuses) {
    // Bytes that must be refused, with the reason. In the last two cases a set bit 15 calls for
    // one more flag byte: 0x81 announces a second byte and 0x80 in it a third, and in kind 15 the
    // flags 0x8000 ask for an extension byte; neither is there. Under 15 that bit adds nothing.
    struct Bad {
        demo::Protocol protocol;
        Bytes bytes;
        demo::LengthError error;
    } cases[] = {
        {k666, {21}, demo::LengthError::InvalidKind}, // spawnbinary is gone
        {k666, {35, 0, 0, 0}, demo::LengthError::InvalidKind},
        {Rmq(0), {60, 0, 0, 0}, demo::LengthError::InvalidKind},
        {k666, {127, 0, 0, 0}, demo::LengthError::InvalidKind},
        {Rmq(128), Cat({{23, 14}, Zeros(20)}), demo::LengthError::UnknownTempEntity},
        {k15, ServerinfoOf(42), demo::LengthError::UnknownProtocol},
        {k666, {0x81, 0x80}, demo::LengthError::PastEnd}, // third flag byte missing
        {k666, {15, 0, 0x80}, demo::LengthError::PastEnd},
    };
    for (const Bad& c : cases) {
        demo::LengthResult r =
            demo::MessageLength(c.bytes.data(), c.bytes.size(), demo::RulesFor(c.protocol));
        EXPECT_EQ(r.error, c.error) << "kind " << int(c.bytes[0]);
    }
    // Under 15 the same bytes are entity updates or kinds of their own.
    const Bytes skybox = Skybox("x");
    // The temporary Bytes lives until the end of the full expression, so its data is still there
    // while MessageLength reads it.
    EXPECT_TRUE(demo::MessageLength(Bytes{21}.data(), 1, demo::NetQuakeRules()));
    // rfind with position 0 finds the text only at the very start, so this asks whether the
    // display text begins with updateentity.
    EXPECT_EQ(demo::DisplayText(skybox.data(), 3, k15).str().rfind("updateentity", 0), 0u);
}

// A demo that starts in 15, changes to another protocol at the serverinfo of block 1 and
// uses that protocol's sizes and kinds from there.
std::vector<Bytes> ChangingDemo(std::int32_t number, std::uint32_t flags) {
    // Flags count only for 999. For other numbers they are dropped, as the expected protocols in
    // the tests have 0 there.
    const demo::Protocol p{number, number == 999 ? flags : 0};
    // The sizes come from the same functions the reader's protocol rests on; the table in
    // SizesNamesAndServerinfoNumbers is what pins their values independently.
    const Sizes s{demo::CoordSize(p), demo::AngleSize(p)};
    // Tests rely on this layout. Block 0 comes before any serverinfo, block 1 opens with it, block
    // 2 has the fog as message 4, and block 3 holds nine messages. A message added or moved here
    // changes the counts and indexes they expect.
    return {
        Block({Print("hello"), Time(0.5f)}),
        Block({ServerinfoOf(number, flags), CDTrack(2, 2), Signon(1), Setangle(s)}),
        Block({Baseline2(15, s), Baseline2(3, s, false), SpawnStaticSound2(s, {}, 257),
               Skybox("sky"), Fog(10, 20, 30, 40, 100), Signon(2)}),
        Block({Time(1.0f), ClientdataOf(0x3FF8201u), EntityUpdate(0x1FFFFFEu, 1000, s),
               SoundOf(31, s), TempentityOf(9, s), Cat({{19, 1, 2}, Coords(s)}), BonusFlash(),
               Localsound(300), Cutscene("go")}),
    };
}

class ProtocolDemoTest : public ::testing::Test {
  protected:
    // Every call overwrites the same work file, so finish with one document, saving included,
    // before loading the next in the same test.
    demo::LoadResult load(const Bytes& bytes, demo::Document& doc) {
        WriteFile(work(), bytes);
        demo::ReadOptions o;
        o.displayName = "d.dem";
        o.prompter = &prompter;
        return demo::ReadDemo(doc, work(), o);
    }
    std::string work() const { return dir.file("workfile.rwk"); }
    TempDir dir;
    RecordingPrompter prompter;
};

TEST_F(ProtocolDemoTest, EveryProtocolAndFlagCombinationLoadsWholeAndExact) {
    // The flag sets cover each size flag alone and in combinations, and also flags that change no
    // size (1, 32, 64 and the top bit), which must be kept in the protocol all the same.
    struct P {
        std::int32_t number;
        std::uint32_t flags;
    } protocols[] = {{15, 0},    {666, 0},  {999, 0},           {999, 2},
                     {999, 4},   {999, 6},  {999, 8},           {999, 10},
                     {999, 16},  {999, 20}, {999, 128},         {999, 130},
                     {999, 132}, {999, 24}, {999, 1 | 32 | 64}, {999, 0x80000000u}};
    for (const P& p : protocols) {
        std::vector<Bytes> blocks = ChangingDemo(p.number, p.flags);
        if (p.number == 15) blocks.resize(2); // the later kinds do not exist under 15
        demo::Document doc;
        const demo::LoadResult r = load(Demo("-1", blocks), doc);
        const demo::Protocol expected{p.number, p.number == 999 ? p.flags : 0};
        ASSERT_EQ(r.end, demo::LoadEnd::Normal) << p.number << "/" << p.flags << ": " << r.problem;
        ASSERT_EQ(doc.blocks.size(), blocks.size());
        // A serverinfo is recorded even when it names the protocol already in effect: the demo of
        // 15 also yields one change at block 1.
        EXPECT_EQ(r.protocols, (std::vector<demo::ProtocolChange>{{1, expected}}));
        // A block's protocol is the one in effect at its start. Block 1 begins under 15 although
        // its first message switches away, so the new protocol shows from block 2 on.
        EXPECT_EQ(doc.blocks[1].block->protocol, k15);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // Wrong field sizes would most likely still find some message boundaries; comparing
            // the sum with the block's length shows that the walk ended exactly at the end.
            EXPECT_EQ(demo::ChainLength(*doc.blocks[i].block), doc.blocks[i].block->len);
            if (i >= 2) {
                EXPECT_EQ(doc.blocks[i].block->protocol, expected);
            }
        }
        if (p.number != 15) {
            EXPECT_EQ(demo::MessageCount(*doc.blocks[3].block), 9u) << p.flags;
            // The first four values are bytes divided by 255 and the last is hundredths, each to
            // three significant digits: 10 / 255 is 0.0392, 30 / 255 is 0.118 and 100 / 100 is 1.
            EXPECT_EQ(demo::BlockTexts(doc, *doc.blocks[2].block).at(4),
                      "fog 0.0392 0.0784 0.118 0.157 1");
        }
    }
}

TEST_F(ProtocolDemoTest, EachServerinfoSetsTheProtocolOfWhatFollows) {
    std::vector<Bytes> blocks = ChangingDemo(999, 130);
    std::vector<Bytes> level2 = ChangingDemo(666, 0);
    blocks.push_back(Block({Stufftext("reconnect\n")}));
    // Block 0 of the second level's demo is left out, so its serverinfo lands at index 5, after
    // the four blocks of level 1 and the reconnect in block 4.
    blocks.insert(blocks.end(), level2.begin() + 1, level2.end());
    demo::Document doc;
    const demo::LoadResult r = load(Demo("-1", blocks), doc);
    ASSERT_EQ(r.end, demo::LoadEnd::Normal) << r.problem;
    EXPECT_EQ(r.protocols, (std::vector<demo::ProtocolChange>{{1, Rmq(130)}, {5, k666}}));
    EXPECT_EQ(demo::DescribeProtocols(r.protocols),
              "999 (RMQ, flags 130) from block 1, 666 (FitzQuake) from block 5");
    // Block 5 still starts under the first level's protocol, because its own serverinfo takes
    // effect only for what comes after it.
    EXPECT_EQ(doc.blocks[5].block->protocol, Rmq(130));
    EXPECT_EQ(doc.blocks[6].block->protocol, k666);
    // No serverinfo at all means 15, the protocol a demo starts in.
    EXPECT_EQ(demo::DescribeProtocols({}), "15 (NetQuake)");
    // Changes that name the same protocol are merged, and a single protocol is given without block
    // numbers.
    EXPECT_EQ(demo::DescribeProtocols({{0, k666}, {9, k666}}), "666 (FitzQuake)");
}

TEST_F(ProtocolDemoTest, AKindOfAnotherProtocolOrAnUnknownProtocolIsABadMessage) {
    demo::Document doc;
    demo::LoadResult r =
        load(Demo("-1", {Block({ServerinfoOf(666)}), Block({{60, 0, 0, 0}})}), doc);
    EXPECT_EQ(r.end, demo::LoadEnd::BadMessage);
    EXPECT_NE(r.problem.find("the kind 60 begins no message under protocol 666 (FitzQuake)"),
              std::string::npos)
        << r.problem;
    // The bad block stays in the document but keeps only what could be read before the bad
    // message, here nothing.
    EXPECT_EQ(doc.blocks[1].block->len, 0);

    demo::Document other;
    r = load(Demo("-1", {Block({Nop(), ServerinfoOf(16)})}), other);
    EXPECT_EQ(r.end, demo::LoadEnd::BadMessage);
    EXPECT_NE(r.problem.find("unknown protocol 16"), std::string::npos) << r.problem;
    // The one-byte Nop was read before the serverinfo was refused, so the block's length shrinks
    // to 1.
    EXPECT_EQ(other.blocks[0].block->len, 1);
}

TEST_F(ProtocolDemoTest, CompressWalksUnderTheProtocolInEffect) {
    // Under 15 the 999 entity update of block 201 would end two bytes early, where its
    // coordinate holds a 14: a frag that is not there.
    std::vector<Bytes> blocks = {Block({ServerinfoOf(999, 130), Signon(1)})};
    for (int i = 0; i < 200; ++i)
        blocks.push_back(Block({Time(float(i)), Nop()}));
    // With the 4-byte coordinates of flags 130 this update is 1 + 1 + 4 = 6 bytes long. With
    // 2-byte coordinates it would end after 4, and the walk would take the 14 for the kind of the
    // next message.
    blocks.push_back(Block({Bytes{0x82, 1, 0, 0, 14, 1}, Nop()}));
    blocks.push_back(Block({UpdateFrags(1, 1)}));
    for (int i = 0; i < 200; ++i)
        blocks.push_back(Block({Time(float(i)), Nop()}));
    const std::string in = dir.file("in.dem"), out = dir.file("out.dem");
    WriteFile(in, Demo("-1", blocks));
    demo::CompressOptions o;
    // With no time kept around events, the output shows exactly which blocks were taken for
    // events; a margin would hide a block kept by mistake among its neighbours.
    o.beforeSeconds = 0;
    o.afterSeconds = 0;
    demo::CompressDemo(in, out, o);
    // Block 0 with the serverinfo and block 202 with the real frag are left. Had block 201 been
    // misread as a frag, it would stand between them.
    EXPECT_EQ(ReadFile(out), Demo("-1", {blocks[0], blocks[202]}));

    // The serverinfo after an event in the same block is still taken.
    std::array<bool, 256> events{};
    // The table is indexed by message kind; 25 is the kind of the Signon that opens the block
    // below.
    events[25] = true;
    // IsEventBlock takes the protocol in effect before the block and leaves in it the one after
    // the block. It therefore has to walk on past the first event, or the following blocks would
    // be read under the old protocol.
    demo::Protocol p = k15;
    const Bytes block = Cat({Signon(1), ServerinfoOf(666), Nop()});
    EXPECT_TRUE(demo::IsEventBlock(block.data(), block.size(), events, p));
    EXPECT_EQ(p, k666);
}

TEST_F(ProtocolDemoTest, SpliceRefusesDemosOfDifferentProtocols) {
    const std::string a = dir.file("a.dem"), b = dir.file("b.dem"), c = dir.file("c.dem"),
                      out = dir.file("out.dem");
    // Without a serverinfo this demo stays in 15 to its end, so it cannot be followed by one
    // recorded in 666.
    WriteFile(a, Demo("-1", {Block({Nop()}), Block({Nop()}), Block({Nop()}), Block({Nop()})}));
    WriteFile(b, Demo("-1", ChangingDemo(666, 0)));
    WriteFile(c, Demo("-1", ChangingDemo(666, 0)));
    // An existing output file lets the test see that a refused splice leaves it as it was.
    WriteFile(out, {'o', 'l', 'd'});
    try {
        demo::SpliceDemos({a, b}, out);
        FAIL() << "spliced a 15 and a 666 demo";
    } catch (const demo::Error& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("\"" + b + "\" is recorded in protocol 666 (FitzQuake), but \"" + a +
                         "\" ends in protocol 15 (NetQuake)"),
                  std::string::npos)
            << m;
    }
    EXPECT_EQ(ReadFile(out), (Bytes{'o', 'l', 'd'}));
    // The four entries are a, b, c and out, so the refusal left no temporary file behind. This
    // must come before the call of load, which adds the work file to the same directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4);

    demo::SpliceDemos({b, c}, out);
    demo::Document doc;
    const Bytes spliced = ReadFile(out);
    demo::LoadResult r = load(spliced, doc);
    EXPECT_EQ(r.end, demo::LoadEnd::Normal) << r.problem;
    // Two demos of four blocks give five and not eight: the splice does not simply append the
    // second whole.
    EXPECT_EQ(doc.blocks.size(), 5u);
}

TEST_F(ProtocolDemoTest, SplitPartsPastALevelOfAnotherProtocolStartWithThatLevel) {
    // Level 1 in 15, level 2 in 999: a part begun by the size limit inside level 2 starts with
    // level 2's first three blocks, so it is read under 999 from its serverinfo on.
    std::vector<Bytes> blocks = {Block({ServerinfoOf(15), Signon(1)}), Block({Signon(2)}),
                                 Block({Signon(3)}), Block({Stufftext("reconnect\n")})};
    std::vector<Bytes> level2 = ChangingDemo(999, 130);
    blocks.insert(blocks.end(), level2.begin() + 1, level2.end()); // blocks 4-6
    // The update is built with the sizes that flags 130 give. Read under 15 it would have other
    // boundaries, which is what makes a part without its serverinfo fail to load as intended.
    const Bytes filler = Block({Time(1.0f), EntityUpdate(0x1Eu, 5, Sizes{4, 2})});
    while (blocks.size() < static_cast<std::size_t>(demo::kSplitPartLimit) + 10)
        blocks.push_back(filler);
    const std::string in = dir.file("long.dem");
    WriteFile(in, Demo("-1", blocks));
    // Without options the reconnect in block 3 starts no part of its own; only the size limit
    // does, which gives two parts and not three.
    const std::vector<std::string> parts = demo::SplitDemo(in);
    ASSERT_EQ(parts.size(), 2u);
    std::vector<Bytes> second = {blocks[4], blocks[5], blocks[6]};
    // The list is ten blocks longer than the limit, so the second part is the three opening blocks
    // of level 2 and those last ten, 13 in all.
    second.insert(second.end(), blocks.begin() + demo::kSplitPartLimit, blocks.end());
    EXPECT_EQ(ReadFile(parts[1]), Demo("-1", second));
    demo::Document doc;
    EXPECT_EQ(load(ReadFile(parts[1]), doc).end, demo::LoadEnd::Normal);
}

// Edits of a document that changes to 666 at block 1.
class ProtocolEditTest : public ProtocolDemoTest {
  protected:
    // Block 0 is the only one read under 15. Block 1 brings in 666, and blocks 2 to 4 are read
    // under it; of these, the skybox in block 2 is what reads differently under 15.
    void SetUp() override {
        load(Demo("-1", {Block({Print("one")}), Block({ServerinfoOf(666), Signon(1)}),
                         Block({Skybox("sky"), Signon(2)}), Block({Nop()}), Block({Time(2.0f)})}),
             doc);
        doc.workFile = work();
        // The loaded file's bytes, to compare with saved(): after a refused edit the two must be
        // identical.
        before = ReadFile(work());
    }
    // The document as a saved file: what an edit changed.
    Bytes saved() {
        const std::string out = dir.file("saved.dem");
        demo::WriteDemo(doc, out, work());
        return ReadFile(out);
    }
    demo::Document doc;
    demo::Clipboard clip;
    Bytes before;
};

TEST_F(ProtocolEditTest, ProtocolsInsideBlocks) {
    demo::MessageBlock& b1 = *doc.blocks[1].block;
    // The second argument is a message's index in the block, and the result is the protocol that
    // message is read under. The serverinfo itself, message 0, still counts as 15; what follows it
    // is 666.
    EXPECT_EQ(demo::ProtocolAt(b1, 0, work()), k15);
    EXPECT_EQ(demo::ProtocolAt(b1, 1, work()), k666);
    EXPECT_EQ(demo::ProtocolAfter(b1, work()), k666);
    EXPECT_EQ(demo::ProtocolAfter(*doc.blocks[0].block, work()), k15);
}

TEST_F(ProtocolEditTest, RemovingTheServerinfoIsRefusedAndChangesNothing) {
    // Each edit would take the serverinfo away and leave the skybox of block 2 to be read under
    // 15: by whole blocks, alone or with a neighbour, and as a single message, deleted as well as
    // cut.
    const std::vector<std::function<demo::EditResult()>> edits = {
        [&] { return demo::DeleteItems(doc, Blocks(1, {1})); },
        [&] {
            return demo::DeleteItems(doc, Blocks(0, {0, 1}));
        },
        [&] {
            return demo::CutItems(doc, clip, Blocks(1, {1, 2}));
        },
        [&] { return demo::DeleteItems(doc, Rows(1, 0)); },
        [&] { return demo::CutItems(doc, clip, Rows(1, 0)); },
    };
    // All edits run on the same document, so each must leave it untouched for the next one to test
    // what it means to.
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const demo::EditResult r = edits[i]();
        EXPECT_NE(r.message.find("read under protocol 666 (FitzQuake), read under protocol 15 "
                                 "(NetQuake)"),
                  std::string::npos)
            << i << ": " << r.message;
        EXPECT_FALSE(r.modified) << i;
        EXPECT_FALSE(doc.modified) << i;
        EXPECT_EQ(doc.blocks.size(), 5u) << i;
        // The saved bytes also show a change that neither the modified flag nor the block count
        // gives away.
        EXPECT_EQ(saved(), before) << i;
    }
    // Blocks within one protocol go as before.
    EXPECT_TRUE(demo::DeleteItems(doc, Blocks(2, {2})).message.empty());
    // The deletion before this moved the later blocks down by one, so 2 and 3 are now the former
    // blocks 3 and 4; blocks 0 and 1 remain.
    EXPECT_TRUE(demo::DeleteItems(doc, Blocks(2, {2, 3})).message.empty());
    EXPECT_EQ(doc.blocks.size(), 2u);
    // With nothing after it, the serverinfo may go as far as protocols go (no message is read
    // under another protocol); as its block's last message it stays, since an empty block ends
    // the demo in the engines.
    EXPECT_TRUE(demo::DeleteItems(doc, Rows(1, 1)).message.empty());
    EXPECT_EQ(demo::DeleteItems(doc, Rows(1, 0)).message, demo::EmptyBlockRefusal(1));
}

TEST_F(ProtocolEditTest, PastesMustReadAsTheyWereRead) {
    // Blocks of 666 after a block of 15: refused; after one of 666: pasted.
    demo::CopyItems(doc, clip, Blocks(2, {2, 3}));
    demo::EditResult r = demo::PasteItems(doc, clip, Blocks(0, {0}));
    EXPECT_NE(r.message.find("Nothing was changed"), std::string::npos);
    EXPECT_EQ(saved(), before);
    // The two copied blocks go in after block 3, which makes 5 + 2 = 7 blocks, the first of them
    // at index 4.
    EXPECT_TRUE(demo::PasteItems(doc, clip, Blocks(3, {3})).message.empty());
    EXPECT_EQ(doc.blocks.size(), 7u);
    EXPECT_EQ(doc.blocks[4].block->protocol, k666);

    // A print reads alike in both protocols; a skybox is an entity update under 15.
    demo::CopyItems(doc, clip, Rows(0, 0));
    // The clipboard's message comes from block 0, read under 15, and goes into a block of 666.
    // What decides is whether its bytes read the same there, not whether the two protocols match.
    EXPECT_TRUE(demo::PasteItems(doc, clip, Rows(3, 0)).message.empty());
    demo::CopyItems(doc, clip, Rows(2, 0));
    r = demo::PasteItems(doc, clip, Rows(0, 0));
    EXPECT_EQ(r.message, "The message in the clipboard was read under protocol 666 (FitzQuake) "
                         "and reads otherwise under protocol 15 (NetQuake), which is in effect "
                         "here. Nothing was changed.");
    // Block 0 still holds only its print, so the refused paste added nothing.
    EXPECT_EQ(demo::MessageCount(*doc.blocks[0].block), 1u);

    // A serverinfo of 666 pasted where 15 is in effect would change what follows it.
    demo::CopyItems(doc, clip, Rows(1, 0));
    EXPECT_FALSE(demo::PasteItems(doc, clip, Rows(0, 0)).message.empty());
    // Here 666 is already in effect, so the pasted serverinfo changes nothing for the messages
    // after it and is accepted.
    EXPECT_TRUE(demo::PasteItems(doc, clip, Rows(3, 0)).message.empty());
    for (const demo::BlockItem& item : doc.blocks)
        EXPECT_EQ(demo::ChainLength(*item.block), item.block->len);

    // What was pasted reads back with the same boundaries.
    const std::string out = dir.file("pasted.dem");
    demo::WriteDemo(doc, out, work());
    demo::Document back;
    // Read into a fresh document from the saved file alone, so the boundaries are found anew and
    // not taken from the edited chains.
    demo::LoadResult lr = demo::ReadDemo(back, out, {});
    EXPECT_EQ(lr.end, demo::LoadEnd::Normal) << lr.problem;
    EXPECT_EQ(back.blocks.size(), doc.blocks.size());
}

} // namespace
