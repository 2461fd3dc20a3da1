// SPDX-License-Identifier: GPL-3.0-or-later
// A long editing session: thousands of seeded random edits on a loaded demo, each followed by
// a check of every block's length against its chain, then a save that must read back to the
// same document, byte for byte; then every edit undone, which must save as the opened demo, and
// redone, which must save as before.
#include <gtest/gtest.h>

#include <random>

#include "demo/clipboard.h"
#include "demo/codec.h"
#include "demo/editing.h"
#include "demo/errors.h"
#include "demo/history.h"
#include "demo/reader.h"
#include "demo/templates.h"
#include "demo/timefix.h"
#include "demo/writer.h"
#include "support/demo_builder.h"
#include "support/doc_builder.h"

using namespace testing_demo;

namespace {

Bytes SessionDemo(std::mt19937& rng) {
    std::vector<Bytes> blocks{Block({Signon(1)}), Block({Signon(2)}), Block({Signon(3)})};
    for (int i = 0; i < 300; ++i) {
        std::vector<Bytes> msgs{Time(i * 0.1f), Clientdata(0x0200)};
        for (int k = int(rng() % 8); k > 0; --k) {
            switch (rng() % 6) {
            case 0:
                msgs.push_back(Entity(std::uint8_t(rng())));
                break;
            case 1:
                msgs.push_back(Sound(std::uint8_t(rng() % 4)));
                break;
            case 2:
                msgs.push_back(Print("frag \xE9" + std::to_string(rng() % 100) + "\n"));
                break;
            case 3:
                msgs.push_back(UpdateStat(std::uint8_t(rng()), std::int32_t(rng())));
                break;
            case 4:
                msgs.push_back(UpdateName(std::uint8_t(rng() % 16), "player"));
                break;
            default:
                msgs.push_back(UpdateFrags(std::uint8_t(rng() % 16), 3));
                break;
            }
        }
        Bytes body;
        for (const Bytes& m : msgs)
            body.insert(body.end(), m.begin(), m.end());
        blocks.push_back(RawBlock(static_cast<std::int32_t>(body.size()), body));
    }
    return Demo("-1", blocks);
}

class Session {
  public:
    explicit Session(std::uint32_t seed) : rng(seed) {
        WriteFile(work(), SessionDemo(rng));
        demo::ReadDemo(doc, work(), {});
        doc.WorkFileName = work();
    }

    int pick(int n) { return n > 0 ? int(rng() % unsigned(n)) : -1; }

    demo::Selection onMessage(int block) {
        demo::Selection s;
        s.scope = demo::Scope::Message;
        s.currentBlock = block;
        s.selectedBlocks = {block};
        s.messageRow = pick(int(demo::MessageCount(*doc.blocks[block].block)) + 1);
        return s;
    }
    demo::Selection onBlocks() {
        demo::Selection s;
        s.scope = demo::Scope::Blocks;
        s.currentBlock = pick(int(doc.blocks.size()));
        for (int k = 1 + pick(3); k > 0; --k)
            s.selectedBlocks.push_back(pick(int(doc.blocks.size())));
        return s;
    }

    // One random edit; returns what it was, for the failure message.
    std::string step() {
        const int block = pick(int(doc.blocks.size()));
        switch (rng() % 8) {
        case 0: {
            demo::Selection s = onMessage(block);
            const int kind = demo::kInsertableKinds[std::size_t(pick(16))];
            if (demo::BeginInsert(doc, s))
                keep(demo::InsertMessage(doc, s, demo::MakeTemplate(kind)));
            return "insert kind " + std::to_string(kind);
        }
        case 1:
            keep(demo::DeleteItems(doc, onMessage(block)));
            return "delete message";
        case 2:
            keep(demo::CutItems(doc, clip, onMessage(block)));
            return "cut message";
        case 3:
            keep(demo::CopyItems(doc, clip, onMessage(block)));
            return "copy message";
        case 4:
            keep(demo::PasteItems(doc, clip, rng() % 2 ? onMessage(block) : onBlocks()));
            return "paste";
        case 5: {
            demo::Selection s = onBlocks();
            // Removing blocks only from a large document keeps it at about its loaded size.
            if (doc.blocks.size() < 250) {
                demo::CopyItems(doc, clip, s);
                return "copy blocks";
            }
            if (rng() % 2) {
                keep(demo::CutItems(doc, clip, s));
                return "cut blocks";
            }
            keep(demo::DeleteItems(doc, s));
            return "delete blocks";
        }
        case 6:
            return editField(block);
        default: {
            demo::TimeFixOptions o;
            o.method = demo::TimeFixMethod(rng() % 3);
            for (int k = pick(4); k > 0; --k)
                o.selected.push_back(std::size_t(pick(int(doc.blocks.size()))));
            history.push(demo::FixTime(doc, o));
            return "fix time";
        }
        }
    }

