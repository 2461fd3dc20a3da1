#include "demo/workfile.h"

#include <gtest/gtest.h>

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

} // namespace
