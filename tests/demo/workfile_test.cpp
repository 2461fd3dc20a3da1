// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/workfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "demo/errors.h"
#include "support/demo_builder.h"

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
    if (later == stamp) GTEST_SKIP() << "file system keeps no finer modification times";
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

// What a user who is not root meets: a read-only demo copied to the work file, then another
// demo opened over it, and a read-only work file left behind by a crashed run. As root the
// permission bits would not stop anything, so the steps run in a child that drops to the
// unprivileged "nobody" when started as root.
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
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::getuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(10);
        if (demo::CopyToWorkFile(readOnly, work)) ::_exit(11);
        if (::access(work.c_str(), W_OK) != 0) ::_exit(12);
        try {
            auto lock = demo::WorkFileLock::Acquire(work);
            if (demo::CopyToWorkFile(other, work)) ::_exit(13);
        } catch (const demo::Error&) {
            ::_exit(14);
        }
        // A leftover from a run that ended before it could make the file writable.
        if (::chmod(work.c_str(), 0444) != 0) ::_exit(15);
        try {
            auto lock = demo::WorkFileLock::Acquire(work);
            if (demo::CopyToWorkFile(readOnly, work)) ::_exit(16);
        } catch (const demo::Error&) {
            ::_exit(17);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot drop to nobody; 11-17: the step that failed";
    EXPECT_EQ(ReadFile(work), ReadFile(readOnly));
}

} // namespace
