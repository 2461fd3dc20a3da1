// SPDX-License-Identifier: GPL-3.0-or-later
// Block framing of streamed files, and how split, splice and compress meet damaged framing:
// a clear error naming the file, and no output left behind.
#include "demo/framing.h"

#include <functional>

#include <gtest/gtest.h>

#include "demo/compress.h"
#include "demo/errors.h"
#include "demo/splice.h"
#include "demo/split.h"
#include "support/demo_builder.h"

using namespace testing_demo;
namespace fs = std::filesystem;

namespace {

// Checks how BlockStream cuts a file into its header line and blocks, and how splice, compress and
// split react when that framing is broken. The damaged files are built byte by byte in a temporary
// directory, and each operation runs through ErrorOf, which turns a demo::Error into its text. The
// tests then look for the file's name and the reason in that text, and compare the directory with
// what it held before. Exceptions of other types pass through and fail the test.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const demo::Error& e) {
        return e.what();
    }
    // Empty means nothing was thrown; a later search for the file's name in it then fails, so a
    // missing error is noticed.
    return "";
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(BlockStream, ReadsTheHeaderLineAndWholeBlocks) {
    TempDir dir;
    // Nop takes 1 byte and Time 5, hence the length of 6 expected below.
    const Bytes b0 = Block({Nop(), Time(1.5f)}), b1 = RawBlock(0, {});
    WriteFile(dir.file("d.dem"), Demo("-1", {b0, b1}));
    demo::BlockStream in(dir.file("d.dem"));
    EXPECT_EQ(in.readHeaderLine(), "-1");
    demo::RawBlock block;
    ASSERT_TRUE(in.next(block));
    EXPECT_EQ(block.len(), 6);
    // Header and data joined must give back the original bytes, so nothing in the block header may
    // be lost or rewritten.
    EXPECT_EQ(Cat({Bytes(block.header.begin(), block.header.end()), block.data}), b0);
    ASSERT_TRUE(in.next(block)); // a block of length 0 is valid
    EXPECT_TRUE(block.data.empty());
    // The end of the file right after a whole block is a normal end, reported by false and not by
    // an exception, and it does not add to the count.
    EXPECT_FALSE(in.next(block));
    EXPECT_EQ(in.blocksRead(), 2);
}

// Tab, sign, leading zeros and trailing space must survive; parsing the number and printing it
// again would lose them.
TEST(BlockStream, HeaderLineBytesAreKeptAsTheyAre) {
    TempDir dir;
    WriteFile(dir.file("d.dem"), Demo("\t+002 ", {}));
    demo::BlockStream in(dir.file("d.dem"));
    EXPECT_EQ(in.readHeaderLine(), "\t+002 ");
}

// The kind, the position and the exact text all count: a print of the same text, a Nop in front,
// or a missing line feed each make it false. Without a closing NUL the string is incomplete and
// does not count either.
TEST(RawBlock, ALevelChangeIsAFirstMessageStufftextReconnect) {
    struct Case {
        Bytes messages;
        bool reconnect;
    } cases[] = {
        {Stufftext("reconnect\n"), true},
        {Cat({Stufftext("reconnect\n"), Nop()}), true},
        {Cat({Nop(), Stufftext("reconnect\n")}), false},
        {Stufftext("reconnect"), false},
        {Print("reconnect\n"), false},
        {Bytes{9, 'r', 'e', 'c', 'o', 'n', 'n', 'e', 'c', 't', 10}, false}, // no NUL in the block
        {Bytes{}, false},
    };
    for (const Case& c : cases) {
        demo::RawBlock b;
        // The block header is not filled in; the expected answers follow from the message bytes
        // alone.
        b.data = c.messages;
        EXPECT_EQ(b.startsWithReconnect(), c.reconnect);
    }
}

