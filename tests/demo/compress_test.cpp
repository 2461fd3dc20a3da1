// SPDX-License-Identifier: GPL-3.0-or-later
// File/Compress: which blocks are kept, the event set, the message walk, refusals.
#include "demo/compress.h"

#include <gtest/gtest.h>

#include "demo/errors.h"
#include "support/demo_builder.h"
#include "support/recorders.h"

using namespace testing_demo;

namespace {

// Builds small demos from tagged blocks, compresses them through files in a temporary directory
// and compares the whole output, byte for byte, with an excerpt of the same blocks made
// independently. Each expectation is therefore a list of block ranges, and a failure means that a
// wrong block was kept, lost or altered. The walk that decides whether one block is an event is
// also called directly on raw bytes, including truncated and unknown ones. Refused calls must
// leave the disk as it was.
Bytes Frag() {
    return UpdateFrags(1, 3);
}

// n blocks, each tagged with its index; the blocks listed in events also carry a frag update.
std::vector<Bytes> Blocks(int n, std::vector<int> events, const Bytes& eventMessage = Frag()) {
    std::vector<Bytes> blocks;
    for (int i = 0; i < n; ++i) {
        bool event = std::find(events.begin(), events.end(), i) != events.end();
        blocks.push_back(event ? Block({Nop(), eventMessage}, float(i)) : Block({Nop()}, float(i)));
    }
    return blocks;
}

using Ranges = std::vector<std::pair<int, int>>;

// Both ends of a range are inclusive, so {0, 9} is all of a ten-block demo and {9, 9} is one
// block.
Bytes Kept(const std::vector<Bytes>& blocks, const Ranges& ranges) {
    return Excerpt("-1", blocks, ranges);
}

class CompressTest : public ::testing::Test {
  protected:
    // The progress recorder belongs to the fixture and is not reset here, so a test that counts
    // updates must compress only once.
    Bytes compress(const std::vector<Bytes>& blocks, const demo::CompressOptions& o) {
        WriteFile(in(), Demo("-1", blocks));
        demo::CompressDemo(in(), out(), o, &progress);
        return ReadFile(out());
    }
    std::string in() const { return dir.file("in.dem"); }
    std::string out() const { return dir.file("out.dem"); }
    TempDir dir;
    RecordingProgress progress;
};

demo::CompressOptions Options(bool lan, int before, int after) {
    demo::CompressOptions o;
    o.lan = lan;
    o.beforeSeconds = before;
    o.afterSeconds = after;
    return o;
}

// The expected ranges follow from 10 blocks per second, or 20 with lan. Internet 6/3 around event
// 100 gives 100 - 60 = 40 to 100 + 30 = 130; lan around 500 gives 500 - 120 = 380 to 500 + 60 =
// 560. The opening runs to block 3 plus the after time, hence 33, unless an event comes earlier:
// with 0/0 an event in block 2 ends it at 2. Ranges are clamped to the demo and merge when they
// overlap.
TEST_F(CompressTest, KeepsTheStretchesAroundEventsAndTheOpening) {
    struct Case {
        const char* what;
        int blocks;
        std::vector<int> events;
        demo::CompressOptions options;
        Ranges kept;
    } cases[] = {
        {"internet 6/3", 1000, {100, 500}, Options(false, 6, 3), {{0, 33}, {40, 130}, {440, 530}}},
        {"event near the end",
         1000,
         {100, 990},
         Options(false, 6, 3),
         {{0, 33}, {40, 130}, {930, 999}}},
        {"lan 6/3", 1000, {100, 500}, Options(true, 6, 3), {{0, 160}, {380, 560}}},
        {"0/0", 20, {2}, Options(false, 0, 0), {{0, 2}}},
        {"0/0 later events", 20, {2, 9}, Options(false, 0, 0), {{0, 2}, {9, 9}}},
        {"no event", 1000, {}, Options(false, 6, 3), {{0, 33}}},
        {"no event, short demo", 10, {}, Options(false, 6, 3), {{0, 9}}},
    };
    for (const Case& c : cases) {
        const auto blocks = Blocks(c.blocks, c.events);
        EXPECT_EQ(compress(blocks, c.options), Kept(blocks, c.kept)) << c.what;
    }
}

TEST_F(CompressTest, ReportsProgressEvery200Blocks) {
    const auto blocks = Blocks(1000, {});
    compress(blocks, {});
    EXPECT_EQ(progress.maximum, 32000);
    EXPECT_EQ(progress.finishes, 1);
    ASSERT_EQ(progress.updates.size(), 5u); // blocks 0, 200, 400, 600, 800
    // The 3 is the header, "-1" and its newline. The update for block 200 reports the position
    // behind that block, so 201 blocks are counted.
    const std::size_t size = 3 + 1000 * blocks[0].size();
    EXPECT_EQ(progress.updates[1].first, "Compressing " +
                                             std::to_string(3 + 201 * blocks[0].size()) + " of " +
                                             std::to_string(size));
}

TEST_F(CompressTest, EventBoxesSelectTheirKindsAndStufftextMeansStufftext) {
    // Paired by index with kCompressEvents, so a new or moved box needs its message at the same
    // place here.
    const Bytes messages[] = {
        UpdateFrags(1, 2), UpdateName(1, "x"), Centerprint("c"),         Bytes{24, 1}, Print("p"),
        Stufftext("s"),    Bytes{17, 1, 2},    Cat({{19}, Bytes(8, 0)}), Bytes{27},    Bytes{28},
    };
    for (std::size_t box = 0; box < demo::kCompressEvents.size(); ++box) {
        const auto& event = demo::kCompressEvents[box];
        for (bool ticked : {false, true}) {
            // With no seconds before or after, a kept stretch is the event block alone and cannot
            // hide a wrong choice.
            demo::CompressOptions o = Options(false, 0, 0);
            o.eventKinds = ticked ? std::vector<int>{event.kind} : std::vector<int>{};
            // Block 10 holds the box's message; only it can be an event block. Blocks 0-3 are
            // the opening, kept either way.
            const auto blocks = Blocks(20, {10}, messages[box]);
            const Ranges kept = ticked ? Ranges{{0, 3}, {10, 10}} : Ranges{{0, 3}};
            EXPECT_EQ(compress(blocks, o), Kept(blocks, kept)) << event.caption << " " << ticked;
        }
    }
    EXPECT_EQ(demo::kCompressEvents[5].caption, "Stufftext");
    EXPECT_EQ(demo::kCompressEvents[5].kind, 9);
    EXPECT_EQ(demo::DefaultEventKinds(), (std::vector<int>{14, 13, 26, 24}));
    // A sound is no event, whatever is ticked.
    demo::CompressOptions all = Options(false, 0, 0);
    // The options start with default kinds; without clearing them those would be listed twice.
    all.eventKinds.clear();
    for (const auto& e : demo::kCompressEvents)
        all.eventKinds.push_back(e.kind);
    const auto sounds = Blocks(20, {10}, Sound(3));
    EXPECT_EQ(compress(sounds, all), Kept(sounds, {{0, 3}}));
}

TEST_F(CompressTest, DisconnectAndSignonAreAlwaysEvents) {
    demo::CompressOptions none = Options(false, 0, 0);
    // An empty set rules out that a ticked kind is what keeps the block.
    none.eventKinds.clear();
    for (const Bytes& m : {Disconnect(), Signon(3)}) {
        const auto blocks = Blocks(20, {12}, m);
        EXPECT_EQ(compress(blocks, none), Kept(blocks, {{0, 3}, {12, 12}}));
    }
}

TEST(CompressWalk, StaysInsideTheBlockAndCountsWhatItReaches) {
    // Indexed by a message's first byte, so only type 14 counts as an event in this walk.
    std::array<bool, 256> frags{};
    frags[14] = true;
    struct Case {
        const char* what;
        Bytes bytes;
        bool event;
    } cases[] = {
        {"frag", Cat({Nop(), Frag()}), true},
        {"no frag", Cat({Nop(), Print("14")}), false},
        {"0 byte walked as one byte", Cat({{0}, Frag()}), true},
        {"frag inside a print is text", Print("\x0e\x01\x02"), false},
        {"cut-short frag still counts", Bytes{1, 14, 1}, true},
        {"string past the end ends the walk", Cat({{8, 'a', 'b'}}), false},
        {"unknown tempentity ends the walk", Cat({{23, 200, 0, 0, 0, 0, 0, 0}, Frag()}), false},
        {"empty block", Bytes{}, false},
    };
    for (const Case& c : cases) {
        // Passed to the walk as a variable and set afresh for each case; none of these blocks may
        // change it.
        demo::Protocol protocol = demo::kNetQuake;
        EXPECT_EQ(demo::IsEventBlock(c.bytes.data(), c.bytes.size(), frags, protocol), c.event)
            << c.what;
        EXPECT_EQ(protocol, demo::kNetQuake) << c.what;
    }
}

TEST_F(CompressTest, HeaderOnlyInputGivesHeaderOnlyOutput) {
    EXPECT_EQ(compress({}, {}), (Bytes{'-', '1', 10}));
}

TEST_F(CompressTest, RefusesNegativeTimesAndTheInputAsOutput) {
    WriteFile(in(), Demo("-1", Blocks(10, {})));
    const Bytes original = ReadFile(in());
    for (auto o : {Options(false, -1, 3), Options(false, 6, -3)}) {
        EXPECT_THROW(demo::CompressDemo(in(), out(), o), demo::Error);
        // The refusal has to come before the output is opened, or an empty file would be left
        // behind.
        EXPECT_FALSE(std::filesystem::exists(out()));
    }
    EXPECT_THROW(demo::CompressDemo(in(), in(), {}), demo::Error);
    EXPECT_EQ(ReadFile(in()), original);
}

} // namespace
