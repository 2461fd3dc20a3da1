// SPDX-License-Identifier: GPL-3.0-or-later
// File/Split: part boundaries, the preamble, level changes, part names and refusals.
#include "demo/split.h"

#include <gtest/gtest.h>

#include "demo/errors.h"
#include "support/demo_builder.h"
#include "support/recorders.h"

using namespace testing_demo;
namespace fs = std::filesystem;

namespace {

// Block i carries i in its first view angle, so every block of a part can be traced back.
Bytes Numbered(int i, std::initializer_list<Bytes> messages = {}) {
    // A float holds whole numbers exactly up to 2^24, so even the 70000 blocks of the longest demo
    // here keep distinct tags.
    return Block(messages, static_cast<float>(i));
}

std::vector<Bytes> Blocks(int n) {
    std::vector<Bytes> blocks;
    blocks.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        blocks.push_back(Numbered(i));
    return blocks;
}

// The header line, optionally the preamble (blocks 0-2), then blocks [from, to).
Bytes Part(const std::vector<Bytes>& blocks, bool preamble, int from, int to) {
    // The first part of a demo is built with preamble false, since its own range starts at block 0
    // and already holds blocks 0-2. With from equal to to, only the header and any preamble
    // remain.
    Bytes out = HeaderLine("-1");
    auto append = [&](int i) { Append(out, blocks[static_cast<std::size_t>(i)]); };
    if (preamble)
        for (int i = 0; i < 3; ++i)
            append(i);
    for (int i = from; i < to; ++i)
        append(i);
    return out;
}

class SplitTest : public ::testing::Test {
  protected:
    std::string input(const std::vector<Bytes>& blocks, const std::string& name = "demo1.dem") {
        std::string path = dir.file(name);
        WriteFile(path, Demo("-1", blocks));
        return path;
    }
    // Runs the split with every question answered from the queues below, which a test fills
    // beforehand. Whatever is left in a queue stays there for the next call in the same test.
    std::vector<std::string> split(const std::string& path) {
        demo::SplitOptions o;
        o.progress = &progress;
        o.prompter = &prompter;
        // An empty queue stands for a cancelled dialog. The count goes up first, so cancelled
        // dialogs are counted too.
        o.chooseSaveName = [this]() -> std::optional<std::string> {
            ++saveDialogs;
            if (saveNames.empty()) return std::nullopt;
            std::string n = saveNames.front();
            saveNames.erase(saveNames.begin());
            return n;
        };
        // Records the question before answering it. With no answer queued it cancels, so a
        // question the test did not expect stops the split and shows up as a failure.
        o.confirmReplace = [this](const std::string& part) {
            replaceAsked.push_back(part);
            if (replaceAnswers.empty()) return demo::ReplaceAnswer::Cancel;
            const demo::ReplaceAnswer a = replaceAnswers.front();
            replaceAnswers.erase(replaceAnswers.begin());
            return a;
        };
        return demo::SplitDemo(path, o);
    }
    std::vector<std::string> names(std::initializer_list<const char*> files) const {
        std::vector<std::string> out;
        for (const char* f : files)
            out.push_back(dir.file(f));
        return out;
    }
    // Counts every entry directly in the folder, so a temporary file left behind by the split
    // changes the result.
    std::size_t filesInDir() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
    }

    TempDir dir;
    RecordingProgress progress;
    RecordingPrompter prompter;
    std::vector<std::string> saveNames;
    int saveDialogs = 0;
    std::vector<demo::ReplaceAnswer> replaceAnswers;
    std::vector<std::string> replaceAsked;
};