    std::string editField(int block) {
        demo::TMessageBlock& b = *doc.blocks[block].block;
        const int count = int(demo::MessageCount(b));
        if (count == 0) return "nothing";
        const int at = pick(count);
        demo::TMsg* msg = demo::RecordAt(b, at);
        if (!demo::IsEditable(msg->kind)) return "nothing";
        const bool fetched = !msg->data;
        auto rows = demo::DecodeMsg(*msg, work());
        const Bytes before = msg->data->bytes();
        std::vector<std::string> values;
        for (const demo::FieldRow& r : *rows)
            values.push_back(r.value);
        const std::size_t row = std::size_t(pick(int(values.size())));
        if ((*rows)[row].type == "String")
            values[row] = "edited \xE9 " + std::to_string(rng() % 1000);
        else if ((*rows)[row].type == "Float")
            values[row] = "12.5";
        else if (!(*rows)[row].type.empty())
            values[row] = std::to_string(int(rng() % 600) - 300);
        demo::EncodeMsg(b, *msg, values);
        history.push(demo::FieldsEdited(doc, block, at, before, fetched));
        return "edit " + std::string(demo::KindName(msg->kind, demo::kNetQuake));
    }

    void keep(demo::EditResult r) { history.push(std::move(r.change)); }

    std::string work() const { return dir.file("workfile.rwk"); }

    TempDir dir;
    std::mt19937 rng;
    demo::Document doc;
    demo::Clipboard clip;
    // Roomy enough to hold every step of the session.
    demo::History history{100000, std::size_t{1} << 34};
};

TEST(LongSession, ThousandsOfEditsKeepEveryBlockConsistentAndSaveExactly) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        Session s(seed);
        for (int i = 0; i < 2000; ++i) {
            const std::string what = s.step();
            const std::string problem = DocumentProblem(s.doc) + StoreProblem(s.clip);
            ASSERT_EQ(problem, "") << "seed " << seed << ", step " << i << " (" << what << ")";
        }
        const std::string out = s.dir.file("session.dem");
        demo::WriteDemo(s.doc, out, s.work());
        demo::Document back;
        demo::LoadResult r = demo::ReadDemo(back, out, {});
        ASSERT_EQ(r.end, demo::LoadEnd::Normal) << r.problem;
        ASSERT_EQ(back.blocks.size(), s.doc.blocks.size());
        const Bytes workBytes = ReadFile(s.work()), outBytes = ReadFile(out);
        for (std::size_t i = 0; i < back.blocks.size(); ++i) {
            const demo::TMessageBlock& a = *s.doc.blocks[i].block;
            const demo::TMessageBlock& b = *back.blocks[i].block;
            ASSERT_EQ(a.len, b.len) << "block " << i;
            EXPECT_EQ(a.angles, b.angles);
            const demo::TMsg* x = a.m.get();
            const demo::TMsg* y = b.m.get();
            for (; x->next && y->next; x = x->next.get(), y = y->next.get()) {
                Bytes expected = RecordBytes(*x, workBytes);
                if (x->kind == 15) expected[2] |= 0x02;
                ASSERT_EQ(expected, RecordBytes(*y, outBytes)) << "block " << i;
            }
            ASSERT_TRUE(x->isTerminator() && y->isTerminator()) << "block " << i;
        }

        // Back to the opened demo, one step at a time, and forward again.
        const std::size_t steps = s.history.count();
        ASSERT_GT(steps, 1000u);
        while (s.history.canUndo()) {
            s.history.undo(s.doc);
            ASSERT_EQ(DocumentProblem(s.doc), "") << "undo to step " << s.history.position();
        }
        EXPECT_FALSE(s.doc.Modified);
        const std::string undone = s.dir.file("undone.dem");
        demo::WriteDemo(s.doc, undone, s.work());
        EXPECT_EQ(ReadFile(undone), workBytes) << "seed " << seed;
        while (s.history.canRedo()) {
            s.history.redo(s.doc);
            ASSERT_EQ(DocumentProblem(s.doc), "") << "redo to step " << s.history.position();
        }
        EXPECT_EQ(s.history.position(), steps);
        const std::string redone = s.dir.file("redone.dem");
        demo::WriteDemo(s.doc, redone, s.work());
        EXPECT_EQ(ReadFile(redone), outBytes) << "seed " << seed;
    }
}

} // namespace
