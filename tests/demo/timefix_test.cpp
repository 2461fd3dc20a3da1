// SPDX-License-Identifier: GPL-3.0-or-later
// Edit/Fix Time: the three methods in 32-bit arithmetic, the selection rule, refreshed texts.
#include "demo/messagetexts.h"
#include "demo/timefix.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "demo/catalogue.h"
#include "demo/errors.h"
#include "demo/reader.h"
#include "support/demo_builder.h"
#include "support/recorders.h"

using namespace testing_demo;

namespace {

// These tests write small demos to a work file, read them back, run FixTime on the document and
// compare the resulting times exactly as 32-bit floats. load must come before fix in a test that
// needs blocks, and values then reads the floats straight out of the message bytes. The document,
// folder and progress recorder are shared by the helpers within one test, and a test that loops
// over cases calls load again for each.
class TimeFixTest : public ::testing::Test {
  protected:
    // Loads a demo whose block i holds the Time messages times[i] (and a Nop before them).
    void load(const std::vector<std::vector<float>>& times) {
        std::vector<Bytes> blocks;
        for (const auto& block : times) {
            Bytes body = Nop();
            for (float t : block)
                body = Cat({body, Time(t)});
            blocks.push_back(Block({body}));
        }
        WriteFile(dir.file("workfile.rwk"), Demo("-1", blocks));
        // A fresh document drops the blocks and the modified flag of an earlier load, so a loop's
        // later cases can't pass on what an earlier one left.
        doc = demo::Document{};
        doc.workFile = dir.file("workfile.rwk");
        demo::ReadDemo(doc, doc.workFile, {});
    }
    void fix(demo::TimeFixMethod method, float step, std::vector<std::size_t> selected = {}) {
        demo::TimeFixOptions o;
        o.method = method;
        o.step = step;
        o.selected = std::move(selected);
        o.progress = &progress;
        demo::FixTime(doc, o);
    }
    // Walks each block's linked records in file order and keeps those of kind 7. The loop stops at
    // the record without a successor, so that last one ends the list and is never looked at
    // itself.
    std::vector<demo::Message*> timeRecords() {
        std::vector<demo::Message*> out;
        for (auto& item : doc.blocks)
            for (demo::Message* r = item.block->m.get(); r->next; r = r->next.get())
                if (r->kind == 7) out.push_back(r);
        return out;
    }
    std::vector<float> values() {
        std::vector<float> out;
        // The float starts one byte in, after the kind byte. Each record must hold its data here,
        // since the pointer is followed unchecked.
        for (demo::Message* r : timeRecords())
            out.push_back(demo::ReadF32(r->data->data() + 1));
        return out;
    }

