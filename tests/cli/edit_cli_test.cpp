// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end runs of reelwick-cli edit: the options alone and together on a demo made here, the
// saved file compared byte for byte and read back through the library; refused options leave
// OUT as it was; the real demos lose a stretch of blocks and keep the rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "demo/catalogue.h"
#include "demo/messagetexts.h"
#include "demo/model.h"
#include "demo/reader.h"
#include "run_cli.h"
#include "support/demo_builder.h"
#include "support/protocol_builder.h"

using namespace testing_demo;
namespace fs = std::filesystem;

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A demo as block number (as loaded) -> messages. A block's first angle is its number, so that
// a block is known by its header wherever it ends up.
using Blocks = std::map<int, std::vector<Bytes>>;

// Puts the blocks out in ascending order of their keys, since a std::map is iterated that way.
// Gaps in the numbers are fine: the remaining blocks simply follow each other, and the first angle
// still tells which block each one was.
Bytes File(const Blocks& blocks) {
    std::vector<Bytes> out;
    for (const auto& [n, messages] : blocks)
        out.push_back(Block(messages, float(n), 0, 0));
    return Demo("-1", out);
}

// Blocks 0-2 the connection and signon, then game blocks with one time message each: 0, 1, ...
// 6 seconds, but 2.5 where 2 would be.
Blocks Fixture() {
    // The expected counts in the tests below rest on these contents: prints in blocks 0, 3, 4 and
    // 6, updatename in 2, 5 and 7, entity updates in 3, 4, 7 and 9. Block 9 holds nothing but a
    // time and an entity update, so deleting both kinds empties it.
    Blocks b;
    b[0] = {Print("welcome\n"), Signon(1)};
    b[1] = {Stufftext("cmd spawn\n"), Signon(2)};
    b[2] = {UpdateName(1, "Ranger"), Signon(3)};
    b[3] = {Time(0), Print("exact time was 12:00\n"), Entity(3)};
    b[4] = {Time(1), Print("Ranger killed Vek\n"), Entity(4)};
    b[5] = {Time(2.5f), Centerprint("The Slipgate\n"), UpdateName(1, "Ranger")};
    b[6] = {Time(3), Print("exact time was 12:05\n"), Sound(0)};
    b[7] = {Time(4), UpdateName(2, "Vek"), Entity(7)};
    b[8] = {Time(5), Stufftext("bf\n")};
    b[9] = {Time(6), Entity(9)};
    return b;
}

// Works on a copy and keeps the keys of the other blocks, so the result can be passed on to
// another helper with the same numbers. A number that is not there is ignored.
Blocks Erase(Blocks b, std::initializer_list<int> numbers) {
    for (int n : numbers)
        b.erase(n);
    return b;
}
Blocks Only(const Blocks& b, std::initializer_list<int> numbers) {
    Blocks out;
    for (int n : numbers)
        out[n] = b.at(n);
    return out;
}
// Removes messages but never a block, even when it is left without any.
Blocks Drop(Blocks b, const std::function<bool(const Bytes&)>& gone) {
    for (auto& [n, messages] : b)
        std::erase_if(messages, gone);
    return b;
}
// Compares whole messages, kind byte, arguments and end byte included, and changes every equal
// one: UpdateName(1, "Ranger") stands in blocks 2 and 5.
Blocks Replace(Blocks b, const Bytes& from, const Bytes& to) {
    for (auto& [n, messages] : b)
        for (Bytes& m : messages)
            if (m == from) m = to;
    return b;
}
// Every time message gets value(k), k counting them in file order.
Blocks Times(Blocks b, const std::function<float(int)>& value) {
    // The count runs on across blocks, so it depends on which blocks are in b when this is called.
    // Kind 7 is the time message; messages must not be empty, since the first byte is read.
    int k = 0;
    for (auto& [n, messages] : b)
        for (Bytes& m : messages)
            if (m[0] == 7) m = Time(value(k++));
    return b;
}
std::function<float(int)> Steps(float step) {
    return [step](int k) {
        // Adds the step k times instead of multiplying. Float rounding can make the two differ in
        // the last bits, and the files are compared byte for byte.
        float t = 0;
        for (int i = 0; i < k; ++i)
            t = t + step;
        return t;
    };
}
bool IsKindWith(const Bytes& m, std::uint8_t kind, const std::string& part) {
    // Searches everything after the kind byte, so for an updatename the player number is part of
    // what is searched as well.
    return m[0] == kind && Has(std::string(m.begin() + 1, m.end()), part);
}

