// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end runs of reelwick-cli split, splice, compress and fixtime: output, exit status and
// the files they write (or leave alone).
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

using Outcome = RunResult;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// GoogleTest builds a new fixture for each test, so each one gets its own two folders. Demos and
// outputs go into files, while tmp is handed to the program as its temporary folder; keeping them
// apart lets TearDown() tell leftovers from results.
class BatchCli : public ::testing::Test {
  protected:
    // Runs reelwick-cli with its standard output and error in files and TMPDIR in tmp.
    Outcome run(const std::vector<std::string>& args) {
        // The check that follows is an EXPECT because an ASSERT can only be used in a function
        // that returns nothing.
        Outcome r = RunCli(args, tmp.path());
        // Standard error is no terminal here, so no progress bar may reach it.
        EXPECT_FALSE(Has(r.err, "\r")) << r.err;
        return r;
    }
    std::string write(const std::string& name, const Bytes& bytes) {
        WriteFile(file(name), bytes);
        return file(name);
    }
    std::string file(const std::string& name) const { return files.file(name); }
    // Runs after the test's body even when an ASSERT has ended it early, and while both folders
    // still exist as members, so commands that fail are checked for leftovers too.
    void TearDown() override {
        EXPECT_TRUE(fs::is_empty(tmp.path())) << "reelwick-cli left files in its TMPDIR";
    }

    TempDir files, tmp;
};

// The index passed as Block's second argument is the one thing that differs between the blocks, so
// a comparison of bytes can notice a block that was dropped, repeated or moved.
std::vector<Bytes> Numbered(int n) {
    std::vector<Bytes> blocks;
    for (int i = 0; i < n; ++i)
        blocks.push_back(Block({Nop()}, float(i)));
    return blocks;
}

// Both ends of a range are included: of 12 blocks, {9, 11} takes the last three. The header line
// is fixed at "-1", so the result fits only inputs built with that one.
Bytes Pick(const std::vector<Bytes>& blocks, std::initializer_list<std::pair<int, int>> ranges) {
    return Excerpt("-1", blocks, ranges);
}

// Status 2 stands for a command line that is wrong whatever the files hold. The demos named here
// are not created, and a missing input gives status 1 in the fixtime test below, so 2 also shows
// that the usage was judged first. The range in "--select 5-2" is wrong by itself; one that runs
// past the end of a demo gives 1.
TEST_F(BatchCli, EveryCommandHasHelpAndRefusesWrongUsage) {
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"split", "--help"}, 0},
        {{"splice", "--help"}, 0},
        {{"compress", "--help"}, 0},
        {{"fixtime", "--help"}, 0},
        {{"split"}, 2},
        {{"split", "a.dem", "b.dem"}, 2},
        {{"split", "a.dem", "--level"}, 2},
        {{"splice", "out.dem", "a.dem"}, 2},
        {{"compress", "a.dem"}, 2},
        {{"compress", "a.dem", "b.dem", "--before", "six"}, 2},
        {{"compress", "a.dem", "b.dem", "--events", "frag,explosions"}, 2},
        {{"compress", "a.dem", "b.dem", "--lan=1"}, 2},
        {{"fixtime", "a.dem", "b.dem"}, 2},
        {{"fixtime", "a.dem", "b.dem", "--method", "fast"}, 2},
        {{"fixtime", "a.dem", "b.dem", "--method", "standardize", "--step", "quick"}, 2},
        {{"fixtime", "a.dem", "b.dem", "--method", "selected", "--select", "5-2"}, 2},
    };
    for (const Case& c : cases) {
        Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back() << "\n" << r.err;
        // Help that was asked for belongs on standard output; the usage shown with a refusal goes
        // to standard error.
        if (c.status == 0)
            EXPECT_TRUE(Has(r.out, "usage: reelwick-cli " + c.args[0])) << r.out;
        else
            EXPECT_TRUE(Has(r.err, "usage: reelwick-cli " + c.args[0])) << r.err;
    }
    EXPECT_TRUE(fs::is_empty(files.path()));
}

