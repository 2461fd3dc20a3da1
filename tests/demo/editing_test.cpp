// SPDX-License-Identifier: GPL-3.0-or-later
// Insert, delete, copy, cut and paste on a document: chain order, block lengths, item texts,
// the store's states and the texts the window shows.
#include "demo/editing.h"

#include <gtest/gtest.h>

#include "demo/errors.h"
#include "demo/limits.h"
#include "demo/templates.h"
#include "support/doc_builder.h"

using namespace testing_demo;
using demo::EditResult;
using demo::Scope;
using demo::Selection;
using Strings = std::vector<std::string>;

namespace {

// Runs the editing commands on a five-block document backed by a work file and checks what each
// leaves in the document, the clipboard store and the returned result. Tests build a selection
// with Rows or Blocks, pass it to a command, then call Check, which verifies the chains and
// lengths of the document and the store. Most records hold no bytes of their own but point into
// the work file, so the fixture keeps a copy of that file to compare against. Whoever replaces the
// document must reload that copy before reading bytes or checking again.
class Editing : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }

    void Reset() {
        doc = MakeDocument(
            {
                {UpdateStat(1, 10), Print("one"), Time(1.0f), Nop()},
                {},
                {Print("only")},
                {Sound(0), Time(2.5f), UpdateName(2, "Ranger")},
                {Signon(3), Centerprint("Go")},
            },
            dir.file("workfile.rwk"));
        work = ReadFile(doc.workFile);
    }

    demo::MessageBlock& Block(int i) { return *doc.blocks[static_cast<std::size_t>(i)].block; }
    Bytes BytesAt(int block, int row) {
        return RecordBytes(*demo::RecordAt(Block(block), row), work);
    }

    // Every command must leave every block consistent; checked after each one.
    void Check() {
        EXPECT_EQ(DocumentProblem(doc), "");
        EXPECT_EQ(StoreProblem(clip), "");
    }

    TempDir dir;
    demo::Document doc;
    demo::Clipboard clip;
    Bytes work;
};

// Insert Msg -------------------------------------------------------------------------------

