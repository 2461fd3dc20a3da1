// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/reader.h"

#include <gtest/gtest.h>

#include "demo/catalogue.h"
#include "demo/errors.h"
#include "demo/framing.h"
#include "demo/io.h"
#include "demo/messagetexts.h"
#include "demo/writer.h"
#include "support/demo_builder.h"
#include "support/recorders.h"
#include "support/shared_demos.h"

using namespace testing_demo;

namespace {

// Checks how the demo reader turns bytes into a document: its blocks, the chain of records in
// each, their offsets, and the result, progress and questions of a load. A typical test builds
// bytes, passes them through the fixture's load, which writes a work file and reads it with
// recorders attached, and inspects the returned bundle. Tests that expect an exception, read from
// memory or use a recorded demo call ReadDemo directly. Records without a copy of their bytes are
// known by their position in the work file, so it has to stay unchanged while their texts are read
// or the document is saved.
struct Loaded {
    demo::Document doc;
    demo::LoadResult result;
    RecordingProgress progress;
    RecordingPrompter prompter;
};

class ReaderTest : public ::testing::Test {
  protected:
    // Writes bytes to a work file and reads it as File/Open would.
    std::unique_ptr<Loaded> load(const Bytes& bytes, std::vector<bool> answers = {}) {
        // The read options point at the recorders inside this bundle, so it is put on the heap
        // before the read, and they keep their address when it is returned.
        auto l = std::make_unique<Loaded>();
        WriteFile(work(), bytes);
        l->prompter.answers = std::move(answers);
        demo::ReadOptions o;
        o.displayName = "demo1.dem";
        o.progress = &l->progress;
        o.prompter = &l->prompter;
        l->result = demo::ReadDemo(l->doc, work(), o);
        return l;
    }
    // A second load in the same test overwrites this file, so work that depends on an earlier
    // document's positions has to be done before it.
    std::string work() const { return dir.file("workfile.rwk"); }
    // Follows the next pointers and keeps the terminator, so the result has one entry more than
    // the block has messages: three messages give four entries. The pointers belong to the
    // document and last as long as its chain.
    static std::vector<const demo::Message*> chain(const demo::Document& d, std::size_t block) {
        std::vector<const demo::Message*> out;
        for (const demo::Message* r = d.blocks.at(block).block->m.get(); r; r = r->next.get())
            out.push_back(r);
        return out;
    }
    TempDir dir;
};

TEST_F(ReaderTest, HeaderOnlyDemoLoadsWithNoBlocks) {
    // The bytes spell the header line -1 with its line feed. A file that stops right there is
    // complete, so the end is Normal and not Empty.
    auto l = load({'-', '1', 10});
    EXPECT_EQ(l->result.end, demo::LoadEnd::Normal);
    EXPECT_EQ(l->doc.cdTrack, -1);
    EXPECT_TRUE(l->doc.blocks.empty());
    EXPECT_EQ(l->result.status, "demo1.dem loaded, 0 blocks, 0 msgs");
    EXPECT_EQ(l->progress.starts, 1);
    EXPECT_EQ(l->progress.finishes, 1);
    EXPECT_EQ(load(Demo("2", {}))->doc.cdTrack, 2);
}

TEST_F(ReaderTest, EmptyFileReadsNothingAndShowsNothing) {
    auto l = load({});
    EXPECT_EQ(l->result.end, demo::LoadEnd::Empty);
    EXPECT_EQ(l->progress.starts, 0);
    EXPECT_TRUE(l->result.status.empty());
}

TEST_F(ReaderTest, BlocksBecomeChainsWithPositionsAndTimeCopies) {
    const Bytes time = Time(12.5f);
    auto l = load(Demo("-1", {Block({time, UpdateStat(3, 100), Entity(7)}), Block({})}));
    ASSERT_EQ(l->doc.blocks.size(), 2u);
    EXPECT_EQ(l->doc.blocks[0].text(), "block 0");
    EXPECT_EQ(l->doc.blocks[1].text(), "block 1");
    EXPECT_EQ(l->doc.blocks[0].block->angles, (std::array<float, 3>{1.5f, -2.25f, 90.0f}));
    EXPECT_EQ(l->result.messages, 3);
    // An empty block loads, and is named: engines end a demo there.
    EXPECT_EQ(l->result.status, "demo1.dem loaded, 2 blocks, 3 msgs; block 1 is empty, where the "
                                "original Quake and QuakeSpasm end the demo");

    auto msgs = chain(l->doc, 0);
    ASSERT_EQ(msgs.size(), 4u);
    // The block header takes 16 bytes, a 4-byte length and three 4-byte angles, so the first
    // message lies at 3 + 16 = 19. The time message takes 5 bytes and updatestat 6, which puts the
    // next two at 24 and 30.
    EXPECT_EQ(msgs[0]->pos, 3 + 16); // header line with its byte 10, then the block header
    EXPECT_EQ(msgs[1]->pos, 3 + 16 + 5);
    EXPECT_EQ(msgs[2]->pos, 3 + 16 + 11);
    // Of these three messages just the time carries its bytes after a load. The others hold a
    // position and a length, and their texts come from the work file.
    ASSERT_TRUE(msgs[0]->data);
    EXPECT_EQ(*msgs[0]->data, time);
    EXPECT_FALSE(msgs[1]->data);
    EXPECT_FALSE(msgs[2]->data);
    EXPECT_EQ(demo::BlockTexts(l->doc, *l->doc.blocks[0].block).at(1), "updatestat 3 100");
    EXPECT_EQ(msgs[2]->kind, 128);
    EXPECT_EQ(msgs[2]->len, 2);
    EXPECT_TRUE(msgs[3]->isTerminator());
    EXPECT_EQ(msgs[3]->kind, 0);
    // With length 0 the terminator adds nothing to the chain: 5 + 6 + 2 + 0 = 13, the block's len.
    EXPECT_EQ(msgs[3]->len, 0);
    EXPECT_EQ(l->doc.blocks[0].block->len, 13);
    EXPECT_EQ(demo::ChainLength(*l->doc.blocks[0].block), 13);

    auto empty = chain(l->doc, 1); // a block of len 0 holds the terminator only
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(empty[0]->isTerminator());
}

TEST_F(ReaderTest, HeaderLinesThatAreNoIntegerAreRefused) {
    // A carriage return before the line feed stays part of the number's text and spoils it, and
    // eleven nines go past the 32-bit range. An empty line is refused, unlike an empty file.
    const struct {
        Bytes bytes;
        std::string error;
    } cases[] = {
        {Demo("abc", {}), "'abc' is not a valid integer value"},
        {Demo("2\r", {}), "'2\r' is not a valid integer value"},
        {Demo("", {}), "'' is not a valid integer value"},
        {Demo("99999999999", {}), "'99999999999' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        WriteFile(work(), c.bytes);
        demo::Document doc;
        RecordingProgress progress;
        demo::ReadOptions o;
        o.progress = &progress;
        try {
            demo::ReadDemo(doc, work(), o);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << "no error for " << c.error;
        } catch (const demo::Error& e) {
            EXPECT_EQ(e.what(), c.error);
        }
        EXPECT_FALSE(progress.visible);
        EXPECT_TRUE(doc.blocks.empty());
    }
}

TEST_F(ReaderTest, FileWithoutLineFeedOrMissingIsAnError) {
    WriteFile(work(), {'-', '1'});
    demo::Document doc;
    EXPECT_THROW(demo::ReadDemo(doc, work(), {}), demo::Error);
    try {
        demo::ReadDemo(doc, dir.file("missing.dem"), {});
        ADD_FAILURE();
    } catch (const demo::Error& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot open file"), std::string::npos);
    }
}

TEST_F(ReaderTest, BadByteInBlockFiveKeepsBlocksUpToItWithAConsistentLength) {
    std::vector<Bytes> blocks;
    // Blocks 0 to 4 are well formed. Block 5 holds 5 + 4 + 1 + 1 + 1 = 12 bytes with a zero byte
    // where a message kind belongs, and block 6 is good but lies behind the stop.
    for (int i = 0; i < 5; ++i)
        blocks.push_back(Block({Time(float(i)), Nop()}));
    blocks.push_back(Block({Time(5), Print("hi"), {0}, Nop(), Nop()}));
    blocks.push_back(Block({Nop()}));
    auto l = load(Demo("-1", blocks));
    EXPECT_EQ(l->result.end, demo::LoadEnd::BadMessage);
    // A bad message is shown through the prompter and described in the result, while ReadDemo
    // still returns; a bad header line throws instead.
    EXPECT_EQ(l->prompter.messages, std::vector<std::string>{"Bad message encountered! Aborting."});
    EXPECT_TRUE(l->result.status.empty());
    EXPECT_NE(l->result.problem.find("block 5"), std::string::npos);
    ASSERT_EQ(l->doc.blocks.size(), 6u);
    const demo::MessageBlock& b5 = *l->doc.blocks[5].block;
    EXPECT_EQ(demo::MessageCount(b5), 2u);
    EXPECT_EQ(b5.len, 5 + 4); // cut to the messages before the bad byte
    EXPECT_EQ(demo::ChainLength(b5), b5.len);
    EXPECT_FALSE(l->progress.visible);
}

TEST_F(ReaderTest, MalformedBlocksStopTheLoadWithoutReadingPastTheFile) {
    const Bytes good = Block({Nop(), Time(1)});
    // A bad header, with a negative length or cut off after 3 of its 16 bytes, adds no block. Once
    // the header is accepted the block is kept with the messages that were whole: two nops give
    // len 2, while an updatestat cut after 3 of its 6 bytes gives len 0. The unterminated string
    // has a good block behind it in the file, so its end must be judged by the block's length of 3
    // and not by the bytes beyond.
    const struct {
        const char* what;
        Bytes bytes;
        std::size_t blocksKept;
        std::int32_t lastLen; // len of the last kept block
        const char* problem;
    } cases[] = {
        {"negative length", Demo("1", {good, RawBlock(-5, {1, 1})}), 1, 6, "negative length"},
        {"length beyond the file", Demo("1", {good, RawBlock(1000, Cat({Nop(), Nop()}))}), 2, 2,
         "file ends inside the block"},
        {"message cut by the file end", Demo("1", {good, RawBlock(100, {3, 1, 2})}), 2, 0,
         "file ends inside the block"},
        {"header cut short", Cat({Demo("1", {good}), {1, 0, 0}}), 1, 6, "block header"},
        {"string past its block", Demo("1", {good, RawBlock(3, {8, 'a', 'b'}), good}), 2, 0,
         "Print message (kind 8) runs past the end of its block"},
        {"unknown tempentity", Demo("1", {Block({Nop(), {23, 14, 0, 0, 0, 0, 0, 0}})}), 1, 1,
         "unknown effect code 14"},
    };
    for (const auto& c : cases) {
        auto l = load(c.bytes);
        EXPECT_EQ(l->result.end, demo::LoadEnd::BadMessage) << c.what;
        EXPECT_EQ(l->prompter.messages.size(), 1u) << c.what;
        EXPECT_NE(l->result.problem.find(c.problem), std::string::npos)
            << c.what << ": " << l->result.problem;
        ASSERT_EQ(l->doc.blocks.size(), c.blocksKept) << c.what;
        const demo::MessageBlock& last = *l->doc.blocks.back().block;
        EXPECT_EQ(last.len, c.lastLen) << c.what;
        EXPECT_EQ(demo::ChainLength(last), last.len) << c.what;
    }
}

// The reader reads bytes in memory as it reads the same bytes in a file: the same blocks, records
// and offsets, and the same end, also where a block is larger than the file reader's buffer.
TEST_F(ReaderTest, BytesInMemoryReadAsTheSameFile) {
    const Bytes good = Block({Nop(), Time(1)});
    const std::vector<Bytes> inputs = {
        Demo("1", {good, Block({Print("hi"), Time(2)}), good}),
        Demo("1", {good, RawBlock(300000, Bytes(300000, 1)), good}),
        Demo("1", {good, RawBlock(1000, Cat({Nop(), Nop()}))}),
        Demo("1", {good, RawBlock(3, {8, 'a', 'b'}), good}),
        Cat({Demo("1", {good}), {1, 0, 0}}),
        {},
    };
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const auto fromFile = load(inputs[i]);
        demo::InFile in("in memory", inputs[i].data(), inputs[i].size());
        demo::Document doc;
        const demo::LoadResult r = demo::ReadDemo(doc, in, {});
        EXPECT_EQ(doc.workFile, "in memory");
        EXPECT_EQ(r.end, fromFile->result.end) << i;
        EXPECT_EQ(r.messages, fromFile->result.messages) << i;
        // The problem text is compared too, so both ways must stop for the same reason. The status
        // is left out: it starts with the display name, which load sets and this call does not.
        EXPECT_EQ(r.problem, fromFile->result.problem) << i;
        ASSERT_EQ(doc.blocks.size(), fromFile->doc.blocks.size()) << i;
        for (std::size_t b = 0; b < doc.blocks.size(); ++b) {
            const demo::Message* x = doc.blocks[b].block->m.get();
            const demo::Message* y = fromFile->doc.blocks[b].block->m.get();
            // Both chains are walked in step until either ends. The check after the loop then
            // fails if one has records left.
            for (; x && y; x = x->next.get(), y = y->next.get())
                EXPECT_TRUE(x->kind == y->kind && x->len == y->len && x->pos == y->pos)
                    << i << ", block " << b;
            EXPECT_TRUE(!x && !y) << i << ", block " << b;
        }
    }
}

TEST_F(ReaderTest, MissionPackTempentitiesAreRead) {
    // Effect 12 takes 10 bytes and effect 13 takes 16, kind byte included. The nop behind them
    // tests both lengths: a wrong one would make the reader take up the next message at a wrong
    // byte.
    Bytes explosion2{23, 12, 0, 0, 0, 0, 0, 0, 4, 8};
    Bytes beam(16, 0);
    beam[0] = 23;
    beam[1] = 13;
    auto l = load(Demo("1", {Block({explosion2, beam, Nop()})}));
    EXPECT_EQ(l->result.end, demo::LoadEnd::Normal);
    EXPECT_EQ(l->result.messages, 3);
}

// Long demos load whole: the records and texts of each block are those of a walk of the file's
// framing with the catalogue's rules, and a save gives the file back byte for byte.
TEST_F(ReaderTest, LongDemosLoadEveryBlock) {
    for (int count : {32502, 300000}) {
        std::vector<Bytes> blocks;
        blocks.reserve(static_cast<std::size_t>(count));
        // Blocks 999, 1999 and so on hold a print in place of the entity update, so that strings
        // are met as well. Either way a block has two messages, which gives the 2 * count in the
        // status.
        for (int i = 0; i < count; ++i)
            blocks.push_back(i % 1000 == 999
                                 ? Block({Time(float(i) / 72), Print("at " + std::to_string(i))})
                                 : Block({Time(float(i) / 72), Entity(i % 251)}));
        const Bytes bytes = Demo("-1", blocks);
        auto l = load(bytes);
        ASSERT_EQ(l->result.end, demo::LoadEnd::Normal) << count;
        ASSERT_EQ(l->doc.blocks.size(), static_cast<std::size_t>(count));
        EXPECT_TRUE(l->prompter.messages.empty());
        EXPECT_EQ(l->doc.blocks.back().text(), "block " + std::to_string(count - 1));
        EXPECT_EQ(l->result.status, "demo1.dem loaded, " + std::to_string(count) + " blocks, " +
                                        std::to_string(2 * count) + " msgs");
        EXPECT_FALSE(l->doc.loaded.partial);
        EXPECT_EQ(l->doc.loaded.loadedBytes, static_cast<std::int64_t>(bytes.size()));

        demo::BlockStream walk(work());
        walk.readHeaderLine();
        demo::RawBlock raw;
        std::size_t b = 0;
        // Differences are added up and checked once after the walk, so a broken reader does not
        // print hundreds of thousands of failures.
        std::int64_t mismatches = 0;
        for (; walk.next(raw); ++b) {
            const demo::MessageBlock& block = *l->doc.blocks.at(b).block;
            // After next the stream stands at the end of the block, so going back by its length
            // gives the file offset of its first message.
            const std::int64_t start = walk.tell() - raw.len();
            const std::vector<std::string> texts = demo::BlockTexts(l->doc, block);
            std::size_t o = 0, k = 0;
            const demo::Message* r = block.m.get();
            for (; o < raw.data.size() && !r->isTerminator(); r = r->next.get(), ++k) {
                const auto L = demo::MessageLength(raw.data.data() + o, raw.data.size() - o,
                                                   demo::RulesFor(demo::kNetQuake));
                demo::Text text;
                demo::SetDisplayText(text, raw.data.data() + o, static_cast<std::size_t>(L.len),
                                     demo::kNetQuake, '.');
                mismatches += r->kind != raw.data[o] || r->len != L.len ||
                              r->pos != start + static_cast<std::int64_t>(o) || texts.at(k) != text;
                o += static_cast<std::size_t>(L.len);
            }
            // The loop may stop because either side ran out; both must have, or the block adds a
            // mismatch.
            mismatches += o != raw.data.size() || !r->isTerminator();
        }
        EXPECT_EQ(b, static_cast<std::size_t>(count));
        EXPECT_EQ(mismatches, 0) << count;

        demo::WriteDemo(l->doc, dir.file("resaved.dem"), work());
        EXPECT_TRUE(ReadFile(dir.file("resaved.dem")) == bytes) << count;
    }
}

// A load that stops early marks the document partial, with how far it got; one that reaches
// the end of the file marks it whole.
TEST_F(ReaderTest, ALoadThatStopsEarlyLeavesThePartialDocumentMarked) {
    // Block 40000 has the same time and nop as the others in front of its zero byte; the 99 blocks
    // behind it stay unread.
    std::vector<Bytes> blocks(40100, Block({Time(1), Nop()}));
    blocks[40000] = Block({Time(2), Nop(), {0}, Nop()});
    const Bytes bytes = Demo("-1", blocks);
    auto l = load(bytes);
    EXPECT_EQ(l->result.end, demo::LoadEnd::BadMessage);
    const demo::LoadExtent& e = l->doc.loaded;
    EXPECT_TRUE(e.partial);
    // The block that was cut counts as loaded, hence 40001 and not 40000.
    EXPECT_EQ(e.loadedBlocks, 40001u);
    EXPECT_EQ(e.fileBytes, static_cast<std::int64_t>(bytes.size()));
    const std::int64_t blockSize = 16 + 5 + 1;
    // The sum is 3 + 880000 + 22 = 880025: the header line, the whole blocks, then the bad block's
    // header, time and nop.
    EXPECT_EQ(e.loadedBytes, 3 + 40000 * blockSize + 16 + 5 + 1); // at the bad byte
    EXPECT_EQ(e.stop, l->result.problem);

    EXPECT_FALSE(load(Demo("-1", {Block({Nop()})}))->doc.loaded.partial);
    EXPECT_FALSE(load({})->doc.loaded.partial); // an empty file holds nothing to lose
}

TEST_F(ReaderTest, ProgressEvery200BlocksScaledToTheBar) {
    // 401 blocks of 249 message bytes: 3 + 401 * 265 = 106268 bytes, S div 32000 = 3.
    std::vector<Bytes> blocks(401, Block({Print(std::string(247, 'x'))}));
    auto l = load(Demo("-1", blocks));
    EXPECT_EQ(l->progress.maximum, 32000);
    ASSERT_EQ(l->progress.updates.size(), 3u);
    const std::int64_t S = 3 + 401 * 265;
    for (int i = 0; i < 3; ++i) {
        // Updates come after blocks 1, 201 and 401, and P is the number of bytes read by then. For
        // i = 1 that is 3 + 201 * 265 = 53268, and the bar stands at 53268 / 3 = 17756.
        const std::int64_t P = 3 + (i * 200 + 1) * 265;
        EXPECT_EQ(l->progress.updates[i].first,
                  "Parsing " + std::to_string(P) + " of " + std::to_string(S));
        EXPECT_EQ(l->progress.updates[i].second, P / (S / 32000));
    }
    // Small files leave the bar at 0.
    auto small = load(Demo("-1", {Block({Nop()})}));
    ASSERT_EQ(small->progress.updates.size(), 1u);
    EXPECT_EQ(small->progress.updates[0].second, 0);
}

TEST_F(ReaderTest, MultiLevelQuestionIsAskedOncePerLoad) {
    auto l = load(Demo("-1", {Block({Stufftext("reconnect\n")}), Block({Stufftext("reconnect\n")}),
                              Block({Stufftext("reconnect")})}),
                  {true});
    EXPECT_EQ(l->prompter.questions,
              std::vector<std::string>{"This demo has multiple levels. Do you wish to split it?"});
    // Saying yes just records the wish: the load still goes on to the end and keeps the three
    // blocks in one document.
    EXPECT_TRUE(l->result.splitRequested);
    EXPECT_EQ(l->result.end, demo::LoadEnd::Normal);
    EXPECT_EQ(l->doc.blocks.size(), 3u);
}

TEST_F(ReaderTest, RealRecordedDemoLoads) {
    const std::string path = std::string(REELWICK_SHARED_DEMOS) + "/vektar_demo1.dem";
    REQUIRE_SHARED_DEMOS(path);
    demo::Document doc;
    demo::LoadResult r = demo::ReadDemo(doc, path, {});
    EXPECT_EQ(r.end, demo::LoadEnd::Normal);
    EXPECT_EQ(r.blocks, 4788);
    EXPECT_EQ(r.messages, 19192);
    // Stops at the first block whose declared length differs from the sum of its records, and
    // names it.
    for (const demo::BlockItem& item : doc.blocks)
        ASSERT_EQ(demo::ChainLength(*item.block), item.block->len) << item.text();
}

} // namespace
