// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end tests of reelwick-cli: the real binary is run on demos made here (and on the shared
// real demo when present); its output, exit status and files are checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_cli.h"
#include "support/demo_builder.h"

using namespace testing_demo;
namespace fs = std::filesystem;

namespace {

bool Contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

fs::path RealDemo() {
    // Builds the path only. Tests that use it first go through FAIL_WITHOUT_REAL_DEMO, which
    // checks that the file is there.
    return fs::path(REELWICK_SHARED_DEMOS) / "vektar_demo1.dem";
}

// FAIL() returns from the function it stands in, so the macro must be used directly in a test
// body, before the demo is opened. A missing demo makes the test fail; it is not skipped.
#define FAIL_WITHOUT_REAL_DEMO()                                                                   \
    if (!fs::exists(RealDemo())) FAIL() << "no shared demo at " << RealDemo()

// Two separate folders carry this fixture: files_ holds the demos that the tests write and
// compare, tmp_ is handed to each run as its temporary folder. Test files must stay out of tmp_,
// since TearDown takes anything found there for something the program left behind.
class Cli : public ::testing::Test {
  protected:
    RunResult Run(const std::vector<std::string>& args) { return RunCli(args, tmp_.path()); }
    // Returns the full path, ready to be passed as an argument. An empty Bytes value gives a file
    // of 0 bytes.
    std::string Write(const std::string& name, const Bytes& bytes) {
        std::string p = files_.file(name);
        WriteFile(p, bytes);
        return p;
    }
    // Gives a path in files_ without creating anything, so it serves both for outputs and for
    // inputs that must not exist.
    std::string File(const std::string& name) const { return files_.file(name); }
    // Nothing of the program's own may stay in its temporary folder.
    void TearDown() override {
        // Runs while both TempDir members still exist, because gtest destroys the fixture after
        // TearDown. The check therefore covers every test built on Cli, the parameterized ones
        // too.
        EXPECT_TRUE(fs::is_empty(tmp_.path())) << "reelwick-cli left files in its TMPDIR";
    }

