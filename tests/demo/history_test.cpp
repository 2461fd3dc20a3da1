// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo: each command's change takes the document back to exactly the records it had
// (the same objects, bytes, lengths, texts and order) and forward again; the history's limits,
// its clean state and the names of its steps.
#include "demo/history.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "demo/codec.h"
#include "demo/editing.h"
#include "demo/templates.h"
#include "demo/timefix.h"
#include "support/doc_builder.h"

using namespace testing_demo;
using demo::EditResult;
using demo::Scope;
using demo::Selection;

namespace {

// Everything a document's records are, identities included.
struct RecordState {
    // The address takes part in the comparison, so an equal copy in place of the original record
    // counts as a difference. It is only compared, never followed.
    const demo::Message* id;
    std::int32_t kind, len;
    std::int64_t pos;
    // Empty when the record has no bytes in memory, which is kept distinct from a record whose
    // data has length zero.
    std::optional<Bytes> data;
    bool operator==(const RecordState&) const = default;
};
struct BlockState {
    std::string text;
    const demo::MessageBlock* id;
    std::int32_t len;
    std::array<float, 3> angles;
    int protocol;
    std::vector<RecordState> records;
    bool operator==(const BlockState&) const = default;
};

// Copies texts, numbers and bytes, so a snapshot stays as it was while the document changes. Only
// the id pointers refer back to the live objects.
std::vector<BlockState> StateOf(const demo::Document& doc) {
    std::vector<BlockState> out;
    for (const demo::BlockItem& item : doc.blocks) {
        BlockState b{item.text(),
                     item.block.get(),
                     item.block->len,
                     item.block->angles,
                     item.block->protocol.number,
                     {}};
        // Follows the chain of next pointers from the block's first record; an empty block has a
        // null head and gives no records. Reading r->data directly leaves records without loaded
        // bytes as they are.
        for (const demo::Message* r = item.block->m.get(); r; r = r->next.get())
            b.records.push_back({r, r->kind, r->len, r->pos,
                                 r->data ? std::optional<Bytes>(r->data->bytes()) : std::nullopt});
        out.push_back(std::move(b));
    }
    return out;
}

// Where the first difference is, for the failure message.
std::string Difference(const std::vector<BlockState>& a, const std::vector<BlockState>& b) {
    // Equal sizes are settled first, because the loop below indexes both lists with the same i.
    if (a.size() != b.size())
        return std::to_string(a.size()) + " blocks against " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        // A different block object or record count is reported by block alone. Past this point
        // both record lists have the same length, so the row loop can index them together.
        if (a[i].records.size() != b[i].records.size() || a[i].id != b[i].id)
            return "block " + std::to_string(i) + " (" + a[i].text + " against " + b[i].text + ")";
        for (std::size_t k = 0; k < a[i].records.size(); ++k)
            if (!(a[i].records[k] == b[i].records[k]))
                return "block " + std::to_string(i) + " row " + std::to_string(k) + " (kind " +
                       std::to_string(a[i].records[k].kind) + " against " +
                       std::to_string(b[i].records[k].kind) + ")";
        // The records and the block's identity match here, so what differs is the text, length,
        // angles or protocol.
        return "block " + std::to_string(i) + " header";
    }
    // Empty means equal, and the tests rely on that: they compare the result with "" instead of
    // comparing the snapshots, so a failure names the place.
    return "";
}

// Inside the tests the bare name History means this fixture, so the class under test is written
// demo::History.
class History : public ::testing::Test {
  protected:
    void SetUp() override {
        // The cases below address these seven blocks by index and their records by row, both from
        // 0. Block 2 is the empty one, and block 4 has three rows, so it offers both a middle and
        // a last row to remove. Reordering the list changes what the cases test.
        doc = MakeDocument(
            {
                {Signon(1)},
                {UpdateStat(1, 10), Print("one"), Time(1.0f), Nop()},
                {},
                {Print("only"), Time(1.5f)},
                {Sound(0), Time(2.5f), UpdateName(2, "Ranger")},
                {Signon(3), Centerprint("Go"), Time(3.5f)},
                {Time(4.0f), Stufftext("reconnect\n")},
            },
            dir.file("workfile.rwk"));
    }

