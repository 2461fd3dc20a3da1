// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/workfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "demo/errors.h"
#include "demo/io.h"
#include "demo/reader.h"
#include "demo/session.h"
#include "demo/writer.h"
#include "support/demo_builder.h"
#include "support/recorders.h"

using namespace testing_demo;

namespace {

TEST(WorkFile, StampNoticesReplacementChangeAndRemoval) {
    TempDir dir;
    const std::string work = dir.file("workfile.rwk");
    WriteFile(work, {'1', 10});
    const demo::WorkFileStamp stamp = demo::StampOf(work);
    ASSERT_TRUE(stamp.valid());
    EXPECT_NO_THROW(demo::CheckWorkFile(work, stamp));

    WriteFile(work, {'2', 10}); // same size, rewritten
    demo::WorkFileStamp later = demo::StampOf(work);
#ifdef _WIN32
    // Windows keeps times in steps of 100 ns, and the stamp takes the file's number too.
    ASSERT_NE(later, stamp);
#else
    if (later == stamp) GTEST_SKIP() << "file system keeps no finer modification times";
#endif
    EXPECT_THROW(demo::CheckWorkFile(work, stamp), demo::Error);

    std::filesystem::remove(work);
    EXPECT_FALSE(demo::StampOf(work).valid());
    try {
        demo::CheckWorkFile(work, later);
        ADD_FAILURE();
    } catch (const demo::Error& e) {
        EXPECT_NE(std::string(e.what()).find("has been removed"), std::string::npos);
    }
}

TEST(WorkFile, LockIsExclusiveUntilReleased) {
    TempDir dir;
    const std::string work = dir.file("workfile.rwk");
    auto first = demo::WorkFileLock::Acquire(work);
    try {
        demo::WorkFileLock::Acquire(work);
        ADD_FAILURE() << "second lock granted";
    } catch (const demo::Error& e) {
        EXPECT_STREQ(e.what(), demo::kWorkFileInUseText);
    }
    first.reset();
    EXPECT_NO_THROW(demo::WorkFileLock::Acquire(work));
    EXPECT_THROW(demo::WorkFileLock::Acquire(dir.file("no/such/dir/w.rwk")), demo::Error);
}

// Each process its own work file: the one asked for, else the first numbered sibling that no
// other holds; a freed one is taken again, and with all held it is the in-use error.
TEST(WorkFile, EachHolderGetsAWorkFileOfItsOwn) {
    TempDir dir;
    const std::string work = dir.file("workfile.rwk");
    auto first = demo::WorkFileLock::AcquireOwn(work);
    auto second = demo::WorkFileLock::AcquireOwn(work);
    auto third = demo::WorkFileLock::AcquireOwn(work);
    EXPECT_EQ(first->path(), work);
    EXPECT_EQ(second->path(), dir.file("workfile-2.rwk"));
    EXPECT_EQ(third->path(), dir.file("workfile-3.rwk"));
    EXPECT_EQ(third->requested(), work);
    second.reset();
    EXPECT_EQ(demo::WorkFileLock::AcquireOwn(work)->path(), dir.file("workfile-2.rwk"));

    std::vector<std::unique_ptr<demo::WorkFileLock>> all;
    for (int n = 0; n < demo::WorkFileLock::kMaxWorkFiles; ++n)
        all.push_back(demo::WorkFileLock::AcquireOwn(dir.file("many.rwk")));
    EXPECT_EQ(all.back()->path(),
              dir.file("many-" + std::to_string(demo::WorkFileLock::kMaxWorkFiles) + ".rwk"));
    try {
        demo::WorkFileLock::AcquireOwn(dir.file("many.rwk"));
        ADD_FAILURE() << "a lock beyond the last work file";
    } catch (const demo::Error& e) {
        EXPECT_STREQ(e.what(), demo::kWorkFileInUseText);
    }
    EXPECT_THROW(demo::WorkFileLock::AcquireOwn(dir.file("no/such/dir/w.rwk")), demo::Error);
}

// What a user meets: a read-only demo copied to the work file, then another demo opened over
// it, and a read-only work file left behind by a crashed run. Returns 0, or the step that failed.
int CopyReadOnlyDemosAndLeftovers(const std::string& readOnly, const std::string& other,
                                  const std::string& work) {
    namespace fs = std::filesystem;
    const auto writable = [&] {
        return (fs::status(demo::sys::PathOf(work)).permissions() & fs::perms::owner_write) !=
               fs::perms::none;
    };
    if (demo::CopyToWorkFile(readOnly, work)) return 11;
    if (!writable()) return 12;
    try {
        auto lock = demo::WorkFileLock::Acquire(work);
        if (demo::CopyToWorkFile(other, work)) return 13;
    } catch (const demo::Error&) {
        return 14;
    }
    // A leftover from a run that ended before it could make the file writable.
    std::error_code ec;
    fs::permissions(demo::sys::PathOf(work),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, ec);
    if (ec || writable()) return 15;
    try {
        auto lock = demo::WorkFileLock::Acquire(work);
        if (demo::CopyToWorkFile(readOnly, work)) return 16;
    } catch (const demo::Error&) {
        return 17;
    }
    return 0;
}

// As root the permission bits would not stop anything, so on POSIX systems the steps run in a
// child that drops to the unprivileged "nobody" when started as root. Windows' read-only
// attribute stops every user, and a folder with a read-only file in it could not be removed.
TEST(WorkFile, ReadOnlyDemosAndLeftoversNeverBlockTheNextCopy) {
    TempDir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    const std::string readOnly = dir.file("read-only.dem"), other = dir.file("other.dem");
    const std::string work = dir.file("workfile.rwk");
    WriteFile(readOnly, Demo("1", {Block({Nop()})}));
    WriteFile(other, Demo("2", {Block({Nop(), Nop()})}));
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
#ifdef _WIN32
    EXPECT_EQ(CopyReadOnlyDemosAndLeftovers(readOnly, other, work), 0)
        << "11-17: the step that failed";
#else
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::getuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(10);
        ::_exit(CopyReadOnlyDemosAndLeftovers(readOnly, other, work));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot drop to nobody; 11-17: the step that failed";
#endif
    EXPECT_EQ(ReadFile(work), ReadFile(readOnly));
    // The work file goes as a work folder's would. The read-only demo is the user's; it is made
    // writable here only so that the test's folder can go too.
    std::error_code ec;
    std::filesystem::remove(work, ec);
    EXPECT_FALSE(ec) << ec.message();
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

// A work file written as far as its reader asks, a part at a time, on the reader's own thread:
// the bytes up to upTo come, then the writing ends (failing when fails is set).
class Trickle final : public demo::Arriving {
  public:
    Trickle(std::string path, Bytes bytes, std::size_t part, std::size_t upTo, bool fails = false)
        : path_(std::move(path)), bytes_(std::move(bytes)), part_(part), upTo_(upTo),
          fails_(fails) {
        WriteFile(path_, {});
    }
    std::int64_t waitFor(std::int64_t end) override {
        furthest = std::max(furthest, end);
        std::ofstream out(path_, std::ios::binary | std::ios::app);
        while (static_cast<std::int64_t>(written_) < end && written_ < upTo_) {
            const std::size_t n = std::min(part_, upTo_ - written_);
            out.write(reinterpret_cast<const char*>(bytes_.data() + written_),
                      static_cast<std::streamsize>(n));
            written_ += n;
        }
        out.flush();
        if (static_cast<std::int64_t>(written_) < end && fails_)
            throw demo::CopyFailed("source.dem", path_, std::make_error_code(std::errc::io_error));
        return static_cast<std::int64_t>(written_);
    }
    std::int64_t furthest = 0; // the furthest end asked for

  private:
    std::string path_;
    Bytes bytes_;
    std::size_t part_, upTo_, written_ = 0;
    bool fails_;
};

Bytes ManyBlocks(int count) {
    std::vector<Bytes> blocks;
    for (int i = 0; i < count; ++i)
        blocks.push_back(
            Block({Time(float(i) / 72), Entity(i % 251), Print("at " + std::to_string(i))}));
    return Demo("-1", blocks);
}

// The work file read behind copy, as an open reads it.
demo::LoadResult LoadBehind(Trickle& copy, const std::string& work, std::int64_t size,
                            demo::Document& doc, RecordingPrompter& prompter) {
    demo::InFile in(work, copy, size);
    demo::ReadOptions options;
    options.prompter = &prompter;
    return demo::ReadDemo(doc, in, options);
}

// A load that reads the work file behind its copy gets every block, whatever the parts the copy
// comes in, and never asks for bytes past the size the copy announced. A copy that ends short
// leaves a partial load of the file's announced size; one that fails ends the load with its
// failure, without a word of a bad message.
TEST(WorkFile, ALoadBehindItsCopyReadsWhatTheCopyWrote) {
    TempDir dir;
    const Bytes bytes = ManyBlocks(3000);
    const auto size = static_cast<std::int64_t>(bytes.size());
    const std::string work = dir.file("workfile.rwk");
    for (std::size_t part : {std::size_t{1}, std::size_t{4093}, bytes.size()}) {
        Trickle copy(work, bytes, part, bytes.size());
        demo::Document doc;
        RecordingPrompter prompter;
        const demo::LoadResult r = LoadBehind(copy, work, size, doc, prompter);
        EXPECT_EQ(r.end, demo::LoadEnd::Normal) << part;
        EXPECT_EQ(doc.blocks.size(), 3000u) << part;
        EXPECT_EQ(r.messages, 9000) << part;
        EXPECT_FALSE(doc.loaded.partial) << part;
        EXPECT_LE(copy.furthest, size) << part;
        EXPECT_TRUE(prompter.messages.empty()) << part;
        demo::WriteDemo(doc, dir.file("saved.dem"), work);
        EXPECT_TRUE(ReadFile(dir.file("saved.dem")) == bytes) << part;
    }

    {
        Trickle copy(work, bytes, 4093, bytes.size() / 2);
        demo::Document doc;
        RecordingPrompter prompter;
        const demo::LoadResult r = LoadBehind(copy, work, size, doc, prompter);
        EXPECT_EQ(r.end, demo::LoadEnd::BadMessage);
        EXPECT_TRUE(doc.loaded.partial);
        EXPECT_EQ(doc.loaded.fileBytes, size);
        EXPECT_LT(doc.loaded.loadedBytes, size / 2 + 1);
        EXPECT_GT(doc.blocks.size(), 1000u);
        EXPECT_LT(doc.blocks.size(), 1600u);
    }
    {
        Trickle copy(work, bytes, 4093, bytes.size() / 2, true);
        demo::Document doc;
        RecordingPrompter prompter;
        EXPECT_THROW(LoadBehind(copy, work, size, doc, prompter), demo::CopyFailed);
        EXPECT_TRUE(prompter.messages.empty());
    }
}

// An open reads the work file behind the copy it makes on a thread of its own: a demo of many
// of the copy's parts loads whole, the work file is the demo's copy with a stamp taken once it
// was whole, and a shorter demo opened over a longer one reads none of the old bytes.
TEST(WorkFile, AnOpenReadsBehindItsCopyAndOverAnyEarlierOne) {
    TempDir dir;
    const std::string big = dir.file("big.dem"), small = dir.file("small.dem");
    WriteFile(big, ManyBlocks(300000)); // about 9 MiB: several parts of the copy
    WriteFile(small, ManyBlocks(2000));
    const std::string work = dir.file("workfile.rwk");
    demo::Session session;
    for (const std::string& source : {big, small, big}) {
        const Bytes bytes = ReadFile(source);
        const demo::LoadResult r = session.open(source, work, {});
        const demo::Document& doc = session.document();
        EXPECT_EQ(r.end, demo::LoadEnd::Normal) << source;
        EXPECT_EQ(doc.blocks.size(), source == big ? 300000u : 2000u) << source;
        EXPECT_FALSE(doc.loaded.partial) << source;
        EXPECT_EQ(doc.loaded.loadedBytes, static_cast<std::int64_t>(bytes.size())) << source;
        EXPECT_TRUE(ReadFile(session.workFile()) == bytes) << source;
        EXPECT_EQ(doc.workStamp, demo::StampOf(session.workFile())) << source;
        RecordingPrompter prompter;
        ASSERT_TRUE(session.save(dir.file("saved.dem"), prompter, nullptr, false));
        EXPECT_TRUE(ReadFile(dir.file("saved.dem")) == bytes) << source;
    }
}
} // namespace