TEST(PartStem, TakesTheFirstDotOfTheFileNameOnly) {
    // A stem ends with its dot, ready for the part number. Dots in folder names do not count,
    // "x.tar.gz" is cut at its first dot, and a name without one gains it. "demo1.0" and
    // "demo1.dem" share a stem, which the refusal tests below rely on.
    struct Case {
        const char* path;
        const char* stem;
    } cases[] = {
        {"/games/quake/id1/demo1.dem", "/games/quake/id1/demo1."},
        {"/my.demos/demo1.dem", "/my.demos/demo1."},
        {"/my.demos/demo1", "/my.demos/demo1."},
        {"demo", "demo."},
        {"level2.dem", "level2."},
        {"a/x.tar.gz", "a/x."},
        {"demo1.0", "demo1."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(demo::PartStem(c.path), c.stem) << c.path;
}

TEST_F(SplitTest, ShortDemoGivesOneIdenticalPart) {
    // Well below the 32497 blocks that fill a part, and 3 + 500 * 16 = 8003 bytes, so the read
    // position never reaches 32000.
    const auto blocks = Blocks(500);
    const std::string in = input(blocks);
    EXPECT_EQ(split(in), names({"demo1.0"}));
    EXPECT_EQ(ReadFile(dir.file("demo1.0")), ReadFile(in));
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_EQ(progress.starts, 1);
    EXPECT_EQ(progress.finishes, 1);
    EXPECT_EQ(progress.maximum, 32000);
    ASSERT_EQ(progress.updates.size(), 2u); // after blocks 200 and 400
    const std::int64_t size = static_cast<std::int64_t>(ReadFile(in).size());
    EXPECT_EQ(progress.updates[0].first,
              "Splitting " + std::to_string(3 + 200 * 16) + " of " + std::to_string(size));
    EXPECT_EQ(progress.updates[0].second, 0); // the position has not passed 32000 yet
}

TEST_F(SplitTest, LongDemoIsCutEvery32497BlocksWithThePreambleAhead) {
    // 70000 = 2 * 32497 + 5006, so there are two full parts and a remainder. The preamble comes on
    // top of the limit: the second part holds 3 + 32497 blocks.
    const auto blocks = Blocks(70000);
    const std::string in = input(blocks);
    EXPECT_EQ(split(in), names({"demo1.0", "demo1.1", "demo1.2"}));
    EXPECT_EQ(ReadFile(dir.file("demo1.0")), Part(blocks, false, 0, 32497));
    EXPECT_EQ(ReadFile(dir.file("demo1.1")), Part(blocks, true, 32497, 64994));
    EXPECT_EQ(ReadFile(dir.file("demo1.2")), Part(blocks, true, 64994, 70000));
    // The bar follows the read position scaled by size div 32000 once it passes 32000.
    const std::int64_t size = static_cast<std::int64_t>(ReadFile(in).size());
    const auto& last = progress.updates.back();
    // Here the size is 1120003 and size / 32000 is 35, so the last value is 1120003 / 35 = 32000,
    // exactly the bar's maximum. A position above 32000 implies a size above it, so the divisor is
    // then at least 1.
    const std::int64_t P = 3 + 70000LL * 16; // block 70000 is a multiple of 200
    EXPECT_EQ(last.first, "Splitting " + std::to_string(P) + " of " + std::to_string(size));
    EXPECT_EQ(last.second, P / (size / 32000));
}

TEST_F(SplitTest, ExactlyOnePartLimitGivesASecondPartOfThePreambleOnly) {
    // The new part starts as soon as the limit is reached, whether or not another block follows.
    // The second part is then the header line and blocks 0-2, which the empty range 0 to 0
    // expresses.
    const auto blocks = Blocks(32497);
    const std::string in = input(blocks);
    EXPECT_EQ(split(in), names({"demo1.0", "demo1.1"}));
    EXPECT_EQ(ReadFile(dir.file("demo1.0")), ReadFile(in));
    EXPECT_EQ(ReadFile(dir.file("demo1.1")), Part(blocks, true, 0, 0));
}

TEST_F(SplitTest, AcceptedLevelChangeStartsPartsNamedAfterTheChosenName) {
    auto blocks = Blocks(34000);
    // The trailing Nop shows that messages after the reconnect do not matter.
    blocks[1000] = Numbered(1000, {Reconnect(), Nop()});
    const std::string in = input(blocks);
    prompter.answers = {true};
    saveNames = {dir.file("level2.dem")};
    EXPECT_EQ(split(in), names({"demo1.0", "level2.0", "level2.1"}));
    EXPECT_EQ(prompter.questions,
              std::vector<std::string>{
                  "This appears to be a multi level demo. Do you want to split it into a new "
                  "file?"});
    // The block with the reconnect still belongs to the old level, so demo1.0 ends after block
    // 1000. Both the part number and the block count start again there: level2.0 takes 32497
    // blocks from 1001 on, and level2.1 the last 502.
    EXPECT_EQ(ReadFile(dir.file("demo1.0")), Part(blocks, false, 0, 1001));
    EXPECT_EQ(ReadFile(dir.file("level2.0")), Part(blocks, true, 1001, 1001 + 32497));
    EXPECT_EQ(ReadFile(dir.file("level2.1")), Part(blocks, true, 1001 + 32497, 34000));
}

TEST_F(SplitTest, RefusedLevelChangeLeavesThePartsAsWithoutIt) {
    // The two ways to decline: No with a name ready that must go unused, and Yes followed by a
    // dialog without a name.
    struct Case {
        const char* what;
        bool answer;
        bool nameChosen;
    } cases[] = {{"answered No", false, true}, {"save dialog cancelled", true, false}};
    for (const Case& c : cases) {
        // Each case needs its own folder; in a shared one the second would find demo1.0 from the
        // first and run into the replace question.
        TempDir local;
        auto blocks = Blocks(1200);
        blocks[1000] = Numbered(1000, {Reconnect()});
        const std::string in = local.file("demo1.dem");
        WriteFile(in, Demo("-1", blocks));
        prompter.questions.clear();
        prompter.answers = {c.answer};
        // The name queued for the No case is not consumed, and left in place it would answer the
        // dialog that the next case wants cancelled.
        saveNames.clear();
        if (c.nameChosen) saveNames = {local.file("level2.dem")};
        EXPECT_EQ(split(in), std::vector<std::string>{local.file("demo1.0")}) << c.what;
        EXPECT_EQ(ReadFile(local.file("demo1.0")), ReadFile(in)) << c.what;
        EXPECT_EQ(prompter.questions.size(), 1u) << c.what;
        EXPECT_FALSE(fs::exists(local.file("level2.0"))) << c.what;
    }
}

TEST_F(SplitTest, OnlyAFirstMessageReconnectIsALevelChange) {
    // Three near misses: a reconnect that is not the first message, one without a line end, and
    // one with a line end too many. The text has to match exactly.
    auto blocks = Blocks(20);
    blocks[5] = Numbered(5, {Nop(), Reconnect()});
    blocks[6] = Numbered(6, {Stufftext("reconnect")});
    blocks[7] = Numbered(7, {Stufftext("reconnect\n\n")});
    const std::string in = input(blocks);
    // Answers and a name are ready although none should be used, so a block wrongly taken for a
    // level change would really split the demo and be noticed.
    prompter.answers = {true, true, true};
    saveNames = {dir.file("level2.dem")};
    EXPECT_EQ(split(in), names({"demo1.0"}));
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_EQ(saveDialogs, 0);
}

TEST_F(SplitTest, LevelChangeInsideThePreambleWaitsForThePreamble) {
    auto blocks = Blocks(10);
    // The reconnect comes in block 0, but the cut falls after block 2, so demo1.0 holds the whole
    // preamble. level2.0 repeats these three blocks, reconnect included, and goes on with block 3.
    blocks[0] = Numbered(0, {Reconnect()});
    const std::string in = input(blocks);
    prompter.answers = {true};
    saveNames = {dir.file("level2.dem")};
    EXPECT_EQ(split(in), names({"demo1.0", "level2.0"}));
    EXPECT_EQ(ReadFile(dir.file("demo1.0")), Part(blocks, false, 0, 3));
    EXPECT_EQ(ReadFile(dir.file("level2.0")), Part(blocks, true, 3, 10));
}

TEST_F(SplitTest, FileNameWithoutDotGetsOneBeforeThePartNumber) {
    const std::string in = input(Blocks(4), "recording");
    EXPECT_EQ(split(in), names({"recording.0"}));
    EXPECT_EQ(ReadFile(dir.file("recording.0")), ReadFile(in));
}

TEST_F(SplitTest, PartThatWouldReplaceTheInputIsRefused) {
    // The stem of "demo1.0" is "demo1.", so the very first part would get the input's own name.
    const std::string in = input(Blocks(10), "demo1.0");
    const Bytes before = ReadFile(in);
    try {
        split(in);
        ADD_FAILURE() << "no error";
    } catch (const demo::Error& e) {
        EXPECT_NE(std::string(e.what()).find("would replace the demo being split"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(ReadFile(in), before);
    // Only the input remains: the refusal leaves neither a part nor a temporary file.
    EXPECT_EQ(filesInDir(), 1u);
}

TEST_F(SplitTest, PartNameMadeEarlierInTheRunIsRefusedAndNothingIsLeft) {
    auto blocks = Blocks(40);
    blocks[20] = Numbered(20, {Reconnect()});
    const std::string in = input(blocks);
    WriteFile(dir.file("demo1.0"), {'o', 'l', 'd'});
    prompter.answers = {true};
    saveNames = {dir.file("demo1.second")}; // same stem as the input: demo1.0 again
    // One Yes covers the old demo1.0. The second clash is with a part of this same run, which is
    // an error and not a question.
    replaceAnswers = {demo::ReplaceAnswer::Yes};
    try {
        split(in);
        ADD_FAILURE() << "no error";
    } catch (const demo::Error& e) {
        EXPECT_NE(std::string(e.what()).find("was already made by this split"), std::string::npos)
            << e.what();
    }
    // Even the replacement that was agreed to must not have happened, because the split failed
    // later. No part may take its final name for good before the whole run succeeds.
    EXPECT_EQ(ReadFile(dir.file("demo1.0")), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(filesInDir(), 2u);
}

// A part that would replace a file the split did not make is asked about: Yes for that one, Yes
// to all for it and every later one, Cancel ends the split with nothing written; without
// anybody to ask it is refused.
TEST_F(SplitTest, ExistingFilesAreReplacedOnlyWhenTheAnswerSaysSo) {
    using A = demo::ReplaceAnswer;
    // asked is the number of replace questions expected, and replaced tells whether the old files
    // give way. YesToAll as the second answer still makes two questions.
    struct Case {
        std::vector<A> answers;
        std::size_t asked;
        bool replaced;
    } cases[] = {
        {{A::Yes, A::Yes, A::Yes}, 3, true},
        {{A::YesToAll}, 1, true},
        {{A::Yes, A::YesToAll}, 2, true},
        {{A::Yes, A::Cancel}, 2, false},
    };
    // Reconnects in blocks 4 and 8 cut the demo into blocks 0-4, 5-8 and 9-11, which become
    // demo1.0, a.0 and b.0.
    auto blocks = Blocks(12);
    blocks[4] = Numbered(4, {Reconnect()});
    blocks[8] = Numbered(8, {Reconnect()});
    const std::string in = input(blocks);
    const std::vector<std::string> parts = names({"demo1.0", "a.0", "b.0"});
    for (const Case& c : cases) {
        // Puts the old content back before each case, since a successful one has replaced all
        // three files.
        for (const std::string& p : parts)
            WriteFile(p, {'o', 'l', 'd'});
        prompter.answers = {true, true};
        saveNames = {dir.file("a.dem"), dir.file("b.dem")};
        replaceAnswers = c.answers;
        replaceAsked.clear();
        if (c.replaced)
            EXPECT_EQ(split(in), parts);
        else
            EXPECT_THROW(split(in), demo::Interrupted);
        // Questions come in part order, so those asked are the first entries of parts. In the
        // Cancel case these are demo1.0 and a.0.
        EXPECT_EQ(replaceAsked, std::vector<std::string>(parts.begin(), parts.begin() + c.asked));
        EXPECT_EQ(ReadFile(parts[1]) != (Bytes{'o', 'l', 'd'}), c.replaced);
        // All or nothing: after Yes and then Cancel, demo1.0 must still be old although its own
        // question was answered Yes.
        for (const std::string& p : parts)
            EXPECT_EQ(ReadFile(p) == (Bytes{'o', 'l', 'd'}), !c.replaced) << p;
        // The input and the three part files, with nothing temporary left even after Cancel.
        EXPECT_EQ(filesInDir(), 4u);
    }

    // Default options carry no callbacks. The last case above ended in Cancel, so the old demo1.0
    // is still there to clash with.
    demo::SplitOptions nobodyToAsk;
    try {
        demo::SplitDemo(in, nobodyToAsk);
        ADD_FAILURE() << "an existing file was replaced without a question";
    } catch (const demo::Error& e) {
        EXPECT_EQ(std::string(e.what()), "The part file \"" + parts[0] +
                                             "\" already exists and was not made by this split. "
                                             "Nothing was written.");
    }
}

TEST_F(SplitTest, EmptyInputMakesNothingAndShowsNothing) {
    const std::string in = dir.file("empty.dem");
    // Zero bytes means not even a header line. That is no error: the list of parts comes back
    // empty and the progress display is never started.
    WriteFile(in, {});
    EXPECT_TRUE(split(in).empty());
    EXPECT_EQ(progress.starts, 0);
    EXPECT_EQ(filesInDir(), 1u);
}

} // namespace