// The same split as in the other fixtures: demos go into files, while tmp is the program's
// temporary folder and must be empty again after each test.
class EditCli : public ::testing::Test {
  protected:
    RunResult run(const std::vector<std::string>& args) { return RunCli(args, tmp.path()); }
    std::string file(const std::string& name) const { return files.file(name); }
    void TearDown() override {
        EXPECT_TRUE(fs::is_empty(tmp.path())) << "reelwick-cli left files in its TMPDIR";
    }
    TempDir files, tmp;
};

// The saved file read back through the library: a whole, consistent demo of these blocks.
void ExpectLoadsAs(const std::string& path, const Blocks& expected, const std::string& what) {
    demo::Document doc;
    demo::ReadOptions options;
    const demo::LoadResult r = demo::ReadDemo(doc, path, options);
    // An ASSERT here leaves this helper only; the calling test goes on with its next step.
    ASSERT_EQ(r.end, demo::LoadEnd::Normal) << what << ": " << r.problem;
    ASSERT_EQ(doc.blocks.size(), expected.size()) << what;
    // Walks the expected blocks beside the loaded ones. The equal sizes asserted above keep the
    // iterator from running past the end.
    auto it = expected.begin();
    for (const demo::BlockItem& item : doc.blocks) {
        const demo::MessageBlock& block = *item.block;
        // The first angle was written from the map key, so this shows that the right block stands
        // here and not just one with the same messages.
        EXPECT_EQ(block.angles[0], float(it->first)) << what;
        // The length in the block header must equal the sum of its messages, which a deletion or a
        // longer text could break.
        EXPECT_EQ(demo::ChainLength(block), block.len) << what;
        const std::vector<std::string> texts = demo::BlockTexts(doc, block);
        std::vector<std::string> wanted;
        // Builds the wanted texts under protocol 15, so this helper fits demos without a
        // serverinfo of another protocol.
        for (const Bytes& m : it->second)
            wanted.push_back(demo::DisplayText(m.data(), m.size(), demo::kNetQuake).str());
        EXPECT_EQ(texts, wanted) << what << ", block " << it->first;
        ++it;
    }
}

// One edit run that must succeed. The summary is looked for as a part of the output, so a case may
// give only the piece it is about.
struct EditCase {
    const char* name;
    std::vector<std::string> options;
    Blocks expected;
    const char* summary;
};

