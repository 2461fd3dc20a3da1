// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli levels: the table of a demo's levels in each form, on built demos and the real
// ones, many files read at once as one by one, and files that cannot be read among the others.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_cli.h"
#include "support/demo_builder.h"

using namespace testing_demo;
namespace fs = std::filesystem;

namespace {

// The search goes on after the text put in, so a replacement that contains what it replaces does
// not loop: a\b becomes a\\b and the search continues at 3. An empty from would match again and
// again without end, so callers must give at least one character.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// A path as a JSON string's contents.
std::string JsonPath(const std::string& path) {
    return Replaced(path, "\\", "\\\\");
}

// Two levels: the first ends with an intermission after a kill and a secret (a kill after the
// intermission does not count), the second under protocol 666 with two players and none.
Bytes TwoLevels() {
    Level first;
    first.name = "The Slipgate Complex";
    first.models = {"maps/e1m1.bsp", "progs/player.mdl"};
    first.maxClients = 4;
    first.gameType = 0;
    Level second;
    second.protocol = demo::kFitzQuake;
    second.name = "Castle of the Damned";
    second.models = {"maps/e1m2.bsp"};
    second.maxClients = 4;
    second.gameType = 0;
    const Bytes killed{27}, secret{28}, intermission{30};
    // Blocks 0 to 4 are the first level and 5 to 7 the second, which starts at its serverinfo.
    // UpdateStat 12 gives the total of kills (5, then 9) and 11 that of secrets (2). Block 1's
    // kill counts, but block 4's comes after the intermission at 65.75 and does not, so the first
    // level has 1/5 kills. Its end is still block 4's time, 66.
    return Demo("-1",
                {Block({Serverinfo(first), UpdateName(0, "ranger"), UpdateStat(12, 5),
                        UpdateStat(11, 2), Signon(1)}),
                 Block({Time(1.5f), killed}), Block({Time(2.25f), secret}),
                 Block({Time(65.75f), intermission}), Block({Time(66.0f), killed, Reconnect()}),
                 Block({Serverinfo(second), UpdateName(0, "ranger"),
                        UpdateName(1, "fiend, \"the\" second")}),
                 Block({Time(0.5f), killed, UpdateStat(12, 9)}), Block({Time(3.0f)})});
}

class LevelsCli : public ::testing::Test {
  protected:
    RunResult run(const std::vector<std::string>& args) {
        std::vector<std::string> all{"levels"};
        all.insert(all.end(), args.begin(), args.end());
        RunResult r = RunCli(all, tmp.path());
        // Standard error is no terminal here, so no progress line may reach it.
        EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
        return r;
    }
    std::string write(const std::string& name, const Bytes& bytes) {
        WriteFile(files.file(name), bytes);
        return files.file(name);
    }
    void TearDown() override {
        EXPECT_TRUE(fs::is_empty(tmp.path())) << "reelwick-cli left files in its TMPDIR";
    }
    // Demos go into files, and tmp is handed to the command for its temporary files, so that
    // anything found in tmp at the end was left by the command.
    TempDir files, tmp;
};

TEST_F(LevelsCli, PrintsEachLevelInEachForm) {
    const std::string demo = write("two.dem", TwoLevels());

    const RunResult table = run({demo});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.err, "");
    // 65.75 seconds show as 1:05, the fraction cut off and not rounded. A column is as wide as its
    // widest cell or heading, and the second level, which has no intermission, leaves that cell
    // blank.
    EXPECT_EQ(table.out,
              "level  map   title                 first  last  start  end  intermission  kills  "
              "secrets  players\n"
              "1      e1m1  The Slipgate Complex  0      4     1.5    66   65.75 (1:05)  1/5    "
              "1/2      ranger\n"
              "2      e1m2  Castle of the Damned  5      7     0.5    3                  1/9    "
              "0/0      ranger, fiend, \"the\" second\n");

