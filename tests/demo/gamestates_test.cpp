// SPDX-License-Identifier: GPL-3.0-or-later
// The game's state at every block: queries from checkpoints equal a replay from the start, edits
// drop only the checkpoints they touch, a load makes what a build makes, and the levels of built
// and real demos.
#include "demo/gamestates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>

#include "demo/messagetexts.h"
#include "demo/reader.h"
#include "demo/session.h"
#include "support/doc_builder.h"

using namespace testing_demo;
using demo::game::GameState;
using demo::game::GameStates;
using demo::game::LevelSummary;

namespace {

constexpr std::size_t kSpacing = GameStates::kSpacing;

// The state after block last, replayed from the start, message by message, with no checkpoint.
GameState Replayed(const demo::Document& doc, std::size_t last) {
    GameState s;
    demo::MessageTexts texts(doc);
    for (std::size_t i = 0; i <= last; ++i) {
        const demo::MessageBlock& b = *doc.blocks[i].block;
        demo::Protocol p = b.protocol;
        for (const demo::Message* r = b.m.get(); !r->isTerminator(); r = r->next.get()) {
            const std::span<const std::uint8_t> bytes = texts.bytes(*r);
            demo::game::Apply(s, bytes, p);
            if (r->kind == demo::kind::Serverinfo)
                if (const auto q = demo::ServerinfoProtocol(bytes.data(), bytes.size())) p = *q;
        }
    }
    return s;
}

std::string Describe(const LevelSummary& l) {
    std::string s =
        std::to_string(l.number) + " " + l.map + " \"" + l.title + "\" blocks " +
        std::to_string(l.firstBlock) + "-" + std::to_string(l.lastBlock) + " time " +
        std::to_string(l.startTime) + "-" + std::to_string(l.endTime) + " intermission " +
        (l.intermissionTime ? std::to_string(*l.intermissionTime) : "none") + " kills " +
        std::to_string(l.kills) + "/" + std::to_string(l.totalKills) + " secrets " +
        std::to_string(l.secrets) + "/" + std::to_string(l.totalSecrets) + " players";
    for (const std::string& p : l.players)
        s += " " + p;
    return s;
}
std::string Describe(const std::vector<LevelSummary>& levels) {
    std::string s;
    for (const LevelSummary& l : levels)
        s += Describe(l) + "\n";
    return s;
}

float Clock(std::size_t block) {
    return 0.5f + static_cast<float>(block) * 0.05f;
}

// A demo of two levels over more than three checkpoints' spacing. Level 1 (e1m1, four slots)
// runs from block 0 to block kFirstLevelEnd with 40 monsters and 3 secrets; a monster is
// killed every 37th block, a secret found every 400th; "Grunt" joins in slot 1 at block 700
// and is renamed "Ogre" at block 900; the intermission comes at block kIntermission, after it
// one more monster dies (not counted: the intermission's figures hold). Level 2 (e1m2) starts
// at kFirstLevelEnd + 1, has no intermission, and ends with the demo.
constexpr std::size_t kIntermission = 1300, kFirstLevelEnd = 1310, kBlocks = 1800;

Level FirstLevel() {
    Level l;
    l.maxClients = 4;
    l.gameType = 0;
    l.name = "The Slipgate Complex";
    l.models = {"maps/e1m1.bsp", "progs/player.mdl", "progs/grunt.mdl"};
    return l;
}
Level SecondLevel() {
    Level l = FirstLevel();
    l.name = "Castle of the Damned";
    l.models[0] = "maps/e1m2.bsp";
    return l;
}

std::vector<BlockMessages> TwoLevels() {
    std::vector<BlockMessages> blocks;
    auto signon = [&](const Level& level, int monsters, int secrets) {
        blocks.push_back({Serverinfo(level), Signon(1), Setview(1)});
        blocks.push_back({UpdateName(0, "Ranger"), UpdateColors(0, 0x4d), Signon(2)});
        blocks.push_back({UpdateStat(12, monsters), UpdateStat(11, secrets), Signon(3)});
    };
    signon(FirstLevel(), 40, 3);
    const Sizes sizes;
    for (std::size_t i = blocks.size(); i < kBlocks; ++i) {
        if (i == kFirstLevelEnd + 1) {
            signon(SecondLevel(), 25, 2);
            i += 2;
            continue;
        }
        BlockMessages b{Time(Clock(i))};
        const int x = static_cast<int>(i % 200);
        b.push_back(EntityUpdate(0x2 | 0x4 | 0x8, 1, sizes, {.origin = {x, -x, 24}}));
        if (i % 3 == 0)
            b.push_back(EntityUpdate(0x2 | 0x40, static_cast<std::uint16_t>(2 + i % 5), sizes,
                                     {.frame = x % 7, .origin = {x, 0, 0}}));
        if (i % 37 == 0) b.push_back({demo::kind::Killedmonster});
        if (i % 400 == 0) b.push_back({demo::kind::Foundsecret});
        if (i == kIntermission + 3) b.push_back({demo::kind::Killedmonster});
        if (i == 700) b.push_back(UpdateName(1, "Grunt"));
        if (i == 900) b.push_back(UpdateName(1, "Ogre"));
        if (i % 250 == 0) b.push_back(UpdateFrags(0, static_cast<std::int16_t>(i / 250)));
        if (i % 400 == 0) b.push_back(Lightstyle(static_cast<std::uint8_t>(i % 64), "azaz"));
        if (i == kIntermission) b.push_back({demo::kind::Intermission});
        blocks.push_back(std::move(b));
    }
    return blocks;
}

// The levels of TwoLevels, from the way it is made.
std::vector<LevelSummary> TwoLevelsExpected() {
    auto count = [](std::size_t from, std::size_t to, std::size_t every) {
        int n = 0;
        for (std::size_t i = from; i <= to; ++i)
            n += i % every == 0;
        return n;
    };
    const std::size_t second = kFirstLevelEnd + 1;
    LevelSummary one;
    one.number = 1;
    one.map = "e1m1";
    one.title = "The Slipgate Complex";
    one.firstBlock = 0;
    one.lastBlock = kFirstLevelEnd;
    one.startTime = Clock(3);
    one.endTime = Clock(kFirstLevelEnd);
    one.intermissionTime = Clock(kIntermission);
    one.kills = count(3, kIntermission, 37);
    one.totalKills = 40;
    one.secrets = count(3, kIntermission, 400);
    one.totalSecrets = 3;
    one.players = {"Ranger", "Grunt", "Ogre"};
    LevelSummary two;
    two.number = 2;
    two.map = "e1m2";
    two.title = "Castle of the Damned";
    two.firstBlock = second;
    two.lastBlock = kBlocks - 1;
    two.startTime = Clock(second + 3);
    two.endTime = Clock(kBlocks - 1);
    two.kills = count(second + 3, kBlocks - 1, 37);
    two.totalKills = 25;
    two.secrets = count(second + 3, kBlocks - 1, 400);
    two.totalSecrets = 2;
    two.players = {"Ranger"};
    return {one, two};
}

// Blocks spread over the document: its ends, the checkpoints' blocks and their neighbours, and
// some drawn at random.
std::vector<std::size_t> Sampled(std::size_t blocks, std::mt19937& rng) {
    std::vector<std::size_t> out{0, blocks - 1};
    for (std::size_t c = kSpacing - 1; c < blocks; c += kSpacing)
        for (std::size_t i : {c - 1, c, c + 1})
            if (i < blocks) out.push_back(i);
    for (int k = 0; k < 4; ++k)
        out.push_back(rng() % blocks);
    return out;
}

TEST(GameStates, TheLevelsOfABuiltDemo) {
    const demo::Document doc = MakeDocument(TwoLevels());
    GameStates states;
    states.build(doc);
    EXPECT_EQ(Describe(states.levels(doc)), Describe(TwoLevelsExpected()));
    EXPECT_EQ(states.levels(doc), TwoLevelsExpected());
}

// The levels of a document whose states were never made come from the messages that make
// them alone, and leave no checkpoint behind (the states they replay are not whole). extend
// makes the checkpoints a stretch at a time; then a query anywhere replays at most kSpacing
// blocks and equals a replay from the start.
TEST(GameStates, LevelsAloneAndCheckpointsMadeAStretchAtATime) {
    const demo::Document doc = MakeDocument(TwoLevels());
    GameStates states;
    EXPECT_EQ(Describe(states.levels(doc)), Describe(TwoLevelsExpected()));
    const std::size_t last = doc.blocks.size() - 1;
    const std::size_t before = states.replayed();
    EXPECT_TRUE(states.at(doc, last) == Replayed(doc, last));
    EXPECT_EQ(states.replayed() - before, doc.blocks.size());

    GameStates stepwise;
    const std::size_t stretch = kSpacing / 2 + 7;
    std::size_t calls = 1;
    while (!stepwise.extend(doc, stretch))
        ASSERT_LE(++calls, doc.blocks.size());
    // Less than a stretch between checkpoints still keeps one more each time.
    EXPECT_EQ(calls, doc.blocks.size() / kSpacing);
    EXPECT_TRUE(stepwise.extend(doc, stretch));
    std::mt19937 rng(5);
    for (std::size_t i : Sampled(doc.blocks.size(), rng)) {
        const std::size_t before = stepwise.replayed();
        EXPECT_TRUE(stepwise.at(doc, i) == Replayed(doc, i)) << "block " << i;
        EXPECT_LE(stepwise.replayed() - before, kSpacing) << "block " << i;
    }
}

// A query starts at the checkpoint before its block: it equals a replay from the start and
// replays at most kSpacing blocks; at a checkpoint's block it replays none.
TEST(GameStates, AQueryReplaysFromTheCheckpointBeforeIt) {
    const demo::Document doc = MakeDocument(TwoLevels());
    GameStates states;
    states.build(doc);
    EXPECT_EQ(states.replayed(), 0u);
    std::mt19937 rng(3);
    for (std::size_t i : Sampled(doc.blocks.size(), rng)) {
        const std::size_t before = states.replayed();
        const GameState s = states.at(doc, i);
        const std::size_t replayed = states.replayed() - before;
        EXPECT_LE(replayed, kSpacing) << "block " << i;
        if ((i + 1) % kSpacing == 0) {
            EXPECT_EQ(replayed, 0u) << "block " << i;
        }
        EXPECT_TRUE(s == Replayed(doc, i)) << "block " << i;
    }
    EXPECT_THROW(states.at(doc, doc.blocks.size()), std::out_of_range);
}

// After an edit the checkpoints before its first block stay (a query there replays nothing),
// those from it on are gone (a query replays from the last one left, and makes them again on
// its way), and every state equals a replay of the edited document.
TEST(GameStates, AnEditDropsTheCheckpointsFromItsFirstBlockOn) {
    struct Case {
        const char* what;
        int block;        // the block the edit touches
        bool removeBlock; // the block goes, else its first message
        std::size_t kept; // checkpoints left
    };
    const Case cases[] = {
        {"a block before the first checkpoint", 5, true, 0},
        {"the first checkpoint's block", static_cast<int>(kSpacing - 1), false, 0},
        {"a block after the first checkpoint", static_cast<int>(kSpacing), true, 1},
        {"a message in the third stretch", static_cast<int>(2 * kSpacing + 40), false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        demo::Document doc = MakeDocument(TwoLevels());
        GameStates states;
        states.build(doc);
        const std::size_t checkpoints = (doc.blocks.size()) / kSpacing;
        demo::EditResult r = c.removeBlock ? demo::DeleteItems(doc, Blocks(c.block, {c.block}))
                                           : demo::DeleteItems(doc, Rows(c.block, 0));
        ASSERT_TRUE(r.change);
        states.follow(doc, r);
        for (std::size_t k = 0; k < checkpoints; ++k) {
            const std::size_t at = (k + 1) * kSpacing - 1;
            if (at >= doc.blocks.size()) break;
            const std::size_t before = states.replayed();
            EXPECT_TRUE(states.at(doc, at) == Replayed(doc, at)) << "block " << at;
            const std::size_t replayed = states.replayed() - before;
            // A kept checkpoint answers at once; a dropped one is one stretch from the one
            // before, which the query before this one made again.
            EXPECT_EQ(replayed, k < c.kept ? 0u : kSpacing) << "block " << at;
            const std::size_t again = states.replayed();
            states.at(doc, at);
            EXPECT_EQ(states.replayed(), again) << "block " << at << " made again";
        }
        GameStates fresh;
        fresh.build(doc);
        EXPECT_EQ(Describe(states.levels(doc)), Describe(fresh.levels(doc)));
    }
}

// The levels after an edit are made again from the checkpoints left: only the blocks from the
// last one before the edit are replayed.
TEST(GameStates, LevelsAfterAnEditReplayFromTheLastCheckpointBeforeIt) {
    demo::Document doc = MakeDocument(TwoLevels());
    GameStates states;
    states.build(doc);
    const int edited = static_cast<int>(3 * kSpacing + 10);
    demo::EditResult r = demo::DeleteItems(doc, Rows(edited, 0)); // a time message
    ASSERT_TRUE(r.change);
    states.follow(doc, r);
    const std::size_t before = states.replayed();
    const auto& levels = states.levels(doc);
    EXPECT_EQ(states.replayed() - before, doc.blocks.size() - 3 * kSpacing);
    GameStates fresh;
    fresh.build(doc);
    EXPECT_EQ(Describe(levels), Describe(fresh.levels(doc)));
    // The second level's last timed block is where it was.
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1].endTime, Clock(kBlocks - 1));
}

