// SPDX-License-Identifier: GPL-3.0-or-later
// The real demos of current engines (protocols 666 and 999): each loads whole and exact, saves
// back byte for byte, and its compress and split outputs read back block for block.
#include <filesystem>

#include <gtest/gtest.h>

#include "demo/compress.h"
#include "demo/reader.h"
#include "demo/split.h"
#include "demo/writer.h"
#include "support/demo_builder.h"
#include "support/recorders.h"
#include "support/shared_demos.h"

using namespace testing_demo;
namespace fs = std::filesystem;

namespace {

// One shared demo and what loading it must give: its block count, the text DescribeProtocols makes
// of its protocol changes, and the block of the last recorded change.
struct Real {
    const char* file;
    int blocks;
    const char* protocols;
    int serverinfoBlock; // of the last level
};
// GoogleTest finds this by argument-dependent lookup and uses it in failure output; without it a
// parameter would be dumped as raw bytes.
void PrintTo(const Real& r, std::ostream* os) {
    *os << r.file;
}

class ModernDemo : public ::testing::TestWithParam<Real> {
  protected:
    std::string source() const {
        return std::string(REELWICK_SHARED_DEMOS) + "/modern/" + GetParam().file;
    }
    demo::LoadResult load(demo::Document& doc, const std::string& path) {
        demo::ReadOptions o;
        o.displayName = path;
        o.prompter = &prompter;
        return demo::ReadDemo(doc, path, o);
    }
    TempDir dir;
    RecordingPrompter prompter;
};

// The blocks of a file as the framing holds them, header included.
std::vector<Bytes> Blocks(const Bytes& file) {
    std::vector<Bytes> out;
    std::size_t at = 0;
    // The text line before the first block ends at the first newline (10). The ++at that starts
    // the next loop steps over that newline, so at then stands on a length field.
    while (at < file.size() && file[at] != 10)
        ++at;
    for (++at; at + 16 <= file.size();) {
        std::int32_t len;
        // Copied rather than cast, since blocks start at any offset and the int32 may be
        // unaligned. The 16 bytes of framing are this length and 12 more, which len does not
        // count: a len of 20 makes a block of 36 bytes.
        std::memcpy(&len, file.data() + at, 4);
        out.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                         file.begin() + static_cast<std::ptrdiff_t>(at + 16 + len));
        at += 16 + static_cast<std::size_t>(len);
    }
    return out;
}

TEST_P(ModernDemo, LoadsWholeAndResavesIdentically) {
    REQUIRE_SHARED_DEMOS(source());
    const std::string work = dir.file("workfile.rwk");
    // The test loads from a copy, so the shared demo is never the file that the document and
    // WriteDemo work with.
    fs::copy_file(source(), work);
    demo::Document doc;
    const demo::LoadResult r = load(doc, work);
    ASSERT_EQ(r.end, demo::LoadEnd::Normal) << r.problem;
    ASSERT_EQ(static_cast<int>(doc.blocks.size()), GetParam().blocks);
    EXPECT_EQ(demo::DescribeProtocols(r.protocols), GetParam().protocols);
    // For a demo of several levels this is the latest change, such as 3424 in libre_medsr.dem; the
    // demos that expect 0 have their last one in the first block.
    EXPECT_EQ(r.protocols.back().block, GetParam().serverinfoBlock);
    // The message lengths of each block must add up to the block's own length, so no byte was
    // skipped or counted twice.
    for (const demo::BlockItem& item : doc.blocks)
        ASSERT_EQ(demo::ChainLength(*item.block), item.block->len) << item.text();

    const std::string out = dir.file("out.dem");
    demo::WriteDemo(doc, out, work);
    EXPECT_EQ(ReadFile(out), ReadFile(source()));
}

TEST_P(ModernDemo, CompressAndSplitOutputsReadBackExactly) {
    REQUIRE_SHARED_DEMOS(source());
    const Bytes original = ReadFile(source());
    const std::vector<Bytes> blocks = Blocks(original);
    ASSERT_EQ(static_cast<int>(blocks.size()), GetParam().blocks);

    const std::string compressed = dir.file("c.dem");
    demo::CompressDemo(source(), compressed, {});
    const std::vector<Bytes> kept = Blocks(ReadFile(compressed));
    demo::Document doc;
    demo::LoadResult r = load(doc, compressed);
    ASSERT_EQ(r.end, demo::LoadEnd::Normal) << r.problem;
    ASSERT_EQ(doc.blocks.size(), kept.size());
    // Keeps the loop below from passing on next to nothing: an output of few or no blocks would
    // otherwise count as correct.
    ASSERT_GT(kept.size(), 10u);
    // Every kept block is one of the input's, in order.
    std::size_t from = 0;
    // The index from only moves forward. A kept block that was altered, or is found only before
    // the last match, runs it to the end and fails the ASSERT_LT.
    for (const Bytes& b : kept) {
        while (from < blocks.size() && blocks[from] != b)
            ++from;
        ASSERT_LT(from, blocks.size());
    }

    // A split at every level change: the parts hold the input's blocks, the later ones after
    // the input's first three.
    const std::string copy = dir.file("demo.dem");
    fs::copy_file(source(), copy);
    RecordingPrompter yes;
    yes.answers = {true, true, true};
    int level = 0;
    demo::SplitOptions o;
    o.prompter = &yes;
    // Each call gives a new name, level1.dem, level2.dem and so on, so no part overwrites another.
    // The lambda holds level by reference, which must outlive the SplitDemo call.
    o.chooseSaveName = [&] { return dir.file("level" + std::to_string(++level) + ".dem"); };
    const std::vector<std::string> parts = demo::SplitDemo(copy, o);
    std::size_t total = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        demo::Document part;
        r = load(part, parts[i]);
        ASSERT_EQ(r.end, demo::LoadEnd::Normal) << parts[i] << ": " << r.problem;
        // Parts after the first repeat three blocks, which must not be counted again: parts of
        // 1000 and 729 blocks stand for 1000 + 729 - 3 = 1726.
        total += part.blocks.size() - (i == 0 ? 0 : 3);
    }
    EXPECT_EQ(total, blocks.size());
}

INSTANTIATE_TEST_SUITE_P(Shared, ModernDemo,
                         ::testing::Values(Real{"libre_demo_2020.dem", 1726, "666 (FitzQuake)", 0},
                                           Real{"libre_swampy.dem", 907, "666 (FitzQuake)", 0},
                                           Real{"libre_medsr.dem", 4051, "666 (FitzQuake)", 3424},
                                           Real{"libre_demo3_2024a.dem", 4568, "999 (RMQ, flags 0)",
                                                0}),
                         [](const ::testing::TestParamInfo<Real>& info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter name, so libre_swampy.dem becomes libre_swampy_dem.
                             std::string n = info.param.file;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

} // namespace
