// SPDX-License-Identifier: GPL-3.0-or-later
// Faults of the file system in the middle of a save or a file operation: each ends in a clear
// error, the target as it was, no partial output, and the document as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <optional>

#include "demo/compress.h"
#include "demo/errors.h"
#include "demo/io.h"
#include "demo/reader.h"
#include "demo/splice.h"
#include "demo/split.h"
#include "demo/system.h"
#include "demo/writer.h"
#include "support/demo_builder.h"
#include "support/processes.h"

using namespace testing_demo;
namespace fs = std::filesystem;

namespace {

// Fails the n-th write to disk (0 based) of any output with error; a negative n fails the step
// after the writes that asks with it (demo::kFaultAtMove, ...).
class FaultAt {
  public:
    FaultAt(std::int64_t nth, int error) {
        demo::SetWriteFaultHook([this, nth, error](const std::string&, std::int64_t offset) {
            if (nth < 0) return offset == nth ? error : 0;
            if (offset < 0) return 0;
            return seen_++ == nth ? error : 0;
        });
    }
    ~FaultAt() { demo::SetWriteFaultHook(nullptr); }

  private:
    int seen_ = 0;
};

// About 1.4 MB: larger than one output buffer, so a save writes to disk several times.
Bytes LargeDemo() {
    std::vector<Bytes> blocks;
    for (int i = 0; i < 5000; ++i)
        blocks.push_back(Block({Time(i * 0.1f), Print(std::string(250, 'a' + i % 26)),
                                UpdateFrags(1, static_cast<std::int16_t>(i))}));
    return Demo("-1", blocks);
}

struct Fault {
    const char* what;
    std::int64_t nth;
    int error;
    const char* text;
};
const Fault kFaults[] = {
    {"disk full at the first write", 0, ENOSPC, "No space left on device"},
    {"disk full in the middle", 1, ENOSPC, "No space left on device"},
    {"device error in the middle", 1, EIO, "Input/output error"},
    {"device error while the new file is flushed to the disk", demo::kFaultAtFileFlush, EIO,
     "Input/output error"},
    {"folder made read-only before the move", demo::kFaultAtMove, EACCES, "Permission denied"},
};

TEST(Faults, FailedSaveKeepsTargetAndDocument) {
    TempDir dir;
    const Bytes original = LargeDemo();
    WriteFile(dir.file("workfile.rwk"), original);
    demo::Document doc;
    demo::ReadDemo(doc, dir.file("workfile.rwk"), {});
    doc.modified = true;
    const Bytes before = {'k', 'e', 'e', 'p'};
    for (const Fault& f : kFaults) {
        WriteFile(dir.file("target.dem"), before);
        {
            FaultAt fault(f.nth, f.error);
            try {
                demo::WriteDemo(doc, dir.file("target.dem"), dir.file("workfile.rwk"));
                ADD_FAILURE() << f.what << ": no error";
            } catch (const demo::Error& e) {
                EXPECT_NE(std::string(e.what()).find(f.text), std::string::npos)
                    << f.what << ": " << e.what();
                EXPECT_NE(std::string(e.what()).find("target.dem"), std::string::npos);
            }
        }
        EXPECT_EQ(ReadFile(dir.file("target.dem")), before) << f.what;
        EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"target.dem", "workfile.rwk"}))
            << f.what;
        EXPECT_EQ(doc.blocks.size(), 5000u);
        EXPECT_TRUE(doc.modified);
    }
    // The same document saves once the disk has room again.
    demo::WriteDemo(doc, dir.file("target.dem"), dir.file("workfile.rwk"));
    EXPECT_EQ(ReadFile(dir.file("target.dem")), original);
}

