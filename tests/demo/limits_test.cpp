// SPDX-License-Identifier: GPL-3.0-or-later
// What engines take: edits that would make a block larger, or a text longer, are refused with
// the limit and the size; a demo that already goes past a limit loads, is said to, and saves as
// it was.
#include "demo/limits.h"

#include <gtest/gtest.h>

#include "demo/codec.h"
#include "demo/editing.h"
#include "demo/errors.h"
#include "demo/reader.h"
#include "demo/templates.h"
#include "demo/writer.h"
#include "support/doc_builder.h"
#include "support/protocol_builder.h"

using namespace testing_demo;

namespace {

struct LimitCase {
    std::int32_t protocol;
    std::int64_t limit;
    const char* described; // DescribeProtocol's text
    const char* strictest;
};
const LimitCase kCases[] = {
    {15, 8000, "15 (NetQuake)", "the original Quake"},
    {666, 64000, "666 (FitzQuake)", "QuakeSpasm"},
    {999, 64000, "999 (RMQ, flags 0)", "QuakeSpasm"},
};

constexpr int kFiller = 1000; // the text of each print that fills the big block
constexpr std::int64_t kFillerBytes = kFiller + 2;

// A demo of the protocol: its serverinfo, a block of prints (the last one "a") and a nop
// block. The big block is as near to bytes as whole fillers allow, leaving its last print room
// to make up the rest.
Bytes DemoNear(std::int32_t protocol, std::int64_t bytes) {
    Bytes big;
    for (std::int64_t k = (bytes - 500) / kFillerBytes; k > 0; --k)
        big = Cat({big, Print(std::string(kFiller, 'f'))});
    big = Cat({big, Print("a")});
    return Demo("-1", {Block({ServerinfoOf(protocol)}),
                       RawBlock(static_cast<std::int32_t>(big.size()), big), Block({Nop()})});
}

std::string Refusal(const LimitCase& c, std::int64_t bytes) {
    return "The block would hold " + std::to_string(bytes) + " bytes, more than the " +
           std::to_string(c.limit) + " that engines take under protocol " + c.described + " (" +
           c.strictest + " stops the demo there). Nothing was changed.";
}

class Limits : public ::testing::Test {
  protected:
    void load(const LimitCase& c, std::int64_t near) {
        WriteFile(work(), DemoNear(c.protocol, near));
        doc = demo::Document{};
        ASSERT_EQ(demo::ReadDemo(doc, work(), {}).end, demo::LoadEnd::Normal);
        ASSERT_EQ(big().protocol.number, c.protocol);
    }
    demo::MessageBlock& big() { return *doc.blocks[1].block; }
    int lastRow() { return static_cast<int>(demo::MessageCount(big())) - 1; }
    // The message editor's OK on the big block's last print, with a text that makes the block
    // hold bytes; the error's text, or empty when it was taken.
    std::string editTo(std::int64_t bytes) {
        demo::Message& last = *demo::RecordAt(big(), lastRow());
        const std::int64_t text = bytes - (big().len - last.len) - 2;
        demo::FetchData(last, doc.workFile);
        try {
            demo::EncodeMsg(big(), last, {std::string(static_cast<std::size_t>(text), 't')}, '.',
                            demo::ProtocolAt(big(), lastRow(), doc.workFile));
        } catch (const demo::Error& e) {
            return e.what();
        }
        return {};
    }
    std::string work() const { return dir.file("workfile.rwk"); }