// A session's game states follow every command, undo, redo, time fix and edit of a message's
// fields, whether the load made them or not: after each step the levels equal those of a fresh
// build and the states at blocks all over the document equal a replay from the start.
TEST(GameStates, ASessionsStatesFollowEditsUndosAndRedos) {
    TempDir dir;
    const std::string source = dir.file("two.dem");
    std::vector<Bytes> files;
    for (const BlockMessages& b : TwoLevels())
        files.push_back(Block(b));
    WriteFile(source, Demo("-1", files));
    // Kept from the load on, or made by the first query after it.
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept from the load" : "made on demand");
        demo::Session session({.game = kept});
        session.open(source, dir.file("work.rwk"), {});
        const demo::Document& doc = session.document();
        GameStates& states = session.game();
        std::mt19937 rng(11);
        auto pick = [&](std::size_t n) { return static_cast<int>(rng() % n); };
        int undos = 0, fixes = 0, fields = 0;
        for (int step = 0; step < 150; ++step) {
            const int block = pick(doc.blocks.size());
            demo::Selection sel;
            sel.currentBlock = block;
            sel.selectedBlocks = {block, std::min(block + pick(3), int(doc.blocks.size()) - 1)};
            switch (rng() % 8) {
            case 0:
                sel.scope = demo::Scope::Blocks;
                if (doc.blocks.size() > 3) session.remove(sel);
                break;
            case 1:
                sel.scope = demo::Scope::Blocks;
                session.copy(sel);
                session.paste(sel);
                break;
            case 2:
                sel.scope = demo::Scope::Message;
                sel.messageRow = pick(demo::MessageCount(*doc.blocks[block].block) + 1);
                session.remove(sel);
                break;
            case 3:
                undos += session.history().canUndo();
                session.undo();
                break;
            case 4:
                session.redo();
                break;
            case 5:
                if (rng() % 4 == 0) {
                    session.fixTime({});
                    ++fixes;
                }
                break;
            case 6: {
                // The message editor gives a time message another value.
                demo::Message* r = doc.blocks[block].block->m.get();
                if (r->isTerminator() || r->kind != demo::kind::Time) break;
                Bytes before = r->data->bytes();
                r->data = demo::MsgBytes::Make(Time(100.0f + static_cast<float>(step)));
                session.fieldsEdited(block, 0, std::move(before), false);
                ++fields;
                break;
            }
            default:
                sel.scope = demo::Scope::Message;
                sel.messageRow = 0;
                session.copy(sel);
                session.paste(sel);
                break;
            }
            GameStates fresh;
            fresh.build(doc);
            ASSERT_EQ(Describe(states.levels(doc)), Describe(fresh.levels(doc))) << "step " << step;
            for (std::size_t i : Sampled(doc.blocks.size(), rng))
                ASSERT_TRUE(states.at(doc, i) == Replayed(doc, i))
                    << "step " << step << " block " << i;
        }
        // Every kind of step came up.
        EXPECT_GT(undos, 0);
        EXPECT_GT(fixes, 0);
        EXPECT_GT(fields, 0);
    }
}