    demo::MessageBlock& Block(int i) { return *doc.blocks[static_cast<std::size_t>(i)].block; }

    // Declared before doc so that it is destroyed after it: the document's work file is in this
    // directory.
    TempDir dir;
    demo::Document doc;
    demo::Clipboard clip;
};

// One command and what its undo must report. run carries the command out on the document and hands
// back the change for it, so the test starts from a document already changed.
struct ChangeCase {
    const char* name;
    std::function<std::unique_ptr<demo::Change>(demo::Document&, demo::Clipboard&)> run;
    std::string stepName;
    // After undo, the block shown and the row selected (-1 for none).
    int undoBlock;
    int undoRow;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of ChangeCase.
// Failures then show the case's name instead of the struct's raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

// The message editor's way: decode, change the last row's value, encode.
std::unique_ptr<demo::Change> EditFields(demo::Document& doc, int block, int row,
                                         const std::string& lastValue) {
    demo::MessageBlock& b = *doc.blocks[static_cast<std::size_t>(block)].block;
    demo::Message& msg = *demo::RecordAt(b, row);
    // Must be read before DecodeMsg, after which the record has its bytes in memory. It tells the
    // change whether they were absent before the edit, so that undo can match a snapshot taken
    // without them.
    const bool fetched = !msg.data;
    std::vector<std::string> values;
    const std::optional<demo::FieldRows> rows = demo::DecodeMsg(msg, doc.workFile);
    for (const demo::FieldRow& r : *rows)
        values.push_back(r.value);
    values.back() = lastValue;
    // Copied after decoding, when the bytes are there, and before EncodeMsg puts the new values
    // in.
    Bytes before = msg.data->bytes();
    demo::EncodeMsg(b, msg, values);
    return demo::FieldsEdited(doc, block, row, std::move(before), fetched);
}

std::unique_ptr<demo::Change> Fix(demo::Document& doc, demo::TimeFixMethod method,
                                  std::vector<std::size_t> selected = {}) {
    demo::TimeFixOptions o;
    o.method = method;
    o.selected = std::move(selected);
    return demo::FixTime(doc, o);
}

// Each parameter runs with a fixture of its own, so every case starts from a newly built document
// and an empty clipboard.
class EveryChange : public History, public ::testing::WithParamInterface<ChangeCase> {};

// Each change: done, undone (the records before it, exactly), redone (exactly the records after
// it), undone again.
TEST_P(EveryChange, UndoRestoresTheRecordsAndRedoTheChangedOnes) {
    const ChangeCase& c = GetParam();
    const std::vector<BlockState> before = StateOf(doc);
    std::unique_ptr<demo::Change> change = c.run(doc, clip);
    // Stops here on a null change, which the lines below would dereference.
    ASSERT_TRUE(change);
    EXPECT_EQ(change->name(), c.stepName);
    EXPECT_EQ(DocumentProblem(doc), "");
    const std::vector<BlockState> after = StateOf(doc);
    // Without this a command that did nothing would pass, since undo would have nothing to
    // restore.
    ASSERT_NE(Difference(before, after), "") << "the command changed nothing";

    EditResult undone = change->undo(doc);
    EXPECT_EQ(DocumentProblem(doc), "");
    EXPECT_EQ(Difference(StateOf(doc), before), "");
    // The Fix Time cases give -1 here, which skips both checks; their selection after undo is not
    // tested.
    if (c.undoBlock >= 0) {
        EXPECT_EQ(undone.block, c.undoBlock);
        EXPECT_EQ(undone.row, c.undoRow);
    }

    // The snapshot holds addresses, so redo must bring back the very objects the command made, not
    // equal new ones.
    change->redo(doc);
    EXPECT_EQ(DocumentProblem(doc), "");
    EXPECT_EQ(Difference(StateOf(doc), after), "");

    // A second undo shows that redo left the change able to be undone again.
    change->undo(doc);
    EXPECT_EQ(Difference(StateOf(doc), before), "");
}

// The last argument names each test after its case, so case names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, EveryChange,
    ::testing::Values(
        ChangeCase{"EditString",
                   [](demo::Document& d, demo::Clipboard&) {
                       // Longer than "one", so undo has lengths to restore as well as bytes.
                       return EditFields(d, 1, 1, "a much longer text than before");
                   },
                   "Edit message", 1, 1},
        ChangeCase{"EditNumbers",
                   [](demo::Document& d, demo::Clipboard&) { return EditFields(d, 1, 0, "-3"); },
                   "Edit message", 1, 0},
        ChangeCase{
            "InsertMessage",
            [](demo::Document& d, demo::Clipboard&) {
                const Selection s = Rows(3, 1);
                EXPECT_TRUE(demo::BeginInsert(d, s));
                return demo::InsertMessage(d, s, demo::MakeTemplate(demo::kind::Print)).change;
            },
            "Insert message", 3, -1},
        ChangeCase{
            "InsertIntoEmptyBlock",
            [](demo::Document& d, demo::Clipboard&) {
                // Block 2 has no records, so row 0 names no existing one and the new record
                // becomes the whole chain.
                const Selection s = Rows(2, 0);
                EXPECT_TRUE(demo::BeginInsert(d, s));
                return demo::InsertMessage(d, s, demo::MakeTemplate(demo::kind::Time)).change;
            },
            "Insert message", 2, -1},
        ChangeCase{"DeleteMessage",
                   [](demo::Document& d, demo::Clipboard&) {
                       // Row 1 lies between two others, so undo has to link it back on both sides.
                       return demo::DeleteItems(d, Rows(4, 1)).change;
                   },
                   "Delete message", 4, 1},
        ChangeCase{"CutLastMessage",
                   [](demo::Document& d, demo::Clipboard& c) {
                       // The last row of block 4, with nothing after it to link to.
                       return demo::CutItems(d, c, Rows(4, 2)).change;
                   },
                   "Cut message", 4, 2},
        ChangeCase{"PasteMessage",
                   [](demo::Document& d, demo::Clipboard& c) {
                       // The copy fills only the clipboard; the change returned, and so the undo,
                       // covers the paste alone.
                       demo::CopyItems(d, c, Rows(5, 1));
                       return demo::PasteItems(d, c, Rows(1, 3)).change;
                   },
                   "Paste message", 1, -1},
        ChangeCase{"DeleteScatteredBlocks",
                   [](demo::Document& d, demo::Clipboard&) {
                       // Given out of order and with gaps: blocks 0, 2 and 5 stay, and undo must
                       // put each of the others back at its old index. It then shows block 1, the
                       // lowest one deleted, not the current block 3.
                       return demo::DeleteItems(d, Blocks(3, {6, 1, 3, 4})).change;
                   },
                   "Delete 4 blocks", 1, -1},
        ChangeCase{"DeleteOneBlock",
                   [](demo::Document& d, demo::Clipboard&) {
                       return demo::DeleteItems(d, Blocks(2, {2})).change;
                   },
                   "Delete 1 block", 2, -1},
        ChangeCase{"DeleteAllBlocks",
                   [](demo::Document& d, demo::Clipboard&) {
                       // Leaves the document without blocks, so undo has to rebuild the list from
                       // nothing.
                       return demo::DeleteItems(d, Blocks(0, {0, 1, 2, 3, 4, 5, 6})).change;
                   },
                   "Delete 7 blocks", 0, -1},
        ChangeCase{"CutBlocks",
                   [](demo::Document& d, demo::Clipboard& c) {
                       return demo::CutItems(d, c, Blocks(5, {5, 6})).change;
                   },
                   "Cut 2 blocks", 5, -1},
        ChangeCase{"PasteBlocks",
                   [](demo::Document& d, demo::Clipboard& c) {
                       // Blocks 1 and 4 are not neighbours in the document but are pasted together
                       // as one step.
                       demo::CopyItems(d, c, Blocks(1, {1, 4}));
                       return demo::PasteItems(d, c, Blocks(2, {2})).change;
                   },
                   "Paste 2 blocks", 2, -1},
        ChangeCase{"PasteBlocksAtTheEnd",
                   [](demo::Document& d, demo::Clipboard& c) {
                       demo::CopyItems(d, c, Blocks(1, {1}));
                       return demo::PasteItems(d, c, Blocks(6, {6})).change;
                   },
                   "Paste 1 block", 6, -1},
        ChangeCase{"Standardize",
                   [](demo::Document& d, demo::Clipboard&) {
                       return Fix(d, demo::TimeFixMethod::Standardize);
                   },
                   "Fix Time", -1, -1},
        ChangeCase{"Linearize",
                   [](demo::Document& d,
                      demo::Clipboard&) { return Fix(d, demo::TimeFixMethod::Linearize); },
                   "Fix Time", -1, -1},
        ChangeCase{"SelectedBlocks",
                   [](demo::Document& d,
                      demo::Clipboard&) { return Fix(d, demo::TimeFixMethod::Selected, {4, 5}); },
                   "Fix Time", -1, -1}),
    [](const ::testing::TestParamInfo<ChangeCase>& i) { return std::string(i.param.name); });

