// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/writer.h"

#include <gtest/gtest.h>

#include <fstream>

#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "demo/errors.h"
#include "demo/io.h"
#include "demo/messagetexts.h"
#include "demo/reader.h"
#include "demo/workfile.h"
#include "support/demo_builder.h"
#include "support/recorders.h"
#include "support/shared_demos.h"

using namespace testing_demo;
namespace fs = std::filesystem;

namespace {

class WriterTest : public ::testing::Test {
  protected:
    // Opens bytes as File/Open does: a work copy, then the reader on it.
    void open(const Bytes& bytes) {
        WriteFile(work(), bytes);
        doc = demo::Document{};
        demo::ReadDemo(doc, work(), {});
    }
    Bytes save(const std::string& name) {
        demo::WriteDemo(doc, dir.file(name), work(), &progress);
        return ReadFile(dir.file(name));
    }
    std::string work() const { return dir.file("workfile.rwk"); }
    std::vector<std::string> folderListing() const { return Listing(dir.path()); }

    TempDir dir;
    demo::Document doc;
    RecordingProgress progress;
};

TEST_F(WriterTest, UneditedDemoIsWrittenBackByteForByte) {
    const Bytes original =
        Demo("-1", {Block({Time(0.5f), Clientdata(0x0200), Entity(3), Print("hello")}), Block({}),
                    Block({Sound(3), UpdateName(1, "\xE9t\xE9")})});
    open(original);
    EXPECT_EQ(save("out.dem"), original);
    EXPECT_EQ(progress.maximum, 3);
    ASSERT_EQ(progress.updates.size(), 1u);
    EXPECT_EQ(progress.updates[0], (std::pair<std::string, int>{"Writing 0 of 3", 0}));
    EXPECT_FALSE(progress.visible);
}

// Past 32000 blocks the bar keeps its range of 32000 and runs to it in proportion.
TEST_F(WriterTest, ProgressOfALongDemoKeepsTheBarsRange) {
    open(Demo("-1", std::vector<Bytes>(40000, Block({Nop()}))));
    save("out.dem");
    EXPECT_EQ(progress.maximum, 32000);
    ASSERT_EQ(progress.updates.size(), 200u);
    EXPECT_EQ(progress.updates.back(),
              (std::pair<std::string, int>{"Writing 39800 of 40000", 39800 * 32000 / 40000}));
}

TEST_F(WriterTest, HeaderOnlyDemoAndPlainHeaderForm) {
    open({'-', '1', 10});
    EXPECT_EQ(save("a.dem"), (Bytes{'-', '1', 10}));
    open(Demo("+05", {Block({Nop()})}));
    EXPECT_EQ(save("b.dem"), Demo("5", {Block({Nop()})}));
}

TEST_F(WriterTest, ClientdataGetsBit9AndNothingElseChanges) {
    Bytes without = Clientdata(0x0001);
    Bytes with = without;
    with[2] |= 0x02;
    open(Demo("-1", {Block({without, Nop()})}));
    EXPECT_EQ(save("out.dem"), Demo("-1", {Block({with, Nop()})}));

    // A record holding its bytes keeps the bit in the record too.
    demo::Message& r = *doc.blocks[0].block->m;
    r.data = demo::MsgBytes::Make(without);
    save("again.dem");
    EXPECT_EQ(*r.data, with);
}

TEST_F(WriterTest, MessagesOf255And256BytesAreCopiedWhole) {
    const Bytes original =
        Demo("1", {Block({Print(std::string(253, 'a')), Print(std::string(254, 'b')),
                          Print(std::string(70000, 'c'))})});
    open(original);
    ASSERT_EQ(doc.blocks[0].block->m->len, 255);
    ASSERT_EQ(doc.blocks[0].block->m->next->len, 256);
    EXPECT_EQ(save("out.dem"), original);
}

TEST_F(WriterTest, RecordsWithDataNeedNoWorkFileBytes) {
    open(Demo("1", {Block({Nop(), Nop()})}));
    for (demo::Message* r = doc.blocks[0].block->m.get(); r->next; r = r->next.get()) {
        r->data = demo::MsgBytes::Make(demo::Bytes{2});
        r->pos = 1 << 30; // far past the work file's end: must not be read
    }
    EXPECT_EQ(save("out.dem"), Demo("1", {Block({Disconnect(), Disconnect()})}));
}

// Records whose bytes lie past 4 GiB in the work file (a sparse file here) are copied, shown and
// taken into the clipboard from there: offsets are 64-bit on every path.
TEST_F(WriterTest, MessagesPastFourGibibytesAreReadWhereTheyAre) {
    const std::int64_t at = (std::int64_t{5} << 30) + 7;
    const Bytes print = Print("far"), stat = UpdateStat(2, 9);
    {
        std::ofstream f(work(), std::ios::binary);
        f << "-1\n";
        f.seekp(at);
        f.write(reinterpret_cast<const char*>(print.data()),
                static_cast<std::streamsize>(print.size()));
        f.write(reinterpret_cast<const char*>(stat.data()),
                static_cast<std::streamsize>(stat.size()));
        ASSERT_TRUE(f.good()) << "no sparse file of 5 GiB here";
    }
    doc = demo::Document{};
    doc.cdTrack = -1;
    doc.workFile = work();
    auto block = std::make_unique<demo::MessageBlock>();
    demo::Message* tail = block->m.get();
    std::int64_t pos = at;
    for (const Bytes* m : {&print, &stat}) {
        tail->kind = (*m)[0];
        tail->len = static_cast<std::int32_t>(m->size());
        tail->pos = pos;
        pos += tail->len;
        block->len += tail->len;
        tail->next = std::make_unique<demo::Message>();
        tail = tail->next.get();
    }
    doc.blocks.push_back({std::move(block), 0, 2});

    EXPECT_EQ(save("out.dem"), Demo("-1", {Block({print, stat}, 0, 0, 0)}));
    EXPECT_EQ(demo::BlockTexts(doc, *doc.blocks[0].block),
              (std::vector<std::string>{"print \"far\"", "updatestat 2 9"}));
    demo::Message* second = doc.blocks[0].block->m->next.get();
    demo::OwnBytes({second}, work());
    ASSERT_TRUE(second->data);
    EXPECT_EQ(*second->data, stat);
    fs::remove(work()); // 5 GiB of address, a few blocks of disk
}

TEST_F(WriterTest, SavingOverTheOpenedFileWorks) {
    const Bytes original = Demo("3", {Block({UpdateStat(1, 7), Entity(9)})});
    WriteFile(dir.file("demo1.dem"), original);
    fs::copy_file(dir.file("demo1.dem"), work());
    demo::ReadDemo(doc, work(), {});
    EXPECT_EQ(save("demo1.dem"), original);
}

TEST_F(WriterTest, FailuresLeaveTheTargetAsItWasAndNoTemporaryFile) {
    open(Demo("1", {Block({UpdateStat(1, 7), Entity(9)})}));
    const Bytes before = {'o', 'l', 'd'};
    WriteFile(dir.file("target.dem"), before);

    // The work file was rewritten since the demo was opened: same size, other bytes (a second
    // Reelwick opening another demo in the same work folder).
    Bytes other = ReadFile(work());
    other.back() ^= 1;
    WriteFile(work(), other);
    try {
        save("target.dem");
        ADD_FAILURE() << "no error";
    } catch (const demo::Error& e) {
        EXPECT_NE(std::string(e.what()).find("has been changed since the demo was opened"),
                  std::string::npos);
    }
    EXPECT_EQ(ReadFile(dir.file("target.dem")), before);
    EXPECT_EQ(folderListing(), (std::vector<std::string>{"target.dem", "workfile.rwk"}));
    EXPECT_FALSE(progress.visible);

    // Without a stamp the writer still refuses to read past the work file's end.
    doc.workStamp = {};
    WriteFile(work(), Demo("1", {}));
    try {
        save("target.dem");
        ADD_FAILURE() << "no error";
    } catch (const demo::Error& e) {
        EXPECT_NE(std::string(e.what()).find("no longer holds the 6 bytes of the message"),
                  std::string::npos);
    }
    EXPECT_EQ(ReadFile(dir.file("target.dem")), before);

    // No work file at all: a save before any demo was opened.
    fs::remove(work());
    EXPECT_THROW(save("target.dem"), demo::Error);
    EXPECT_EQ(ReadFile(dir.file("target.dem")), before);
    EXPECT_EQ(folderListing(), (std::vector<std::string>{"target.dem"}));
}

TEST_F(WriterTest, RefusesTheWorkFileAndFoldersThatCannotBeWritten) {
    open(Demo("1", {Block({Nop()})}));
    const Bytes work_before = ReadFile(work());
    EXPECT_THROW(save("workfile.rwk"), demo::Error);
    EXPECT_EQ(ReadFile(work()), work_before);

    EXPECT_THROW(demo::WriteDemo(doc, dir.file("no/such/folder/x.dem"), work()), demo::Error);
#ifndef _WIN32 // a folder's permission bits are POSIX's; Windows has access lists instead
    if (::geteuid() != 0) { // root writes anywhere
        fs::create_directory(dir.path() / "locked");
        ::chmod((dir.path() / "locked").c_str(), 0500);
        EXPECT_THROW(demo::WriteDemo(doc, dir.file("locked/x.dem"), work()), demo::Error);
        ::chmod((dir.path() / "locked").c_str(), 0700);
    }
#endif
}

TEST_F(WriterTest, ReplacedFileKeepsItsPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits are POSIX's; a Windows file has attributes and access lists";
#endif
    open(Demo("1", {Block({Nop()})}));
    WriteFile(dir.file("t.dem"), {'x'});
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(dir.file("t.dem"), mode);
    save("t.dem");
    EXPECT_EQ(fs::status(dir.file("t.dem")).permissions(), mode);
}

// A read-only target is refused as cp refuses it, with an error of its own kind so that the
// window can ask, and replaced only when the caller says so; it stays read-only then.
TEST_F(WriterTest, ReadOnlyTargetIsRefusedUnlessReplacingItWasAskedFor) {
    const Bytes demo = Demo("1", {Block({Nop()})});
    open(demo);
    const std::string target = dir.file("ro.dem");
    WriteFile(target, {'o', 'l', 'd'});
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_TRUE(demo::IsReadOnlyTarget(target));
    try {
        demo::WriteDemo(doc, target, work());
        ADD_FAILURE() << "a read-only target was replaced";
    } catch (const demo::ReadOnlyTarget& e) {
        EXPECT_EQ(std::string(e.what()),
                  "\"" + target + "\" is read-only, so it was not replaced.");
    }
    EXPECT_EQ(ReadFile(target), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(folderListing(), (std::vector<std::string>{"ro.dem", "workfile.rwk"}));

    demo::WriteDemo(doc, target, work(), nullptr, true);
    EXPECT_EQ(ReadFile(target), demo);
    EXPECT_TRUE(demo::IsReadOnlyTarget(target));
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_FALSE(demo::IsReadOnlyTarget(target));
}

#ifndef _WIN32
// A save through a symbolic link (or a chain of them, relative or absolute) writes the file at
// its end and leaves every link as it was.
TEST_F(WriterTest, SaveThroughASymbolicLinkWritesItsFileAndKeepsTheLink) {
    const Bytes demo = Demo("1", {Block({Nop()})});
    open(demo);
    fs::create_directory(dir.path() / "real");
    const std::string file = dir.file("real/demo.dem");
    WriteFile(file, {'o', 'l', 'd'});
    fs::create_symlink("real/demo.dem", dir.path() / "link.dem");
    fs::create_symlink(dir.path() / "link.dem", dir.path() / "chain.dem");
    fs::create_symlink("real/new.dem", dir.path() / "dangling.dem");
    for (const char* name : {"link.dem", "chain.dem"}) {
        WriteFile(file, {'o', 'l', 'd'});
        save(name);
        EXPECT_TRUE(fs::is_symlink(dir.path() / name)) << name;
        EXPECT_EQ(ReadFile(file), demo) << name;
    }
    save("dangling.dem");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling.dem"));
    EXPECT_EQ(ReadFile(dir.file("real/new.dem")), demo);
    EXPECT_EQ(fs::read_symlink(dir.path() / "link.dem"), fs::path("real/demo.dem"));
    EXPECT_EQ(fs::read_symlink(dir.path() / "chain.dem"), dir.path() / "link.dem");
    EXPECT_EQ(Listing(dir.path() / "real"), (std::vector<std::string>{"demo.dem", "new.dem"}));

    // Read-only through the link is read-only too.
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_THROW(save("link.dem"), demo::ReadOnlyTarget);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
}

// Runs steps as the unprivileged "nobody" in a child process when the test runs as root, as
// itself otherwise; returns the child's exit status.
int AsUnprivileged(const std::function<int()>& steps) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::getuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(10);
        ::_exit(steps());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The replaced file keeps its owner and group where the process may set them: root gives it
// back to its owner; a user who may not keeps the save, owned by himself.
TEST_F(WriterTest, ReplacedFileKeepsItsOwnerWherePossibleAndUnwritableOnesAreRefused) {
    const Bytes demo = Demo("1", {Block({Nop()})});
    open(demo);
    ::chmod(dir.path().c_str(), 0777);
    ::chmod(work().c_str(), 0644);
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0) {
        const std::string other = dir.file("other.dem");
        WriteFile(other, {'o', 'l', 'd'});
        ASSERT_EQ(::chown(other.c_str(), kNobody, kNobody), 0);
        ::chmod(other.c_str(), 0640);
        save("other.dem");
        struct stat st {};
        ASSERT_EQ(::stat(other.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kNobody);
        EXPECT_EQ(st.st_gid, kNobody);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(ReadFile(other), demo);
    }
    // Files of the test's own user, the one the child runs as when it is not root.
    const std::string notMine = dir.file("not-mine.dem"), mine = dir.file("mine.dem");
    WriteFile(notMine, {'o', 'l', 'd'});
    WriteFile(mine, {'o', 'l', 'd'});
    const uid_t childUser = ::geteuid() == 0 ? kNobody : ::geteuid();
    // As root, not-mine stays root's and writable by root only, and mine is the child's with a
    // group the child is no member of, which it cannot give the new file. Otherwise not-mine is
    // read-only.
    ::chmod(notMine.c_str(), ::geteuid() == 0 ? 0644 : 0444);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(mine.c_str(), kNobody, 0), 0);
    }
    ::chmod(mine.c_str(), 0640);
    const int status = AsUnprivileged([&] {
        try {
            demo::WriteDemo(doc, notMine, work());
            return 11;
        } catch (const demo::ReadOnlyTarget&) {
        } catch (...) {
            return 12;
        }
        try {
            demo::WriteDemo(doc, mine, work());
        } catch (...) {
            return 13;
        }
        return 0;
    });
    EXPECT_EQ(status, 0) << "10: cannot drop to nobody; 11-13: the step that failed";
    EXPECT_EQ(ReadFile(notMine), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(ReadFile(mine), demo);
    struct stat st {};
    ASSERT_EQ(::stat(mine.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, childUser);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}
#endif

TEST_F(WriterTest, DocumentCutShortByABadMessageSavesConsistently) {
    open(Demo("1", {Block({Nop()}), Block({Time(2), {0}, Nop(), Nop()}), Block({Nop()})}));
    ASSERT_EQ(doc.blocks.size(), 2u);
    save("out.dem");
    demo::Document back;
    demo::LoadResult r = demo::ReadDemo(back, dir.file("out.dem"), {});
    EXPECT_EQ(r.end, demo::LoadEnd::Normal);
    EXPECT_EQ(ReadFile(dir.file("out.dem")), Demo("1", {Block({Nop()}), Block({Time(2)})}));
}

TEST_F(WriterTest, RealRecordedDemoResavesIdentically) {
    const std::string path = std::string(REELWICK_SHARED_DEMOS) + "/vektar_demo1.dem";
    REQUIRE_SHARED_DEMOS(path);
    fs::copy_file(path, work());
    demo::ReadDemo(doc, work(), {});
    EXPECT_EQ(save("out.dem"), ReadFile(path));
}

} // namespace
