// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard store: what it holds, and how its records get their own bytes from a work file.
#include "demo/clipboard.h"

#include <gtest/gtest.h>

#include "demo/editing.h"
#include "demo/errors.h"
#include "demo/reader.h"
#include "demo/writer.h"
#include "support/doc_builder.h"

using namespace testing_demo;

namespace {

// Loads a two-block demo through a work file and checks how records come to hold their own bytes,
// either by OwnBytes directly or by copying into a Clipboard. Block 0 is the one the tests read:
// its Time record has its bytes from the start, its Print and UpdateName records must fetch
// theirs, and its terminator has none. The refusal cases replace the work file after loading, so
// the positions kept in the records no longer fit what is found there.
class Store : public ::testing::Test {
  protected:
    void SetUp() override {
        doc = MakeDocument({{Print("first"), Time(3.0f), UpdateName(1, "Ranger")}, {Nop()}},
                           dir.file("workfile.rwk"));
    }
    demo::MessageBlock& BlockAt(int i) { return *doc.blocks[static_cast<std::size_t>(i)].block; }

    // Declared before doc, so doc is destroyed first.
    TempDir dir;
    demo::Document doc;
};

TEST_F(Store, OwnBytesReadsEveryRecordWithoutData) {
    std::vector<demo::Message*> records = demo::ChainRecords(BlockAt(0));
    ASSERT_EQ(records.size(), 4u);
    const demo::MsgBytes* timeBytes = records[1]->data.get();
    demo::OwnBytes(records, doc.workFile);
    EXPECT_EQ(*records[0]->data, Print("first"));
    EXPECT_EQ(records[1]->data.get(), timeBytes); // already its own, left alone
    EXPECT_EQ(*records[2]->data, UpdateName(1, "Ranger"));
    EXPECT_FALSE(records[3]->data); // the terminator has no bytes
    EXPECT_EQ(DocumentProblem(doc), "");
}

TEST_F(Store, OwnBytesOpensNoFileWhenNothingIsMissing) {
    demo::Message* time = demo::RecordAt(BlockAt(0), 1);
    demo::Message* terminator = demo::RecordAt(BlockAt(0), 3);
    // The path names no file, so an attempt to open it would throw. The Time record has its bytes
    // and the terminator needs none.
    EXPECT_NO_THROW(demo::OwnBytes({time, terminator}, dir.file("no such file")));
}

struct Broken {
    const char* name;
    Bytes file; // what the work file holds instead
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const Broken& c, std::ostream* os) {
    *os << c.name;
}

class OwnBytesRefuses : public Store, public ::testing::WithParamInterface<Broken> {};

TEST_P(OwnBytesRefuses, AndChangesNoRecord) {
    const Broken& c = GetParam();
    WriteFile(doc.workFile, c.file);
    std::vector<demo::Message*> records = demo::ChainRecords(BlockAt(0));
    EXPECT_THROW(demo::OwnBytes(records, doc.workFile), demo::Error);
    // In two of the three files the first record is still readable, yet it must stay empty: a
    // failure at a later record leaves the earlier ones as they were.
    EXPECT_FALSE(records[0]->data);
    EXPECT_FALSE(records[2]->data);
}

Bytes FileWithThirdRecordChanged() {
    demo::Document d = MakeDocument({{Print("first"), Time(3.0f), UpdateName(1, "Ranger")}});
    Bytes f = Demo("-1", {Block({Print("first"), Time(3.0f), UpdateName(1, "Ranger")})});
    // The third record starts at 3 + 16 + 7 + 5 = 31. Only its kind byte changes, from 13 to 9, so
    // the file keeps its length and the kind check alone can refuse it.
    f[static_cast<std::size_t>(d.blocks[0].block->m->next->next->pos)] = 9;
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    WorkFiles, OwnBytesRefuses,
    ::testing::Values(Broken{"Empty", {}},
                      Broken{"TooShortForTheLastRecord",
                             Demo("-1", {Block({Print("first"), Time(3.0f), {13, 1}})})},
                      Broken{"AnotherKindAtALaterRecord", FileWithThirdRecordChanged()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Store, MissingWorkFileIsAnError) {
    std::filesystem::remove(doc.workFile);
    EXPECT_THROW(demo::OwnBytes(demo::ChainRecords(BlockAt(0)), doc.workFile), demo::Error);
}

TEST_F(Store, ClearKeepsTheFlag) {
    demo::Clipboard clip;
    demo::Selection sel;
    sel.scope = demo::Scope::Message;
    sel.currentBlock = 0;
    sel.messageRow = 2;
    demo::CopyItems(doc, clip, sel);
    ASSERT_NE(clip.heldMessage(), nullptr);
    EXPECT_EQ(clip.entries[0].text, "updatename \"Ranger\"");
    EXPECT_EQ(Texts(doc, *doc.blocks[0].block)[2], "updatename \"Ranger\"");
    clip.clear();
    EXPECT_TRUE(clip.empty());
    // The flag outlives the entries, so it does not show that a message is there; heldMessage()
    // does, by returning null.
    EXPECT_TRUE(clip.holdsMessage);
    EXPECT_EQ(clip.heldMessage(), nullptr);
}

// A demo saved after pasting from a store filled by an earlier demo carries the earlier demo's
// bytes, although the work file then holds the later demo.
TEST_F(Store, SavedDemoCarriesThePastedBytesOfTheEarlierDemo) {
    demo::Clipboard clip;
    demo::Selection blocks;
    blocks.scope = demo::Scope::Blocks;
    blocks.currentBlock = 0;
    blocks.selectedBlocks = {0};
    // Copying has to come before the next document is made, because that one is written over the
    // same work file.
    demo::CopyItems(doc, clip, blocks);

    demo::Document later = MakeDocument({{Stufftext("bf\n"), Signon(2), Nop()}}, doc.workFile);
    demo::PasteItems(later, clip, blocks);
    ASSERT_EQ(DocumentProblem(later), "");
    const std::string out = dir.file("saved.dem");
    demo::WriteDemo(later, out, later.workFile);

    EXPECT_EQ(ReadFile(out),
              Demo("-1", {Block({Stufftext("bf\n"), Signon(2), Nop()}),
                          Block({Print("first"), Time(3.0f), UpdateName(1, "Ranger")})}));
}

} // namespace
