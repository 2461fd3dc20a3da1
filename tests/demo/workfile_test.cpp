// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/workfile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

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

} // namespace