TEST_F(EditCli, EachOptionAloneAndTogether) {
    const Blocks F = Fixture();
    const Bytes welcome = Print("welcome\n");
    // Block numbers in the options are those at load time, whatever was deleted before. Colons
    // split KIND, OLD and NEW at the first two places, so "Gone: now" may hold one, while a colon
    // in OLD is written \x3a. The pattern \x22Ranger begins with a quote because --delete-messages
    // matches the displayed text. In the last case block 3 still counts when the times are fixed,
    // so block 4 gets 0.1 and not 0.
    const EditCase cases[] = {
        {"delete a range", {"--delete-blocks", "4-5"}, Erase(F, {4, 5}), "deleted 2 blocks"},
        {"delete a single block and a range",
         {"--delete-blocks=4,7-8"},
         Erase(F, {4, 7, 8}),
         "deleted 3 blocks"},
        {"delete overlapping ranges",
         {"--delete-blocks", "4-6,5-7"},
         Erase(F, {4, 5, 6, 7}),
         "deleted 4 blocks"},
        {"keep", {"--keep-blocks", "0-2,5-6"}, Only(F, {0, 1, 2, 5, 6}), "deleted 5 blocks"},
        {"keep without the preamble, forced",
         {"--keep-blocks", "5-6", "--force"},
         Only(F, {5, 6}),
         "deleted 8 blocks"},
        {"delete the signon, forced",
         {"--force", "--delete-blocks", "1"},
         Erase(F, {1}),
         "deleted 1 block, 0 messages; 0 texts changed"},
        {"delete a kind",
         {"--delete-messages", "print"},
         Drop(F, [](const Bytes& m) { return m[0] == 8; }),
         "deleted 0 blocks, 4 messages; 0 texts changed"},
        {"delete a kind with a text",
         {"--delete-messages", "print:exact time was"},
         Drop(F, [](const Bytes& m) { return IsKindWith(m, 8, "exact time was"); }),
         "deleted 0 blocks, 2 messages"},
        {"delete by code, text with an escape",
         {"--delete-messages", "13:\\x22Ranger"},
         Drop(F, [](const Bytes& m) { return IsKindWith(m, 13, "Ranger"); }),
         "deleted 0 blocks, 2 messages"},
        {"delete every entity update",
         {"--delete-messages", "UpdateEntity"},
         Drop(F, [](const Bytes& m) { return m[0] >= 128; }),
         "deleted 0 blocks, 4 messages"},
        {"delete a text that nothing holds",
         {"--delete-messages", "print:nowhere"},
         F,
         "deleted 0 blocks, 0 messages; 0 texts changed"},
        {"rename a player",
         {"--set-text", "updatename:Ranger:Vekkie"},
         Replace(F, UpdateName(1, "Ranger"), UpdateName(1, "Vekkie")),
         "; 2 texts changed"},
        {"set a centerprint, by code",
         {"--set-text", "26:The Slipgate\\n:Gone: now\\n"},
         Replace(F, Centerprint("The Slipgate\n"), Centerprint("Gone: now\n")),
         "; 1 text changed"},
        {"a text must match whole", {"--set-text", "print:welcome:bye"}, F, "; 0 texts changed"},
        {"set a text of any bytes",
         {"--set-text", "print:Ranger killed Vek\\n:\\xe9t\\xC3\\\\n\\x01\\t\\n"},
         Replace(F, Print("Ranger killed Vek\n"), Print("\xe9t\xc3\\n\x01\t\n")),
         "; 1 text changed"},
        {"standardize", {"--fix-time", "standardize"}, Times(F, Steps(0.1f)), "; time fixed"},
        {"standardize at the LAN step",
         {"--fix-time", "standardize", "--step", "lan"},
         Times(F, Steps(0.05f)),
         "; time fixed"},
        {"standardize at a step of its own",
         {"--step=0.25", "--fix-time", "standardize"},
         Times(F, Steps(0.25f)),
         "; time fixed"},
        {"linearize",
         {"--fix-time", "linearize"},
         Times(F, [](int k) { return float(k); }),
         "; time fixed"},
        {"later options see the blocks as loaded",
         {"--delete-blocks", "4", "--delete-blocks", "6-7", "--keep-blocks", "0-2,5,8-9"},
         Erase(F, {3, 4, 6, 7}),
         "deleted 4 blocks"},
        {"a deleted kind has no text left to set",
         {"--delete-messages", "updatename", "--set-text", "updatename:Ranger:Vek"},
         Drop(F, [](const Bytes& m) { return m[0] == 13; }),
         "deleted 0 blocks, 3 messages; 0 texts changed"},
        {"a set text is what later options match",
         {"--set-text", "print:exact time was 12\\x3a00\\n:cut\\n", "--delete-messages",
          "print:cut"},
         Drop(F, [](const Bytes& m) { return IsKindWith(m, 8, "12:00"); }),
         "deleted 0 blocks, 1 message; 1 text changed"},
        {"everything at once",
         {"--delete-blocks", "8", "--delete-messages", "print:exact", "--set-text",
          "updatename:Vek:Ranger2", "--fix-time", "standardize", "--keep-blocks", "0-2,4-7"},
         // The times are fixed while blocks 3 and 9 are still there.
         Erase(Times(Replace(Drop(Erase(F, {8}),
                                  [](const Bytes& m) { return IsKindWith(m, 8, "exact"); }),
                             UpdateName(2, "Vek"), UpdateName(2, "Ranger2")),
                     Steps(0.1f)),
               {3, 9}),
         "deleted 3 blocks, 2 messages; 1 text changed; time fixed"},
    };
    const std::string in = file("in.dem");
    // Written once and used by every case; the check after the loop shows that none of them
    // changed it.
    WriteFile(in, File(F));
    for (const EditCase& c : cases) {
        const std::string out = file("out.dem");
        // Without this, a run that reported success but wrote nothing could be judged on the file
        // of the case before.
        fs::remove(out);
        std::vector<std::string> args{"edit", in, out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult r = run(args);
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
        EXPECT_TRUE(Has(r.out, c.summary)) << c.name << "\n" << r.out;
        // The byte comparison is the strict check; reading the file back then shows that the
        // library also takes it as a whole demo with these blocks.
        EXPECT_TRUE(ReadFile(out) == File(c.expected)) << c.name;
        ExpectLoadsAs(out, c.expected, c.name);
    }
    EXPECT_TRUE(ReadFile(in) == File(F)) << "the input was changed";
}

TEST_F(EditCli, SavesOverItsInputAndAppendsDemWithoutADot) {
    const Blocks F = Fixture();
    const std::string in = file("same.dem");
    WriteFile(in, File(F));
    RunResult r = run({"edit", in, in, "--delete-blocks", "3-8"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "deleted 6 blocks, 0 messages; 0 texts changed\n");
    // Blocks 0, 1, 2 and 9 remain. The next load numbers them 0 to 3, which is why the second edit
    // deletes block 3 to remove the former block 9.
    EXPECT_TRUE(ReadFile(in) == File(Erase(F, {3, 4, 5, 6, 7, 8})));

    // Skips the second half only; the save over the input has been checked by now.
    if (file("plain").find('.') != std::string::npos)
        GTEST_SKIP() << "the temporary folder's path holds a dot: no name without one to test";
    r = run({"edit", in, file("plain"), "--delete-blocks", "3"}); // block 9 as loaded before
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ReadFile(file("plain.dem")) == File(Only(F, {0, 1, 2})));
}

// One edit that must be refused. Status 2 goes with options that cannot be understood, status 1
// with those that were understood but cannot be carried out. In err, "@in" stands for the path of
// the input, which is not known until the test runs.
struct RefusedCase {
    const char* name;
    std::vector<std::string> options;
    int status;
    const char* err;
};

// A demo recorded in 666: its serverinfo in block 0 sets the protocol of everything after it.
Blocks FitzQuakeFixture() {
    Blocks b = Fixture();
    // Replaces the whole of block 0, so the welcome print of the plain fixture is gone here. Its
    // signon stays, so blocks 0 to 2 still count as the preamble.
    b[0] = {ServerinfoOf(666), Signon(1)};
    return b;
}

TEST_F(EditCli, ARefusedOptionWritesNothing) {
    // --force lifts the guard on the signon blocks but not the one on the protocol: deleting block
    // 0 would remove the serverinfo that the later messages are read by. In the case of the
    // emptied block, deleting the times is accepted, and the entity updates are then refused
    // because block 9 has nothing else left.
    const RefusedCase cases[] = {
        {"a block beyond the demo",
         {"--delete-blocks", "8-10"},
         1,
         "block 10 does not exist: \"@in\" has 10 blocks (0 to 9)."},
        {"a kept block beyond the demo", {"--keep-blocks", "0-2,12"}, 1, "block 12 does not exist"},
        {"the signon", {"--delete-blocks", "2-4"}, 1, "blocks 0 to 2 hold the connection"},
        {"the signon, by keeping", {"--keep-blocks", "3-9"}, 1, "would delete block 0"},
        {"a block deleted before",
         {"--delete-blocks", "5", "--keep-blocks", "0-2,4-6"},
         1,
         "--keep-blocks 0-2,4-6: block 5 was deleted by an earlier option."},
        {"a good option, then a refused one",
         {"--delete-messages", "print", "--delete-blocks", "99"},
         1,
         "block 99 does not exist"},
        {"the serverinfo of a 666 demo",
         {"--delete-messages", "serverinfo"},
         1,
         "This edit would have later messages, read under protocol 666 (FitzQuake), read under "
         "protocol 15 (NetQuake)"},
        {"the block of the serverinfo of a 666 demo",
         {"--force", "--delete-blocks", "0"},
         1,
         "This edit would have later messages"},
        {"a block left without messages",
         {"--delete-messages", "time", "--delete-messages", "updateentity"},
         1,
         "--delete-messages updateentity: block 9: This would leave block 9 without messages, "
         "and the original Quake and QuakeSpasm end a demo at an empty block."},
        {"a step of 0", {"--fix-time", "standardize", "--step", "0"}, 1, "above 0"},
        {"an unknown kind", {"--delete-messages", "prnt"}, 2, "'prnt' in --delete-messages"},
        {"kind 0", {"--delete-messages", "0"}, 2, "'0' in --delete-messages"},
        {"a text of another kind", {"--set-text", "sound:a:b"}, 2, "'sound' in --set-text"},
        {"a text without its new bytes", {"--set-text", "print:a"}, 2, "expects KIND:OLD:NEW"},
        {"a backslash that is no escape", {"--set-text", "print:a:b\\q"}, 2, "begins no escape"},
        {"a short hex escape", {"--delete-messages", "print:\\x4"}, 2, "begins no escape"},
        {"a byte 0", {"--set-text", "print:a:b\\x00c"}, 2, "holds byte 0"},
        {"an unknown time fix", {"--fix-time", "selected"}, 2, "standardize or linearize"},
        {"a step without a time fix", {"--step", "lan"}, 2, "--fix-time, which is not given"},
        {"a range the wrong way round", {"--delete-blocks", "5-2"}, 2, "'5-2' in --delete-blocks"},
        {"a range of no numbers", {"--keep-blocks", "0-2,x"}, 2, "'x' in --keep-blocks"},
        {"an unknown option", {"--delete-block", "5"}, 2, "unknown option '--delete-block'"},
    };
    const std::string in = file("in.dem");
    const Bytes original = File(FitzQuakeFixture());
    WriteFile(in, original);
    const std::string out = file("out.dem");
    for (const RefusedCase& c : cases) {
        // Each case runs with and without a file at OUT: a refusal must neither create one nor
        // touch the one that is there.
        for (bool existing : {false, true}) {
            fs::remove(out);
            if (existing) WriteFile(out, {'k', 'e', 'e', 'p'});
            std::vector<std::string> args{"edit", in, out};
            args.insert(args.end(), c.options.begin(), c.options.end());
            RunResult r = run(args);
            EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
            std::string err = c.err;
            // Only the first "@in" is replaced; the messages hold at most one.
            if (const auto at = err.find("@in"); at != std::string::npos) err.replace(at, 3, in);
            EXPECT_TRUE(Has(r.err, err)) << c.name << "\n" << r.err;
            // Only the refusals with status 1 must say this; for wrong options the message about
            // the option is enough.
            if (c.status == 1) {
                EXPECT_TRUE(Has(r.err, "Nothing was written.")) << r.err;
            }
            EXPECT_EQ(r.out, "") << c.name;
            if (existing)
                EXPECT_EQ(Slurp(out), "keep") << c.name;
            else
                EXPECT_FALSE(fs::exists(out)) << c.name;
        }
    }
    // The input is shared by all cases, so one comparison at the end covers them.
    EXPECT_TRUE(ReadFile(in) == original);
}

// --set-text that would make a block larger than engines take under its protocol, or a text
// longer than they read, is refused with the limit and the size; a demo that is already past a
// limit is said to be by info and resaved byte for byte.
TEST_F(EditCli, TextsAndBlocksPastWhatEnginesTakeAreRefused) {
    Blocks b = Fixture();
    // The time takes 5 bytes and each print 3. A print with the new text takes 2002, so after four
    // changes the block holds 5 + 4 * 2002 + 3 = 8016 bytes, with the fifth print still short.
    b[4] = {Time(1), Print("p"), Print("p"), Print("p"), Print("p"), Print("p")};
    const std::string in = file("in.dem"), out = file("out.dem");
    WriteFile(in, File(b));
    const std::string text(2000, 'x');
    RunResult r = run({"edit", in, out, "--set-text", "print:p:" + text});
    EXPECT_EQ(r.status, 1);
    // The texts change one by one: the fourth is the one that goes past.
    EXPECT_TRUE(Has(r.err, "The block would hold 8016 bytes, more than the 8000 that engines "
                           "take under protocol 15 (NetQuake) (the original Quake stops the "
                           "demo there). Nothing was changed."))
        << r.err;
    // One byte above the longest text allowed. This limit must be named although a block with one
    // such text would stay well below 8000 bytes.
    r = run({"edit", in, out, "--set-text", "print:p:" + std::string(2048, 'x')});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "The text would be 2048 bytes long, more than the 2047 that engines "
                           "read of a message's text"))
        << r.err;
    EXPECT_FALSE(fs::exists(out));

    // Four of them fit: 8013 bytes under 666, where 64000 may be.
    b[0] = {ServerinfoOf(666), Signon(1)};
    // With one print less, all four changes give 5 + 4 * 2002 = 8013 bytes: above the limit of
    // protocol 15 and far below that of 666, so the same option is now accepted.
    b[4] = {Time(1), Print("p"), Print("p"), Print("p"), Print("p")};
    WriteFile(in, File(b));
    r = run({"edit", in, out, "--set-text", "print:p:" + text});
    EXPECT_EQ(r.status, 0) << r.err;
    // The same bytes with the serverinfo of 15 are past its limit: loaded, said, kept.
    Bytes past = ReadFile(out);
    const Bytes serverinfo666 = ServerinfoOf(666), serverinfo15 = ServerinfoOf(15);
    const auto at =
        std::search(past.begin(), past.end(), serverinfo666.begin(), serverinfo666.end());
    // Without a match the copy below would write past the end of the vector.
    ASSERT_NE(at, past.end());
    // Overwrites the message in place, which relies on both serverinfos having the same length:
    // the length in the block header and all later messages then stay valid.
    std::copy(serverinfo15.begin(), serverinfo15.end(), at);
    WriteFile(in, past);
    r = run({"info", in});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, " msgs; block 4 holds 8013 bytes, above the 8000 that engines take "
                           "under protocol 15\n"))
        << r.out;
    r = run({"resave", in, out});
    EXPECT_EQ(r.status, 0) << r.err;
    // The fixture has no clientdata, so resave has no bit to set and the bytes must be equal.
    // Being past a limit does not stop a demo from being saved unchanged.
    EXPECT_EQ(ReadFile(out), past);
}