// A cut's store holds copies, so undo gives the document its own records back while the store
// keeps what was cut, ready to paste.
TEST_F(History, UndoOfACutLeavesTheStoreAsItIs) {
    // The address stays valid after the cut because the history holds the change, and the change
    // holds the removed block.
    demo::MessageBlock* five = &Block(5);
    demo::History h;
    h.push(demo::CutItems(doc, clip, Blocks(5, {5})).change);
    h.undo(doc);
    EXPECT_EQ(&Block(5), five);
    ASSERT_EQ(clip.entries.size(), 1u);
    EXPECT_NE(clip.entries[0].block.get(), five);
    EXPECT_EQ(StoreProblem(clip), "");
    EXPECT_EQ(Texts(*clip.entries[0].block), Texts(doc, *five));
}

// Modified follows the steps: the opened (or saved) state is clean wherever the steps lead.
TEST_F(History, ModifiedFollowsTheSavedState) {
    // The clean state is first the opened document, at position 0. Two deletions lead to position
    // 2, and only undoing both clears the flag.
    demo::History h;
    h.push(demo::DeleteItems(doc, Rows(1, 0)).change);
    h.push(demo::DeleteItems(doc, Blocks(2, {2})).change);
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(h.undoName(), "Delete 1 block");

    h.undo(doc);
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(h.redoName(), "Delete 1 block");
    h.undo(doc);
    EXPECT_FALSE(doc.modified) << "back at the opened demo";
    EXPECT_FALSE(h.canUndo());
    EXPECT_EQ(h.undoName(), "");
    h.redo(doc);
    EXPECT_TRUE(doc.modified);

    // From here position 1 is the clean one, so the flag must be set on both sides of it: at 2
    // after the redo and at 0 after the two undos.
    h.markClean(); // a save after the first step
    h.redo(doc);
    EXPECT_TRUE(doc.modified);
    h.undo(doc);
    EXPECT_FALSE(doc.modified);
    h.undo(doc);
    EXPECT_TRUE(doc.modified) << "the opened demo differs from the saved one";

    // A new step where undone ones were: they go, and with them the saved state.
    h.redo(doc);
    h.undo(doc);
    // Pushed at position 0, this step replaces both undone ones. Position 1 is now a different
    // state from the one saved there.
    h.push(demo::DeleteItems(doc, Rows(3, 0)).change);
    EXPECT_EQ(h.count(), 1u);
    EXPECT_FALSE(h.canRedo());
    h.undo(doc);
    EXPECT_TRUE(doc.modified) << "the saved state was on the dropped branch";
}