TEST(Faults, FailedFileOperationsLeaveNoOutputAndTheirInputs) {
    const Bytes input = LargeDemo();
    for (const Fault& f : kFaults) {
        TempDir dir;
        WriteFile(dir.file("in.dem"), input);
        WriteFile(dir.file("old.dem"), {'o', 'l', 'd'});
        const auto expectFailure = [&](const char* op, const std::function<void()>& run) {
            FaultAt fault(f.nth, f.error);
            try {
                run();
                ADD_FAILURE() << op << ", " << f.what << ": no error";
            } catch (const demo::Error& e) {
                EXPECT_NE(std::string(e.what()).find(f.text), std::string::npos)
                    << op << ", " << f.what << ": " << e.what();
            }
        };
        expectFailure("splice", [&] {
            demo::SpliceDemos({dir.file("in.dem"), dir.file("in.dem")}, dir.file("old.dem"));
        });
        expectFailure("compress", [&] {
            demo::CompressOptions o;
            o.eventKinds = {14}; // every block: the whole demo is kept
            demo::CompressDemo(dir.file("in.dem"), dir.file("old.dem"), o);
        });
        expectFailure("split", [&] { demo::SplitDemo(dir.file("in.dem")); });
        EXPECT_EQ(ReadFile(dir.file("in.dem")), input) << f.what;
        EXPECT_EQ(ReadFile(dir.file("old.dem")), (Bytes{'o', 'l', 'd'})) << f.what;
        EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"in.dem", "old.dem"})) << f.what;
    }
}

// After the move the target is the new file: a folder that cannot be flushed is reported, and
// the document stays modified so that the user saves again, but nothing is undone or left over.
TEST(Faults, FailedFlushOfTheFolderIsReportedAfterTheMove) {
    TempDir dir;
    const Bytes original = LargeDemo();
    WriteFile(dir.file("workfile.rwk"), original);
    WriteFile(dir.file("in.dem"), original);
    demo::Document doc;
    demo::ReadDemo(doc, dir.file("workfile.rwk"), {});
    const auto expectReported = [&](const char* op, const std::function<void()>& run) {
        FaultAt fault(demo::kFaultAtFolderFlush, EIO);
        try {
            run();
            ADD_FAILURE() << op << ": no error";
        } catch (const demo::Error& e) {
            EXPECT_NE(std::string(e.what()).find("could not be flushed to the disk. "
                                                 "Input/output error"),
                      std::string::npos)
                << op << ": " << e.what();
        }
    };
    WriteFile(dir.file("target.dem"), {'o', 'l', 'd'});
    expectReported("save",
                   [&] { demo::WriteDemo(doc, dir.file("target.dem"), dir.file("workfile.rwk")); });
    EXPECT_EQ(ReadFile(dir.file("target.dem")), original);
    expectReported("split", [&] { demo::SplitDemo(dir.file("in.dem")); });
    EXPECT_EQ(ReadFile(dir.file("in.0")), original);
    EXPECT_EQ(Listing(dir.path()),
              (std::vector<std::string>{"in.0", "in.dem", "target.dem", "workfile.rwk"}));
}

// A demo of six levels, each of a few blocks: split with the names L1.dem ... L5.dem for the level
// changes, it makes the parts in.0, L1.0, ..., L5.0.
Bytes SixLevels() {
    std::vector<Bytes> blocks;
    for (int level = 0; level < 6; ++level) {
        for (int i = 0; i < 4; ++i)
            blocks.push_back(Block({Time(static_cast<float>(i)), Print("level")}));
        if (level < 5) blocks.push_back(Block({Stufftext("reconnect\n")}));
    }
    return Demo("-1", blocks);
}

class YesPrompter final : public demo::Prompter {
  public:
    void message(const std::string& text) override { messages.push_back(text); }
    bool ask(const std::string&) override { return true; }
    std::vector<std::string> messages;
};

std::vector<std::string> SplitSixLevels(const TempDir& dir, demo::Prompter& prompter,
                                        const std::vector<std::string>& levelNames) {
    demo::SplitOptions o;
    o.prompter = &prompter;
    std::size_t next = 0;
    o.chooseSaveName = [&]() -> std::optional<std::string> { return dir.file(levelNames[next++]); };
    o.confirmReplace = [](const std::string&) { return demo::ReplaceAnswer::YesToAll; };
    return demo::SplitDemo(dir.file("in.dem"), o);
}

