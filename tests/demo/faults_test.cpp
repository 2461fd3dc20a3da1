// Faults of the file system in the middle of a save or a file operation: each ends in a clear
// error, the target as it was, no partial output, and the document as it was.
#include <gtest/gtest.h>

#include <cerrno>

#include "demo/compress.h"
#include "demo/errors.h"
#include "demo/io.h"
#include "demo/reader.h"
#include "demo/splice.h"
#include "demo/split.h"
#include "demo/writer.h"
#include "support/demo_builder.h"

using namespace testing_demo;
namespace fs = std::filesystem;

namespace {

// Fails the n-th write to disk (0 based) of any output with error; -1 fails the final move.
class FaultAt {
  public:
    FaultAt(int nth, int error) {
        demo::SetWriteFaultHook([this, nth, error](const std::string&, std::int64_t offset) {
            if (nth < 0) return offset < 0 ? error : 0;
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

std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Fault {
    const char* what;
    int nth;
    int error;
    const char* text;
};
const Fault kFaults[] = {
    {"disk full at the first write", 0, ENOSPC, "No space left on device"},
    {"disk full in the middle", 1, ENOSPC, "No space left on device"},
    {"device error in the middle", 1, EIO, "Input/output error"},
    {"folder made read-only before the move", -1, EACCES, "Permission denied"},
};

TEST(Faults, FailedSaveKeepsTargetAndDocument) {
    TempDir dir;
    const Bytes original = LargeDemo();
    WriteFile(dir.file("workfile.rwk"), original);
    demo::Document doc;
    demo::ReadDemo(doc, dir.file("workfile.rwk"), {});
    doc.Modified = true;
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
        EXPECT_TRUE(doc.Modified);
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

} // namespace