    TempDir dir;
    demo::Document doc;
    RecordingProgress progress;
};

// Running sums as the command computes them: each sum rounded to 32 bits before the next step.
std::vector<float> Sums(float step, int n) {
    std::vector<float> out;
    float v = 0.0f;
    for (int i = 0; i < n; ++i) {
        out.push_back(v);
        v = v + step;
    }
    return out;
}

// The selection {0, 2} is passed to show that this method ignores it: block 1 is rewritten as
// well. The old values play no part, so 5.3, 5.4, 9.0 become 0, 0.1, 0.2 for a step of 0.1.
TEST_F(TimeFixTest, StandardizeLaysEveryTimeMessageOnTheGrid) {
    struct Case {
        float step;
        std::vector<float> expected;
    } cases[] = {
        {demo::kInternetStep, {0.0f, 0.1f, 0.1f + 0.1f}},
        {demo::ParseTimeStep("0.5"), {0.0f, 0.5f, 1.0f}},
    };
    for (const Case& c : cases) {
        load({{5.3f}, {5.4f}, {9.0f}});
        fix(demo::TimeFixMethod::Standardize, c.step, {0, 2});
        EXPECT_EQ(values(), c.expected);
        EXPECT_TRUE(doc.modified);
    }
    // Many steps: the 32-bit running sum, not k times the step.
    std::vector<std::vector<float>> many(300, std::vector<float>{1.0f});
    load(many);
    fix(demo::TimeFixMethod::Standardize, demo::kLanStep);
    EXPECT_EQ(values(), Sums(demo::kLanStep, 300));
    // Makes sure 300 steps are enough for the sum and the product to differ; otherwise the check
    // above could not tell the two apart.
    EXPECT_NE(values()[299], 299 * demo::kLanStep);
}

TEST_F(TimeFixTest, SelectedBlocksRampOnFromTheTimeBeforeThem) {
    load({{10.0f}, {50.0f}, {50.1f}, {50.2f}});
    fix(demo::TimeFixMethod::Selected, 0.1f, {1, 2});
    // The ramp starts from block 0's 10.0, not from the selected 50.0, and block 3 keeps 50.2
    // although its predecessor is now about 10.2.
    EXPECT_EQ(values(), (std::vector<float>{10.0f, 10.0f + 0.1f, (10.0f + 0.1f) + 0.1f, 50.2f}));
}

TEST_F(TimeFixTest, SelectedEdgeCases) {
    struct Case {
        const char* what;
        std::vector<std::vector<float>> times;
        std::vector<std::size_t> selected;
        std::vector<float> expected;
    } cases[] = {
        {"first Time message selected: its own value plus the step",
         {{3.0f}, {4.0f}, {9.0f}},
         {0, 1},
         {3.0f + 0.1f, 3.0f + 0.1f + 0.1f, 9.0f}},
        {"previous value exactly 0 is replaced by the message's own",
         {{0.0f}, {7.0f}, {8.0f}},
         {1, 2},
         {0.0f, 7.0f + 0.1f, 7.0f + 0.1f + 0.1f}},
        {"one selected block is no selection", {{1.0f}, {5.0f}, {9.0f}}, {1}, {1.0f, 5.0f, 9.0f}},
        {"duplicates and unknown indices do not count", {{1.0f}, {5.0f}}, {1, 1, 7}, {1.0f, 5.0f}},
        {"two Time messages in one block: a step each",
         {{2.0f}, {6.0f, 6.5f}, {3.0f}},
         {1, 2},
         {2.0f, 2.0f + 0.1f, 2.0f + 0.1f + 0.1f, 2.0f + 0.1f + 0.1f + 0.1f}},
    };
    for (const Case& c : cases) {
        load(c.times);
        fix(demo::TimeFixMethod::Selected, 0.1f, c.selected);
        EXPECT_EQ(values(), c.expected) << c.what;
        // Holds even for the cases where too few distinct, existing blocks are selected and no
        // value changes.
        EXPECT_TRUE(doc.modified) << c.what;
    }
}

TEST_F(TimeFixTest, StandardizeCountsEachOfTwoTimeMessagesInABlock) {
    load({{4.0f, 4.5f}, {5.0f}});
    fix(demo::TimeFixMethod::Standardize, 0.1f);
    EXPECT_EQ(values(), (std::vector<float>{0.0f, 0.1f, 0.1f + 0.1f}));
}

TEST_F(TimeFixTest, LinearizeSpreadsTheValuesFromTheFirstToTheLast) {
    load({{1.0f}, {5.0f, 2.0f}, {9.0f}});
    fix(demo::TimeFixMethod::Linearize, 0.0f);
    // Four messages leave three intervals over 1 to 9, so each is 8/3 and the middle values are
    // about 3.67 and 6.33. The sum is made in double and rounded once; the old 5.0 and 2.0 are
    // dropped.
    const float third = static_cast<float>(1.0 + 8.0 / 3.0);
    const float twoThirds = static_cast<float>(1.0 + 16.0 / 3.0);
    EXPECT_EQ(values(), (std::vector<float>{1.0f, third, twoThirds, 9.0f}));
    // A lone message has no interval to divide and keeps its value.
    load({{4.25f}});
    fix(demo::TimeFixMethod::Linearize, 0.0f);
    EXPECT_EQ(values(), std::vector<float>{4.25f});
    EXPECT_TRUE(doc.modified);
}

TEST_F(TimeFixTest, DisplayTextsShowTheNewValues) {
    load({{5.0f}, {6.0f}});
    fix(demo::TimeFixMethod::Standardize, 0.1f);
    auto records = timeRecords();
    // Row 0 is the Nop that load puts first, so the time is at row 1.
    EXPECT_EQ(demo::BlockTexts(doc, *doc.blocks[0].block).at(1), "time 0");
    EXPECT_EQ(demo::BlockTexts(doc, *doc.blocks[1].block).at(1), "time 0.100000001490116");
    // Only the float changes: kind byte and lengths stay.
    EXPECT_EQ((*records[1]->data)[0], 7);
    // One kind byte and a four-byte float; the block's 6 adds the one-byte Nop.
    EXPECT_EQ(records[1]->len, 5);
    EXPECT_EQ(doc.blocks[1].block->len, 6);
}

TEST_F(TimeFixTest, RefusesAStepThatIsNotAboveZeroAndChangesNothing) {
    // NaN fails every ordered comparison and infinity is above zero, so a plain "step <= 0" test
    // would let both through.
    for (float step : {0.0f, -0.1f, std::nanf(""), INFINITY}) {
        load({{5.0f}, {6.0f}});
        EXPECT_THROW(fix(demo::TimeFixMethod::Standardize, step), demo::Error) << step;
        EXPECT_THROW(fix(demo::TimeFixMethod::Selected, step, {0, 1}), demo::Error) << step;
        EXPECT_EQ(values(), (std::vector<float>{5.0f, 6.0f}));
        EXPECT_FALSE(doc.modified);
    }
}

TEST_F(TimeFixTest, EmptyDocumentIsStillMarkedModified) {
    fix(demo::TimeFixMethod::Standardize, 0.1f);
    EXPECT_TRUE(doc.modified);
}

TEST_F(TimeFixTest, ReportsFixingEvery200Blocks) {
    load(std::vector<std::vector<float>>(450, std::vector<float>{1.0f}));
    fix(demo::TimeFixMethod::Standardize, 0.1f);
    EXPECT_EQ(progress.maximum, 450);
    EXPECT_EQ(progress.finishes, 1);
    // Updates come at multiples of 200 counted from 0, so the end at 450 gets no update of its
    // own, only the finish.
    EXPECT_EQ(progress.updates,
              (std::vector<std::pair<std::string, int>>{
                  {"Fixing 0 of 450", 0}, {"Fixing 200 of 450", 200}, {"Fixing 400 of 450", 400}}));
}

TEST_F(TimeFixTest, TimeRecordWithoutItsCopyIsTakenFromTheWorkFile) {
    load({{5.0f}, {6.0f}});
    // Drops the in-memory bytes of the second message. FixTime has to put them back before values
    // can read them.
    timeRecords()[1]->data.reset();
    fix(demo::TimeFixMethod::Standardize, 0.5f);
    EXPECT_EQ(values(), (std::vector<float>{0.0f, 0.5f}));
}

TEST(TimeStep, ParsesDecimalNumbersTo32Bits) {
    EXPECT_EQ(demo::ParseTimeStep("0.05"), 0.05f);
    EXPECT_EQ(demo::ParseTimeStep("0,25", ','), 0.25f);
    try {
        demo::ParseTimeStep("fast");
        ADD_FAILURE() << "no error";
    } catch (const demo::Error& e) {
        EXPECT_EQ(std::string(e.what()), demo::InvalidFloat("fast"));
    }
    std::uint32_t bits;
    // Comparing bit patterns pins the constants to the floats nearest 0.1 and 0.05, with no
    // tolerance or printing in between.
    std::memcpy(&bits, &demo::kInternetStep, 4);
    EXPECT_EQ(bits, 0x3DCCCCCDu);
    std::memcpy(&bits, &demo::kLanStep, 4);
    EXPECT_EQ(bits, 0x3D4CCCCDu);
}

} // namespace
