// SPDX-License-Identifier: GPL-3.0-or-later
// Where POSIX systems and Windows differ under the library: names outside ASCII, files above
// 2 GiB, and replacing a file that another program has open.
#include "demo/system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "demo/errors.h"
#include "demo/io.h"
#include "demo/reader.h"
#include "demo/split.h"
#include "demo/workfile.h"
#include "demo/writer.h"
#include "support/demo_builder.h"

#ifdef _WIN32
#include "demo/win32.h"
#endif

using namespace testing_demo;
namespace fs = std::filesystem;
namespace sys = demo::sys;

namespace {

// A demo named in Japanese, opened through a work file in a folder named with accents, saved
// and split: every name reaches the file system as it was given.
TEST(System, NamesOutsideAsciiOpenSaveAndSplit) {
    TempDir dir;
    const fs::path folder = dir.path() / sys::PathOf("données");
    fs::create_directory(folder);
    const std::string base = sys::TextOf(folder);
    const std::string input = base + "/デモ.dem", work = base + "/workfile.rwk";
    const Bytes bytes = Demo("2", {Block({Time(0.5f), Print("héllo")}), Block({Nop()})});
    WriteFile(sys::PathOf(input), bytes);

    ASSERT_FALSE(demo::CopyToWorkFile(input, work));
    demo::Document doc;
    EXPECT_EQ(demo::ReadDemo(doc, work, {}).end, demo::LoadEnd::Normal);
    EXPECT_EQ(doc.blocks.size(), 2u);
    demo::WriteDemo(doc, base + "/セーブ.dem", work);
    EXPECT_EQ(ReadFile(sys::PathOf(base + "/セーブ.dem")), bytes);

    EXPECT_EQ(demo::SplitDemo(input), (std::vector<std::string>{base + "/デモ.0"}));
    EXPECT_EQ(ReadFile(sys::PathOf(base + "/デモ.0")), bytes);
    EXPECT_EQ(Listing(folder),
              (std::vector<std::string>{"workfile.rwk", "セーブ.dem", "デモ.0", "デモ.dem"}));
    EXPECT_TRUE(demo::SameFile(input, base + "/./デモ.dem"));
    EXPECT_FALSE(demo::SameFile(input, base + "/セーブ.dem"));
}

// Sizes and offsets are 64-bit: a sparse file of 3 GiB reads right at its end, and its stamp
// holds its size.
TEST(System, FilesAbove2GiB) {
    TempDir dir;
    const std::string path = dir.file("large.dem");
    constexpr std::int64_t kTail = (std::int64_t{3} << 30) + 1;
    WriteFile(path, {'1', 10});
    std::error_code ec;
    fs::resize_file(path, kTail, ec);
    if (ec) GTEST_SKIP() << "no room for a sparse file of 3 GiB here: " << ec.message();
    {
        std::FILE* f = sys::OpenFile(path, "r+b");
        ASSERT_TRUE(f);
        ASSERT_TRUE(sys::Seek(f, kTail));
        ASSERT_EQ(std::fwrite("tail", 1, 4, f), 4u);
        std::fclose(f);
    }
    demo::InFile in(path);
    EXPECT_EQ(in.size(), kTail + 4);
    in.seek(kTail - 1);
    char got[6] = {};
    EXPECT_EQ(in.read(got, 6), 5u);
    EXPECT_EQ(std::string(got, 5), std::string("\0tail", 5));
    EXPECT_EQ(demo::StampOf(path).size, kTail + 4);
}

// Saving over a demo that another program has open. POSIX systems replace the name and leave
// the reader its old file; Windows refuses while a program holds the file, whatever sharing it
// allows, or maps it ("in use by another program", not "permission denied"), and then the target
// and its folder stay as they were.
TEST(System, SavingOverATargetThatIsOpen) {
    TempDir dir;
    const std::string work = dir.file("workfile.rwk"), target = dir.file("t.dem");
    const Bytes bytes = Demo("1", {Block({Nop()})}), old = {'o', 'l', 'd'};
    WriteFile(work, bytes);
    WriteFile(target, old);
    demo::Document doc;
    demo::ReadDemo(doc, work, {});

#ifdef _WIN32
    // Held by a reader that lets others delete it, by one that does not, and only mapped.
    const std::wstring wide = sys::PathOf(target).native();
    struct Holder {
        const char* how;
        std::function<std::function<void()>()> hold; // gives what lets go again
    };
    const Holder holders[] = {
        {"read with delete sharing",
         [&]() -> std::function<void()> {
             std::FILE* f = sys::OpenFile(target, "rb");
             return [f] { std::fclose(f); };
         }},
        {"read without delete sharing",
         [&]() -> std::function<void()> {
             HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
             return [h] { ::CloseHandle(h); };
         }},
        {"mapped",
         [&]() -> std::function<void()> {
             HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
             HANDLE m = ::CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr);
             void* view = ::MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0);
             ::CloseHandle(m);
             ::CloseHandle(h);
             return [view] { ::UnmapViewOfFile(view); };
         }},
    };
    for (const Holder& holder : holders) {
        const std::function<void()> release = holder.hold();
        try {
            demo::WriteDemo(doc, target, work);
            ADD_FAILURE() << holder.how << ": replaced a file that is open";
        } catch (const demo::Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot write file \"" + target + "\". The file is in use by another program")
                << holder.how;
        }
        release();
        EXPECT_EQ(ReadFile(target), old) << holder.how;
        EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"t.dem", "workfile.rwk"}));
    }
#else
    std::FILE* reader = sys::OpenFile(target, "rb");
    ASSERT_TRUE(reader);
    demo::WriteDemo(doc, target, work);
    char first[3] = {};
    EXPECT_EQ(std::fread(first, 1, 3, reader), 3u);
    EXPECT_EQ(Bytes(first, first + 3), old);
    std::fclose(reader);
#endif
    demo::WriteDemo(doc, target, work);
    EXPECT_EQ(ReadFile(target), bytes);
}

#ifdef __linux__
// The work copy on a full disk fails with the cause, not with an input/output error.
TEST(System, ACopyToAFullDiskSaysSo) {
    TempDir dir;
    WriteFile(dir.file("in.dem"), Bytes(3 << 20, 7));
    EXPECT_EQ(sys::CopyOver(dir.file("in.dem"), "/dev/full"), ENOSPC);
    EXPECT_EQ(sys::ErrorText(ENOSPC), "No space left on device");
    // And an ordinary copy is whole.
    EXPECT_EQ(sys::CopyOver(dir.file("in.dem"), dir.file("copy")), 0);
    EXPECT_EQ(ReadFile(dir.file("copy")), ReadFile(dir.file("in.dem")));
}
#endif

} // namespace