// What a load makes as it reads (checkpoints and levels) is what a build of the loaded document
// makes, also when the load stops at a bad message inside a block; a session that does not
// keep the game's states makes none.
TEST(GameStates, MadeWhileLoadingEqualsBuiltAfter) {
    TempDir dir;
    std::vector<Bytes> blocks;
    for (const BlockMessages& b : TwoLevels())
        blocks.push_back(Block(b));
    const std::string whole = dir.file("whole.dem"), bad = dir.file("bad.dem");
    WriteFile(whole, Demo("1", blocks));
    blocks.resize(kSpacing + 20);
    blocks.push_back(Block({Time(99.0f), {demo::kind::Killedmonster}, {0}})); // stops at the 0
    WriteFile(bad, Demo("1", blocks));
    const std::filesystem::path shared(REELWICK_SHARED_DEMOS);
    ASSERT_TRUE(std::filesystem::exists(shared / "vektar_demo1.dem")) << shared;
    const std::string files[] = {whole, bad, (shared / "vektar_demo1.dem").string(),
                                 (shared / "modern/libre_medsr.dem").string()};
    std::mt19937 rng(5);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        demo::Session session({.history = false, .timeline = false});
        session.openInPlace(file, {});
        const demo::Document& doc = session.document();
        GameStates& loaded = session.game();
        GameStates built;
        built.build(doc);
        EXPECT_EQ(Describe(loaded.levels(doc)), Describe(built.levels(doc)));
        // The load made the checkpoints: a query at one replays nothing.
        const std::size_t before = loaded.replayed();
        EXPECT_TRUE(loaded.at(doc, kSpacing - 1) == built.at(doc, kSpacing - 1));
        EXPECT_EQ(loaded.replayed(), before);
        for (std::size_t i : Sampled(doc.blocks.size(), rng))
            EXPECT_TRUE(loaded.at(doc, i) == Replayed(doc, i)) << "block " << i;
        // The last block's state holds the bad block's messages before the bad one.
        EXPECT_TRUE(loaded.at(doc, doc.blocks.size() - 1) == Replayed(doc, doc.blocks.size() - 1));

        demo::Session without({.history = false, .timeline = false, .game = false});
        without.openInPlace(file, {});
        const std::size_t none = without.game().replayed();
        without.game().at(without.document(), kSpacing - 1);
        EXPECT_EQ(without.game().replayed() - none, kSpacing);
    }
}