// Every damaged file, through every operation: an Error that names the file and says what is
// wrong, and no output, whether an older file of the output's name exists or not.
TEST(DamagedInput, EveryOperationRefusesWithANamedErrorAndLeavesNoOutput) {
    // One such block is 17 bytes, a 16-byte header and one message byte. After "-1" and its line
    // feed, four of them end at 3 + 4 * 17 = 71, the offset expected below for block 4, counted
    // from 0.
    const Bytes good = Block({Nop()});
    struct Case {
        const char* what;
        Bytes bytes;
        const char* says;
    } cases[] = {
        {"no byte 10", Bytes{'-', '1'}, "no line feed"},
        {"empty", Bytes{}, "is empty"},
        {"header cut short", Cat({Demo("-1", {good, good, good, good}), Bytes{5, 0, 0}}),
         "block 4 (at byte offset 71) is cut short"},
        {"messages cut short", Cat({Demo("-1", {good, good, good}), RawBlock(10, {1, 1, 1})}),
         "announces 10 message bytes, the file holds 3 more"},
        {"negative length", Demo("-1", {good, good, good, RawBlock(-4, {1, 1, 1, 1})}),
         "negative length -4"},
        {"oversized length", Demo("-1", {good, good, good, good, RawBlock(0x7fffffff, {1})}),
         "announces 2147483647 message bytes"},
    };
    // A new directory for each case keeps leftovers of one from hiding or causing a failure in the
    // next.
    for (const Case& c : cases) {
        TempDir dir;
        const std::string bad = dir.file("bad.dem"), ok = dir.file("ok.dem");
        WriteFile(bad, c.bytes);
        WriteFile(ok, Demo("-1", {good, good, good, good}));
        // The output name is already taken, so a refused run must leave these old bytes alone.
        const std::string old = dir.file("old.dem");
        WriteFile(old, {'o', 'l', 'd'});

        // The lambdas capture this iteration's paths by reference, so they must run before it
        // ends. Splice gets the bad file in both positions, because damage in a later input must
        // spare the output as well.
        std::vector<std::pair<const char*, std::function<void()>>> runs = {
            {"splice first",
             [&] {
                 demo::SpliceDemos({bad, ok}, old);
             }},
            {"splice later",
             [&] {
                 demo::SpliceDemos({ok, bad}, old);
             }},
            {"compress", [&] { demo::CompressDemo(bad, old, {}); }},
            {"compress new", [&] { demo::CompressDemo(bad, dir.file("new.dem"), {}); }},
        };
        if (!c.bytes.empty()) // an empty file is no error for split: there is nothing to split
            runs.push_back({"split", [&] { demo::SplitDemo(bad); }});
        for (const auto& [op, run] : runs) {
            const std::string e = ErrorOf(run);
            // The path is looked for in its quotes, so the error has to name the damaged input and
            // not the good one beside it.
            EXPECT_TRUE(Has(e, "\"" + bad + "\"") && Has(e, c.says))
                << c.what << ", " << op << ": " << e;
        }
        EXPECT_EQ(ReadFile(old), (Bytes{'o', 'l', 'd'})) << c.what;
        EXPECT_EQ(ReadFile(bad), c.bytes) << c.what;
        // The exact listing also rules out a new.dem, parts made by split and stray temporary
        // files.
        EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"bad.dem", "ok.dem", "old.dem"}))
            << c.what;
    }
}

TEST(DamagedInput, SplitOfADemoDamagedNearItsEndLeavesNoPartAtAll) {
    TempDir dir;
    // The damage comes after 32600 whole blocks: the last one announces 50 message bytes and holds
    // 1. Split must therefore leave no result of the good blocks before it.
    std::vector<Bytes> blocks(32600, Block({Nop()}));
    blocks.push_back(RawBlock(50, {1}));
    const std::string in = dir.file("long.dem");
    WriteFile(in, Demo("-1", blocks));
    // Takes the name of a first part, to show that an older file there is kept when the split
    // fails.
    WriteFile(dir.file("long.0"), {'o', 'l', 'd'});
    EXPECT_THROW(demo::SplitDemo(in), demo::Error);
    EXPECT_EQ(ReadFile(dir.file("long.0")), (Bytes{'o', 'l', 'd'}));
    EXPECT_FALSE(fs::exists(dir.file("long.1")));
    // Just the input and the old long.0 remain, so files under other names would be caught too.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

} // namespace
