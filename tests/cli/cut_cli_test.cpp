// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end runs of reelwick-cli cut: a stretch by blocks or by time after the signon and the
// made block, the mark that dump and timeline show, OUT = IN, and every refusal as a usage error
// that writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "demo/cut.h"
#include "demo/messagetexts.h"
#include "demo/reader.h"
#include "run_cli.h"
#include "support/demo_builder.h"

using namespace testing_demo;
namespace fs = std::filesystem;

namespace {

// A level's signon (blocks 0-2), then blocks 3-8 at 1.0, 1.1 ... 1.5 seconds with kills and a
// name change among them.
Bytes Fixture() {
    Level level;
    level.maxClients = 2;
    std::vector<Bytes> blocks{
        Block({Serverinfo(level), Signon(1)}),
        Block({Signon(2)}),
        Block({UpdateName(0, "ranger"), UpdateStat(12, 5), Signon(3)}),
    };
    for (int i = 0; i < 6; ++i)
        blocks.push_back(Block({Time(1.0f + 0.1f * static_cast<float>(i)), Writer(27).take(),
                                UpdateName(1, "vek" + std::to_string(i))}));
    return Demo("-1", blocks);
}

struct Cut {
    TempDir dir;
    std::string in = dir.file("in.dem"), out = dir.file("out.dem");
    Cut() { WriteFile(in, Fixture()); }
    RunResult run(std::vector<std::string> options, const std::string& target) {
        std::vector<std::string> args{"cut", in, target};
        args.insert(args.end(), options.begin(), options.end());
        return RunCli(args, dir.path());
    }
};

// The blocks of a demo file as the library reads them, each as its first angle and its messages'
// texts.
std::vector<std::vector<std::string>> Texts(const std::string& path) {
    demo::Document doc;
    demo::ReadDemo(doc, path, {});
    demo::MessageTexts texts(doc);
    std::vector<std::vector<std::string>> out;
    for (const auto& item : doc.blocks) {
        out.emplace_back();
        texts.forEach(*item.block, [&](const demo::Message&, std::string_view t) {
            out.back().emplace_back(t);
        });
    }
    return out;
}

const std::string kMark = "stufftext \"" + std::string(demo::kMadeMarkText) + "\"";

TEST(CliCut, ByBlocksWritesTheSignonTheMadeBlockAndTheStretch) {
    Cut c;
    const RunResult r = c.run({"--blocks", "6-7"}, c.out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "3 signon blocks, 1 made block, blocks 6-7\n");
    const auto whole = Texts(c.in), cut = Texts(c.out);
    ASSERT_EQ(cut.size(), 6u);
    for (std::size_t i : {0u, 1u, 2u})
        EXPECT_EQ(cut[i], whole[i]);
    EXPECT_EQ(cut[4], whole[6]);
    EXPECT_EQ(cut[5], whole[7]);
    // Three kills and the names of blocks 3-5, after the mark and the clock of block 5.
    EXPECT_EQ(cut[3], (std::vector<std::string>{kMark, "time 1.20000004768372",
                                                "updatename \"vek2\"", "updatestat 14 3"}));

    const RunResult dump = RunCli({"dump", c.out, "--block", "3"}, c.dir.path());
    EXPECT_NE(dump.out.find("stufftext \"// reelwick: the game's state where this cut begins\\n\""),
              std::string::npos)
        << dump.out;
    const RunResult timeline = RunCli({"timeline", c.out, "--events", "made"}, c.dir.path());
    EXPECT_EQ(timeline.out.substr(0, timeline.out.find('\t')), "3") << timeline.out;
    EXPECT_NE(timeline.out.find("\tmade\t"), std::string::npos) << timeline.out;
}

TEST(CliCut, ByTimeTakesTheBlocksWhoseClockLiesThere) {
    Cut c;
    const RunResult r = c.run({"--time", "1.15-1.3"}, c.out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "3 signon blocks, 1 made block, blocks 5-6\n");
    EXPECT_EQ(Texts(c.out).size(), 6u);
}

TEST(CliCut, OutMayBeIn) {
    Cut c;
    const auto whole = Texts(c.in);
    const RunResult r = c.run({"--blocks", "8"}, c.in);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto cut = Texts(c.in);
    ASSERT_EQ(cut.size(), 5u);
    EXPECT_EQ(cut[4], whole[8]);
}

struct ErrorCase {
    const char* name;
    std::vector<std::string> options;
    std::string message;
};
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}
class CliCutErrors : public ::testing::TestWithParam<ErrorCase> {};

// Each refusal is a usage error that names the cause, and an existing OUT stays as it was.
TEST_P(CliCutErrors, AreUsageErrorsThatWriteNothing) {
    Cut c;
    WriteFile(c.out, {'o', 'l', 'd'});
    const RunResult r = c.run(GetParam().options, c.out);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(c.out), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliCutErrors,
    ::testing::Values(
        ErrorCase{"no_stretch", {}, "the stretch is missing: give --blocks or --time"},
        ErrorCase{"both", {"--blocks", "3-4", "--time", "1-2"}, "exclude each other"},
        ErrorCase{"backwards", {"--blocks", "6-4"}, "'6-4' in --blocks is no range"},
        ErrorCase{"not_a_number", {"--blocks", "x"}, "'x' in --blocks is no range"},
        ErrorCase{"two_ranges", {"--blocks", "3-4,6-7"}, "--blocks takes one stretch"},
        ErrorCase{"outside", {"--blocks", "5-9"}, "lies outside the demo, which has 9 blocks"},
        ErrorCase{"time_backwards", {"--time", "1.3-1.1"}, "--time 1.3-1.1 ends before it begins"},
        ErrorCase{"time_not_a_number", {"--time", "1e2-3"}, "--time expects T1-T2"},
        ErrorCase{"time_one_value", {"--time", "1.2"}, "--time expects T1-T2"},
        ErrorCase{"time_after_the_demo", {"--time", "50-60"}, "no block's clock lies in"},
        ErrorCase{"time_between_blocks", {"--time", "1.21-1.29"}, "no block's clock lies in"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