// A split whose parts replace files of the user's either replaces all of them or none: each
// failure below, before or in the middle of the moves, ends with every old file back byte for
// byte, no part that was new left behind, and nothing else in the folder.
TEST(Faults, SplitReplacesAllItsPartsOrNone) {
    const std::string tooLong(254, 'x'); // with ".0" one byte above the usual limit
    struct Case {
        const char* what;
        std::string blocked; // the part in the way
        bool folder;         // a folder of that name is in the way
        std::string text;
    } cases[] = {
        {"a folder in the way", "L3.0", true,
         "Cannot replace \"{L3.0}\". Is a directory. Nothing "
         "was replaced; every existing file is as it was."},
        {"a name too long", tooLong + ".0", false,
         "Cannot replace \"{" + tooLong +
             ".0}\". File name too long. Nothing was replaced; every "
             "existing file is as it was."},
        {"a move that fails once", "L3.0", false,
         "Cannot write file \"{L3.0}\". Input/output error. The files already replaced (3 of 6) "
         "were put back; every existing file is as it was."},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir.file("in.dem"), SixLevels());
        std::vector<std::string> levels = {"L1.dem", "L2.dem", "L3.dem", "L4.dem", "L5.dem"};
        if (c.blocked != "L3.0") levels[2] = tooLong + ".dem";
        // Old files of every part but L1.0, which is new.
        for (const char* old : {"in.0", "L2.0", "L4.0", "L5.0"})
            WriteFile(dir.file(old), Cat({Str(old), Str("old")}));
        if (c.folder)
            fs::create_directory(dir.path() / c.blocked);
        else if (c.blocked == "L3.0")
            WriteFile(dir.file("L3.0"), Str("old L3"));
        const std::vector<std::string> before = Listing(dir.path());
        std::map<std::string, Bytes> oldBytes;
        for (const std::string& name : before)
            if (fs::is_regular_file(dir.path() / name)) oldBytes[name] = ReadFile(dir.file(name));

        std::string text = c.text;
        const std::size_t open = text.find('{'), close = text.find('}');
        text = text.substr(0, open) + dir.file(text.substr(open + 1, close - open - 1)) +
               text.substr(close + 1);
        demo::SetWriteFaultHook([&](const std::string& target, std::int64_t offset) {
            return !c.folder && c.blocked == "L3.0" && offset == demo::kFaultAtMove &&
                           target == dir.file("L3.0")
                       ? EIO
                       : 0;
        });
        YesPrompter prompter;
        try {
            SplitSixLevels(dir, prompter, levels);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const demo::Error& e) {
            EXPECT_EQ(std::string(e.what()), text) << c.what;
        }
        demo::SetWriteFaultHook(nullptr);
        EXPECT_EQ(Listing(dir.path()), before) << c.what;
        for (const auto& [name, bytes] : oldBytes)
            EXPECT_EQ(ReadFile(dir.file(name)), bytes) << c.what << ": " << name;
    }
}

