// SPDX-License-Identifier: GPL-3.0-or-later
// The search step: where it starts, what it matches, and the position it leaves behind.
#include "demo/find.h"

#include <gtest/gtest.h>

#include "support/doc_builder.h"

using namespace testing_demo;

namespace {

// Drives demo::FindStep over small hand-built documents and checks which message each search stops
// at. Searcher carries the resume position from one call to the next, so a run of steps acts like
// a user repeating the search. Its step() also checks the message and position that go with a hit
// or a miss, which lets the tests compare plain lists of places. The last tests call FindStep and
// the lower-casing helpers directly.
struct Hit {
    int block;
    int row;
    bool operator==(const Hit&) const = default;
};
// No real place has negative indices, so a miss can sit in a list of hits without being mistaken
// for one.
constexpr Hit kNone{-1, -1};

// A window's position, as the find steps and the list clicks leave it.
struct Searcher {
    // Held by reference, so the document must outlive the searcher. The tests fill these members
    // by position, which makes their order matter.
    const demo::Document& doc;
    int nextBlock = 0;
    int nextRow = 0;
    std::size_t selected = 1;

    Hit step(std::string_view text) {
        demo::FindResult r = demo::FindStep(doc, text, nextBlock, nextRow, selected);
        nextBlock = r.nextBlock;
        nextRow = r.nextRow;
        // A miss sends the position back to the top, and that is what makes the following step
        // wrap around.
        if (!r.found) {
            EXPECT_EQ(r.message, "Text not found");
            EXPECT_EQ(r.nextBlock, 0);
            EXPECT_EQ(r.nextRow, 0);
            return kNone;
        }
        EXPECT_EQ(r.message, "");
        EXPECT_EQ(r.nextBlock, r.block);
        // The search resumes one row past the hit, in the same block: after {3, 1} it looks at {3,
        // 2} next, so neighbouring matches are not skipped.
        EXPECT_EQ(r.nextRow, r.row + 1);
        return {r.block, r.row};
    }
    std::vector<Hit> steps(std::string_view text, int n) {
        std::vector<Hit> out;
        for (int i = 0; i < n; ++i)
            out.push_back(step(text));
        return out;
    }
};

// The expected places below are block and row indices into this document, so inserting a message
// shifts them. Block 2 is empty to make searches cross a block without messages, and the last text
// ends in a byte outside ASCII.
demo::Document Demo() {
    return MakeDocument({
        {Signon(1), Print("hello"), Sound(0)},
        {Time(1.0f), UpdateStat(3, 100), Print("Hello World")},
        {},
        {Sound(1), Print("x"), Print("y"), Print("z")},
        {Print("caf\xe9")},
    });
}

struct StepCase {
    const char* name;
    std::string text;
    int nextBlock;
    int nextRow;
    Hit hit;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class FindFrom : public ::testing::TestWithParam<StepCase> {};

TEST_P(FindFrom, OneStep) {
    const StepCase& c = GetParam();
    demo::Document doc = Demo();
    Searcher s{doc, c.nextBlock, c.nextRow};
    EXPECT_EQ(s.step(c.text), c.hit);
}

// A start row counts in the start block alone. "time" from {0, 1} passes the rest of block 0 and
// then begins block 1 at row 0, giving {1, 0}. With a negative block the row is ignored too: {-1,
// 5} still finds {0, 0}. The names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindFrom,
    ::testing::Values(StepCase{"UpperCaseFindsLowerCase", "SOUND", 0, 0, {0, 2}},
                      StepCase{"ValueInAText", "100", 0, 0, {1, 1}},
                      StepCase{"ClickedRowIsLookedAtFirst", "print", 1, 2, {1, 2}},
                      StepCase{"ClickedBlockStartsAtItsFirstMessage", "print", 3, 0, {3, 1}},
                      StepCase{"LaterBlocksFromTheirFirstMessage", "time", 0, 1, {1, 0}},
                      StepCase{"ResumePastTheLastMessageGoesToTheNextBlock", "sound", 0, 3, {3, 0}},
                      StepCase{"ResumeFarPastTheEndOfTheBlock", "print", 0, 40, {1, 2}},
                      StepCase{"MixedCaseInTheText", "hello world", 0, 0, {1, 2}},
                      StepCase{"QuoteIsPartOfTheText", "\"x\"", 0, 0, {3, 1}},
                      StepCase{"OnlyAToZIsLowered", "CAF\xc9", 0, 0, kNone},
                      StepCase{"OtherBytesMatchExactly", "caf\xe9", 0, 0, {4, 0}},
                      StepCase{"EmptyTextMatchesNothing", "", 0, 0, kNone},
                      StepCase{"NothingFromHereToTheEnd", "signon", 0, 1, kNone},
                      StepCase{"PositionBeyondTheBlockList", "print", 12, 0, kNone},
                      StepCase{"NegativePositionStartsAtTheTop", "signon", -1, 5, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Find, ConsecutiveHitsAreAllFoundThenTheSearchWrapsAfterTextNotFound) {
    demo::Document doc = Demo();
    Searcher s{doc};
    // Six messages match, the seventh step misses and resets the position, and the eighth finds
    // the first match again.
    EXPECT_EQ(s.steps("print", 8),
              (std::vector<Hit>{{0, 1}, {1, 2}, {3, 1}, {3, 2}, {3, 3}, {4, 0}, kNone, {0, 1}}));
}

TEST(Find, OnlyMatchIsFoundAgainAfterTextNotFound) {
    demo::Document doc = Demo();
    Searcher s{doc};
    EXPECT_EQ(s.steps("world", 3), (std::vector<Hit>{{1, 2}, kNone, {1, 2}}));
}

TEST(Find, EmptyTextAlwaysReportsNotFound) {
    demo::Document doc = Demo();
    // Starts in the middle; the first miss moves the position to the top, so the later steps cover
    // that start as well.
    Searcher s{doc, 3, 2};
    EXPECT_EQ(s.steps("", 3), (std::vector<Hit>{kNone, kNone, kNone}));
}

TEST(Find, TerminatorIsNeverLookedAt) {
    // A terminator that holds bytes with the text must still not be found.
    demo::Document doc = MakeDocument({{Nop()}, {Nop()}});
    // The block has a single message, so the one after it is the terminator.
    doc.blocks[0].block->m->next->data = demo::MsgBytes::Make(Print("needle"));
    Searcher s{doc};
    EXPECT_EQ(s.step("needle"), kNone);
}

// Entity updates are searched when the text could be in theirs ("updateentity E B"), also as
// a piece of one, a negative flags number included, and passed over otherwise.
TEST(Find, EntityUpdatesAreFoundByTheirTexts) {
    // Entity 7 with flags 0x8001 (-32767 as a signed 16-bit number) and entity 9 with flags 0.
    const demo::Document doc =
        MakeDocument({{Print("7 -3")}, {{0x81, 0x80, 7}, Print("x")}, {Entity(9)}});
    // Each list ends with kNone, which proves there are no further matches. "7 -3" hits the
    // printed text and also the front of "updateentity 7 -32767"; "x" does not occur in an
    // update's text, so it hits just the print.
    const struct {
        const char* text;
        std::vector<Hit> hits;
    } cases[] = {
        {"updateentity", {{1, 0}, {2, 0}, kNone}},
        {"ENTITY 7 -32767", {{1, 0}, kNone}},
        {"7 -3", {{0, 0}, {1, 0}, kNone}},
        {"y 9 0", {{2, 0}, kNone}},
        {"x", {{1, 1}, kNone}},
    };
    for (const auto& c : cases) {
        Searcher s{doc};
        EXPECT_EQ(s.steps(c.text, static_cast<int>(c.hits.size())), c.hits) << c.text;
    }
}

TEST(Find, SeveralSelectedBlocksAreDeselectedFirst) {
    demo::Document doc = Demo();
    for (std::size_t selected : {0u, 1u, 2u, 5u}) {
        demo::FindResult r = demo::FindStep(doc, "hello", 0, 0, selected);
        EXPECT_EQ(r.replacesSelection, selected > 1) << selected;
        EXPECT_TRUE(r.found);
        // A miss must report the deselection just as a hit does.
        demo::FindResult miss = demo::FindStep(doc, "absent", 0, 0, selected);
        EXPECT_EQ(miss.replacesSelection, selected > 1) << selected;
    }
}

TEST(Find, LowerAZ) {
    // The characters @ [ ` { lie directly beside the ranges A-Z and a-z, so a bound that is off by
    // one would show here.
    EXPECT_EQ(demo::LowerAZ("AZaz09@[`{\xc9\xe9"), "azaz09@[`{\xc9\xe9");
    // The first argument may have capitals; the text sought is passed already lowered.
    EXPECT_TRUE(demo::ContainsLowered("Print \"ABC\"", "\"abc"));
    EXPECT_FALSE(demo::ContainsLowered("abc", ""));
    EXPECT_FALSE(demo::ContainsLowered("ab", "abc"));
}

} // namespace