    const RunResult csv = run({demo, "--csv"});
    EXPECT_EQ(csv.status, 0) << csv.err;
    // Rows end in CR LF. A field with a comma or quotes is quoted and its inner quotes doubled,
    // and a missing intermission is an empty field. The demo's path is expected unquoted, so the
    // temporary folder's name must hold no comma or quote.
    EXPECT_EQ(csv.out,
              "file,level,map,title,first_block,last_block,start_time,end_time,"
              "intermission_time,kills,total_kills,secrets,total_secrets,players\r\n" +
                  demo + ",1,e1m1,The Slipgate Complex,0,4,1.5,66,65.75,1,5,1,2,ranger\r\n" + demo +
                  ",2,e1m2,Castle of the Damned,5,7,0.5,3,,1,9,0,0,\"ranger, fiend, "
                  "\"\"the\"\" second\"\r\n");

    const RunResult json = run({demo, "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    // Here a missing intermission is null, not an empty string, and the players are an array, so a
    // comma inside a name cannot be taken for a separator as it could in the table.
    EXPECT_EQ(json.out,
              "{\"file\":\"" + JsonPath(demo) +
                  "\",\"levels\":[{\"level\":1,\"map\":\"e1m1\",\"title\":\"The Slipgate "
                  "Complex\",\"first_block\":0,\"last_block\":4,\"start_time\":1.5,\"end_time\":"
                  "66,\"intermission_time\":65.75,\"kills\":1,\"total_kills\":5,\"secrets\":1,"
                  "\"total_secrets\":2,\"players\":[\"ranger\"]},{\"level\":2,\"map\":\"e1m2\","
                  "\"title\":\"Castle of the Damned\",\"first_block\":5,\"last_block\":7,"
                  "\"start_time\":0.5,\"end_time\":3,\"intermission_time\":null,\"kills\":1,"
                  "\"total_kills\":9,\"secrets\":0,\"total_secrets\":0,\"players\":[\"ranger\","
                  "\"fiend, \\\"the\\\" second\"]}]}\n");
}

TEST_F(LevelsCli, RefusesWrongUsage) {
    const std::string demo = write("two.dem", TwoLevels());
    // No file, two forms at once, an unknown option and an empty file name. The first element
    // spells out its type because the loop deduces the list's type from it; the inner braces alone
    // have none.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {demo, "--csv", "--json"}, {demo, "--tsv"}, {demo, ""}}) {
        const RunResult r = run(args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage: reelwick-cli levels FILE..."), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// The real demos' levels, checked by hand against their messages: the serverinfos (their
// titles, medusa's and start's empty), the first and last time messages of each level, medusa's
// five killedmonster before the intermission of block 3195 (the clock at 46.099 since block
// 3194) with updatestat 12 giving 5, start's 14 monsters, swampy's 66 monsters and 2 secrets,
// and the names each gave.
TEST_F(LevelsCli, TheRealDemos) {
    const fs::path shared(REELWICK_SHARED_DEMOS);
    ASSERT_TRUE(fs::exists(shared / "modern" / "libre_medsr.dem"))
        << "the shared demos are missing: " << shared;
    const std::string medsr = (shared / "modern" / "libre_medsr.dem").string();
    const std::string swampy = (shared / "modern" / "libre_swampy.dem").string();
    const std::string vektar = (shared / "vektar_demo1.dem").string();

    const RunResult table = run({medsr});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out,
              "level  map     title  first  last  start  end     intermission      kills  "
              "secrets  players\n"
              "1      medusa         0      3423  1.37   49.324  46.099003 (0:46)  5/5    "
              "0/0      player\n"
              "2      start          3424   4050  1.434  3.062                     0/14   "
              "0/0      player\n");

    // Three files share one header line, and their rows follow in the order of the arguments, told
    // apart by the first column. Swampy's title holds a comma and so is quoted.
    const RunResult csv = run({medsr, swampy, vektar, "--csv"});
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, "file,level,map,title,first_block,last_block,start_time,end_time,"
                       "intermission_time,kills,total_kills,secrets,total_secrets,players\r\n" +
                           medsr + ",1,medusa,,0,3423,1.37,49.324,46.099003,5,5,0,0,player\r\n" +
                           medsr + ",2,start,,3424,4050,1.434,3.062,,0,14,0,0,player\r\n" + swampy +
                           ",1,swampy,\"Swampy, The Swamp Master: The Movie - The Game\",0,906,"
                           "3.424,5.78,,0,66,0,2,misslav\r\n" +
                           vektar + ",1,bg,,0,4787,1.4,79.74241,,0,0,0,0,eukos\r\n");

    const RunResult json = run({medsr, "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out,
              "{\"file\":\"" + JsonPath(medsr) +
                  "\",\"levels\":[{\"level\":1,\"map\":\"medusa\",\"title\":\"\","
                  "\"first_block\":0,\"last_block\":3423,\"start_time\":1.37,\"end_time\":"
                  "49.324,\"intermission_time\":46.099003,\"kills\":5,\"total_kills\":5,"
                  "\"secrets\":0,\"total_secrets\":0,\"players\":[\"player\"]},{\"level\":2,"
                  "\"map\":\"start\",\"title\":\"\",\"first_block\":3424,\"last_block\":4050,"
                  "\"start_time\":1.434,\"end_time\":3.062,\"intermission_time\":null,"
                  "\"kills\":0,\"total_kills\":14,\"secrets\":0,\"total_secrets\":0,"
                  "\"players\":[\"player\"]}]}\n");
}

// The files of an archive: good ones, the real demos, and ones that cannot be read.
class LevelsOfMany : public LevelsCli {
  protected:
    std::vector<std::string> archive() {
        const fs::path shared(REELWICK_SHARED_DEMOS);
        // ASSERT_TRUE returns without a value, so it cannot stand in a function that returns a
        // vector; EXPECT_TRUE reports the failure and goes on.
        EXPECT_TRUE(fs::exists(shared / "vektar_demo1.dem"))
            << "the shared demos are missing: " << shared;
        const Level plain;
        // Good and unreadable files are mixed, so that the order of results and errors is tested
        // too. In bad.dem the second block starts a time message (7), which takes 5 bytes, but the
        // block holds 3.
        std::vector<std::string> names{
            write("two.dem", TwoLevels()),
            (shared / "vektar_demo1.dem").string(),
            files.file("missing.dem"),
            write("one.dem", Demo("2", {Block({Serverinfo(plain)}), Block({Time(4.0f)})})),
            write("empty.dem", {}),
            (shared / "modern" / "libre_medsr.dem").string(),
            write("text.dem", {'h', 'i', '\n'}),
            write("bad.dem",
                  Demo("-1", {Block({Serverinfo(plain), Time(1.0f)}), RawBlock(3, {7, 0, 0})})),
            (shared / "modern" / "libre_demo3_2024a.dem").string(),
            (shared / "modern" / "libre_swampy.dem").string(),
            (shared / "modern" / "libre_demo_2020.dem").string(),
        };
        // More files than cores, so that threads take several each.
        const std::size_t given = names.size();
        // The count is taken before the loop because names grows within it: 11 names and three
        // copies of them make 44. The copies also have the same file read several times in one
        // run.
        for (int copy = 0; copy < 3; ++copy)
            for (std::size_t i = 0; i < given; ++i)
                names.push_back(names[i]);
        return names;
    }
};

TEST_F(LevelsOfMany, GiveWhatEachGivesAlone) {
    const std::vector<std::string> names = archive();
    for (const char* format : {"", "--csv", "--json"}) {
        // What the run over many files must print is put together here from single runs, in the
        // order of the names, whichever file is finished first.
        std::string out, err;
        bool anyFailed = false, tableBefore = false;
        for (const std::string& name : names) {
            std::vector<std::string> args{name};
            // The table has no option of its own, and an empty argument would be refused as wrong
            // usage.
            if (*format) args.push_back(format);
            const RunResult one = run(args);
            ASSERT_TRUE(one.status == 0 || one.status == 1) << name << ": " << one.err;
            anyFailed = anyFailed || one.status == 1;
            std::string part = one.out;
            if (format == std::string("--csv")) {
                // Each single run prints the header again, and the first one alone is kept. This
                // counts on a header even for a file that cannot be read: without a line end, npos
                // + 2 would wrap to 1.
                const std::size_t header = part.find("\r\n") + 2;
                if (out.empty()) out = part.substr(0, header);
                part = part.substr(header);
            } else if (!*format && !part.empty()) {
                // A table printed alone has no heading, but among many its file's name stands
                // above it, with an empty line between two tables. A file that gave no table gets
                // neither.
                part = (tableBefore ? "\n" : "") + name + ":\n" + part;
                tableBefore = true;
            }
            out += part;
            err += one.err;
        }
        std::vector<std::string> args = names;
        if (*format) args.push_back(format);
        const RunResult all = run(args);
        EXPECT_EQ(all.status, anyFailed ? 1 : 0) << format;
        EXPECT_EQ(all.out, out) << format;
        EXPECT_EQ(all.err, err) << format;
        EXPECT_TRUE(anyFailed);
    }
}

TEST_F(LevelsOfMany, NameWhatCannotBeReadAsInfoDoes) {
    const Level plain;
    const std::string good = write("one.dem", Demo("2", {Block({Serverinfo(plain)})}));
    const std::vector<std::string> bad{
        files.file("missing.dem"), write("empty.dem", {}), write("text.dem", {'h', 'i', '\n'}),
        write("bad.dem",
              Demo("-1", {Block({Serverinfo(plain), Time(1.0f)}), RawBlock(3, {7, 0, 0})}))};
    for (const std::string& name : bad) {
        const RunResult info = RunCli({"info", name}, tmp.path());
        ASSERT_EQ(info.status, 1) << name;
        // The two commands' messages differ in the program's name in front, so info's serve as the
        // expected text once that is exchanged.
        const std::string said = Replaced(info.err, "reelwick-cli info:", "reelwick-cli levels:");

        // The good file on both sides shows that a failure neither stops the files after it nor
        // drops those before.
        const RunResult table = run({good, name, good});
        EXPECT_EQ(table.status, 1) << name;
        EXPECT_EQ(table.err, said) << name;
        EXPECT_EQ(table.out.find(good + ":\n"), 0u) << table.out;
        // The first heading is at 0 with no newline before it, so this can match only the second
        // good file's.
        EXPECT_NE(table.out.rfind("\n" + good + ":\n"), std::string::npos) << table.out;

        // The JSON line of the file says it too, without the program's name.
        const RunResult json = run({name, "--json"});
        EXPECT_EQ(json.status, 1) << name;
        // Takes the last message, without the program's name in front and the newline behind,
        // which is the form the JSON holds.
        std::string error = said.substr(said.rfind("reelwick-cli levels: "));
        error = error.substr(std::string("reelwick-cli levels: ").size());
        error.pop_back();
        const std::string start = "{\"file\":\"" + JsonPath(name) + "\",\"error\":\"";
        EXPECT_EQ(json.out.substr(0, start.size()), start) << json.out;
        // As a JSON string: backslashes (Windows' separators) and quotes escaped.
        const std::string quoted = Replaced(Replaced(error, "\\", "\\\\"), "\"", "\\\"");
        // The backslashes had to be doubled before the quotes were escaped; the other way round,
        // the backslash put before a quote would be doubled too.
        EXPECT_NE(json.out.find(quoted), std::string::npos) << json.out << "\n" << error;
    }
}

} // namespace