TEST_F(History, OldestStepsGoBeyondTheStepLimit) {
    // Of five pushes the first two are dropped. Undoing the three left stops at the state after
    // the second fix, so the opened document can't be reached and the flag must stay set.
    demo::History h(3);
    for (int i = 0; i < 5; ++i)
        h.push(demo::FixTime(doc, {}));
    EXPECT_EQ(h.count(), 3u);
    EXPECT_EQ(h.position(), 3u);
    while (h.canUndo())
        h.undo(doc);
    EXPECT_TRUE(doc.modified) << "the opened state was dropped with the oldest steps";
}

// Beyond its byte budget the history drops its oldest steps, but never the newest, which may
// hold more than the whole budget.
TEST_F(History, OldestStepsGoBeyondTheByteBudget) {
    // A limit of 100 steps and a budget of one byte, so that any step is over budget and only the
    // rule for the newest one keeps it.
    demo::History h(100, 1);
    h.push(demo::DeleteItems(doc, Blocks(6, {5, 6})).change);
    const std::vector<BlockState> afterFirst = StateOf(doc);
    EXPECT_EQ(h.count(), 1u);
    // The removed blocks count toward the step's size, since the history keeps them alive for
    // undo.
    EXPECT_GT(h.bytes(), 2 * sizeof(demo::MessageBlock));
    h.push(demo::DeleteItems(doc, Blocks(1, {1})).change);
    EXPECT_EQ(h.count(), 1u);
    EXPECT_EQ(h.undoName(), "Delete 1 block");
    h.undo(doc);
    // Seven blocks less the two of the first step. That step was dropped when the second was
    // pushed, so its blocks don't come back.
    EXPECT_EQ(doc.blocks.size(), 5u);
    EXPECT_EQ(ItemTexts(doc.blocks)[1], "block 1");
    EXPECT_FALSE(h.canUndo());

    // A budget of 1048576 bytes, large enough that neither limit drops a step here.
    demo::History roomy(100, 1 << 20);
    roomy.push(demo::DeleteItems(doc, Blocks(1, {1, 2})).change);
    roomy.push(demo::DeleteItems(doc, Blocks(1, {1})).change);
    EXPECT_EQ(roomy.count(), 2u);
    roomy.undo(doc);
    roomy.push(demo::FixTime(doc, {}));
    ASSERT_EQ(roomy.count(), 2u) << "the undone step was dropped";
    // The undone deletion must leave the total as well as the list, or the budget would be charged
    // for steps that no longer exist.
    EXPECT_EQ(roomy.bytes(), roomy.step(0).size() + roomy.step(1).size());
    EXPECT_EQ(roomy.step(1).name(), "Fix Time");
    while (roomy.canUndo())
        roomy.undo(doc);
    // Holds by address too: block 1 came back through the undo in h as the same object, and these
    // undos return it once more.
    EXPECT_EQ(Difference(StateOf(doc), afterFirst), "");
}

TEST_F(History, AnEmptyHistoryDoesNothing) {
    demo::History h;
    const std::vector<BlockState> before = StateOf(doc);
    // A null change must be ignored and not counted as a step.
    h.push(nullptr);
    // With no step to take, the result names no block (-1), and neither the records nor the
    // modified flag may change.
    EXPECT_EQ(h.undo(doc).block, -1);
    EXPECT_EQ(h.redo(doc).block, -1);
    EXPECT_EQ(h.count(), 0u);
    EXPECT_EQ(Difference(StateOf(doc), before), "");
    EXPECT_FALSE(doc.modified);
}

} // namespace