// A reconnect block closes its part, and the later parts start with a copy of blocks 0 to 2. With
// changes at 4, 8 and 10 but only two names, the parts are 0-4, then 0-2 with 5-8, then 0-2 with
// 9-11: the change at 10 finds no name left and stays inside the last part.
TEST_F(BatchCli, SplitPrintsThePartsAndTakesLevelNamesInOrder) {
    auto blocks = Numbered(12);
    blocks[4] = Block({Reconnect()}, 4.0f);
    blocks[8] = Block({Reconnect()}, 8.0f);
    blocks[10] = Block({Reconnect()}, 10.0f);
    const std::string in = write("demo1.dem", Demo("-1", blocks));
    // Both spellings of the option are mixed, and only one name ends in .dem; the parts get ".0"
    // either way.
    Outcome r = run({"split", in, "--level", file("level2.dem"), "--level=" + file("level3")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, file("demo1.0") + "\n" + file("level2.0") + "\n" + file("level3.0") + "\n");
    EXPECT_EQ(ReadFile(file("demo1.0")), Pick(blocks, {{0, 4}}));
    EXPECT_EQ(ReadFile(file("level2.0")), Pick(blocks, {{0, 2}, {5, 8}}));
    EXPECT_EQ(ReadFile(file("level3.0")), Pick(blocks, {{0, 2}, {9, 11}}));
    const std::string q =
        "This appears to be a multi level demo. Do you want to split it into a new file?";
    EXPECT_TRUE(Has(r.err, q + " Yes: " + file("level2.dem")));
    EXPECT_TRUE(Has(r.err, q + " No")); // the third level change: no name left
}

// The input is called demo1.0 because that is the very name its first part would get. Standard
// output must stay empty, since a split that succeeds lists its finished parts there.
TEST_F(BatchCli, SplitRefusesAPartThatWouldReplaceItsInput) {
    const Bytes bytes = Demo("-1", Numbered(5));
    const std::string in = write("demo1.0", bytes);
    Outcome r = run({"split", in});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "would replace the demo being split")) << r.err;
    EXPECT_EQ(ReadFile(in), bytes);
    EXPECT_TRUE(r.out.empty());
    Outcome empty = run({"split", write("empty.dem", {})});
    EXPECT_EQ(empty.status, 1);
    EXPECT_TRUE(Has(empty.err, "is empty")) << empty.err;
}