struct InsertCase {
    const char* name;
    int block;
    // Rows count from 0 and include the terminator, so block 0 with its four messages has rows 0
    // to 4, and an empty block has row 0.
    int row;       // the selected row
    Strings texts; // the block's texts afterwards
    int newRow;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in failures instead
// of its raw bytes.
void PrintTo(const InsertCase& c, std::ostream* os) {
    *os << c.name;
}

// Editing already derives from Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class InsertAt : public Editing, public ::testing::WithParamInterface<InsertCase> {};

// By these cases an insert goes in front of the selected row, except that the first row of a block
// with messages gives the second place. Paste differs: it goes behind the selected row.
TEST_P(InsertAt, PrintGoesWhereTheRulesSay) {
    const InsertCase& c = GetParam();
    const std::int32_t before = Block(c.block).len;
    Selection sel = Rows(c.block, c.row);
    // The insert has two steps, as the user picks a message in between. This first one checks the
    // selection and already marks the document modified.
    ASSERT_TRUE(demo::BeginInsert(doc, sel));
    EXPECT_TRUE(doc.modified);
    EditResult r = demo::InsertMessage(doc, sel, demo::MakeTemplate(demo::kind::Print));
    Check();
    EXPECT_EQ(Texts(doc, Block(c.block)), c.texts);
    // The template takes 17 bytes: the type byte, 15 characters including the newline, and the
    // closing zero.
    EXPECT_EQ(Block(c.block).len, before + 17);
    EXPECT_EQ(r.record, demo::RecordAt(Block(c.block), c.newRow));
    EXPECT_TRUE(r.modified);
    EXPECT_EQ(r.block, c.block);
    EXPECT_EQ(r.row, -1) << "rebuilt as a click on the block: no row selected";
}

// The inserted template's text, made from its bytes.
const std::string kInserted = "print \"sample string \n\"";

INSTANTIATE_TEST_SUITE_P(
    Rows, InsertAt,
    ::testing::Values(
        InsertCase{"FirstRowGivesSecondPlace",
                   0,
                   0,
                   {"updatestat 1 10", kInserted, "print \"one\"", "time 1", "NOP"},
                   1},
        InsertCase{"ThirdRowGoesBetweenSecondAndThird",
                   0,
                   2,
                   {"updatestat 1 10", "print \"one\"", kInserted, "time 1", "NOP"},
                   2},
        InsertCase{"TerminatorRowGivesLastPlace",
                   0,
                   4,
                   {"updatestat 1 10", "print \"one\"", "time 1", "NOP", kInserted},
                   4},
        InsertCase{"EmptyBlockGetsItsFirstMessage", 1, 0, {kInserted}, 0},
        InsertCase{"OnlyMessageRowGivesSecondPlace", 2, 0, {"print \"only\"", kInserted}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// In an empty block the head pointer is the terminator itself, so the new message must become the
// head and take the terminator as its next.
TEST_F(Editing, InsertIntoEmptyBlockMovesTheHead) {
    Selection sel = Rows(1, 0);
    ASSERT_TRUE(demo::BeginInsert(doc, sel));
    EditResult r = demo::InsertMessage(doc, sel, demo::MakeTemplate(demo::kind::Sound));
    Check();
    EXPECT_EQ(Block(1).m.get(), r.record);
    EXPECT_TRUE(Block(1).m->next->isTerminator());
    EXPECT_EQ(Block(1).len, 11);
}

// Four selections that must be refused by both steps: the focus is on the block list, no row is
// selected, row 5 lies behind the terminator's row 4, and the record belongs to another block than
// the row.
TEST_F(Editing, InsertActsOnlyOnASelectedRowOfTheFocusedView) {
    Selection blocks = Blocks(0, {0});
    blocks.messageRow = 1;
    Selection noRow = Rows(0, -1);
    Selection pastEnd = Rows(0, 5);
    Selection stale = Rows(0, 1);
    stale.messageRecord = demo::RecordAt(Block(3), 1);
    for (const Selection* s : {&blocks, &noRow, &pastEnd, &stale}) {
        EXPECT_FALSE(demo::BeginInsert(doc, *s));
        EditResult r = demo::InsertMessage(doc, *s, demo::MakeTemplate(demo::kind::Print));
        EXPECT_FALSE(r.modified);
        EXPECT_EQ(r.record, nullptr);
    }
    EXPECT_FALSE(doc.modified);
    // The four messages at their original sizes: updatestat 6, print 5, time 5, NOP 1.
    EXPECT_EQ(Block(0).len, 6 + 5 + 5 + 1);
    Check();
}

// Only the first step runs here, as when the user gives up choosing a message: nothing is linked
// in, yet the modified mark stays.
TEST_F(Editing, CancelledInsertStillLeavesTheDocumentModified) {
    ASSERT_TRUE(demo::BeginInsert(doc, Rows(0, 1)));
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(demo::MessageCount(Block(0)), 4u);
    Check();
}

// Delete -----------------------------------------------------------------------------------

struct BlockDeleteCase {
    const char* name;
    int current;
    // May be unsorted. With exactly one entry the command goes by the current item instead, as the
    // case with {2} selected and 4 current shows.
    std::vector<int> selected;
    Strings items;    // item texts afterwards
    // An index into the shortened list. In TwoOfFive the current index 3 no longer exists among
    // three items, so it becomes 2.
    int currentAfter; // -1: the view is emptied
};

void PrintTo(const BlockDeleteCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteBlocks : public Editing, public ::testing::WithParamInterface<BlockDeleteCase> {};

// Remaining items keep the numbers they had, so the texts show gaps after a delete instead of
// being renumbered.
TEST_P(DeleteBlocks, RemovesAndKeepsItemTexts) {
    const BlockDeleteCase& c = GetParam();
    EditResult r = demo::DeleteItems(doc, Blocks(c.current, c.selected));
    Check();
    EXPECT_EQ(ItemTexts(doc.blocks), c.items);
    // Holds for the case with nothing selected too: the list is unchanged, yet the command counts
    // as a modification.
    EXPECT_TRUE(doc.modified);
    EXPECT_TRUE(r.modified);
    EXPECT_EQ(r.block, c.currentAfter);
    EXPECT_TRUE(clip.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Selections, DeleteBlocks,
    ::testing::Values(
        BlockDeleteCase{"TwoOfFive", 3, {3, 1}, {"block 0", "block 2", "block 4"}, 2},
        BlockDeleteCase{"OneSelectedRemovesTheCurrentItem",
                        4,
                        {2},
                        {"block 0", "block 1", "block 2", "block 3"},
                        3},
        BlockDeleteCase{"OnlyTheLast", 4, {4}, {"block 0", "block 1", "block 2", "block 3"}, 3},
        BlockDeleteCase{"CurrentSurvives", 0, {3, 4}, {"block 0", "block 1", "block 2"}, 0},
        BlockDeleteCase{"NoneSelectedRemovesNothing",
                        2,
                        {},
                        {"block 0", "block 1", "block 2", "block 3", "block 4"},
                        2},
        BlockDeleteCase{"All", 2, {0, 1, 2, 3, 4}, {}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Two blocks are selected, but without a current item the command stops before it touches the list
// or the modified mark.
TEST_F(Editing, DeleteWithoutCurrentBlockDoesNothing) {
    EditResult r = demo::DeleteItems(doc, Blocks(-1, {1, 2}));
    EXPECT_FALSE(r.modified);
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(doc.blocks.size(), 5u);
}

// The block owns its chain through the head, so removing row 0 must hand ownership to the second
// record without recreating it; the pointer comparison checks that.
TEST_F(Editing, DeleteFirstMessageMovesTheHead) {
    demo::Message* second = demo::RecordAt(Block(0), 1);
    EditResult r = demo::DeleteItems(doc, Rows(0, 0));
    Check();
    EXPECT_EQ(Block(0).m.get(), second);
    EXPECT_EQ(Block(0).len, 5 + 5 + 1);
    EXPECT_TRUE(r.modified);
    EXPECT_EQ(r.block, 0);
}

// An empty block ends a demo in the engines: the only message of a block neither goes by Delete
// nor by Cut, and the refusal says why.
TEST_F(Editing, TheOnlyMessageOfABlockStays) {
    const demo::Message* only = Block(2).m.get();
    const std::int32_t len = Block(2).len;
    // Both commands share the rule, and a refused one must leave no undo step, no changed length
    // and nothing in the store.
    for (const bool cut : {false, true}) {
        const EditResult r =
            cut ? demo::CutItems(doc, clip, Rows(2, 0)) : demo::DeleteItems(doc, Rows(2, 0));
        Check();
        EXPECT_EQ(r.message, demo::EmptyBlockRefusal(2)) << cut;
        EXPECT_FALSE(r.modified) << cut;
        EXPECT_FALSE(r.change) << cut;
        EXPECT_EQ(Block(2).m.get(), only) << cut;
        EXPECT_EQ(Block(2).len, len) << cut;
    }
    EXPECT_TRUE(clip.entries.empty());
}

TEST_F(Editing, DeleteInTheMiddleAndAtTheEnd) {
    demo::DeleteItems(doc, Rows(3, 1));
    Check();
    EXPECT_EQ(Texts(doc, Block(3)), (Strings{"sound", "updatename \"Ranger\""}));
    // The same row again: after the time message is gone, row 1 is the updatename that followed
    // it.
    demo::DeleteItems(doc, Rows(3, 1));
    Check();
    EXPECT_EQ(Texts(doc, Block(3)), (Strings{"sound"}));
    EXPECT_EQ(Block(3).len, 11);
}

// The terminator closes the chain and is selectable only as a place to insert or paste. Removing
// it would leave a block without an end.
TEST_F(Editing, TerminatorRowIsNeverDeletedCutOrCopied) {
    Selection term = Rows(0, 4);
    EXPECT_FALSE(demo::DeleteItems(doc, term).modified);
    EXPECT_FALSE(demo::CutItems(doc, clip, term).modified);
    EditResult copy = demo::CopyItems(doc, clip, term);
    EXPECT_TRUE(clip.empty());
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(demo::MessageCount(Block(0)), 4u);
    Check();
}

TEST_F(Editing, StaleRowChangesNothing) {
    Selection stale = Rows(0, 1);
    // Row 1 exists in block 0, but the record is one of block 3, as when the view lags behind the
    // document. The mismatch must stop the command, or a message the user did not pick would go.
    stale.messageRecord = demo::RecordAt(Block(3), 1);
    EXPECT_FALSE(demo::DeleteItems(doc, stale).modified);
    EXPECT_FALSE(demo::CutItems(doc, clip, stale).modified);
    EXPECT_EQ(demo::MessageCount(Block(0)), 4u);
    EXPECT_FALSE(doc.modified);
}

// The store must own a copy: the source record is destroyed between the copy and the paste.
TEST_F(Editing, DeleteDoesNotTouchTheStore) {
    demo::CopyItems(doc, clip, Rows(0, 1));
    demo::DeleteItems(doc, Rows(0, 1));
    Check();
    EditResult r = demo::PasteItems(doc, clip, Rows(2, 0));
    Check();
    EXPECT_EQ(Texts(doc, Block(2)), (Strings{"print \"only\"", "print \"one\""}));
    EXPECT_TRUE(r.modified);
}

// Copy, cut and paste of messages ----------------------------------------------------------

TEST_F(Editing, CutAndPasteOfTheFirstMessage) {
    const Bytes first = BytesAt(0, 0);
    demo::Message* second = demo::RecordAt(Block(0), 1);
    EditResult cut = demo::CutItems(doc, clip, Rows(0, 0));
    Check();
    EXPECT_EQ(Block(0).m.get(), second);
    // The block had 17 bytes and the updatestat took 6 of them.
    EXPECT_EQ(Block(0).len, 11);
    EXPECT_TRUE(cut.modified);
    EXPECT_FALSE(clip.empty());
    EXPECT_GE(cut.block, 0);
    ASSERT_TRUE(clip.holdsMessage);
    ASSERT_EQ(clip.entries.size(), 1u);
    EXPECT_EQ(clip.entries[0].text, "updatestat 1 10");
    EXPECT_EQ(*clip.heldMessage()->data, first);

    // With the terminator's row selected the message becomes the last one.
    EditResult paste = demo::PasteItems(doc, clip, Rows(0, 3));
    Check();
    EXPECT_EQ(Texts(doc, Block(0)), (Strings{"print \"one\"", "time 1", "NOP", "updatestat 1 10"}));
    EXPECT_EQ(Block(0).len, 17);
    EXPECT_EQ(paste.row, -1);
    EXPECT_EQ(paste.record, demo::RecordAt(Block(0), 3));
    EXPECT_EQ(BytesAt(0, 3), first);
    // The pasted record and its buffer must both be new, or a later edit in the document would
    // change what the store pastes next.
    EXPECT_NE(paste.record, clip.heldMessage());
    EXPECT_NE(paste.record->data.get(), clip.heldMessage()->data.get());

    // The store keeps the message: the same paste works again.
    demo::PasteItems(doc, clip, Rows(0, 0));
    Check();
    EXPECT_EQ(Texts(doc, Block(0)),
              (Strings{"print \"one\"", "updatestat 1 10", "time 1", "NOP", "updatestat 1 10"}));
}

TEST_F(Editing, PasteGoesRightAfterTheSelectedRecord) {
    demo::CopyItems(doc, clip, Rows(4, 1));
    demo::PasteItems(doc, clip, Rows(3, 0));
    demo::PasteItems(doc, clip, Rows(1, 0)); // only the terminator: the first message
    Check();
    EXPECT_EQ(Texts(doc, Block(3)),
              (Strings{"sound", "centerprint \"Go\"", "time 2.5", "updatename \"Ranger\""}));
    EXPECT_EQ(Texts(doc, Block(1)), (Strings{"centerprint \"Go\""}));
    // A centerprint of "Go" takes the type byte, two characters and the closing zero.
    EXPECT_EQ(Block(1).len, 4);
}

// Time messages carry their bytes from the load on, so a shallow copy would share the buffer with
// the source record.
TEST_F(Editing, CopiedTimeMessageGetsItsOwnBuffer) {
    EditResult copy = demo::CopyItems(doc, clip, Rows(3, 1));
    EXPECT_FALSE(clip.empty());
    EXPECT_FALSE(copy.modified);
    EXPECT_FALSE(doc.modified);
    demo::PasteItems(doc, clip, Rows(4, 1));
    Check();
    demo::Message* pasted = demo::RecordAt(Block(4), 2);
    demo::Message* source = demo::RecordAt(Block(3), 1);
    ASSERT_TRUE(pasted->data);
    EXPECT_EQ(*pasted->data, Time(2.5f));
    EXPECT_NE(pasted->data.get(), source->data.get());
}

TEST_F(Editing, CopyOfARecordOutsideTheCurrentBlockIsRefused) {
    // Fills the store first, so that the check below can tell an emptied store from one that was
    // never filled.
    demo::CopyItems(doc, clip, Blocks(0, {0}));
    Selection sel = Rows(0, 1);
    sel.messageRecord = demo::RecordAt(Block(3), 1);
    EditResult r = demo::CopyItems(doc, clip, sel);
    EXPECT_EQ(r.message, "Could not copy message to clipboard");
    EXPECT_TRUE(clip.empty()); // emptied before the record was looked for
    EXPECT_FALSE(clip.holdsMessage);
}

// The row says 0 but the record is the one at row 2. Copy searches the current block for the
// record and takes that, so the updatename is stored and not the sound.
TEST_F(Editing, CopyFindsTheRecordByIdentity) {
    Selection sel = Rows(3, 0);
    sel.messageRecord = demo::RecordAt(Block(3), 2);
    demo::CopyItems(doc, clip, sel);
    ASSERT_TRUE(clip.heldMessage());
    EXPECT_EQ(clip.entries[0].text, "updatename \"Ranger\"");
}

// Unlike a failed copy, a failed paste has to leave both blocks with their message counts, the
// selected one and the one that owns the record.
TEST_F(Editing, PasteAfterARecordOutsideTheCurrentBlockIsRefused) {
    demo::CopyItems(doc, clip, Rows(0, 0));
    Selection sel = Rows(0, 1);
    sel.messageRecord = demo::RecordAt(Block(3), 1);
    EditResult r = demo::PasteItems(doc, clip, sel);
    EXPECT_EQ(r.message, "Could not paste message to block");
    EXPECT_FALSE(r.modified);
    EXPECT_EQ(demo::MessageCount(Block(0)), 4u);
    EXPECT_EQ(demo::MessageCount(Block(3)), 3u);
    Check();
}

TEST_F(Editing, CopyWithNoRowSelectedEmptiesTheStoreOnly) {
    demo::CopyItems(doc, clip, Rows(0, 2));
    ASSERT_FALSE(clip.empty());
    EditResult r = demo::CopyItems(doc, clip, Rows(0, -1));
    EXPECT_TRUE(clip.empty());
    // The store is empty but still flagged as holding a message. A later paste is answered by this
    // flag, as the table of store states further down shows.
    EXPECT_TRUE(clip.holdsMessage);
    EXPECT_TRUE(clip.empty());
    EXPECT_EQ(r.message, "");
}

// Copy, cut and paste of blocks ------------------------------------------------------------

TEST_F(Editing, ThreeBlocksCopiedArePastedTwiceInOrder) {
    // The selection is given out of order on purpose; the store must take the blocks in list
    // order, 1, 2, 3.
    EditResult copy = demo::CopyItems(doc, clip, Blocks(2, {3, 1, 2}));
    EXPECT_FALSE(clip.empty());
    EXPECT_FALSE(copy.modified);
    ASSERT_EQ(clip.entries.size(), 3u);
    EXPECT_FALSE(clip.holdsMessage);
    Check();

    // The second round checks that pasting does not use up the store. Both pastes go behind item
    // 0, so the later copies stand in front of the earlier ones.
    for (int round = 1; round <= 2; ++round) {
        EditResult paste = demo::PasteItems(doc, clip, Blocks(0, {0}));
        Check();
        EXPECT_TRUE(paste.modified);
        EXPECT_EQ(paste.blocks.insertedAt, 1);
        EXPECT_EQ(paste.blocks.insertedCount, 3);
        // No block is named as the new current one; the inserted range alone tells the window what
        // changed.
        EXPECT_EQ(paste.block, -1);
        EXPECT_EQ(clip.entries.size(), 3u);
    }
    EXPECT_EQ(ItemTexts(doc.blocks),
              (Strings{"block 0", "block 1", "block 2", "block 3", "block 1", "block 2", "block 3",
                       "block 1", "block 2", "block 3", "block 4"}));
    // The group starts at 1 and 4 are the pasted ones, and 7 is the original, pushed back by twice
    // three blocks.
    for (int i : {1, 4, 7}) {
        EXPECT_EQ(Texts(doc, Block(i)), Strings{});
        EXPECT_EQ(Texts(doc, Block(i + 1)), (Strings{"print \"only\""}));
        EXPECT_EQ(Texts(doc, Block(i + 2)),
                  (Strings{"sound", "time 2.5", "updatename \"Ranger\""}));
        EXPECT_EQ(Block(i + 2).len, 11 + 5 + 9);
        EXPECT_EQ(Block(i + 2).angles, Block(10).angles);
        // Each paste must clone the stored block, or two places would own the same one.
        EXPECT_NE(&Block(i + 2), clip.entries[2].block.get());
    }
    EXPECT_EQ(RecordBytes(*demo::RecordAt(Block(6), 2), work), UpdateName(2, "Ranger"));
}

// The store gets copies; the blocks themselves go into the change, for undo.
TEST_F(Editing, CutBlocksPutsCopiesIntoTheStoreAndKeepsTheBlocksInItsChange) {
    demo::MessageBlock* one = &Block(1);
    EditResult cut = demo::CutItems(doc, clip, Blocks(3, {1, 3}));
    Check();
    EXPECT_EQ(ItemTexts(doc.blocks), (Strings{"block 0", "block 2", "block 4"}));
    ASSERT_EQ(clip.entries.size(), 2u);
    // The number travels with the entry, which is why the pasted items are again called "block 1"
    // and "block 3" at their new places.
    EXPECT_EQ(clip.entries[0].number, 1);
    EXPECT_NE(clip.entries[0].block.get(), one);
    EXPECT_EQ(Texts(*clip.entries[1].block),
              (Strings{"sound", "time 2.5", "updatename \"Ranger\""}));
    ASSERT_TRUE(cut.change);
    EXPECT_EQ(cut.change->name(), "Cut 2 blocks");
    EXPECT_EQ(cut.blocks.removed, (std::vector<int>{1, 3}));
    // The current item 3 was cut and three items remain, so the last index, 2, becomes current.
    EXPECT_EQ(cut.block, 2);
    EXPECT_TRUE(cut.modified);
    EXPECT_FALSE(clip.empty());

    demo::PasteItems(doc, clip, Blocks(2, {2}));
    Check();
    EXPECT_EQ(ItemTexts(doc.blocks),
              (Strings{"block 0", "block 2", "block 4", "block 1", "block 3"}));
    EXPECT_EQ(Texts(doc, Block(4)), (Strings{"sound", "time 2.5", "updatename \"Ranger\""}));
}

// With no item left there is no index to fall back on, and -1 tells the window to clear the
// message view.
TEST_F(Editing, CutOfTheOnlyBlockEmptiesTheView) {
    doc = MakeDocument({{Nop()}}, dir.file("one.rwk"));
    EditResult cut = demo::CutItems(doc, clip, Blocks(0, {0}));
    EXPECT_TRUE(doc.blocks.empty());
    EXPECT_EQ(cut.block, -1);
}

// Neither a missing current item nor an empty selection may reach the list. Delete differs in the
// second case, where it still marks the document modified.
TEST_F(Editing, BlockCommandsWithoutCurrentItemOrSelectionDoNothing) {
    for (const Selection& s : {Blocks(-1, {1}), Blocks(1, {})}) {
        EditResult copy = demo::CopyItems(doc, clip, s);
        EXPECT_TRUE(clip.empty());
        EditResult cut = demo::CutItems(doc, clip, s);
        EXPECT_TRUE(clip.empty());
        EXPECT_FALSE(cut.modified);
    }
    EXPECT_EQ(doc.blocks.size(), 5u);
    EXPECT_FALSE(doc.modified);
}

// The store's states against the two lists -------------------------------------------------

enum class Store { EmptyFlagFalse, EmptyFlagTrue, Blocks, Message };

struct PasteCase {
    const char* name;
    Store store;
    Scope scope;
    std::string message;
    // Whether something is really inserted, which is also when an undo step is expected.
    bool pastes;
    // The empty store pasted into the block list: nothing pasted, yet the command has run
    // through and marks the document modified.
    bool modifiesWithoutPaste = false;
};

void PrintTo(const PasteCase& c, std::ostream* os) {
    *os << c.name;
}

class PasteStates : public Editing, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteStates, PasteAnswersAsTheStoreStateSays) {
    const PasteCase& c = GetParam();
    switch (c.store) {
    case Store::EmptyFlagFalse:
        break;
    case Store::EmptyFlagTrue:
        demo::CopyItems(doc, clip, Rows(0, 1));
        // The first copy fills the store, and this one, with no row, empties it while the flag
        // stays true.
        demo::CopyItems(doc, clip, Rows(0, -1));
        break;
    case Store::Blocks:
        demo::CopyItems(doc, clip, Blocks(2, {2}));
        break;
    case Store::Message:
        demo::CopyItems(doc, clip, Rows(2, 0));
        break;
    }
    Selection sel = c.scope == Scope::Blocks ? Blocks(0, {0}) : Rows(0, 1);
    EditResult r = demo::PasteItems(doc, clip, sel);
    Check();
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.modified, c.pastes || c.modifiesWithoutPaste);
    EXPECT_EQ(doc.modified, c.pastes || c.modifiesWithoutPaste);
    EXPECT_EQ(r.change != nullptr, c.pastes) << "only a paste that changed something is a step";
    // Exactly one more than the fixture's five blocks; the next line does the same for the four
    // messages of block 0, which a block paste leaves alone because it inserts behind it.
    const bool blockPasted = doc.blocks.size() == 6;
    const bool messagePasted = demo::MessageCount(Block(0)) == 5;
    EXPECT_EQ(blockPasted, c.pastes && c.scope == Scope::Blocks);
    EXPECT_EQ(messagePasted, c.pastes && c.scope == Scope::Message);
    if (messagePasted) {
        EXPECT_EQ(Texts(doc, Block(0))[2], "print \"only\"");
    }
    if (blockPasted) {
        EXPECT_EQ(doc.blocks[1].text(), "block 2");
    }
}

const std::string kIntoBlocks =
    "Cannot paste messages into blocks. Try clicking on the message listbox";
const std::string kIntoMessages =
    "Cannot paste blocks into messages. Try clicking on the blocks listbox";

// The flag decides, not the contents: an empty store with the flag false refuses to paste into
// messages with the text about blocks, although it holds none.
INSTANTIATE_TEST_SUITE_P(
    Table, PasteStates,
    ::testing::Values(
        PasteCase{"EmptyFalseIntoBlocks", Store::EmptyFlagFalse, Scope::Blocks, "", false, true},
        PasteCase{"EmptyFalseIntoMessages", Store::EmptyFlagFalse, Scope::Message, kIntoMessages,
                  false},
        PasteCase{"EmptyTrueIntoBlocks", Store::EmptyFlagTrue, Scope::Blocks, kIntoBlocks, false},
        PasteCase{"EmptyTrueIntoMessages", Store::EmptyFlagTrue, Scope::Message, "", false},
        PasteCase{"BlocksIntoBlocks", Store::Blocks, Scope::Blocks, "", true},
        PasteCase{"BlocksIntoMessages", Store::Blocks, Scope::Message, kIntoMessages, false},
        PasteCase{"MessageIntoBlocks", Store::Message, Scope::Blocks, kIntoBlocks, false},
        PasteCase{"MessageIntoMessages", Store::Message, Scope::Message, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The store holds a message and would paste, so only the selection can stop the command. A missing
// row is no error and gives no text.
TEST_F(Editing, PasteWithoutFocusOrRowDoesNothing) {
    demo::CopyItems(doc, clip, Rows(0, 0));
    Selection none = Rows(0, 1);
    none.scope = Scope::None;
    EXPECT_FALSE(demo::PasteItems(doc, clip, none).modified);
    EditResult noRow = demo::PasteItems(doc, clip, Rows(0, -1));
    EXPECT_FALSE(noRow.modified);
    EXPECT_EQ(noRow.message, "");
    EXPECT_EQ(demo::MessageCount(Block(0)), 4u);
}

// A store that outlives its document -------------------------------------------------------

TEST_F(Editing, StoreNeverPastesBytesOfAnotherDemo) {
    // Nothing but time messages carries its own bytes after a load, so these two records are
    // known only by their place in the work file.
    demo::CopyItems(doc, clip, Rows(0, 1));
    // A store holds either a message or blocks, and a second copy would replace the first, so both
    // kinds need their own store here.
    demo::Clipboard blocks;
    demo::CopyItems(doc, blocks, Blocks(3, {3}));
    // Copying read the bytes into the store's record and left the source as it was, still without
    // a buffer.
    ASSERT_FALSE(demo::RecordAt(Block(0), 1)->data);
    EXPECT_EQ(StoreProblem(clip), "");
    EXPECT_EQ(StoreProblem(blocks), "");

    // Another demo is opened: the same work file now holds other bytes at those offsets.
    doc =
        MakeDocument({{Stufftext("other demo, other bytes at every offset"), Nop()}}, doc.workFile);
    work = ReadFile(doc.workFile);
    demo::PasteItems(doc, clip, Rows(0, 0));
    demo::PasteItems(doc, blocks, Blocks(0, {0}));
    Check();
    // If the pasted record still pointed into the work file, this would read a piece of the
    // stufftext.
    EXPECT_EQ(BytesAt(0, 1), Print("one"));
    EXPECT_EQ(Texts(doc, Block(0))[1], "print \"one\"");
    EXPECT_EQ(BytesAt(1, 0), Sound(0));
    EXPECT_EQ(BytesAt(1, 1), Time(2.5f));
    EXPECT_EQ(BytesAt(1, 2), UpdateName(2, "Ranger"));
}

// Cut takes another path than copy, as the record leaves the document, so it needs its own proof
// that the bytes were read before the work file changed.
TEST_F(Editing, CutOutlivesItsDocumentToo) {
    demo::CutItems(doc, clip, Rows(4, 1));
    doc = MakeDocument({{Nop(), Nop(), Nop(), Nop(), Nop(), Nop(), Nop(), Nop()}}, doc.workFile);
    work = ReadFile(doc.workFile);
    demo::PasteItems(doc, clip, Rows(0, 0));
    Check();
    EXPECT_EQ(BytesAt(0, 1), Centerprint("Go"));
}

TEST_F(Editing, CopyFailsCleanlyWhenTheWorkFileIsGone) {
    std::filesystem::remove(doc.workFile);
    // Block 3 has a time message with its own bytes, but the others must be read from the file.
    // One failed read has to void the whole copy, not leave a partial store.
    EXPECT_THROW(demo::CopyItems(doc, clip, Blocks(0, {0, 3})), demo::Error);
    EXPECT_TRUE(clip.empty());
    // A cut must read the bytes before it removes anything; in the other order a failed read would
    // lose the block or message.
    EXPECT_THROW(demo::CutItems(doc, clip, Blocks(0, {0})), demo::Error);
    EXPECT_THROW(demo::CutItems(doc, clip, Rows(0, 1)), demo::Error);
    EXPECT_EQ(doc.blocks.size(), 5u);
    EXPECT_EQ(demo::MessageCount(Block(0)), 4u);
    // The failed read must not leave an empty or partial buffer, which would pass for the record's
    // bytes from then on.
    EXPECT_FALSE(demo::RecordAt(Block(0), 0)->data);
    EXPECT_FALSE(doc.modified);
    Check();
    // A time message carries its bytes already and needs no work file.
    demo::CopyItems(doc, clip, Rows(0, 2));
    EXPECT_EQ(*clip.heldMessage()->data, Time(1.0f));
}

TEST_F(Editing, CopyRefusesAWorkFileThatHoldsAnotherMessage) {
    // The length is unchanged, so reading at the record's offset succeeds and only the contents
    // can show that this is no longer the same message.
    WriteFile(doc.workFile, Bytes(work.size(), 1));
    EXPECT_THROW(demo::CopyItems(doc, clip, Rows(0, 0)), demo::Error);
    EXPECT_TRUE(clip.empty());
}

// Chain primitives -------------------------------------------------------------------------

TEST_F(Editing, LinkAndUnlinkAreInverse) {
    demo::MessageBlock& b = Block(0);
    // Index 2 is the time message of 5 bytes, so the length falls from 17 to 12. The record comes
    // back with its next cleared, or it would still own the rest of the chain.
    std::unique_ptr<demo::Message> out = demo::UnlinkAt(b, 2);
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->next);
    EXPECT_EQ(b.len, 12);
    EXPECT_TRUE(demo::LinkAt(b, 2, std::move(out)));
    Check();
    EXPECT_EQ(Texts(doc, b), (Strings{"updatestat 1 10", "print \"one\"", "time 1", "NOP"}));
    // Index 4 is the terminator and 9 lies beyond the chain; both give null and change nothing.
    EXPECT_EQ(demo::UnlinkAt(b, 4), nullptr);
    EXPECT_EQ(demo::UnlinkAt(b, 9), nullptr);
    EXPECT_FALSE(demo::LinkAt(b, 6, demo::MakeTemplate(2)));
    EXPECT_EQ(demo::RowOf(b, demo::RecordAt(b, 3)), 3);
    EXPECT_EQ(demo::RowOf(b, demo::RecordAt(Block(3), 0)), -1);
    Check();
}

TEST(BlockList, RemoveTakesEverySelectedItemInListOrder) {
    demo::Document doc = MakeDocument({{}, {}, {}, {}, {}, {}});
    // Indices that match no item, here 9 and -1, are skipped, and the result is in list order
    // whatever the order given.
    std::vector<demo::BlockItem> taken = demo::RemoveBlocks(doc.blocks, {5, 0, 1, 4, 9, -1});
    EXPECT_EQ(ItemTexts(taken), (Strings{"block 0", "block 1", "block 4", "block 5"}));
    EXPECT_EQ(ItemTexts(doc.blocks), (Strings{"block 2", "block 3"}));
    // Insertion goes behind the given index, so -1 means the front of the list.
    demo::InsertBlocks(doc.blocks, -1, std::move(taken));
    EXPECT_EQ(ItemTexts(doc.blocks),
              (Strings{"block 0", "block 1", "block 4", "block 5", "block 2", "block 3"}));
}

} // namespace