TEST_F(EditCli, KindNamesFollowTheProtocolOfEachMessage) {
    // Under 666 the kind byte 37 is a skybox; under 15 it would begin an entity update.
    Blocks F = FitzQuakeFixture();
    // Goes into block 4 beside its time, print and entity update, so deleting it leaves the block
    // with messages.
    F[4].push_back(Skybox("sky1"));
    const std::string in = file("in.dem");
    WriteFile(in, File(F));
    // Both the name and the number 37 must lead to this result, with one message deleted. The
    // updateentity case must leave the skybox alone and delete the 4 messages whose kind byte is
    // 128 or more.
    const Blocks withoutSkybox = Drop(F, [](const Bytes& m) { return m[0] == 37; });
    const struct {
        const char* kind;
        Blocks expected;
        const char* summary;
    } cases[] = {
        {"skybox", withoutSkybox, "deleted 0 blocks, 1 message;"},
        {"37", withoutSkybox, "deleted 0 blocks, 1 message;"},
        {"updateentity", Drop(F, [](const Bytes& m) { return m[0] >= 128; }),
         "deleted 0 blocks, 4 messages;"},
    };
    for (const auto& c : cases) {
        RunResult r = run({"edit", in, file("out.dem"), "--delete-messages", c.kind});
        ASSERT_EQ(r.status, 0) << c.kind << "\n" << r.err;
        EXPECT_TRUE(Has(r.out, c.summary)) << c.kind << "\n" << r.out;
        EXPECT_TRUE(ReadFile(file("out.dem")) == File(c.expected)) << c.kind;
    }
}