  private:
    TempDir files_;
    TempDir tmp_;
};

// Two blocks: a print, a time and a clientdata in block 0; two entity updates in block 1.
Bytes SmallDemo(std::uint16_t clientdataBits = 0x4200) {
    // The default flag word 0x4200 already has bit 9 set, so a resave, which sets that bit, gives
    // back the same bytes. The last message is an entity update written by hand: kind byte 129 and
    // second flag byte 64 give the flags 1 + 64 * 256 = 16385, and the entity number 300 takes two
    // bytes.
    return Demo("2", {Block({Print("hi"), Time(1.5f), Clientdata(clientdataBits)}),
                      Block({Entity(7), Cat({{129, 64}, I16(300)})})});
}

Bytes ManyBlocks(int n) {
    // Each block takes 17 bytes, a 16-byte header and one NOP, so 200000 of them make about 3.4
    // MB. None holds a clientdata, so a resave has nothing to change.
    std::vector<Bytes> blocks(static_cast<std::size_t>(n), Block({Nop()}));
    return Demo("-1", blocks);
}

// --- info -------------------------------------------------------------------------------------

TEST_F(Cli, InfoPrintsStatusTextAndCdTrack) {
    std::string demo = Write("small.dem", SmallDemo());
    RunResult r = Run({"info", demo});
    EXPECT_EQ(r.status, 0) << r.err;
    // The count of 5 is three messages in block 0 plus two in block 1, and the track comes from
    // the demo's header line. The demo has no serverinfo, so this also fixes protocol 15 as what
    // is reported without one.
    EXPECT_EQ(r.out, demo + " loaded, 2 blocks, 5 msgs\nCD track: 2\nProtocol: 15 (NetQuake)\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(Cli, InfoOnTheRealDemo) {
    FAIL_WITHOUT_REAL_DEMO();
    RunResult r = Run({"info", RealDemo().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // The path stands before this text, hence the search for a part. The dump and timeline tests
    // of the same demo rely on these counts: 19192 lines there, and 4787 as the number of the last
    // block.
    EXPECT_TRUE(Contains(r.out, " loaded, 4788 blocks, 19192 msgs\n")) << r.out;
    EXPECT_TRUE(Contains(r.out, "CD track: -1\n")) << r.out;
}

TEST_F(Cli, InfoAndDumpOfTheDemosOfCurrentEngines) {
    const fs::path modern = fs::path(REELWICK_SHARED_DEMOS) / "modern";
    // One file stands for the whole folder here. If the other demo is missing, its info run below
    // fails on the exit status.
    if (!fs::exists(modern / "libre_demo3_2024a.dem")) FAIL() << "no shared demos here";
    const struct {
        const char* file;
        const char* lines;
    } cases[] = {
        {"libre_demo3_2024a.dem", " loaded, 4568 blocks, 175581 msgs\nCD track: -1\n"
                                  "Protocol: 999 (RMQ, flags 0)\n"},
        {"libre_medsr.dem", " loaded, 4051 blocks, 130955 msgs\nCD track: -1\n"
                            "Protocol: 666 (FitzQuake)\n"},
    };
    for (const auto& c : cases) {
        RunResult r = Run({"info", (modern / c.file).string()});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Contains(r.out, c.lines)) << r.out;
    }
    RunResult r = Run({"dump", (modern / "libre_demo3_2024a.dem").string(), "--block", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The columns are block, file offset, kind byte, length in bytes and text. Reading these two
    // kinds correctly depends on the protocol that the demo itself announces, 999 here.
    EXPECT_TRUE(Contains(r.out, "1\t8895\t42\t18\tspawnbaseline2 1\n")) << r.out;
    EXPECT_TRUE(Contains(r.out, "\t43\t16\tspawnstatic2\n")) << r.out;
}

TEST_F(Cli, InfoCountsEveryBlockOfALongDemo) {
    std::string demo = Write("big.dem", ManyBlocks(200000));
    RunResult r = Run({"info", demo});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              demo +
                  " loaded, 200000 blocks, 200000 msgs\nCD track: -1\nProtocol: 15 (NetQuake)\n");
    EXPECT_EQ(r.err, "");
    // Standard error is a file here: the progress bar must stay out of it.
    EXPECT_FALSE(Contains(r.err, "\r")) << r.err;
    // Both this check and the one for the carriage return follow from the empty standard error
    // already expected above. EXPECT does not stop the test, so on a failure they tell whether
    // terminal control characters were among the output.
    EXPECT_FALSE(Contains(r.err, "\033")) << r.err;
}

// One run that must fail or succeed with a given status. In this table status 2 stands for a
// command line that is wrong in itself, and status 1 for a run that fails on the demo it was
// given.
struct ExitCase {
    const char* name;
    std::vector<std::string> args; // "@bad" etc. name the fixture files below
    int status;
    const char* errContains;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ExitCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

// Cli already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class CliExit : public Cli, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(CliExit, StatusAndMessage) {
    const ExitCase& c = GetParam();
    // All fixture files are written for every case, whichever of them its arguments name. In the
    // bad demo, block 1 declares 3 bytes: a NOP, then a 0 that is no message kind, then another 1
    // that is not reached.
    const std::string bad = Write("bad.dem", Demo("0", {Block({Nop()}), RawBlock(3, {1, 0, 1})}));
    const std::string empty = Write("empty.dem", {});
    const std::string noNumber = Write("nonumber.dem", Demo("abc", {Block({Nop()})}));
    // The header line becomes "3", a carriage return and the line feed. The carriage return counts
    // as part of the number, so the load must fail even though a digit comes first.
    const std::string cr = Write("cr.dem", Demo("3\r", {}));
    const std::string small = Write("small.dem", SmallDemo());
    std::vector<std::string> args;
    // The parameters are built before any temporary folder exists, so they carry placeholders that
    // are turned into paths here. A placeholder must be the whole argument; any other string,
    // including an "@" word not listed here, reaches the program unchanged.
    for (const std::string& a : c.args) {
        if (a == "@bad")
            args.push_back(bad);
        else if (a == "@empty")
            args.push_back(empty);
        else if (a == "@nonumber")
            args.push_back(noNumber);
        else if (a == "@cr")
            args.push_back(cr);
        else if (a == "@small")
            args.push_back(small);
        else if (a == "@missing")
            args.push_back(File("missing.dem"));
        else if (a == "@out")
            args.push_back(File("out.dem"));
        else
            args.push_back(a);
    }
    RunResult r = Run(args);
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
    EXPECT_TRUE(Contains(r.err, c.errContains)) << c.name << "\n" << r.err;
    // Every case in the table below expects a status other than 0, so this check runs for all of
    // them. For the resave cases it proves that a refused run does not leave a partial output.
    if (c.status != 0) {
        EXPECT_FALSE(fs::exists(File("out.dem"))) << c.name;
    }
}

// The two cases of --block show where the statuses part: "x" is refused as an argument with status
// 2, while "2" is a fine number that this demo of blocks 0 and 1 does not have, which gives status
// 1. "--block=-1" uses the joined form, so that the value is not a separate argument with a
// leading dash.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliExit,
    ::testing::Values(
        ExitCase{"no command", {}, 2, "usage: reelwick-cli COMMAND"},
        ExitCase{"unknown command", {"frobnicate"}, 2, "unknown command 'frobnicate'"},
        ExitCase{"info without file", {"info"}, 2, "usage: reelwick-cli info FILE"},
        ExitCase{"info two files", {"info", "@small", "@small"}, 2, "expects one argument"},
        ExitCase{"info unknown option", {"info", "@small", "--fast"}, 2, "unknown option '--fast'"},
        ExitCase{"info missing file", {"info", "@missing"}, 1, "No such file or directory"},
        ExitCase{"info bad message", {"info", "@bad"}, 1, "Bad message encountered! Aborting.\n"},
        ExitCase{"info empty file", {"info", "@empty"}, 1, "the file is empty"},
        ExitCase{"info header no number",
                 {"info", "@nonumber"},
                 1,
                 "'abc' is not a valid integer value"},
        ExitCase{"info header with CR", {"info", "@cr"}, 1, "is not a valid integer value"},
        ExitCase{"dump missing file", {"dump", "@missing"}, 1, "No such file or directory"},
        ExitCase{"dump no such block",
                 {"dump", "@small", "--block", "2"},
                 1,
                 "there is no block 2, the demo has 2 blocks (0 to 1)"},
        ExitCase{"dump block not a number",
                 {"dump", "@small", "--block", "x"},
                 2,
                 "--block expects a block number"},
        ExitCase{"dump negative block",
                 {"dump", "@small", "--block=-1"},
                 2,
                 "--block expects a block number"},
        ExitCase{"dump block with fraction",
                 {"dump", "@small", "--block", "1.5"},
                 2,
                 "--block expects a block number"},
        ExitCase{"dump block without value",
                 {"dump", "@small", "--block"},
                 2,
                 "option --block needs a value"},
        ExitCase{"dump block twice",
                 {"dump", "@small", "--block", "0", "--block", "1"},
                 2,
                 "given twice"},
        ExitCase{"resave one file", {"resave", "@small"}, 2, "expects 2 arguments"},
        ExitCase{
            "resave missing file", {"resave", "@missing", "@out"}, 1, "No such file or directory"},
        ExitCase{"resave bad message", {"resave", "@bad", "@out"}, 1, "nothing was written"},
        ExitCase{"resave empty file", {"resave", "@empty", "@out"}, 1, "nothing was written"},
        ExitCase{"resave header no number",
                 {"resave", "@nonumber", "@out"},
                 1,
                 "'abc' is not a valid integer value"}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in test names, so "info two files"
        // becomes "info_two_files". Names must stay unique after this change: two that differ only
        // in punctuation would collide.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// --- help -------------------------------------------------------------------------------------

class CliHelp : public Cli, public ::testing::WithParamInterface<const char*> {};

TEST_P(CliHelp, DescribesTheCommandOnStandardOutput) {
    const std::string name = GetParam();
    for (const char* flag : {"--help", "-h"}) {
        // No file is named, yet the status must be 0: the help flag has to be honoured before the
        // arguments of the command are counted.
        RunResult r = Run({name, flag});
        EXPECT_EQ(r.status, 0) << name << " " << flag;
        // rfind with position 0 can match at the very start only, so this is a test for a prefix:
        // the usage line must come first.
        EXPECT_EQ(r.out.rfind("usage: reelwick-cli " + name, 0), 0u) << r.out;
        EXPECT_TRUE(Contains(r.out, "Exit status:")) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

// Without a name generator gtest numbers these cases from 0, in this order. A command gets the
// help checks only when its name is added to the list.
INSTANTIATE_TEST_SUITE_P(EveryCommand, CliHelp,
                         ::testing::Values("info", "dump", "resave", "edit", "cut"));

TEST_F(Cli, OverviewListsEveryCommand) {
    RunResult r = Run({"--help"});
    EXPECT_EQ(r.status, 0);
    // Looks for each synopsis by itself, so neither the order of the commands nor the text between
    // them is fixed.
    for (const char* synopsis : {"dump FILE [--block N]", "info FILE", "resave IN OUT"})
        EXPECT_TRUE(Contains(r.out, std::string("reelwick-cli ") + synopsis)) << r.out;
}

// --- dump -------------------------------------------------------------------------------------

TEST_F(Cli, DumpPrintsOneTabSeparatedLinePerMessage) {
    // The columns are block, file offset, kind, length and text. Print "hi" takes 4 bytes (kind,
    // two letters, end byte), the time 5 and the clientdata 16, so the offsets run 18, 22, 27 and
    // the block ends at 43. After the 16-byte header of block 1 come 59 and, 2 bytes later, 61.
    std::string demo = Write("small.dem", SmallDemo());
    RunResult r = Run({"dump", demo});
    EXPECT_EQ(r.status, 0) << r.err;
    // Header "2\n" is 2 bytes, so the first message starts at 2 + 16.
    EXPECT_EQ(r.out, "0\t18\t8\t4\tprint \"hi\"\n"
                     "0\t22\t7\t5\ttime 1.5\n"
                     "0\t27\t15\t16\tclientdata 16896\n"
                     "1\t59\t128\t2\tupdateentity 7 0\n" // 43 + 16
                     "1\t61\t129\t4\tupdateentity 300 16385\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(Cli, DumpEscapesEveryByteThatIsNotPlainPrintable) {
    // The bytes chosen lie on the borders: 0x1f is the last below the space, 0x7f and 0x80 are the
    // first two above "~". The space, "~" and the double quote must come out as they are, so a
    // quote inside the text is not escaped.
    std::string text = "a\\b\nc\rd\te";
    text += '\x01';
    text += '\x1f';
    text += '\x7f';
    text += '\x80';
    text += '\xff';
    text += " ~\"";
    std::string demo = Write("escape.dem", Demo("0", {Block({Print(text)})}));
    RunResult r = Run({"dump", demo});
    EXPECT_EQ(r.status, 0) << r.err;
    // The length column counts the bytes in the file, not the escaped form: 17 bytes of text plus
    // the kind byte and the end byte give 19.
    EXPECT_EQ(r.out, "0\t18\t8\t" + std::to_string(text.size() + 2) +
                         "\tprint \"a\\\\b\\nc\\rd\\te\\x01\\x1f\\x7f\\x80\\xff ~\"\"\n");
}

// --readable: the texts as the game draws them, in UTF-8; the other columns as they are.
TEST_F(Cli, DumpReadableShowsTheGamesCharacters) {
    // 0xd7 and 0xe5 are "W" and "e" with the high bit set, and 0x10 to 0x14 include the game's own
    // brackets and digits. The length column still counts file bytes: 13 of text and 2 around it
    // make 15, so the second print starts at 18 + 15 = 33.
    std::string demo = Write(
        "gold.dem",
        Demo("0", {Block({Print("\xd7\xe5lcome \x10\x13\x14\x11\n"), Print("\x1d\x1e\x1f\t")})}));
    RunResult r = Run({"dump", demo, "--readable"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0\t18\t8\t15\tprint \"Welcome [12]\u21b5\"\n"
                     "0\t33\t8\t6\tprint \"\u257a\u2501\u2578\u2518\"\n");
    // The two output forms exclude each other, which must be found before anything is printed.
    RunResult both = Run({"dump", demo, "--readable", "--json"});
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.out, "");
}

TEST_F(Cli, DumpBlockPrintsOnlyThatBlock) {
    std::string demo = Write("small.dem", SmallDemo());
    // Both spellings of the option are tried, and with them both places: before the file name and
    // after it. The offsets stay those of the whole file, as in the full dump.
    for (const char* form : {"separate", "joined"}) {
        std::vector<std::string> args =
            std::string(form) == "joined" ? std::vector<std::string>{"dump", "--block=1", demo}
                                          : std::vector<std::string>{"dump", demo, "--block", "1"};
        RunResult r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "1\t59\t128\t2\tupdateentity 7 0\n"
                         "1\t61\t129\t4\tupdateentity 300 16385\n")
            << form;
    }
}

TEST_F(Cli, DumpOfABlockWithoutMessagesPrintsNothing) {
    // Block 1 is a bare header with length 0. It exists, so asking for it succeeds with no output,
    // unlike a number past the last block, which is an error.
    std::string demo = Write("emptyblock.dem", Demo("0", {Block({Nop()}), Block({})}));
    RunResult r = Run({"dump", demo, "--block", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(Cli, DumpAfterABadMessagePrintsWhatWasLoadedAndFails) {
    // Block 1: a NOP, then a 0 byte where the next message must start.
    std::string demo = Write("bad.dem", Demo("0", {Block({Nop()}), RawBlock(3, {1, 0, 1})}));
    RunResult r = Run({"dump", demo});
    EXPECT_EQ(r.status, 1);
    // The NOP of block 0 lies at 2 + 16 = 18 and ends at 19, and after the next header the NOP of
    // block 1 lies at 35. What was read before the bad byte is still printed, but the status must
    // be 1.
    EXPECT_EQ(r.out, "0\t18\t1\t1\tNOP\n1\t35\t1\t1\tNOP\n");
    EXPECT_TRUE(Contains(r.err, "Bad message encountered! Aborting.\n")) << r.err;
    EXPECT_TRUE(Contains(r.err, "block 1")) << r.err;

    // Block 1 was loaded in part, so it can be asked for by number; the failure of the load must
    // still show in the status.
    RunResult partial = Run({"dump", demo, "--block", "1"});
    EXPECT_EQ(partial.status, 1);
    EXPECT_EQ(partial.out, "1\t35\t1\t1\tNOP\n");
}

TEST_F(Cli, DumpOfTheRealDemoListsEveryMessage) {
    FAIL_WITHOUT_REAL_DEMO();
    RunResult r = Run({"dump", RealDemo().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::size_t count = 0;
    // A position of -1 marks that no message came before, so the first line is not compared with
    // anything.
    long long lastPos = -1, lastLen = 0;
    while (std::getline(lines, line)) {
        ++count;
        std::vector<std::string> fields;
        std::istringstream f(line);
        // getline gives no field after a trailing tab, so a line whose text is empty counts 4
        // fields instead of 5.
        for (std::string field; std::getline(f, field, '\t');)
            fields.push_back(field);
        // The fields 1 and 3 are read by index below, so a shorter line must end the test here.
        ASSERT_GE(fields.size(), 4u) << line;
        ASSERT_LE(fields.size(), 5u) << line; // the text holds no raw tab
        long long pos = std::stoll(fields[1]);
        // Messages follow each other, with a 16-byte block header between blocks.
        if (lastPos >= 0) {
            // A gap of 16 is exactly one block header. A block without messages in between would
            // make the gap 32 and fail here.
            EXPECT_TRUE(pos == lastPos + lastLen || pos == lastPos + lastLen + 16) << line;
        }
        lastPos = pos;
        lastLen = std::stoll(fields[3]);
    }
    EXPECT_EQ(count, 19192u);
    // With the gaps checked above, a last message that ends at the file's end shows that no byte
    // after the first message was left out of the list.
    EXPECT_EQ(lastPos + lastLen, static_cast<long long>(fs::file_size(RealDemo())));
}

// --- resave -----------------------------------------------------------------------------------

TEST_F(Cli, ResaveOfTheRealDemoIsByteIdentical) {
    FAIL_WITHOUT_REAL_DEMO();
    std::string out = File("copy.dem");
    RunResult r = Run({"resave", RealDemo().string(), out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, out + "\n");
    // Comparing inside EXPECT_TRUE keeps a failure from printing both files. Equality also needs
    // every clientdata of this demo to have bit 9 set already, since resave would set it.
    EXPECT_TRUE(ReadFile(out) == ReadFile(RealDemo())) << "the saved demo differs";
}

TEST_F(Cli, ResaveSetsBit9OfClientdataAndChangesNothingElse) {
    // One clientdata with bit 9, one without (flag word 0x4000), one without any bit.
    Bytes source =
        Demo("-1", {Block({Time(0.5f), Clientdata(0x4200), Entity(3)}),
                    Block({Clientdata(0x4000), Print("x")}), Block({Entity(5), Clientdata(0)})});
    std::string in = Write("in.dem", source);
    std::string out = File("out.dem");
    RunResult r = Run({"resave", in, out});
    ASSERT_EQ(r.status, 0) << r.err;

    Bytes expected = source;
    const std::size_t block1 = 3 + 16 + 5 + 16 + 2;                           // header, block 0
    const std::size_t cd1 = block1 + 16, cd2 = block1 + 16 + 16 + 3 + 16 + 2; // kind bytes
    // Guards the offsets worked out above: 3 + 16 + 5 + 16 + 2 = 42 for block 1, hence 58 and 95
    // for the two kind bytes. If a builder changes its sizes, the test stops here instead of
    // patching other bytes.
    ASSERT_EQ(expected[cd1], 15);
    ASSERT_EQ(expected[cd2], 15);
    // The flag word follows the kind byte with its low byte first, so bit 9 is bit 1 of the byte
    // at offset 2. That makes 0x4000 into 0x4200, and 0 into 0x0200 for the other message.
    expected[cd1 + 2] |= 0x02;
    expected[cd2 + 2] |= 0x02;
    EXPECT_TRUE(ReadFile(out) == expected);
    EXPECT_TRUE(ReadFile(in) == source) << "the input was changed";
}

TEST_F(Cli, ResaveSetsBit9InEveryClientdataOfALongBlock) {
    // Far more message bytes per block than the writer copies at once, with a message longer
    // than that amount in the middle and clientdata messages at every offset.
    auto block = [](std::uint16_t bits) {
        // Groups of 2 + 16 + 16 bytes shift the clientdata messages against any fixed amount
        // copied. With the print of 302 bytes a block holds 40 + 640 + 302 = 982 bytes.
        std::vector<Bytes> messages;
        for (int i = 0; i < 60; ++i) {
            messages.push_back(i % 3 == 0 ? Entity(static_cast<std::uint8_t>(i))
                                          : Clientdata(bits));
            if (i == 30) messages.push_back(Print(std::string(300, 'p')));
        }
        return Block(messages, 0, 0, 0);
    };
    std::string in = Write("long.dem", Demo("0", {block(0x00FF), block(0x70FF)}));
    std::string out = File("long-out.dem");
    RunResult r = Run({"resave", in, out});
    ASSERT_EQ(r.status, 0) << r.err;
    // The expected file comes from the same builder with bit 9 added: 0x00FF becomes 0x02FF and
    // 0x70FF becomes 0x72FF. The bits set around it must survive.
    EXPECT_TRUE(ReadFile(out) == Demo("0", {block(0x02FF), block(0x72FF)}));
}

TEST_F(Cli, ResaveWritesNothingForABadDemoAndKeepsAnExistingOutput) {
    std::string bad = Write("bad.dem", Demo("0", {Block({Nop()}), RawBlock(3, {1, 0, 1})}));
    std::string out = Write("out.dem", {'k', 'e', 'e', 'p'});
    RunResult r = Run({"resave", bad, out});
    EXPECT_EQ(r.status, 1);
    // A successful resave prints the path it wrote, so the output must stay empty here.
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Contains(r.err, "Bad message encountered! Aborting.\n")) << r.err;
    EXPECT_EQ(Slurp(out), "keep");
}

TEST_F(Cli, ResaveAppendsDemOnlyWhenThePathHasNoDot) {
    // A dot anywhere in the path counts, as the case with "dotted.dir" shows. In a temporary
    // folder with a dot in its path, "plain" would therefore get no ending and the first case
    // could not hold.
    if (File("plain").find('.') != std::string::npos) GTEST_SKIP() << "temporary path has a dot";
    std::string in = Write("in.dem", SmallDemo());
    fs::create_directory(File("dotted.dir"));
    struct Case {
        std::string given, written;
    } cases[] = {
        {File("plain"), File("plain.dem")},
        {File("name.x"), File("name.x")},
        {File("dotted.dir") + "/nodot", File("dotted.dir") + "/nodot"},
    };
    for (const Case& c : cases) {
        RunResult r = Run({"resave", in, c.given});
        EXPECT_EQ(r.status, 0) << c.given << "\n" << r.err;
        EXPECT_EQ(r.out, c.written + "\n");
        // The bytes can be compared directly because the clientdata of SmallDemo already has bit 9
        // set.
        EXPECT_TRUE(ReadFile(c.written) == SmallDemo()) << c.written;
    }
}

TEST_F(Cli, ResaveOverItsOwnInput) {
    Bytes source = Demo("7", {Block({Clientdata(0), Sound(3)}), Block({Print("again")})});
    std::string in = Write("same.dem", source);
    RunResult r = Run({"resave", in, in});
    ASSERT_EQ(r.status, 0) << r.err;
    Bytes expected = source;
    // The header "7" with its line feed and the block header take 18 bytes, so the clientdata
    // starts at 18 and the high byte of its flag word is at 20.
    expected[2 + 16 + 2] |= 0x02;
    EXPECT_TRUE(ReadFile(in) == expected);
}

// A read-only demo makes a read-only work copy unless the copy is made writable, and on Windows
// a folder with a read-only file in it cannot be removed: the work folder would stay behind.
TEST_F(Cli, ReadOnlyInputLeavesNoWorkFolder) {
    const std::string in = Write("read-only.dem", SmallDemo());
    fs::permissions(in, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    RunResult r = Run({"edit", in, File("out.dem"), "--delete-messages", "print"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(File("out.dem")).size(), SmallDemo().size() - Print("hi").size());
    // Gives the write permission back so that the folder of this test can itself be removed on
    // Windows. The checks above use EXPECT, so a failed one does not skip this step.
    fs::permissions(in, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(Cli, ResaveOfALongDemoSavesEveryBlock) {
    std::string in = Write("big.dem", ManyBlocks(200000));
    RunResult r = Run({"resave", in, in});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ReadFile(in) == ManyBlocks(200000));
}

// A demo read only up to a bad message in block 40000 is saved by none of the commands that
// save: over itself (by its name, another path or a link) each refuses with what was loaded and
// what would be lost; to another file the question whether to write the part is answered No.
TEST_F(Cli, APartialLoadIsNeverSaved) {
    std::vector<Bytes> blocks(40100, Block({Time(1), Nop()}));
    // The single 0 stands where a message must start. Blocks 0 to 40000 count as loaded, the last
    // one only in part, which gives the 40001 in the message; the 99 blocks after it are not read.
    blocks[40000] = Block({Time(2), Nop(), {0}, Nop()});
    const Bytes original = Demo("-1", blocks);
    const std::string in = Write("long.dem", original);
    std::vector<std::string> outs = {in, File("./long.dem"), File("part.dem")};
#ifndef _WIN32
    // Windows (and wine) make no symbolic link without a privilege.
    fs::create_symlink(in, File("link.dem"));
    outs.push_back(File("link.dem"));
#endif
    const std::vector<std::vector<std::string>> commands = {
        {"resave"}, {"edit", "--delete-messages", "nop"}, {"fixtime", "--method", "standardize"}};
    for (const auto& command : commands) {
        for (const std::string& out : outs) {
            std::vector<std::string> args = {command[0], in, out};
            // The first word of each entry is the command and the rest are its options, which go
            // behind the two paths.
            args.insert(args.end(), command.begin() + 1, command.end());
            RunResult r = Run(args);
            EXPECT_EQ(r.status, 1) << command[0] << " " << out;
            EXPECT_TRUE(Contains(r.err, "Only part of \"" + in + "\" was loaded: 40001 blocks"))
                << r.err;
            if (out == File("part.dem"))
                EXPECT_TRUE(Contains(r.err, "will hold the loaded part only. Save it? No\n"))
                    << r.err;
            else
                EXPECT_TRUE(Contains(r.err, "would lose them, so nothing was saved")) << r.err;
            // Checked after each run, because all commands and outputs share this one input: a run
            // that changed it would spoil the ones that follow.
            EXPECT_TRUE(ReadFile(in) == original);
            EXPECT_FALSE(fs::exists(File("part.dem")));
        }
    }
}

} // namespace

// --- timeline ---------------------------------------------------------------------------------

namespace {
Bytes TimelineDemo() {
    // Blocks 0 and 4 have no time message, block 2 has nothing else, and the clock of block 3
    // falls from 2 to 1.5. The print holds a comma and quotes, which the CSV form must quote.
    return Demo("1",
                {Block({Signon(1)}), Block({Time(1.0f), Print("a,\"b\"")}), Block({Time(2.0f)}),
                 Block({Time(1.5f), UpdateFrags(1, 2)}), Block({Disconnect()})});
}
} // namespace

TEST_F(Cli, TimelineListsClocksEventsAndClockFaults) {
    std::string demo = Write("timeline.dem", TimelineDemo());
    RunResult r = Run({"timeline", demo});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0\t\tsignon\tsignon - 1\n"
                     "1\t1\tprint\tprint \"a,\"b\"\"\n"
                     "2\t2\t\n"
                     "3\t1.5\tfrag,clock-backwards\tupdatefrags\n"
                     "4\t\tdisconnect\tdisconnect\n");
    // Only blocks with a wanted event remain, and their event column lists just those: block 3
    // shows frag without clock-backwards. In the quoted field each quote is doubled, and the lines
    // end in CR LF.
    RunResult csv = Run({"timeline", demo, "--csv", "--events", "print,frag"});
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, "block,time,events,texts\r\n"
                       "1,1,print,\"print \"\"a,\"\"b\"\"\"\"\"\r\n"
                       "3,1.5,frag,updatefrags\r\n");
    // One unknown kind refuses the whole list, even beside a valid one.
    RunResult bad = Run({"timeline", demo, "--events", "frag,fragz"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(Contains(bad.err, "'fragz' is no event kind")) << bad.err;
}

TEST_F(Cli, TimelineOfTheRealDemoShowsItsLevelPrintsAndEnd) {
    FAIL_WITHOUT_REAL_DEMO();
    RunResult r = Run({"timeline", RealDemo().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Tests for a prefix: block 0 comes first, with an empty clock column. On a failure only the
    // first 200 characters are shown.
    EXPECT_EQ(r.out.rfind("0\t\tprint,stufftext,signon,levelchange\t", 0), 0u)
        << r.out.substr(0, 200);
    EXPECT_TRUE(Contains(r.out, "Welcome to eukos' QUAKE mod!"));
    EXPECT_TRUE(Contains(r.out, "\n4787\t\tdisconnect\tdisconnect\n"));
}