// A part that would replace a file this split did not make (an earlier split's, or one whose
// name the stem rule gives) is refused unless --overwrite says otherwise; nothing is written.
TEST_F(BatchCli, SplitReplacesFilesItDidNotMakeOnlyWithOverwrite) {
    const Bytes bytes = Demo("-1", Numbered(5));
    const std::string in = write("demo.dem", bytes);
    // The stem ends at the first dot, so demo.v2.dem and demo.dem both lead to demo.0.
    const std::string other = write("demo.v2.dem", Demo("-1", Numbered(4)));
    // This run makes the demo.0 that the later ones meet. The demo has no level change, so the
    // part holds the whole input, and its bytes can be compared with the input's.
    ASSERT_EQ(run({"split", in}).status, 0);
    for (const std::string& input : {in, other}) {
        Outcome r = run({"split", input});
        EXPECT_EQ(r.status, 1) << input;
        EXPECT_EQ(r.err, "reelwick-cli split: The part file \"" + file("demo.0") +
                             "\" already exists and was not made by this split. Nothing was "
                             "written; --overwrite replaces it.\n");
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(ReadFile(file("demo.0")), bytes);
    }
    EXPECT_EQ(Listing(files.path()),
              (std::vector<std::string>{"demo.0", "demo.dem", "demo.v2.dem"}));
    // The new part is one block shorter than the old one, so the comparison would also show old
    // bytes left at the end.
    Outcome r = run({"split", other, "--overwrite"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(file("demo.0")), ReadFile(other));
}

// A read-only output is refused as cp refuses it, and replaced with --force, staying read-only;
// an output that is a symbolic link stays one.
TEST_F(BatchCli, ReadOnlyOutputsNeedForceAndLinksStay) {
    const Bytes bytes = Demo("-1", Numbered(5));
    const std::string in = write("in.dem", bytes);
    // These three bytes are no demo, so after --force a plain inequality is enough to tell that
    // the file was replaced.
    const Bytes old = {'o', 'l', 'd'};
    const std::string out = write("out.dem", old);
    fs::permissions(out, fs::perms::owner_read);
    const std::vector<std::vector<std::string>> commands = {
        {"resave", in, out},
        {"edit", in, out},
        {"fixtime", in, out, "--method", "standardize"},
        {"compress", in, out, "--events", "frag"},
        {"splice", out, in, in},
        {"cut", in, out, "--blocks", "3-4"},
    };
    // Copied rather than referenced, since --force is added to the arguments for the second run.
    for (std::vector<std::string> args : commands) {
        Outcome r = run(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err, "reelwick-cli " + args[0] + ": \"" + out +
                             "\" is read-only, so it was not replaced. --force replaces it.\n");
        EXPECT_EQ(ReadFile(out), old) << args[0];
        args.push_back("--force");
        r = run(args);
        EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
        EXPECT_NE(ReadFile(out), old) << args[0];
        // A newly created file would normally be writable by its owner, so this shows that the
        // replacement took over the old file's missing write permission.
        const auto writable =
            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        EXPECT_EQ(fs::status(out).permissions() & writable, fs::perms::none) << args[0];
        // Opening the read-only file for writing would fail for an ordinary user. The old bytes
        // therefore go into a second file that is moved over it: on POSIX systems a rename needs
        // rights on the folder, not on the file.
        WriteFile(out + ".w", old); // back to the old bytes, still read-only
        fs::permissions(out + ".w", fs::perms::owner_read);
        fs::rename(out + ".w", out);
    }
#ifndef _WIN32
    // The relative target is resolved from the link's own folder, so it means the in.dem beside
    // it. Input and output are both the link, and in.dem must come out with the bytes it had.
    fs::create_symlink("in.dem", files.path() / "link.dem");
    Outcome r = run({"resave", file("link.dem"), file("link.dem")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(files.path() / "link.dem"));
    EXPECT_EQ(ReadFile(in), bytes);
#endif
}

// What the loader refuses as no demo, split, splice and compress refuse too, with the loader's
// words and the file's name, and write nothing.
TEST_F(BatchCli, FileOperationsRefuseWhatTheLoaderRefuses) {
    // 10 << 20 makes 10,485,760 digits, of which the message is expected to quote the first 4096.
    const std::string longLine(10 << 20, '7');
    // 2147483648 is one more than the largest signed 32-bit integer. In the last case, offset 19
    // is the 3 bytes of "-1" and its line end plus 16 for the block's length and three angles.
    struct Case {
        const char* what;
        Bytes bytes;
        std::string text; // after "\"FILE\" is not a demo: "
    } cases[] = {
        {"a header line with a CR", Demo("2\r", Numbered(4)),
         "'2\\r' is not a valid integer value."},
        {"an empty header line", Demo("", Numbered(4)), "'' is not a valid integer value."},
        {"a 10 MB header line", Demo(longLine, Numbered(4)),
         "'" + longLine.substr(0, 4096) + "' is not a valid integer value."},
        {"a number that overflows", Demo("2147483648", Numbered(4)),
         "'2147483648' is not a valid integer value."},
        {"a first block the loader stops in", Demo("-1", {Block({{0}}), Block({Nop()})}),
         "block 0, file offset 19: a 0 byte stands where a message must start."},
    };
    for (const Case& c : cases) {
        const std::string in = write("bad.dem", c.bytes);
        const std::string good = write("good.dem", Demo("-1", Numbered(4)));
        // For splice the good demo comes first, so the refusal concerns the second input, and the
        // listing below must still show no out.dem.
        const std::vector<std::vector<std::string>> commands = {
            {"split", in},
            {"splice", file("out.dem"), good, in},
            {"compress", in, file("out.dem")}};
        for (const auto& args : commands) {
            // The loader's words, with the header line's control bytes escaped (a CR as \r).
            Outcome r = RunCli(args, tmp.path());
            EXPECT_EQ(r.status, 1) << c.what << ", " << args[0];
            EXPECT_EQ(r.err, "reelwick-cli " + args[0] + ": \"" + in +
                                 "\" is not a demo: " + c.text + "\n")
                << c.what << ", " << args[0];
            EXPECT_EQ(Listing(files.path()), (std::vector<std::string>{"bad.dem", "good.dem"}))
                << c.what << ", " << args[0];
        }
        EXPECT_EQ(RunCli({"info", in}, tmp.path()).status, 1) << c.what;
    }
}

// The first input is taken whole with its header line; each later one loses its header and its
// first three blocks. That gives 6 + 2 + 3 = 11 blocks, and the same demo may be named twice. B
// has its own header and two messages in each block, so its blocks cannot pass for A's.
TEST_F(BatchCli, SpliceJoinsTheInputsInTheOrderGiven) {
    const auto a = Numbered(6);
    std::vector<Bytes> b;
    for (int i = 0; i < 5; ++i)
        b.push_back(Block({Nop(), Nop()}, float(100 + i)));
    const std::string A = write("a.dem", Demo("-1", a)), B = write("b.dem", Demo("3", b));
    Outcome r = run({"splice", file("out.dem"), A, B, A});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Successfully spliced\n");
    Bytes expected = Demo("-1", a);
    for (std::size_t i = 3; i < b.size(); ++i)
        expected = Cat({expected, b[i]});
    for (std::size_t i = 3; i < a.size(); ++i)
        expected = Cat({expected, a[i]});
    EXPECT_EQ(ReadFile(file("out.dem")), expected);
}

// A is both the output and the last input, so the clash has to be found before anything is
// written, or A would be lost.
TEST_F(BatchCli, SpliceNeverWritesOverAnInputOrLeavesAPartialOutput) {
    const Bytes a = Demo("-1", Numbered(6));
    const std::string A = write("a.dem", a), B = write("b.dem", Demo("-1", Numbered(2)));
    Outcome same = run({"splice", A, B, A});
    EXPECT_EQ(same.status, 1);
    EXPECT_TRUE(Has(same.err, "is one of the demos to splice")) << same.err;
    EXPECT_EQ(ReadFile(A), a);
    // B's 2 blocks are fewer than the three that splice drops from a later input. It comes second,
    // after a good one, so a half-finished output would show here.
    Outcome shortInput = run({"splice", file("out.dem"), A, B});
    EXPECT_EQ(shortInput.status, 1);
    EXPECT_TRUE(Has(shortInput.err, B + "\" holds only 2 blocks")) << shortInput.err;
    EXPECT_FALSE(fs::exists(file("out.dem")));
}

// The ranges follow from 10 blocks a second, or 20 with --lan, and from defaults of 6 seconds
// before and 3 after a frag. The frag in block 100 thus keeps 100 - 60 = 40 to 100 + 30 = 130. The
// demo's start is kept up to block 3 plus the time after: 3 + 30 = 33. With --lan and one second
// each way this becomes 80 to 120 and 0 to 23.
TEST_F(BatchCli, CompressKeepsTheBlocksAroundTheChosenEvents) {
    std::vector<Bytes> blocks = Numbered(300);
    blocks[100] = Block({Nop(), UpdateFrags(1, 2)}, 100.0f);
    blocks[200] = Block({Stufftext("bf\n")}, 200.0f);
    const std::string in = write("in.dem", Demo("-1", blocks));
    // The stufftext in block 200 counts only when --events names it. An empty list chooses no
    // event, which leaves just the start.
    struct Case {
        std::vector<std::string> options;
        Bytes expected;
    } cases[] = {
        {{}, Pick(blocks, {{0, 33}, {40, 130}})},
        {{"--events", "stufftext"}, Pick(blocks, {{0, 33}, {140, 230}})},
        {{"--events", "frag,stufftext", "--before", "1", "--after", "0"},
         Pick(blocks, {{0, 3}, {90, 100}, {190, 200}})},
        {{"--lan", "--before=1", "--after=1"}, Pick(blocks, {{0, 23}, {80, 120}})},
        {{"--events", "", "--after", "0"}, Pick(blocks, {{0, 3}})},
    };
    // Each round writes the same out.dem again: unlike split, compress replaces an existing
    // writable file without an extra option.
    for (const Case& c : cases) {
        std::vector<std::string> args{"compress", in, file("out.dem")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        Outcome r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "Successfully compressed\n");
        EXPECT_EQ(ReadFile(file("out.dem")), c.expected) << args.back();
    }
}

// "-2" is a well-formed number, so it is taken as the option's value and refused for its range
// with status 1, where "six" gives 2.
TEST_F(BatchCli, CompressRefusesNegativeTimesAndItsInputAsOutput) {
    const Bytes bytes = Demo("-1", Numbered(10));
    const std::string in = write("in.dem", bytes);
    Outcome negative = run({"compress", in, file("out.dem"), "--before", "-2"});
    EXPECT_EQ(negative.status, 1);
    EXPECT_TRUE(Has(negative.err, "0 or more")) << negative.err;
    EXPECT_FALSE(fs::exists(file("out.dem")));
    Outcome same = run({"compress", in, in});
    EXPECT_EQ(same.status, 1);
    EXPECT_TRUE(Has(same.err, "is the demo to compress")) << same.err;
    EXPECT_EQ(ReadFile(in), bytes);
}

// Each block carries its own time message, so comparing whole files shows that the times became
// the wanted ones and that the rest stayed the same.
Bytes TimedDemo(const std::vector<float>& times) {
    std::vector<Bytes> blocks;
    for (float t : times)
        blocks.push_back(Block({Time(t), Nop()}));
    return Demo("-1", blocks);
}

TEST_F(BatchCli, FixtimeLoadsFixesAndSaves) {
    const std::string in = write("in.dem", TimedDemo({5.0f, 7.0f, 7.5f, 9.0f}));
    struct Case {
        std::vector<std::string> options;
        std::vector<float> expected;
    } cases[] = {
        {{"--method", "standardize"}, {0.0f, 0.1f, 0.1f + 0.1f, 0.1f + 0.1f + 0.1f}},
        {{"--method", "standardize", "--step", "0.5"}, {0.0f, 0.5f, 1.0f, 1.5f}},
        {{"--method", "selected", "--step", "lan", "--select", "1-2"},
         {5.0f, 5.0f + 0.05f, 5.0f + 0.05f + 0.05f, 9.0f}},
        {{"--method", "selected", "--select", "1,3"}, {5.0f, 5.0f + 0.1f, 7.5f, 7.5f + 0.1f}},
        {{"--method", "selected", "--select", "2"}, {5.0f, 7.0f, 7.5f, 9.0f}},
        {{"--method", "linearize"},
         {5.0f, static_cast<float>(5.0 + 4.0 / 3), static_cast<float>(5.0 + 8.0 / 3), 9.0f}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"fixtime", in, file("out.dem")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        Outcome r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "Successfully fixed time!\n");
        EXPECT_EQ(ReadFile(file("out.dem")), TimedDemo(c.expected)) << args.back();
    }
}

// in.dem holds blocks 0 and 1, so "0-2" is a proper range that can be refused only once the demo
// is known; likewise a step of 0 is a number, and both give 1, not 2. In bad.dem the first block
// is sound and the 0 byte stands in the second.
TEST_F(BatchCli, FixtimeFailsWithoutWritingAnything) {
    const std::string in = write("in.dem", TimedDemo({5.0f, 7.0f}));
    const std::string bad = write("bad.dem", Demo("-1", {Block({Nop()}), RawBlock(3, {1, 0, 1})}));
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"fixtime", in, file("out.dem"), "--method", "selected", "--select", "0-2"},
         "block 2 does not exist"},
        {{"fixtime", in, file("out.dem"), "--method", "standardize", "--step", "0"}, "above 0"},
        {{"fixtime", bad, file("out.dem"), "--method", "standardize"}, "nothing was written"},
        {{"fixtime", file("missing.dem"), file("out.dem"), "--method", "standardize"},
         "missing.dem"},
    };
    for (const Case& c : cases) {
        Outcome r = run(c.args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(Has(r.err, c.says)) << r.err;
        EXPECT_FALSE(fs::exists(file("out.dem")));
    }
}