// A load replays each message as it reads it: finishing needs no second pass over the file,
// which may be gone by then.
TEST(GameStates, ALoadReplaysAsItReads) {
    TempDir dir;
    std::vector<Bytes> blocks;
    for (const BlockMessages& b : TwoLevels())
        blocks.push_back(Block(b));
    const std::string file = dir.file("two.dem");
    WriteFile(file, Demo("1", blocks));
    demo::Document doc;
    GameStates states;
    demo::ReadOptions options;
    options.game = &states;
    demo::ReadDemo(doc, file, options);
    std::filesystem::remove(file);
    states.finish(doc);
    EXPECT_EQ(Describe(states.levels(doc)), Describe(TwoLevelsExpected()));
    const demo::Document built = MakeDocument(TwoLevels());
    for (std::size_t k = 1; k <= kBlocks / kSpacing; ++k)
        EXPECT_TRUE(states.at(doc, k * kSpacing - 1) == Replayed(built, k * kSpacing - 1)) << k;
    EXPECT_EQ(states.replayed(), 0u);
}
} // namespace

namespace {
// The levels of the real demos, each figure read off their messages (the serverinfo's title and
// first model, the first and last time messages of each level, the block of the intermission
// and the time before it, killedmonster, foundsecret and the updatestats of the totals and
// counts in the signon, the updatenames).
TEST(GameStates, TheLevelsOfTheRealDemos) {
    struct Row {
        const char* file;
        LevelSummary level;
    };
    auto row = [](std::int32_t number, const char* map, const char* title, std::size_t first,
                  std::size_t last, float start, float end, std::optional<float> intermission,
                  std::int32_t kills, std::int32_t totalKills, std::int32_t secrets,
                  std::int32_t totalSecrets, std::vector<std::string> players) {
        LevelSummary l;
        l.number = number;
        l.map = map;
        l.title = title;
        l.firstBlock = first;
        l.lastBlock = last;
        l.startTime = start;
        l.endTime = end;
        l.intermissionTime = intermission;
        l.kills = kills;
        l.totalKills = totalKills;
        l.secrets = secrets;
        l.totalSecrets = totalSecrets;
        l.players = std::move(players);
        return l;
    };
    const Row rows[] = {
        {"vektar_demo1.dem",
         row(1, "bg", "", 0, 4787, 1.4f, 79.7424087524414f, {}, 0, 0, 0, 0, {"eukos"})},
        {"modern/libre_demo_2020.dem", row(1, "start", "", 0, 1725, 7.1710000038147f,
                                           21.1030006408691f, {}, 7, 14, 0, 0, {"player"})},
        {"modern/libre_swampy.dem",
         row(1, "swampy", "Swampy, The Swamp Master: The Movie - The Game", 0, 906,
             3.42400002479553f, 5.78000020980835f, {}, 0, 66, 0, 2, {"misslav"})},
        // The intermission comes in block 3195, after the time message of block 3194; the
        // "reconnect" in block 3423 leads to the second level's serverinfo in block 3424.
        {"modern/libre_medsr.dem",
         row(1, "medusa", "", 0, 3423, 1.37000000476837f, 49.3240013122559f, 46.0990028381348f, 5,
             5, 0, 0, {"player"})},
        {"modern/libre_medsr.dem", row(2, "start", "", 3424, 4050, 1.43400001525879f,
                                       3.06200003623962f, {}, 0, 14, 0, 0, {"player"})},
        // Recorded from a saved game: the signon's counts give 2 kills already.
        {"modern/libre_demo3_2024a.dem",
         row(1, "e3m4", "Hounds of The Depths", 0, 4567, 124.024391174316f, 184.277282714844f, {},
             2, 54, 0, 5, {"player"})},
    };
    const std::filesystem::path shared(REELWICK_SHARED_DEMOS);
    ASSERT_TRUE(std::filesystem::exists(shared)) << "the real demos are missing: " << shared;
    std::map<std::string, std::vector<LevelSummary>> expected;
    for (const Row& r : rows)
        expected[r.file].push_back(r.level);
    for (const auto& [file, levels] : expected) {
        SCOPED_TRACE(file);
        demo::Session session({.history = false, .timeline = false});
        session.openInPlace((shared / file).string(), {});
        EXPECT_EQ(Describe(session.game().levels(session.document())), Describe(levels));
        EXPECT_EQ(session.game().levels(session.document()), levels);
    }
}
} // namespace