TEST_F(EditCli, DemosThatDoNotLoadAreNotSaved) {
    const std::string bad = file("bad.dem");
    WriteFile(bad, Demo("0", {Block({Nop()}), RawBlock(3, {1, 0, 1})}));
    const std::string empty = file("empty.dem");
    WriteFile(empty, {});
    for (const std::string& in : {bad, empty}) {
        // --force is given so that the guard on block 0 cannot be the cause of the refusal: what
        // is left is the demo that did not load.
        RunResult r = run({"edit", in, file("out.dem"), "--delete-blocks", "0", "--force"});
        EXPECT_EQ(r.status, 1) << in;
        // The first letter is left out so that the words match at the start of a sentence and
        // within one.
        EXPECT_TRUE(Has(r.err, "othing was written")) << r.err;
        EXPECT_FALSE(fs::exists(file("out.dem")));
    }
}

// --- the real demos ---------------------------------------------------------------------------

// Texts of a demo's blocks, each block known by its number at load time.
std::vector<std::vector<std::string>> Texts(const std::string& path, demo::LoadResult& result) {
    demo::Document doc;
    demo::ReadOptions options;
    // The result is handed to the caller, which has to check it: after a failed load the texts
    // cover just the part that was read.
    result = demo::ReadDemo(doc, path, options);
    std::vector<std::vector<std::string>> out;
    for (const demo::BlockItem& item : doc.blocks)
        out.push_back(demo::BlockTexts(doc, *item.block));
    return out;
}

