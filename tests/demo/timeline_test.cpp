// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline: clocks, events and clock faults of a built demo, and a timeline that follows
// edits, undos and redos equal to one built afresh.
#include "demo/timeline.h"

#include <gtest/gtest.h>

#include <random>

#include "demo/editing.h"
#include "demo/history.h"
#include "demo/protocol.h"
#include "demo/session.h"
#include "demo/timefix.h"
#include "support/doc_builder.h"

using namespace testing_demo;
using demo::EventBit;
using demo::EventKind;

namespace {

std::vector<BlockMessages> Blocks() {
    return {
        {Signon(1)},
        {Time(1.0f), Print("hi"), Stufftext("reconnect\n")},
        {Time(1.1f), UpdateFrags(1, 3), UpdateName(2, "Ranger")},
        {Time(1.2f), Centerprint("Go"), Cat({{24, 1}})},
        {Time(0.5f)}, // backwards
        {Time(0.6f)},
        {Time(5.0f)}, // a gap of many steps
        {Time(5.1f), Disconnect()},
    };
}

// Everything of a timeline, for comparing two of them.
std::string Describe(const demo::Timeline& t) {
    std::string s;
    for (const demo::TimelineBlock& b : t.blocks()) {
        s += (b.hasTime ? std::to_string(b.time) : "-") + " " + std::to_string(b.events) + " " +
             std::to_string(b.anomalies);
        for (const demo::TimelineEvent& e : b.list)
            s.append(" ")
                .append(demo::EventName(e.kind))
                .append("=")
                .append(e.text)
                .append(e.map.empty() ? "" : " map " + e.map);
        s += "\n";
    }
    return s + "step " + std::to_string(t.usualStep());
}

TEST(Timeline, EventsClocksAndFaultsOfABuiltDemo) {
    const demo::Document doc = MakeDocument(Blocks());
    demo::Timeline t;
    t.build(doc);
    const auto& b = t.blocks();
    ASSERT_EQ(b.size(), 8u);
    EXPECT_EQ(b[0].events, EventBit(EventKind::Signon));
    EXPECT_EQ(b[0].anomalies, demo::kNoTime);
    EXPECT_EQ(b[1].events, EventBit(EventKind::Print) | EventBit(EventKind::Stufftext) |
                               EventBit(EventKind::LevelChange));
    ASSERT_EQ(b[1].list.size(), 3u);
    EXPECT_EQ(b[1].list[0].text, "print \"hi\"");
    EXPECT_EQ(b[1].list[2].kind, EventKind::LevelChange);
    EXPECT_EQ(b[2].events, EventBit(EventKind::Frag) | EventBit(EventKind::Name));
    EXPECT_EQ(b[3].events, EventBit(EventKind::Centerprint) | EventBit(EventKind::Pause));
    EXPECT_EQ(b[7].events, EventBit(EventKind::Disconnect));
    EXPECT_NEAR(t.usualStep(), 0.1, 1e-6);
    const std::uint8_t anomalies[] = {demo::kNoTime, 0, 0, 0, demo::kBackwards, 0, demo::kGap, 0};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(b[i].anomalies, anomalies[i]) << "block " << i;
    EXPECT_TRUE(b[4].hasTime);
    EXPECT_FLOAT_EQ(b[4].time, 0.5f);
    float first = 0;
    ASSERT_TRUE(t.firstTime(first));
    EXPECT_FLOAT_EQ(first, 1.0f);
}

// Every step followed block by block gives the timeline a fresh build gives.
TEST(Timeline, FollowingEditsUndosAndRedosEqualsAFreshBuild) {
    TempDir dir;
    demo::Document doc = MakeDocument(Blocks(), dir.file("work.rwk"));
    demo::Clipboard clip;
    demo::History history;
    demo::Timeline t;
    t.build(doc);
    std::mt19937 rng(7);
    auto pick = [&](std::size_t n) { return static_cast<int>(rng() % n); };
    for (int step = 0; step < 400; ++step) {
        demo::EditResult r;
        bool undone = false; // an undo or redo took a step
        const int block = pick(doc.blocks.size());
        demo::Selection sel;
        sel.currentBlock = block;
        sel.selectedBlocks = {block, pick(doc.blocks.size())};
        switch (rng() % 8) {
        case 0:
            sel.scope = demo::Scope::Blocks;
            if (doc.blocks.size() > 3) r = demo::DeleteItems(doc, sel);
            break;
        case 7:
            // All blocks but one or two: their undo puts back most of the list.
            sel.scope = demo::Scope::Blocks;
            sel.selectedBlocks.clear();
            for (int b = 0; b < static_cast<int>(doc.blocks.size()); ++b)
                if (b != block && b != sel.currentBlock / 2) sel.selectedBlocks.push_back(b);
            sel.currentBlock = sel.selectedBlocks.empty() ? block : sel.selectedBlocks[0];
            if (doc.blocks.size() > 3) r = demo::DeleteItems(doc, sel);
            break;
        case 1:
            sel.scope = demo::Scope::Blocks;
            demo::CopyItems(doc, clip, sel);
            r = demo::PasteItems(doc, clip, sel);
            break;
        case 2:
            sel.scope = demo::Scope::Message;
            sel.messageRow = pick(demo::MessageCount(*doc.blocks[block].block) + 1);
            r = demo::DeleteItems(doc, sel);
            break;
        case 3:
            undone = history.canUndo();
            r = history.undo(doc);
            break;
        case 4:
            undone = history.canRedo();
            r = history.redo(doc);
            break;
        case 5: {
            demo::TimeFixOptions o;
            r.change = demo::FixTime(doc, o);
            break;
        }
        default:
            sel.scope = demo::Scope::Message;
            sel.messageRow = 0;
            demo::CopyItems(doc, clip, sel);
            r = demo::PasteItems(doc, clip, sel);
            break;
        }
        // As the window does: after every command that changed the document, and every step.
        if (r.change || undone) t.follow(doc, r);
        if (r.change) history.push(std::move(r.change));
        demo::Timeline fresh;
        fresh.build(doc);
        ASSERT_EQ(Describe(t), Describe(fresh)) << "step " << step;
        for (std::size_t b = 0; b < doc.blocks.size(); ++b)
            ASSERT_EQ(t.blocks()[b].block, doc.blocks[b].block.get()) << "step " << step;
    }
}

// The undo of a removal of nearly every block, at once or after another change, puts back the
// entries a fresh build makes, each of its own block.
TEST(Timeline, UndoOfARemovalOfNearlyEveryBlockEqualsAFreshBuild) {
    TempDir dir;
    for (bool changeBetween : {false, true}) {
        demo::Document doc = MakeDocument(Blocks(), dir.file("work.rwk"));
        demo::History history;
        demo::Timeline t;
        t.build(doc);
        auto follow = [&](demo::EditResult r) {
            t.follow(doc, r);
            if (r.change) history.push(std::move(r.change));
        };
        demo::Selection sel;
        sel.scope = demo::Scope::Blocks;
        for (int b = 0; b < static_cast<int>(doc.blocks.size()); ++b)
            if (b != 3) sel.selectedBlocks.push_back(b);
        sel.currentBlock = 0;
        follow(demo::DeleteItems(doc, sel));
        ASSERT_EQ(doc.blocks.size(), 1u);
        demo::Clipboard clip;
        if (changeBetween) {
            // A pasted copy of the block left: its undo removes other entries than the first.
            demo::Selection left = demo::Selection::OfBlocks({0});
            demo::CopyItems(doc, clip, left);
            follow(demo::PasteItems(doc, clip, left));
            ASSERT_EQ(doc.blocks.size(), 2u);
        }
        for (std::size_t steps = changeBetween ? 2 : 1; steps > 0; --steps)
            t.follow(doc, history.undo(doc));
        demo::Timeline fresh;
        fresh.build(doc);
        EXPECT_EQ(Describe(t), Describe(fresh)) << changeBetween;
        ASSERT_EQ(t.blocks().size(), doc.blocks.size());
        for (std::size_t b = 0; b < doc.blocks.size(); ++b)
            EXPECT_EQ(t.blocks()[b].block, doc.blocks[b].block.get()) << b;
    }
}

} // namespace

