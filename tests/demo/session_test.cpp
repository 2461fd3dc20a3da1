// SPDX-License-Identifier: GPL-3.0-or-later
// A long editing session: thousands of seeded random edits through a session on a demo opened
// through its work copy, each followed by a check of every block's length against its chain and
// of the session's timeline against one built afresh; then a save that must read back to the
// same document, byte for byte; then every edit undone, which must save as the opened demo, and
// redone, which must save as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "demo/clipboard.h"
#include "demo/codec.h"
#include "demo/editing.h"
#include "demo/errors.h"
#include "demo/history.h"
#include "demo/reader.h"
#include "demo/session.h"
#include "demo/system.h"
#include "demo/templates.h"
#include "demo/timefix.h"
#include "demo/writer.h"
#include "support/demo_builder.h"
#include "support/doc_builder.h"
#include "support/recorders.h"

using namespace testing_demo;

namespace {

// Drives editing sessions and checks that edits, undo, redo, saves and work copies leave
// consistent documents and files. The long test opens a generated demo through RandomEdits, whose
// one random generator supplies both the demo and the edits, so that a seed stands for a whole
// run. Its checks return a text that is empty when nothing is wrong, which lets them be joined and
// compared in one assertion. The shorter tests use demos of three blocks to pin down the rules for
// opening, closing, saving and the unmodified state.
Bytes SessionDemo(std::mt19937& rng) {
    std::vector<Bytes> blocks{Block({Signon(1)}), Block({Signon(2)}), Block({Signon(3)})};
    for (int i = 0; i < 300; ++i) {
        std::vector<Bytes> msgs{Time(i * 0.1f), Clientdata(0x0200)};
        // Zero to seven further messages follow the time and clientdata, so blocks differ in
        // length and number of records.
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

// The session's timeline, which follows every change, against one built from the document as it
// now is: empty when they agree, else the first difference.
std::string TimelineProblem(const demo::Session& session) {
    demo::Timeline fresh;
    fresh.build(session.document());
    const auto& kept = session.timeline().blocks();
    const auto& built = fresh.blocks();
    // Checked first, because the loop below indexes both lists with the same number.
    if (kept.size() != built.size())
        return "the timeline has " + std::to_string(kept.size()) + " blocks, the document " +
               std::to_string(built.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const demo::TimelineBlock& a = kept[i];
        const demo::TimelineBlock& b = built[i];
        // The time value is compared just where the blocks have one. The list sizes belong to the
        // test too, since the loop over the events indexes both lists and runs only while they
        // agree.
        bool same = a.block == b.block && a.hasTime == b.hasTime && a.events == b.events &&
                    a.anomalies == b.anomalies && (!a.hasTime || a.time == b.time) &&
                    a.list.size() == b.list.size();
        for (std::size_t e = 0; same && e < a.list.size(); ++e)
            same = a.list[e].kind == b.list[e].kind && a.list[e].text == b.list[e].text;
        if (!same) return "the timeline's entry of block " + std::to_string(i) + " is stale";
    }
    return "";
}

class RandomEdits {
  public:
    // The demo is drawn from the same generator as the later edits, so a change in what
    // SessionDemo draws also changes the edits that a seed gives.
    explicit RandomEdits(std::uint32_t seed) : rng(seed) {
        WriteFile(source(), SessionDemo(rng));
        const demo::LoadResult r = session.open(source(), dir.file("workfile.rwk"), {});
        EXPECT_EQ(r.end, demo::LoadEnd::Normal);
    }

    // Gives 0 to n - 1, or -1 without drawing when n is not positive, so a caller that indexes
    // with the result has to know that there is something to pick from.
    int pick(int n) { return n > 0 ? int(rng() % unsigned(n)) : -1; }

    // The + 1 lets the pick fall on the terminator, the place behind the last message: a block of
    // 4 messages gives 0 to 4, and an empty block gives 0 and not -1.
    demo::Selection onMessage(int block) {
        demo::Selection s = demo::Selection::OfMessage(
            block, pick(int(demo::MessageCount(*doc().blocks[block].block)) + 1));
        s.selectedBlocks = {block};
        return s;
    }
    // One to three blocks are drawn independently of each other and of the current block. The list
    // may be unsorted, hold a block twice or leave out the current one, and the commands have to
    // cope with that.
    demo::Selection onBlocks() {
        demo::Selection s;
        s.scope = demo::Scope::Blocks;
        s.currentBlock = pick(int(doc().blocks.size()));
        for (int k = 1 + pick(3); k > 0; --k)
            s.selectedBlocks.push_back(pick(int(doc().blocks.size())));
        return s;
    }

    // One random edit; returns what it was, for the failure message.
    std::string step() {
        const int block = pick(int(doc().blocks.size()));
        switch (rng() % 8) {
        case 0: {
            demo::Selection s = onMessage(block);
            const int kind = demo::kInsertableKinds[std::size_t(pick(16))];
            if (session.beginInsert(s)) session.insert(s, demo::MakeTemplate(kind));
            return "insert kind " + std::to_string(kind);
        }
        case 1:
            session.remove(onMessage(block));
            return "delete message";
        case 2:
            session.cut(onMessage(block));
            return "cut message";
        case 3:
            session.copy(onMessage(block));
            return "copy message";
        case 4:
            session.paste(rng() % 2 ? onMessage(block) : onBlocks());
            return "paste";
        case 5: {
            demo::Selection s = onBlocks();
            // Removing blocks only from a large document keeps it at about its loaded size.
            if (doc().blocks.size() < 250) {
                session.copy(s);
                return "copy blocks";
            }
            // At 250 blocks or more up to three go at once, so these two commands leave at least
            // 247. Below that the step copies blocks instead, which gives a later paste something
            // to add.
            if (rng() % 2) {
                session.cut(s);
                return "cut blocks";
            }
            session.remove(s);
            return "delete blocks";
        }
        case 6:
            return editField(block);
        default: {
            // Zero to three blocks are selected, possibly with repeats, so an empty selection is
            // tried as well.
            demo::TimeFixOptions o;
            o.method = demo::TimeFixMethod(rng() % 3);
            for (int k = pick(4); k > 0; --k)
                o.selected.push_back(std::size_t(pick(int(doc().blocks.size()))));
            session.fixTime(o);
            return "fix time";
        }
        }
    }

    // Unlike the other edits, this one changes the record itself and then tells the session. The
    // order matters: note whether the data is there, decode, copy the old bytes, encode, report.
    // The session needs the old bytes for undo, and the record no longer has them once EncodeMsg
    // has run.
    std::string editField(int block) {
        demo::MessageBlock& b = *doc().blocks[block].block;
        const int count = int(demo::MessageCount(b));
        if (count == 0) return "nothing";
        const int at = pick(count);
        demo::Message* msg = demo::RecordAt(b, at);
        if (!demo::IsEditable(msg->kind)) return "nothing";
        // Has to be read before DecodeMsg, which brings in the bytes of a record that holds none;
        // afterwards the two cases look the same.
        const bool fetched = !msg->data;
        auto rows = demo::DecodeMsg(*msg, work());
        Bytes before = msg->data->bytes();
        std::vector<std::string> values;
        for (const demo::FieldRow& r : *rows)
            values.push_back(r.value);
        const std::size_t row = std::size_t(pick(int(values.size())));
        // A typed field that is neither string nor float gets a number from -300 to 299, which
        // goes past the range of a byte on both sides. A row without a type keeps its decoded
        // value.
        if ((*rows)[row].type == "String")
            values[row] = "edited \xE9 " + std::to_string(rng() % 1000);
        else if ((*rows)[row].type == "Float")
            values[row] = "12.5";
        else if (!(*rows)[row].type.empty())
            values[row] = std::to_string(int(rng() % 600) - 300);
        demo::EncodeMsg(b, *msg, values);
        session.fieldsEdited(block, at, std::move(before), fetched);
        return "edit " + std::string(demo::KindName(msg->kind, demo::kNetQuake));
    }

    demo::Document& doc() { return session.document(); }
    std::string source() const { return dir.file("source.dem"); }
    std::string work() const { return session.workFile(); }

    // Declared first and so destroyed last: the session's work file lies in this directory.
    TempDir dir;
    std::mt19937 rng;
    // Roomy enough to hold every step of the session.
    demo::Session session{{.historySteps = 100000, .historyBytes = std::size_t{1} << 34}};
};

TEST(LongSession, ThousandsOfEditsKeepEveryBlockConsistentAndSaveExactly) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        RandomEdits s(seed);
        for (int i = 0; i < 2000; ++i) {
            const std::string what = s.step();
            const std::string problem = DocumentProblem(s.doc()) +
                                        StoreProblem(s.session.clipboard()) +
                                        TimelineProblem(s.session);
            ASSERT_EQ(problem, "") << "seed " << seed << ", step " << i << " (" << what << ")";
        }
        const std::string out = s.dir.file("session.dem");
        // WriteDemo is called directly and not session.save, which would mark this state as the
        // saved one; the later check that undoing everything leaves the session unmodified needs
        // that mark to stay at the opened demo.
        demo::WriteDemo(s.doc(), out, s.work());
        demo::Document back;
        demo::LoadResult r = demo::ReadDemo(back, out, {});
        ASSERT_EQ(r.end, demo::LoadEnd::Normal) << r.problem;
        ASSERT_EQ(back.blocks.size(), s.doc().blocks.size());
        // Records without data are looked up by position, and the positions of the two documents
        // refer to different files, so the bytes of both are needed.
        const Bytes workBytes = ReadFile(s.work()), outBytes = ReadFile(out);
        for (std::size_t i = 0; i < back.blocks.size(); ++i) {
            const demo::MessageBlock& a = *s.doc().blocks[i].block;
            const demo::MessageBlock& b = *back.blocks[i].block;
            ASSERT_EQ(a.len, b.len) << "block " << i;
            EXPECT_EQ(a.angles, b.angles);
            const demo::Message* x = a.m.get();
            const demo::Message* y = b.m.get();
            // The loop stops where either chain has no next record, which leaves both pointers on
            // the terminators if the chains are equally long.
            for (; x->next && y->next; x = x->next.get(), y = y->next.get()) {
                Bytes expected = RecordBytes(*x, workBytes);
                // Saving sets bit 0x02 in the third byte of a record of kind 15, so the expected
                // bytes get it as well; the document's own record may lack it.
                if (x->kind == 15) expected[2] |= 0x02;
                ASSERT_EQ(expected, RecordBytes(*y, outBytes)) << "block " << i;
            }
            ASSERT_TRUE(x->isTerminator() && y->isTerminator()) << "block " << i;
        }

        // Back to the opened demo, one step at a time, and forward again.
        const demo::History& history = s.session.history();
        const std::size_t steps = history.count();
        // Some of the 2000 edits, such as copies, change nothing, so fewer steps are normal. With
        // an almost empty history the loops below would pass without testing much.
        ASSERT_GT(steps, 1000u);
        while (history.canUndo()) {
            s.session.undo();
            ASSERT_EQ(DocumentProblem(s.doc()) + TimelineProblem(s.session), "")
                << "undo to step " << history.position();
        }
        EXPECT_FALSE(s.session.modified());
        const std::string undone = s.dir.file("undone.dem");
        demo::WriteDemo(s.doc(), undone, s.work());
        // Compared as bytes besides the modified flag, since the flag alone would not show an undo
        // that restored the wrong content.
        EXPECT_EQ(ReadFile(undone), workBytes) << "seed " << seed;
        while (history.canRedo()) {
            s.session.redo();
            ASSERT_EQ(DocumentProblem(s.doc()) + TimelineProblem(s.session), "")
                << "redo to step " << history.position();
        }
        EXPECT_EQ(history.position(), steps);
        const std::string redone = s.dir.file("redone.dem");
        demo::WriteDemo(s.doc(), redone, s.work());
        EXPECT_EQ(ReadFile(redone), outBytes) << "seed " << seed;
    }
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(demo::sys::PathOf(path));
}

void MakeDir(const std::string& path) {
    std::filesystem::create_directory(demo::sys::PathOf(path));
}

// The tests rely on this layout: block 2 is the last one, and message 1 of block 1 is the print
// behind the time.
Bytes SmallDemo() {
    return Demo("-1", {Block({Signon(1)}), Block({Time(1), Print("one\n")}),
                       Block({Time(2), Print("two\n")})});
}

// An open goes through a work copy of the session's own (another one's beside it while the one
// asked for is held), which the close removes; a work folder changed between opens leaves no
// copy behind; a look in place never removes the file looked at.
TEST(Session, OpensThroughItsOwnWorkCopyAndRemovesIt) {
    TempDir dir;
    const std::string source = dir.file("demo.dem"), wanted = dir.file("workfile.rwk");
    WriteFile(source, SmallDemo());
    demo::Session first, second;
    EXPECT_EQ(first.open(source, wanted, {}).end, demo::LoadEnd::Normal);
    EXPECT_EQ(first.workFile(), wanted);
    EXPECT_EQ(ReadFile(wanted), SmallDemo());
    EXPECT_EQ(first.document().loaded.source, source);
    EXPECT_EQ(first.document().blocks.size(), 3u);
    EXPECT_EQ(first.timeline().blocks().size(), 3u);
    EXPECT_FALSE(first.modified());

    // The first session still holds the wanted name, so this one gets a numbered name beside it,
    // and closing the first must leave that file alone.
    second.open(source, wanted, {});
    EXPECT_EQ(second.workFile(), dir.file("workfile-2.rwk"));
    first.close();
    EXPECT_FALSE(Exists(wanted));
    EXPECT_TRUE(Exists(second.workFile()));
    EXPECT_EQ(ReadFile(source), SmallDemo());

    const std::string elsewhere = dir.file("other");
    MakeDir(elsewhere);
    // Opening again without a close has to remove the former work copy from its old folder,
    // although the new one lies elsewhere.
    second.open(source, elsewhere + "/workfile.rwk", {});
    EXPECT_FALSE(Exists(dir.file("workfile-2.rwk")));
    EXPECT_EQ(second.document().blocks.size(), 3u);

    demo::Session look({.history = false, .timeline = false});
    // Here the work file is the source itself, so a close that removed work files without
    // distinction would delete the demo.
    look.openInPlace(source, {});
    EXPECT_EQ(look.workFile(), source);
    look.close();
    EXPECT_EQ(ReadFile(source), SmallDemo());
}

TEST(Session, ACopyThatFailsSaysSoAndReadsNothing) {
    TempDir dir;
    demo::Session session;
    try {
        session.open(dir.file("missing.dem"), dir.file("workfile.rwk"), {});
        FAIL() << "no error";
    } catch (const demo::CopyFailed& e) {
        // The error carries the system's code beside a text that names the file.
        EXPECT_TRUE(e.code);
        EXPECT_NE(std::string(e.what()).find("missing.dem"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(session.document().blocks.empty());
}

// A command recorded, the document saved, and the saved state known again after an undo and a
// redo; a session without a history records nothing.
TEST(Session, SaveMarksTheSavedStateThatUndoAndRedoReturnTo) {
    TempDir dir;
    const std::string source = dir.file("demo.dem");
    WriteFile(source, SmallDemo());
    demo::Session session;
    session.open(source, dir.file("workfile.rwk"), {});
    const demo::EditResult r = session.remove(demo::Selection::OfBlocks({2}));
    EXPECT_EQ(r.blocks.removed, std::vector<int>{2});
    // The removed block was the last, so the current block becomes 1, the new last one.
    EXPECT_EQ(r.block, 1);
    EXPECT_TRUE(session.modified());
    EXPECT_EQ(session.history().count(), 1u);
    EXPECT_EQ(session.timeline().blocks().size(), 2u);

    RecordingPrompter prompter;
    const std::string out = dir.file("out.dem");
    ASSERT_TRUE(session.save(out, prompter, nullptr, false));
    EXPECT_FALSE(session.modified());
    EXPECT_TRUE(session.history().isClean());
    EXPECT_EQ(ReadFile(out), Demo("-1", {Block({Signon(1)}), Block({Time(1), Print("one\n")})}));
    // The saved state is the one after the removal. Undoing the removal therefore counts as
    // modified, although the document then has the blocks of the demo that was opened.
    session.undo();
    EXPECT_TRUE(session.modified());
    EXPECT_EQ(session.timeline().blocks().size(), 3u);
    session.redo();
    EXPECT_FALSE(session.modified());
    EXPECT_TRUE(prompter.questions.empty());

    demo::Session quiet({.history = false, .timeline = false});
    quiet.open(source, dir.file("workfile-quiet.rwk"), {});
    quiet.remove(demo::Selection::OfMessage(1, 1));
    // The change is noticed without a history, so the modified state cannot rest on the undo
    // position alone.
    EXPECT_TRUE(quiet.modified());
    EXPECT_EQ(quiet.history().count(), 0u);
    EXPECT_TRUE(quiet.timeline().blocks().empty());
}

// A demo loaded in part is never saved over the file it came from; elsewhere only when the
// user agrees to keep the part.
TEST(Session, APartialLoadIsNeverSavedOverItsSource) {
    TempDir dir;
    const std::string source = dir.file("demo.dem");
    const Bytes bytes = Demo(
        "-1", {Block({Signon(1)}), Block({Time(1), Nop(), {0}, Nop()}), Block({Time(2), Nop()})});
    WriteFile(source, bytes);
    demo::Session session;
    EXPECT_EQ(session.open(source, dir.file("workfile.rwk"), {}).end, demo::LoadEnd::BadMessage);
    ASSERT_TRUE(session.document().loaded.partial);

    RecordingPrompter prompter;
    // Refused by an exception before anything is asked: the two questions counted at the end come
    // from the two saves to the other file.
    EXPECT_THROW(session.save(source, prompter, nullptr, false), demo::Error);
    EXPECT_EQ(ReadFile(source), bytes);
    const std::string other = dir.file("part.dem");
    prompter.answers = {false};
    EXPECT_FALSE(session.save(other, prompter, nullptr, false));
    EXPECT_FALSE(Exists(other));
    prompter.answers = {true};
    EXPECT_TRUE(session.save(other, prompter, nullptr, false));
    EXPECT_TRUE(Exists(other));
    EXPECT_EQ(prompter.questions.size(), 2u);
}

} // namespace