// Each range lies inside its demo and clear of the signon, so the edit passes without --force.
TEST_F(EditCli, RealDemosLoseAStretchOfBlocksAndKeepTheRest) {
    const fs::path shared(REELWICK_SHARED_DEMOS);
    const struct {
        fs::path demo;
        const char* range;
        std::size_t first, last;
    } cases[] = {
        {shared / "vektar_demo1.dem", "1000-1999", 1000, 1999},
        {shared / "modern" / "libre_medsr.dem", "2000-2999", 2000, 2999},
        {shared / "modern" / "libre_demo3_2024a.dem", "100-3099", 100, 3099},
    };
    int ran = 0;
    for (const auto& c : cases) {
        // A demo that is missing is passed over; the test fails at the end only if none of them
        // was there.
        if (!fs::exists(c.demo)) continue;
        ++ran;
        const std::string out = file("cut.dem");
        RunResult r = run({"edit", c.demo.string(), out, "--delete-blocks", c.range});
        ASSERT_EQ(r.status, 0) << c.demo << "\n" << r.err;
        // Ranges include both ends, so 1000-1999 is 1000 blocks and 100-3099 is 3000.
        const std::size_t n = c.last - c.first + 1;
        EXPECT_EQ(r.out, "deleted " + std::to_string(n) + " blocks, 0 messages; 0 texts changed\n");
        demo::LoadResult before, after;
        auto original = Texts(c.demo.string(), before);
        auto cut = Texts(out, after);
        ASSERT_EQ(after.end, demo::LoadEnd::Normal) << after.problem;
        // erase takes a half-open range, hence the + 1 to include the last block. The index of a
        // block in this list is its number at load time.
        original.erase(original.begin() + static_cast<long>(c.first),
                       original.begin() + static_cast<long>(c.last) + 1);
        EXPECT_TRUE(cut == original) << c.demo;
        // The number of protocol entries must not change, so the cut took away no message that the
        // protocol of the rest depends on.
        EXPECT_EQ(after.protocols.size(), before.protocols.size()) << c.demo;
    }
    if (ran == 0) FAIL() << "no shared demos at " << shared;
}

} // namespace