    TempDir dir;
    demo::Document doc;
};

// At the limit, one below and one above, for each protocol, through the message editor (and
// --set-text, which takes the same way), Paste of a message and Insert.
TEST_F(Limits, EditsThatWouldMakeABlockLargerThanEnginesTakeAreRefused) {
    for (const LimitCase& c : kCases) {
        for (const std::int64_t size : {c.limit - 1, c.limit, c.limit + 1}) {
            const bool taken = size <= c.limit;
            const std::string what = std::string(c.described) + ", " + std::to_string(size);
            load(c, size);
            const std::int32_t before = big().len;
            EXPECT_EQ(editTo(size), taken ? "" : Refusal(c, size)) << what;
            EXPECT_EQ(big().len, taken ? size : before) << what;

            // A nop pasted into a block one byte smaller.
            load(c, size);
            ASSERT_EQ(editTo(size - 1), "") << what;
            demo::Clipboard clip;
            demo::CopyItems(doc, clip, Rows(2, 0));
            demo::EditResult r = demo::PasteItems(doc, clip, Rows(1, 0));
            EXPECT_EQ(r.message, taken ? "" : Refusal(c, size)) << what;
            EXPECT_EQ(big().len, taken ? size : size - 1) << what;
            EXPECT_EQ(r.change != nullptr, taken) << what;

            // A new print (17 bytes) inserted into a block 17 bytes smaller.
            load(c, size);
            ASSERT_EQ(editTo(size - 17), "") << what;
            const demo::Selection sel = Rows(1, 1);
            ASSERT_TRUE(demo::BeginInsert(doc, sel));
            r = demo::InsertMessage(doc, sel, demo::MakeTemplate(demo::kind::Print));
            EXPECT_EQ(r.message, taken ? "" : Refusal(c, size)) << what;
            EXPECT_EQ(big().len, taken ? size : size - 17) << what;
            EXPECT_EQ(r.record != nullptr, taken) << what;
        }
    }
}

// Engines read at most 2047 bytes of a message's text, whatever the protocol.
TEST_F(Limits, TextsLongerThanEnginesReadAreRefused) {
    load(kCases[1], 3000);
    EXPECT_EQ(editTo(big().len - 3 + 2047 + 2), "");
    EXPECT_EQ(editTo(big().len - 2049 + 2048 + 2),
              "The text would be 2048 bytes long, more than the 2047 that engines read of a "
              "message's text (they read the rest as messages and stop the demo). Nothing was "
              "changed.");
}

// A demo that already holds a block above its protocol's limit loads whole, says which block
// in its status text, and is saved byte for byte.
TEST_F(Limits, ADemoPastALimitLoadsSaysSoAndSavesAsItWas) {
    for (const LimitCase& c : kCases) {
        for (const std::int64_t size : {c.limit, c.limit + 1}) {
            // The big block made exactly size bytes long in the file itself.
            load(c, size);
            ASSERT_EQ(editTo(std::min<std::int64_t>(size, c.limit)), "");
            demo::WriteDemo(doc, dir.file("at.dem"), work(), nullptr);
            Bytes bytes = ReadFile(dir.file("at.dem"));
            if (size > c.limit) {
                // One more byte in the last print's text, and in the block's length.
                const std::size_t blockAt = 3 + 16 + ServerinfoOf(c.protocol).size();
                const std::size_t lastNul = blockAt + 16 + static_cast<std::size_t>(c.limit) - 1;
                ASSERT_EQ(bytes[lastNul], 0);
                bytes.insert(bytes.begin() + static_cast<long>(lastNul), 't');
                const Bytes len = I32(static_cast<std::int32_t>(c.limit + 1));
                std::copy(len.begin(), len.end(), bytes.begin() + static_cast<long>(blockAt));
            }
            WriteFile(work(), bytes);
            doc = demo::Document{};
            demo::ReadOptions o;
            o.displayName = "d.dem";
            const demo::LoadResult r = demo::ReadDemo(doc, work(), o);
            ASSERT_EQ(r.end, demo::LoadEnd::Normal);
            ASSERT_EQ(big().len, size);
            const std::string note = "block 1 holds " + std::to_string(size) +
                                     " bytes, above the " + std::to_string(c.limit) +
                                     " that engines take under protocol " +
                                     std::to_string(c.protocol);
            EXPECT_EQ(r.oversized, size > c.limit ? note : "") << c.described;
            EXPECT_EQ(r.status, "d.dem loaded, 3 blocks, " + std::to_string(r.messages) + " msgs" +
                                    (size > c.limit ? "; " + note : ""));
            demo::WriteDemo(doc, dir.file("again.dem"), work(), nullptr);
            EXPECT_EQ(ReadFile(dir.file("again.dem")), bytes) << c.described;
        }
    }
}

} // namespace