// A process killed in the middle of writing an output leaves its temporary file: the next output
// to that target removes it once its process is gone, and nobody reads it as a demo.
TEST(Faults, TemporaryFilesOfEndedProcessesAreRemovedByTheNextOutput) {
    TempDir dir;
    const Bytes demoBytes = LargeDemo();
    WriteFile(dir.file("in.dem"), demoBytes);
    const std::string dead = std::to_string(EndedProcess());
    const LiveProcess live;
    const std::vector<std::string> stale = {
        ".out.dem.reelwick-tmp-" + dead + "-a1B2c3",
        ".out.dem.reelwick-tmp-" + dead + "-zzzzzz",
    };
    const std::vector<std::string> kept = {
        ".out.dem.reelwick-tmp-" + std::to_string(live.id()) + "-a1B2c3", // a live process
        ".other.dem.reelwick-tmp-" + dead + "-a1B2c3",                    // another target's
        ".out.dem.a1B2c3",                          // not made by this program
        ".out.dem.reelwick-tmp-" + dead,            // no random tail: not one of ours
        "out.dem.reelwick-tmp-" + dead + "-a1B2c3", // not hidden: not one of ours
    };
    for (const std::string& name : stale)
        WriteFile(dir.file(name), {'p', 'a', 'r', 't'});
    for (const std::string& name : kept)
        WriteFile(dir.file(name), {'k', 'e', 'e', 'p'});

    // While the output is written, its own temporary file names the target and this process.
    std::vector<std::string> during;
    demo::SetWriteFaultHook([&](const std::string&, std::int64_t offset) {
        if (offset == demo::kFaultAtMove) during = Listing(dir.path());
        return 0;
    });
    demo::CompressOptions everything;
    everything.eventKinds = {14};
    demo::CompressDemo(dir.file("in.dem"), dir.file("out.dem"), everything);
    demo::SetWriteFaultHook(nullptr);

    EXPECT_EQ(ReadFile(dir.file("out.dem")), demoBytes);
    std::vector<std::string> expected = kept;
    expected.push_back("in.dem");
    expected.push_back("out.dem");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(dir.path()), expected);

    std::vector<std::string> own;
    for (const std::string& name : during)
        if (std::find(kept.begin(), kept.end(), name) == kept.end() && name != "in.dem")
            own.push_back(name);
    ASSERT_EQ(own.size(), 1u) << ::testing::PrintToString(during);
    const std::string prefix =
        ".out.dem.reelwick-tmp-" + std::to_string(demo::sys::ProcessId()) + "-";
    EXPECT_EQ(own[0].substr(0, prefix.size()), prefix);
    EXPECT_EQ(own[0].size(), prefix.size() + 6);
    EXPECT_TRUE(demo::IsTemporaryName(dir.file(own[0])));

    for (const std::string& name : {stale[0], own[0]})
        EXPECT_FALSE(demo::IsTemporaryName(name.substr(1))) << name;
    WriteFile(dir.file(kept[0]), demoBytes);
    try {
        demo::SplitDemo(dir.file(kept[0]));
        ADD_FAILURE() << "a temporary file was split as a demo";
    } catch (const demo::Error& e) {
        EXPECT_NE(std::string(e.what()).find("is the temporary file of a save that did not "
                                             "finish, not a demo"),
                  std::string::npos)
            << e.what();
    }
}

// A split that was killed between two moves leaves the old files it had kept aside: the next
// split of the same name puts each back before it decides anything, and says so.
TEST(Faults, SplitStoppedBetweenTwoMovesIsPutBackByTheNextSplit) {
    TempDir dir;
    WriteFile(dir.file("in.dem"), SixLevels());
    const std::string dead = std::to_string(EndedProcess());
    // in.0 was replaced before the kill; its old bytes were kept aside.
    WriteFile(dir.file("in.0"), Str("new"));
    WriteFile(dir.file(".in.0.reelwick-old-" + dead + "-000000"), Str("old in.0"));
    WriteFile(dir.file("L1.0"), Str("old L1"));
    YesPrompter prompter;
    demo::SplitOptions o;
    o.prompter = &prompter;
    std::vector<std::string> asked;
    o.confirmReplace = [&](const std::string& part) {
        asked.push_back(part);
        return demo::ReplaceAnswer::Cancel;
    };
    EXPECT_THROW(demo::SplitDemo(dir.file("in.dem"), o), demo::Interrupted);
    EXPECT_EQ(asked, (std::vector<std::string>{dir.file("in.0")}));
    EXPECT_EQ(ReadFile(dir.file("in.0")), Str("old in.0"));
    EXPECT_EQ(prompter.messages,
              (std::vector<std::string>{"\"" + dir.file("in.0") +
                                        "\" was put back to the file it was before an earlier "
                                        "split that was stopped in the middle of replacing its "
                                        "parts."}));
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"L1.0", "in.0", "in.dem"}));
}

} // namespace