namespace {
// The timeline a load builds as it reads is the one a build of the loaded document gives, also
// when the load stops at a bad message inside a block.
TEST(Timeline, BuiltWhileLoadingEqualsBuiltAfter) {
    TempDir dir;
    std::vector<Bytes> blocks{Block({Signon(1)}), Block({Time(0.5f), Print("one")}),
                              Block({Time(0.6f), Stufftext("reconnect\n"), UpdateFrags(0, 1)})};
    const std::string whole = dir.file("whole.dem"), bad = dir.file("bad.dem");
    WriteFile(whole, Demo("1", blocks));
    blocks.push_back(Block({Time(0.7f), Print("two"), {0}})); // stops at the 0 byte
    WriteFile(bad, Demo("1", blocks));
    std::vector<std::string> files{whole, bad};
    const std::filesystem::path shared =
        std::filesystem::path(REELWICK_SHARED_DEMOS) / "vektar_demo1.dem";
    if (std::filesystem::exists(shared)) files.push_back(shared.string());
    for (const std::string& file : files) {
        demo::Session session({.history = false});
        session.openInPlace(file, {});
        const demo::Document& doc = session.document();
        const demo::Timeline& loaded = session.timeline();
        demo::Timeline after;
        after.build(doc);
        EXPECT_EQ(Describe(loaded), Describe(after)) << file;
        EXPECT_EQ(loaded.blocks().size(), doc.blocks.size()) << file;
    }
}
} // namespace

