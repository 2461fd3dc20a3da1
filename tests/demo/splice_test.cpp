// SPDX-License-Identifier: GPL-3.0-or-later
// File/Splice: what each input contributes, outputs that name an input, short inputs.
#include "demo/splice.h"

#include <gtest/gtest.h>

#include "demo/errors.h"
#include "support/demo_builder.h"
#include "support/recorders.h"

using namespace testing_demo;

namespace {

// Blocks tagged by file and index in their angles, so that each output block can be traced.
std::vector<Bytes> Tagged(float file, int n) {
    // Files differ in the first angle and blocks of one file in the second; the messages are the
    // same throughout, so all blocks of a run have equal size.
    std::vector<Bytes> blocks;
    for (int i = 0; i < n; ++i)
        blocks.push_back(Block({Nop(), Signon(1)}, file, float(i)));
    return blocks;
}

// Builds the expected output by hand: one header line, then each run from its starting index to
// its end. {&b, 3} with ten blocks adds blocks 3 to 9; a start at or past the end adds nothing.
Bytes Concat(const std::string& header,
             std::initializer_list<std::pair<const std::vector<Bytes>*, int>> runs) {
    Bytes out = HeaderLine(header);
    for (const auto& [blocks, from] : runs)
        for (std::size_t i = static_cast<std::size_t>(from); i < blocks->size(); ++i)
            out.insert(out.end(), (*blocks)[i].begin(), (*blocks)[i].end());
    return out;
}

// GoogleTest builds a new fixture for each test, so the folder starts empty and the progress
// counts start afresh.
class SpliceTest : public ::testing::Test {
  protected:
    std::string write(const std::string& name, const std::string& header,
                      const std::vector<Bytes>& blocks) {
        std::string p = dir.file(name);
        WriteFile(p, Demo(header, blocks));
        return p;
    }
    // Only names the path and creates nothing, so a test can take the file's absence as proof that
    // the splice wrote no output.
    std::string out() const { return dir.file("out.dem"); }
    TempDir dir;
    RecordingProgress progress;
};

TEST_F(SpliceTest, LaterFilesLoseTheirHeaderLineAndFirstThreeBlocks) {
    // The output holds 250 + 7 = 257 blocks, enough for one progress report at block 200 and too
    // few for a second at 400.
    const auto a = Tagged(1, 250), b = Tagged(2, 10);
    // The two headers differ, so the comparison shows which of them survives.
    const std::string A = write("a.dem", "-1", a), B = write("b.dem", "2", b);
    demo::SpliceDemos({A, B}, out(), &progress);
    EXPECT_EQ(ReadFile(out()), Concat("-1", {{&a, 0}, {&b, 3}}));
    EXPECT_EQ(progress.starts, 1);
    EXPECT_EQ(progress.finishes, 1);
    ASSERT_EQ(progress.updates.size(), 1u); // the 200th block of the run
    const auto total = ReadFile(A).size() + ReadFile(B).size();
    // The 3 is the length of the line "-1\n". Block 200 still lies in the first file, so the
    // position is an offset into it, while the total counts both inputs whole, dropped blocks
    // included.
    const auto position = 3 + 200 * a[0].size();
    EXPECT_EQ(progress.updates[0].first,
              "Splicing " + std::to_string(position) + " of " + std::to_string(total));
}

TEST_F(SpliceTest, ThreeBlockFileAddsNothingAndARepeatedFileCountsTwice) {
    // Splicing the six-block file to itself must give 6 + 3 = 9 blocks; the repeat is trimmed like
    // any other later file.
    const auto a = Tagged(1, 6), three = Tagged(3, 3);
    const std::string A = write("a.dem", "-1", a), T = write("t.dem", "-1", three);
    demo::SpliceDemos({A, T}, out());
    EXPECT_EQ(ReadFile(out()), ReadFile(A));
    demo::SpliceDemos({A, A}, out());
    EXPECT_EQ(ReadFile(out()), Concat("-1", {{&a, 0}, {&a, 3}}));
}

TEST_F(SpliceTest, FewerThanTwoInputsAreRefused) {
    const std::string A = write("a.dem", "-1", Tagged(1, 5));
    // The first element spells out its type because the list's element type cannot be deduced from
    // the bare {A}.
    for (const std::vector<std::string>& inputs : {std::vector<std::string>{}, {A}}) {
        try {
            demo::SpliceDemos(inputs, out());
            ADD_FAILURE() << "no error";
        } catch (const demo::Error& e) {
            EXPECT_STREQ(e.what(), "You must select 2 or more files to splice");
        }
        EXPECT_FALSE(std::filesystem::exists(out()));
    }
}

TEST_F(SpliceTest, OutputNamingAnInputIsRefusedBeforeAnythingIsWritten) {
    const std::string A = write("a.dem", "-1", Tagged(1, 5)),
                      B = write("b.dem", "-1", Tagged(2, 5));
    const Bytes a = ReadFile(A), b = ReadFile(B);
    // The second target reaches b.dem by a detour, so comparing the path strings alone would miss
    // that it is an input.
    for (const std::string& target : {A, dir.file("sub/../b.dem")}) {
        // POSIX resolves "sub/.." step by step, so the folder must exist for the detour to lead to
        // b.dem. Creating it again on the second pass does no harm.
        std::filesystem::create_directories(dir.path() / "sub");
        EXPECT_THROW(demo::SpliceDemos({A, B}, target), demo::Error) << target;
        EXPECT_EQ(ReadFile(A), a);
        EXPECT_EQ(ReadFile(B), b);
    }
}

TEST_F(SpliceTest, InputShorterThanThreeBlocksIsAnErrorAndTheOutputStaysAsItWas) {
    const std::string A = write("a.dem", "-1", Tagged(1, 5));
    const std::string S = write("short.dem", "-1", Tagged(2, 2));
    WriteFile(out(), {'o', 'l', 'd'});
    // Both orders are tried because the first input is copied whole, yet it must hold three blocks
    // as well.
    for (const std::vector<std::string>& inputs : {std::vector<std::string>{A, S}, {S, A}}) {
        try {
            demo::SpliceDemos(inputs, out());
            ADD_FAILURE() << "no error";
        } catch (const demo::Error& e) {
            EXPECT_NE(std::string(e.what()).find(S + "\" holds only 2 blocks"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(ReadFile(out()), (Bytes{'o', 'l', 'd'}));
    }
}

TEST_F(SpliceTest, MissingInputIsReportedByName) {
    const std::string A = write("a.dem", "-1", Tagged(1, 5));
    try {
        demo::SpliceDemos({A, dir.file("missing.dem")}, out());
        ADD_FAILURE() << "no error";
    } catch (const demo::Error& e) {
        EXPECT_NE(std::string(e.what()).find("missing.dem"), std::string::npos) << e.what();
    }
    // The first input is good, so this also shows that a failure on a later one leaves no partial
    // output.
    EXPECT_FALSE(std::filesystem::exists(out()));
}

} // namespace
