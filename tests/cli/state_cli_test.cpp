// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli state: the game's state after a block, as text and as JSON, its fields against
// the messages that set them, on a built demo and the real ones; and its errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run_cli.h"
#include "support/demo_builder.h"

using namespace testing_demo;
namespace fs = std::filesystem;

namespace {

// A level's signon with a baseline, a static entity and sound, lights, music and the view;
// then a block that names a player, sets stats and moves entity 1; then a pause, a light
// switched and the intermission.
Bytes Game() {
    // The three blocks build on each other: block 0 sets the level up, block 1 plays, block 2 ends
    // it. The tests check both what a later block changes and what it leaves alone, so a message
    // moved to another block changes the expected values there too.
    const Sizes s = SizesOf(demo::kNetQuake);
    Level level;
    level.maxClients = 4;
    level.gameType = 0;
    level.name = "Test Hall";
    // The state numbers models and sounds from 1, so maps/hall.bsp is model 1, progs/player.mdl is
    // 2 and progs/ogre.mdl is 3. The baseline, the static entity and the update below refer to
    // them by these numbers.
    level.models = {"maps/hall.bsp", "progs/player.mdl", "progs/ogre.mdl"};
    level.sounds = {"misc/null.wav"};
    const Bytes baseline =
        Spawnbaseline(s, 1, {.model = 2, .frame = 3, .colormap = 1, .skin = 1, .yaw = 90});
    // An angle byte is signed, so 180 degrees reads back as -180.
    const Bytes statue = Spawnstatic(s, {.model = 3, .origin = {64, -32, 8}, .yaw = 180});
    // Only the model and origin are set here. Frame 3, skin 1, colormap 1 and yaw 90 are expected
    // to come from the baseline of entity 1, while the model goes from the baseline's 2 to 3.
    EntityFields moved;
    moved.model = 3;
    moved.origin = {8, 16, -24};
    // Whole messages written out as bytes. The tests see them as stats.monsters: 1, paused: true
    // and screen: intermission.
    const Bytes killed{27}, paused{24, 1}, intermission{30};
    return Demo(
        "-1",
        {Block({Serverinfo(level), baseline, statue, SpawnStaticSound(s, {1, 2, 3}, 1, 200),
                Lightstyle(0, "m"), Lightstyle(5, "az"), CDTrack(4, 5), Setview(1), Signon(1)}),
         Block({Time(2.5f), UpdateName(2, "ranger\\x"), UpdateFrags(2, 7), UpdateColors(2, 0x4d),
                UpdateStat(0, 75), UpdateStat(8, 12), UpdateStat(12, 30), killed,
                EntityUpdate((1u << 10) | 0xEu, 1, s, moved)}),
         Block({Time(3.0f), paused, Lightstyle(0, "a"), intermission})});
}

// Each test gets its own fixture object and so its own pair of temporary folders; files written by
// one test are not there for the next.
class StateCli : public ::testing::Test {
  protected:
    // Puts the command name in front of args, so callers pass only what follows "state". A test of
    // another command has to call RunCli itself.
    RunResult run(const std::vector<std::string>& args) {
        std::vector<std::string> all{"state"};
        all.insert(all.end(), args.begin(), args.end());
        return RunCli(all, tmp.path());
    }
    // Returns the path of the written file, so that a call can stand directly in an argument list.
    std::string write(const std::string& name, const Bytes& bytes) {
        WriteFile(files.file(name), bytes);
        return files.file(name);
    }
    // Each of wanted is a line of text, in this order, with any lines between them.
    static void ExpectInOrder(const std::string& text, const std::vector<std::string>& wanted) {
        const std::vector<std::string> lines = Lines(text);
        // The position carries over from one wanted line to the next and never goes back, so a
        // line that stands only before the previous match counts as missing.
        std::size_t at = 0;
        for (const std::string& w : wanted) {
            while (at < lines.size() && lines[at] != w)
                ++at;
            // A missing line leaves the position at the end of the text. The assertion returns
            // from this helper only, which is why it must be void, and the calling test goes on.
            ASSERT_LT(at, lines.size()) << "no line '" << w << "' where expected in:\n" << text;
        }
    }
    static bool HasLineStarting(const std::string& text, const std::string& start) {
        // A line shorter than start compares unequal. Callers end start with a dot so that a whole
        // key part has to match: "players.1." would not match "players.10.name".
        for (const std::string& line : Lines(text))
            if (line.compare(0, start.size(), start) == 0) return true;
        return false;
    }
    // The text that state_lines.py makes of the JSON form, read with Python's json module.
    std::string jsonAsText(const std::vector<std::string>& args) {
        const std::string json = files.file("state.json");
        std::vector<std::string> all = args;
        all.push_back("--json");
        const RunResult r = run(all);
        // An EXPECT and not an ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(r.status, 0) << r.err;
        WriteFile(json, Bytes(r.out.begin(), r.out.end()));
        const std::string lines = files.file("state.txt");
        // The single quotes keep spaces in the paths from splitting them in the shell, so no path
        // may hold a single quote itself.
        const std::string command =
            "python3 '" + std::string(STATE_LINES_SCRIPT) + "' < '" + json + "' > '" + lines + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << r.out;
        const Bytes text = ReadFile(lines);
        return std::string(text.begin(), text.end());
    }
    // The first holds the demos and the JSON files of the test; the second is passed to the
    // program as its temporary folder, which keeps the two apart.
    TempDir files, tmp;
};

TEST_F(StateCli, PrintsEveryFieldTheMessagesSet) {
    const std::string demo = write("game.dem", Game());

    const RunResult signon = run({demo, "--block", "0"});
    EXPECT_EQ(signon.status, 0) << signon.err;
    ExpectInOrder(signon.out, {"time: 0",
                               "level: 1",
                               "signon: 1",
                               "frames: 0",
                               "protocol: 15",
                               "max_clients: 4",
                               "game_type: 0",
                               "title: Test Hall",
                               "map: hall",
                               "models.1: maps/hall.bsp",
                               "models.2: progs/player.mdl",
                               "models.3: progs/ogre.mdl",
                               "sounds.1: misc/null.wav",
                               "view_entity: 1",
                               "stats.health: 0",
                               "lightstyles.0: m",
                               "lightstyles.5: az",
                               "cd_track: 4",
                               "cd_loop: 5",
                               "paused: false",
                               "screen: play",
                               "baselines.1.model: 2",
                               "baselines.1.frame: 3",
                               "baselines.1.skin: 1",
                               "baselines.1.colormap: 1",
                               "baselines.1.origin: 0 0 0",
                               "baselines.1.angles: 0 90 0",
                               "statics.0.model: 3",
                               "statics.0.origin: 64 -32 8",
                               "statics.0.angles: 0 -180 0",
                               "static_sounds.0.origin: 1 2 3",
                               "static_sounds.0.sound: 1",
                               "static_sounds.0.volume: 200"});
    // Block 0 names no player and updates no entity; the baseline of entity 1 alone must not make
    // an entities line.
    EXPECT_FALSE(HasLineStarting(signon.out, "players.")) << signon.out;
    EXPECT_FALSE(HasLineStarting(signon.out, "entities.")) << signon.out;

    // The option is written with an equals sign here and as two arguments elsewhere, so both forms
    // are covered.
    const RunResult played = run({demo, "--block=1"});
    EXPECT_EQ(played.status, 0) << played.err;
    // Colors 0x4d print as decimal 77. The name holds one backslash, which the text form doubles.
    // Lightstyle 0 is still "m" from block 0.
    ExpectInOrder(played.out,
                  {"time: 2.5", "frames: 1", "stats.health: 75", "stats.rockets: 12",
                   "stats.total_monsters: 30", "stats.monsters: 1", "players.2.name: ranger\\\\x",
                   "players.2.frags: 7", "players.2.colors: 77", "lightstyles.0: m",
                   "entities.1.visible: true", "entities.1.model: 3", "entities.1.frame: 3",
                   "entities.1.skin: 1", "entities.1.colormap: 1", "entities.1.origin: 8 16 -24",
                   "entities.1.angles: 0 90 0"});
    // Player 2 is the only one named, so the slots before it must not be printed.
    EXPECT_FALSE(HasLineStarting(played.out, "players.0.")) << played.out;

    // No update for entity 1 arrives in this block, so it is no longer visible, yet its last model
    // is kept. The completed time is the block's own time, 3.
    const RunResult ended = run({demo, "--block", "2"});
    EXPECT_EQ(ended.status, 0) << ended.err;
    ExpectInOrder(ended.out, {"time: 3", "frames: 2", "lightstyles.0: a", "paused: true",
                              "screen: intermission", "completed_time: 3",
                              "entities.1.visible: false", "entities.1.model: 3"});

    // The same state twice is the same text, for diff.
    EXPECT_EQ(run({demo, "--block", "1"}).out, played.out);
}

TEST_F(StateCli, JsonHoldsWhatTheTextSays) {
#ifdef _WIN32
    // The skip returns from the test at run time; the code below is still compiled on Windows.
    GTEST_SKIP() << "the JSON is read by the POSIX shell's python3";
#endif
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 here";
    const std::string demo = write("game.dem", Game());
    for (const char* block : {"0", "1", "2"})
        EXPECT_EQ(jsonAsText({demo, "--block", block}), run({demo, "--block", block}).out)
            << "block " << block;

    const fs::path shared(REELWICK_SHARED_DEMOS);
    // Missing demos fail the test, unlike a missing python3, which skips it.
    ASSERT_TRUE(fs::exists(shared / "vektar_demo1.dem"))
        << "the shared demos are missing: " << shared;
    const struct {
        fs::path demo;
        const char* block;
    } real[] = {{shared / "vektar_demo1.dem", "2000"},
                {shared / "modern" / "libre_medsr.dem", "3500"},
                {shared / "modern" / "libre_demo3_2024a.dem", "4000"}};
    for (const auto& r : real) {
        const RunResult text = run({r.demo.string(), "--block", r.block});
        EXPECT_EQ(text.status, 0) << text.err;
        // Makes sure that the chosen block has entities, so that the comparison below covers them.
        EXPECT_TRUE(HasLineStarting(text.out, "entities.")) << r.demo;
        EXPECT_EQ(jsonAsText({r.demo.string(), "--block", r.block}), text.out) << r.demo;
    }
}

TEST_F(StateCli, RefusesWhatIsNoBlockOfADemo) {
    const std::string demo = write("game.dem", Game());
    // Status 2 goes with a wrong command line, including a block number past the end: three blocks
    // are 0 to 2, so 3 is refused. Status 1 goes with a file that cannot be read as a demo. The
    // write calls run while the table is built, before the first case; missing.dem must never be
    // written.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err; // the start of standard error's first line
    } cases[] = {
        {{demo}, 2, "reelwick-cli state: --block N names the block"},
        {{demo, "--block", "x1"},
         2,
         "reelwick-cli state: --block expects a block number (decimal digits), not 'x1'"},
        {{demo, "--block", "-1"}, 2, "reelwick-cli state: "},
        {{"--block", "1"}, 2, "reelwick-cli state: expects one argument, got 0"},
        {{demo, "--block", "3"},
         2,
         "reelwick-cli state: " + demo + ": there is no block 3, the demo has 3 blocks (0 to 2)"},
        {{write("empty.dem", {}), "--block", "0"},
         1,
         "reelwick-cli state: " + files.file("empty.dem") +
             ": the file is empty, it holds no demo"},
        {{write("text.dem", {'h', 'i', '\n'}), "--block", "0"}, 1, "reelwick-cli state: "},
        {{files.file("missing.dem"), "--block", "0"}, 1, "reelwick-cli state: "},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args) << "\n" << r.err;
        // Only the beginning is compared, so a case may give just the command's prefix where the
        // rest of the wording is not fixed here.
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
        EXPECT_EQ(r.out, "") << testing::PrintToString(c.args);
    }
    // A file that is no demo is worded as every command words it.
    for (const std::string& name : {files.file("text.dem"), files.file("missing.dem")}) {
        // Takes the message of the info command and swaps the command name at its start, then
        // compares the whole of standard error. For text.dem this relies on the table above having
        // written the file.
        std::string said = RunCli({"info", name}, tmp.path()).err;
        said.replace(0, std::string("reelwick-cli info").size(), "reelwick-cli state");
        EXPECT_EQ(run({name, "--block", "0"}).err, said);
    }
}

} // namespace