namespace {
// A serverinfo of the protocol number given (999 with flags 0), a level title and its models.
Bytes Serverinfo(std::int32_t number, const std::string& title,
                 const std::vector<std::string>& models) {
    Bytes b = Cat({{11}, I32(number)});
    if (number == 999) b = Cat({b, I32(0)});
    b = Cat({b, {8, 1}, Str(title)});
    for (const std::string& m : models)
        b = Cat({b, Str(m)});
    return Cat({b, Str(""), Str("weapons/r_exp3.wav"), Str("")});
}

// The map of a serverinfo is its first model's file name, in each protocol's layout; bytes that
// end before it name none.
TEST(Timeline, ALevelChangeNamesTheMapItsServerinfoLoads) {
    const Bytes whole = Serverinfo(15, "the Slipgate Complex", {"maps/e1m1.bsp", "progs/a.mdl"});
    const struct {
        Bytes message;
        std::string map;
    } cases[] = {
        {whole, "e1m1"},
        {Serverinfo(666, "Castle of the Damned", {"maps/e1m2.bsp"}), "e1m2"},
        {Serverinfo(999, "Necropolis", {"maps/e1m3.bsp"}), "e1m3"},
        {Serverinfo(15, "", {"start"}), "start"},
        {Bytes(whole.begin(), whole.begin() + 20), ""}, // ends inside the model's name
        {Bytes(whole.begin(), whole.begin() + 3), ""},  // ends inside the protocol number
        {Serverinfo(16, "x", {"maps/e1m1.bsp"}), ""},   // no protocol known
    };
    for (const auto& c : cases)
        EXPECT_EQ(demo::ServerinfoMap(c.message.data(), c.message.size()), c.map) << c.map;

    // In a demo: the blocks of its serverinfos name their maps, a reconnect and the rest none,
    // as the load builds the timeline and as a build after it does.
    TempDir dir;
    const std::string file = dir.file("levels.dem");
    WriteFile(file, Demo("1", {Block({Serverinfo(15, "the Slipgate Complex", {"maps/e1m1.bsp"})}),
                               Block({Time(0.5f), Print("one")}),
                               Block({Time(0.6f), Stufftext("reconnect\n")}),
                               Block({Serverinfo(666, "Castle of the Damned", {"maps/e1m2.bsp"})}),
                               Block({Time(0.1f)})}));
    demo::Session session({.history = false});
    session.openInPlace(file, {});
    const demo::Document& doc = session.document();
    const demo::Timeline& loaded = session.timeline();
    demo::Timeline built;
    built.build(doc);
    const std::string maps[] = {"e1m1", "", "", "e1m2", ""};
    for (const demo::Timeline* t : {&loaded, static_cast<const demo::Timeline*>(&built)}) {
        ASSERT_EQ(t->blocks().size(), std::size(maps));
        for (std::size_t i = 0; i < std::size(maps); ++i)
            EXPECT_EQ(demo::MapOf(t->blocks()[i]), maps[i]) << "block " << i;
        EXPECT_TRUE(t->blocks()[2].events & EventBit(EventKind::LevelChange));
    }
}
} // namespace