fs::path RealDemo() {
    return fs::path(REELWICK_SHARED_DEMOS) / "vektar_demo1.dem";
}

TEST_F(BatchCli, RealDemoSurvivesEveryCommand) {
    // A missing demo fails the test instead of skipping it. FAIL() also returns, so nothing below
    // tries to read the file.
    if (!fs::exists(RealDemo())) FAIL() << "no shared demo at " << RealDemo();
    const Bytes real = ReadFile(RealDemo());
    const std::string in = write("real.dem", real);
    Outcome split = run({"split", in});
    ASSERT_EQ(split.status, 0) << split.err;
    // Equal bytes are right only for a demo without a level change, which this one has to be.
    EXPECT_EQ(ReadFile(file("real.0")), real);

    ASSERT_EQ(run({"splice", file("twice.dem"), in, in}).status, 0);
    ASSERT_EQ(run({"compress", in, file("small.dem")}).status, 0);
    ASSERT_EQ(run({"fixtime", in, file("fixed.dem"), "--method", "standardize"}).status, 0);
    Outcome info = run({"info", in});
    ASSERT_EQ(info.status, 0) << info.err;
    // 8 is the length of "loaded, ", so the text starts at the number, and stoi() stops at the
    // first character that is no digit.
    const std::string blocksText = info.out.substr(info.out.find("loaded, ") + 8);
    const int blocks = std::stoi(blocksText);
    // The second copy loses its first three blocks, so a demo of 100 blocks would give 197.
    Outcome twice = run({"info", file("twice.dem")});
    EXPECT_TRUE(Has(twice.out, "loaded, " + std::to_string(2 * blocks - 3) + " blocks"))
        << twice.out;
    Outcome small = run({"info", file("small.dem")});
    EXPECT_EQ(small.status, 0) << small.err;
    // Only the size is compared, since the blocks that remain depend on where the demo's frags
    // are.
    EXPECT_LT(ReadFile(file("small.dem")).size(), real.size());
    // fixtime rewrites times without adding or dropping blocks, so the count must match the
    // input's.
    Outcome fixed = run({"info", file("fixed.dem")});
    EXPECT_TRUE(Has(fixed.out, "loaded, " + std::to_string(blocks) + " blocks")) << fixed.out;
}

} // namespace
