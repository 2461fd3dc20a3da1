// SPDX-License-Identifier: GPL-3.0-or-later
// What reelwick-cli says when a run cannot go on: each message names the file the user gave and
// the cause, in one line a terminal shows as it is; and the work folders that killed runs left
// are removed by the next run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include "run_cli.h"
#include "support/demo_builder.h"
#include "support/processes.h"

using namespace testing_demo;
namespace fs = std::filesystem;

namespace {

// Runs reelwick-cli on input it must refuse and on leftovers of earlier runs, and checks exit
// status, error text and the folders afterwards. The parameterized test builds one set of files,
// swaps the "@" placeholders of an ErrorCase for the real folder, runs the command and compares
// standard error with the text that Expand produces. The input files and the program's work
// folders live in separate temporary folders, so an empty second folder shows that the run removed
// its own work. Two further tests cover stale work folders, told apart by process id, and pipes
// without a writer, watched with a time limit.
struct ErrorCase {
    const char* name;
    std::vector<std::string> args; // "@NAME" is the file NAME of the test's folder
    int status;
    // Exactly, "@" standing for the test's folder and "%" for the folder separator; for a usage
    // error (status 2) the lines before the synopsis that follows.
    std::string err;
};

class CliErrors : public ::testing::TestWithParam<ErrorCase> {
  protected:
    std::string file(const std::string& name) const { return files_.file(name); }
    TempDir files_, tmp_;
};

// "@" as dir, "%" as the system's folder separator.
std::string Expand(std::string text, const std::string& dir) {
    // The search resumes after the inserted folder name, so an "@" inside that name is not
    // replaced again. With dir "/t/", "@d2%a.dem" becomes "/t/d2/a.dem" on a system whose
    // separator is "/".
    for (std::size_t at = 0; (at = text.find('@', at)) != std::string::npos; at += dir.size())
        text.replace(at, 1, dir);
    std::replace(text.begin(), text.end(), '%', static_cast<char>(fs::path::preferred_separator));
    return text;
}

TEST_P(CliErrors, NameTheUsersFileAndTheCause) {
    const ErrorCase& c = GetParam();
    // Must end with a separator, because names are appended to it directly: "@a.dem" becomes dir +
    // "a.dem".
    const std::string dir = files_.file("");
    // Every case gets the same files and picks from them by its arguments. Only a.dem is a
    // well-formed demo; the next two break the header line, one with a stray CR, the other by
    // ending without a line feed.
    WriteFile(file("a.dem"), Demo("2", {Block({Nop()})}));
    WriteFile(file("cr.dem"), Demo("2\r", {Block({Nop()})}));
    WriteFile(file("nolf.dem"), {'2'});
    fs::create_directory(file("d2"));
#ifndef _WIN32
    // Nothing ever opens this pipe for writing, so a program that opened it in blocking mode would
    // hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(file("fifo").c_str(), 0600), 0);
#endif
    std::vector<std::string> args;
    // Only a leading "@" with something after it is expanded. The size check comes first because
    // one case passes an empty argument, which has no first character and must reach the program
    // still empty.
    for (const std::string& a : c.args)
        args.push_back(a.size() > 1 && a[0] == '@' ? dir + a.substr(1) : a);
    const RunResult r = RunCli(args, tmp_.path());
    EXPECT_EQ(r.status, c.status) << r.err;
    const std::string expected = Expand(c.err, dir);
    // A usage error is compared in two parts: the message exactly, then only the start of the
    // synopsis, so that changes to the option list don't break these cases. rfind with position 0
    // can match only at the start.
    if (c.status == 2) {
        EXPECT_EQ(r.err.substr(0, expected.size()), expected);
        EXPECT_EQ(r.err.substr(expected.size()).rfind("usage: reelwick-cli " + args[0] + " ", 0),
                  0u)
            << r.err;
    } else {
        EXPECT_EQ(r.err, expected);
    }
    EXPECT_EQ(r.out, "");
    // Holds for every case, including those that never name out.dem or d2: a refused run creates
    // no output.
    EXPECT_FALSE(fs::exists(file("out.dem")));
    EXPECT_TRUE(fs::is_empty(file("d2")));
    EXPECT_TRUE(fs::is_empty(tmp_.path())) << "the work folder was left behind";
}

// The suggested name keeps the slash as the user typed it. The case without a slash expects "%"
// instead, since there the program adds the separator itself.
const std::string kFolderOut =
    "\"@d2/\" is a folder, not a file: name the file to write, such as \"@d2/a.dem\". "
    "Nothing was written.\n";

std::vector<ErrorCase> Cases() {
    return {
        ErrorCase{"header line with a CR",
                  {"info", "@cr.dem"},
                  1,
                  "reelwick-cli info: @cr.dem: '2\\r' is not a valid integer value\n"},
        ErrorCase{"load error through the work copy",
                  {"resave", "@nolf.dem", "@out.dem"},
                  1,
                  "reelwick-cli resave: \"@nolf.dem\" is not a demo: its first line has no end "
                  "(no line feed byte).\n"},
        ErrorCase{"empty file name",
                  {"compress", "@a.dem", ""},
                  2,
                  "reelwick-cli compress: an empty argument names no file\n"},
        ErrorCase{"step out of range",
                  {"edit", "@a.dem", "@out.dem", "--fix-time", "standardize", "--step", "1e39"},
                  2,
                  "reelwick-cli edit: the time step '1e39' is out of range: a step is a number "
                  "of seconds above 0 and below 3.4e38\n"},
        ErrorCase{"OUT is a folder",
                  {"resave", "@a.dem", "@d2/"},
                  1,
                  "reelwick-cli resave: " + kFolderOut},
        ErrorCase{"OUT is a folder without a slash",
                  {"compress", "@a.dem", "@d2"},
                  1,
                  "reelwick-cli compress: \"@d2\" is a folder, not a file: name the file to "
                  "write, such as \"@d2%a.dem\". Nothing was written.\n"},
        ErrorCase{"-h after -- is a file name",
                  {"info", "--", "-h"},
                  1,
                  "reelwick-cli info: Cannot open file \"-h\". No such file or directory\n"},
#ifndef _WIN32
        ErrorCase{"a pipe",
                  {"info", "@fifo"},
                  1,
                  "reelwick-cli info: Cannot open file \"@fifo\". It is a pipe, not a regular "
                  "file: no demo can be read from it.\n"},
        ErrorCase{"a pipe to save",
                  {"resave", "@fifo", "@out.dem"},
                  1,
                  "reelwick-cli resave: Cannot open file \"@fifo\". It is a pipe, not a regular "
                  "file: no demo can be read from it.\n"},
        ErrorCase{"a device",
                  {"info", "/dev/zero"},
                  1,
                  "reelwick-cli info: Cannot open file \"/dev/zero\". It is a device, not a "
                  "regular file: no demo can be read from it.\n"},
        ErrorCase{"standard input",
                  {"split", "/dev/stdin"},
                  1,
                  "reelwick-cli split: Cannot open file \"/dev/stdin\". It is a device, not a "
                  "regular file: no demo can be read from it.\n"},
#endif
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, CliErrors, ::testing::ValuesIn(Cases()), [](const auto& info) {
    std::string n = info.param.name;
    // GoogleTest accepts only letters, digits and underscores here, so "a pipe" becomes "a_pipe".
    // Names must still differ after this replacement, or registration fails.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// A run killed before it could remove its work folder leaves "reelwick-cli-PID-XXXXXX": the next
// run removes it once that process has ended, and leaves the folders of live processes and
// anything it did not make.
TEST(CliWorkFolders, TheNextRunRemovesThoseOfEndedProcesses) {
    TempDir files, tmp;
    const std::string in = files.file("in.dem");
    WriteFile(in, Demo("2", {Block({Nop()})}));
    const LiveProcess live;
    // Has the same form as the first kept name, so only the state of the process can decide which
    // of the two is removed.
    const std::string dead = "reelwick-cli-" + std::to_string(EndedProcess()) + "-a1B2c3";
    const std::vector<std::string> kept = {
        "reelwick-cli-" + std::to_string(live.id()) + "-a1B2c3", // a live process
        "reelwick-cli-a1B2c3",                                   // no process id
        "reelwick-other-" + std::to_string(EndedProcess()) + "-a1B2c3",
    };
    for (const std::string& name : kept) {
        fs::create_directory(tmp.path() / name);
        WriteFile(tmp.path() / name / "workfile.rwk", {'k', 'e', 'e', 'p'});
    }
    fs::create_directory(tmp.path() / dead);
    WriteFile(tmp.path() / dead / "workfile.rwk", Demo("2", {Block({Nop()})}));

    const RunResult r = RunCli({"resave", in, files.file("out.dem")}, tmp.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // An exact match of the whole listing proves three things at once: the stale folder is gone,
    // the others remain, and this run removed its own work folder. Sorted because the comparison
    // depends on order.
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(tmp.path()), expected);
    for (const std::string& name : kept)
        EXPECT_EQ(ReadFile(tmp.path() / name / "workfile.rwk"), (Bytes{'k', 'e', 'e', 'p'}));
}

#ifndef _WIN32
// A pipe that nobody writes to is refused at once: the open does not wait for a writer, where
// the first SIGINT would not have ended the wait.
TEST(CliPipes, AreNeverWaitedOn) {
    TempDir files, tmp;
    const std::string fifo = files.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const char* command : {"info", "resave", "compress"}) {
        std::vector<std::string> args{command, fifo};
        if (std::string(command) != "info") args.push_back(files.file("out.dem"));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const pid_t pid = SpawnCli(args, tmp.path(), {}, actions);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_GT(pid, 0);
        int status = 0, signals = 0;
        // waitpid with WNOHANG returns 0 while the child runs, so the loop polls about every 10
        // ms. A child still waiting after roughly 10 s and 20 s gets a SIGINT and a recorded
        // failure each time.
        for (int waited = 0; ::waitpid(pid, &status, WNOHANG) == 0; waited += 10) {
            if (waited == 10000 || waited == 20000) {
                ADD_FAILURE() << command << " still waits; SIGINT " << ++signals;
                ::kill(pid, SIGINT);
            }
            // Last resort at about 30 s, so the loop ends even if both interrupts are ignored.
            if (waited == 30000) ::kill(pid, SIGKILL);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A child ended by a signal fails here too, as WIFEXITED is then false; only a normal exit
        // with status 1 counts as a refusal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << command << " " << status;
        EXPECT_TRUE(fs::is_empty(tmp.path())) << command;
    }
}
#endif

} // namespace
