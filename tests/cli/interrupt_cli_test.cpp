// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli stopped in the middle of a long save or file operation: asked to stop (SIGINT or
// SIGTERM; on Windows Ctrl-C at its console) it ends with 128 + the signal, its
// temporary files removed and the target as it was; killed outright, the target is the old file
// or the complete new one, and the next run of the same command removes what the killed one
// left (its work folder too).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "run_cli.h"
#include "support/demo_builder.h"
#include "synth_demo.h"

using namespace testing_demo;
namespace fs = std::filesystem;

namespace {

// A reelwick-cli run whose progress lines (REELWICK_PROGRESS=lines) come through the smallest
// buffer there is: the program can run only a few lines ahead of what the test has read, so a
// stop request sent after a line reaches it at that point of its work, however loaded the
// machine is. POSIX systems: a socket with the smallest send buffer, and signals. Windows: a
// pipe of the smallest buffer, and events of the test's own console, to which the run is
// attached.
class LiveRun {
  public:
    LiveRun(const std::vector<std::string>& args, const fs::path& tmpDir);
    ~LiveRun();

    // Reads up to and including the first line that starts with prefix and whose number after
    // it is at least from ("Writing 4000 of 32501"); false at the end of the output.
    bool waitFor(const std::string& prefix, long from = 0) {
        for (;;) {
            std::size_t end;
            while ((end = pending_.find('\n')) == std::string::npos) {
                char buf[256];
                const std::size_t n = readSome(buf, sizeof buf);
                if (n == 0) return false;
                pending_.append(buf, n);
            }
            const std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            seen_ += line + "\n";
            if (line.compare(0, prefix.size(), prefix) == 0 &&
                std::atol(line.c_str() + prefix.size()) >= from)
                return true;
        }
    }
    // A signal (POSIX) or a console event (Windows) that asks the run to stop.
    void stop(int request);
    void kill();
    // Reads the rest of the output and waits for the end; the exit status, or -signal.
    int finish() {
        char buf[4096];
        for (std::size_t n; (n = readSome(buf, sizeof buf)) > 0;)
            rest_.append(buf, n);
        return wait();
    }
    const std::string& seen() const { return seen_; }
    const std::string& rest() const { return rest_; }

  private:
    std::size_t readSome(char* buf, std::size_t n); // 0 at the end of the output
    int wait();

#ifdef _WIN32
    // One console of the test's own, made once: console events go to the programs attached to
    // a console, and the one the test was started with (if any) is shared with its runner.
    static void AttachConsole() {
        static const bool attached = [] {
            ::FreeConsole();
            ::AllocConsole();
            ::SetConsoleCtrlHandler(Ignore, TRUE);
            return true;
        }();
        static_cast<void>(attached);
    }
    static BOOL WINAPI Ignore(DWORD) {
        return TRUE;
    }

    PROCESS_INFORMATION process_{};
    HANDLE read_ = nullptr;
#else
    pid_t pid_ = -1;
    int fd_ = -1;
#endif
    std::string pending_, seen_, rest_;
};

struct StopRequest {
    const char* name;
    int request;
    int status;
};

#ifdef _WIN32
LiveRun::LiveRun(const std::vector<std::string>& args, const fs::path& tmpDir) {
    AttachConsole();
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE write = nullptr;
    if (!::CreatePipe(&read_, &write, &inherit, 1)) {
        ADD_FAILURE() << "no pipe";
        return;
    }
    ::SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
    HANDLE null =
        ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.hStdInput = null;
    startup.hStdOutput = null;
    startup.hStdError = write;
    process_ = StartCli(args, tmpDir, {L"REELWICK_PROGRESS=lines"}, startup, 0);
    ::CloseHandle(write);
    ::CloseHandle(null);
}

LiveRun::~LiveRun() {
    if (process_.hProcess) {
        kill();
        wait();
    }
    if (read_) ::CloseHandle(read_);
}

// Ctrl-C or Ctrl-Break at the console: every program attached to it gets the event, the test
// itself too, which ignores it.
void LiveRun::stop(int event) {
    ::GenerateConsoleCtrlEvent(static_cast<DWORD>(event), 0);
}

void LiveRun::kill() {
    ::TerminateProcess(process_.hProcess, 137);
}

std::size_t LiveRun::readSome(char* buf, std::size_t n) {
    DWORD got = 0;
    return ::ReadFile(read_, buf, static_cast<DWORD>(n), &got, nullptr) ? got : 0;
}

int LiveRun::wait() {
    ::WaitForSingleObject(process_.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process_.hProcess, &code);
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
    process_ = {};
    return static_cast<int>(code);
}

// Ctrl-Break and a closed console reach the same handler; wine sends neither to a program.
const StopRequest kStopRequests[] = {{"Ctrl-C", CTRL_C_EVENT, 128 + SIGINT}};
#else
LiveRun::LiveRun(const std::vector<std::string>& args, const fs::path& tmpDir) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        ADD_FAILURE() << "no socket pair";
        return;
    }
    int small = 1;
    ::setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    ::setsockopt(pair[0], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 2);
    pid_ = SpawnCli(args, tmpDir, {"REELWICK_PROGRESS=lines"}, actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    fd_ = pair[0];
}

LiveRun::~LiveRun() {
    if (pid_ > 0) {
        kill();
        wait();
    }
    if (fd_ >= 0) ::close(fd_);
}

void LiveRun::stop(int sig) {
    ::kill(pid_, sig);
}

void LiveRun::kill() {
    ::kill(pid_, SIGKILL);
}

std::size_t LiveRun::readSome(char* buf, std::size_t n) {
    const ssize_t got = ::read(fd_, buf, n);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

int LiveRun::wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

const StopRequest kStopRequests[] = {{"SIGINT", SIGINT, 128 + SIGINT},
                                     {"SIGTERM", SIGTERM, 128 + SIGTERM}};
#endif

struct Operation {
    const char* name;
    std::vector<std::string> args; // IN and OUT are replaced by the files of the test
    const char* verb;              // the progress lines of its writing ("Compressing ")
    long middle, last;             // the numbers after the verb in the middle and at the end
};

class InterruptCli : public ::testing::TestWithParam<Operation> {
  protected:
    static void SetUpTestSuite() {
        big_ = std::make_unique<TempDir>();
        bench::WriteSynthDemo(big_->file("in.dem"), {});
    }
    static void TearDownTestSuite() { big_.reset(); }

    void SetUp() override {
        fs::copy_file(big_->file("in.dem"), file("in.dem"));
        WriteFile(file("out.dem"), kOld);
    }
    std::vector<std::string> args() const {
        std::vector<std::string> a = GetParam().args;
        for (std::string& s : a) {
            if (s == "IN") s = file("in.dem");
            if (s == "OUT") s = file("out.dem");
        }
        return a;
    }
    std::string file(const std::string& name) const { return files.file(name); }
    // What the operation writes when nothing stops it.
    Bytes expected() {
        WriteFile(file("out.dem"), kOld);
        const RunResult r = RunCli(args(), tmp.path());
        EXPECT_EQ(r.status, 0) << r.err;
        Bytes made = ReadFile(file("out.dem"));
        WriteFile(file("out.dem"), kOld);
        return made;
    }

    const Bytes kOld = Demo("-1", {Block({Time(1), Print("the old demo\n")})});
    static std::unique_ptr<TempDir> big_;
    TempDir files, tmp;
};
std::unique_ptr<TempDir> InterruptCli::big_;

TEST_P(InterruptCli, SignalsStopItAndLeaveEverythingAsItWas) {
    const Bytes input = ReadFile(file("in.dem"));
    for (const StopRequest& request : kStopRequests) {
        const char* sig = request.name;
        LiveRun run(args(), tmp.path());
        ASSERT_TRUE(run.waitFor(GetParam().verb, GetParam().middle)) << run.seen();
        run.stop(request.request);
        const int status = run.finish();
        EXPECT_EQ(status, request.status) << sig << run.seen() << run.rest();
        EXPECT_NE(run.rest().find("reelwick-cli " + std::string(GetParam().name) +
                                  ": interrupted; no file was written or changed"),
                  std::string::npos)
            << run.rest();
        // It stopped where it was told, not after finishing the work.
        EXPECT_EQ(
            run.rest().find(std::string(GetParam().verb) + std::to_string(GetParam().last) + " "),
            std::string::npos)
            << run.rest();
        EXPECT_EQ(ReadFile(file("out.dem")), kOld) << sig;
        EXPECT_EQ(ReadFile(file("in.dem")), input) << sig;
        EXPECT_EQ(Listing(files.path()), (std::vector<std::string>{"in.dem", "out.dem"})) << sig;
        EXPECT_TRUE(fs::is_empty(tmp.path())) << "the work folder was left behind";
    }
}

// A second request ends the program at once, while it cannot get to its next stop point (here
// its progress line waits for the test to read it): its work copy goes with it, also on
// Windows, where the work file is open at that moment. A folder that the system could only
// remove once the process was gone is removed by the next run.
TEST_P(InterruptCli, ASecondStopRequestLeavesNoWorkCopy) {
    {
        LiveRun run(args(), tmp.path());
        ASSERT_TRUE(run.waitFor(GetParam().verb, GetParam().middle)) << run.seen();
        // Two signals of one kind may merge into one; a request of the other kind may not.
        run.stop(kStopRequests[0].request);
        run.stop(kStopRequests[std::size(kStopRequests) - 1].request);
        const int status = run.finish();
        // Ended at once by the second request (on POSIX systems by its signal), or, when the
        // first got to a stop point before the second came, stopped there.
        EXPECT_TRUE(status == 128 + SIGINT || status == -SIGINT || status == -SIGTERM)
            << status << run.rest();
    }
    EXPECT_EQ(ReadFile(file("out.dem")), kOld);
    for (const auto& e : fs::recursive_directory_iterator(tmp.path()))
        EXPECT_TRUE(e.is_directory()) << e.path() << " was left behind";
    const RunResult again = RunCli({"info", file("in.dem")}, tmp.path());
    EXPECT_EQ(again.status, 0) << again.err;
    const RunResult resave = RunCli({"resave", file("in.dem"), file("copy.dem")}, tmp.path());
    EXPECT_EQ(resave.status, 0) << resave.err;
    EXPECT_TRUE(fs::is_empty(tmp.path())) << "the next run left the stale work folder";
    fs::remove(file("copy.dem"));
}

TEST_P(InterruptCli, KilledItLeavesTheOldOrTheNewFileAndTheNextRunCleansUp) {
    const Bytes made = expected();
    ASSERT_NE(made, kOld);
    // At its first progress line, in the middle, at its last line (the flush and the move
    // follow), and some time after that.
    for (long at : {0L, GetParam().middle, GetParam().last, -1L}) {
        WriteFile(file("out.dem"), kOld);
        {
            LiveRun run(args(), tmp.path());
            ASSERT_TRUE(run.waitFor(GetParam().verb, at < 0 ? GetParam().last : at)) << run.seen();
            if (at < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            run.kill();
            run.finish();
        }
        const Bytes now = ReadFile(file("out.dem"));
        EXPECT_TRUE(now == kOld || now == made)
            << "killed at " << at << ": a target of " << now.size() << " bytes";
        for (const auto& e : fs::directory_iterator(files.path())) {
            const std::string name = e.path().filename().string();
            if (name == "in.dem" || name == "out.dem") continue;
            EXPECT_EQ(name.rfind(".out.dem.reelwick-tmp-", 0), 0u) << name;
        }

        // The same command again: it finishes, and nothing of the killed run is left, neither
        // beside the target nor its work folder.
        const RunResult again = RunCli(args(), tmp.path());
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(ReadFile(file("out.dem")), made);
        EXPECT_EQ(Listing(files.path()), (std::vector<std::string>{"in.dem", "out.dem"}))
            << "killed at " << at;
        EXPECT_TRUE(fs::is_empty(tmp.path())) << "killed at " << at;
    }
}

// The synthetic demo has 32501 blocks, 9629744 bytes.
INSTANTIATE_TEST_SUITE_P(
    Operations, InterruptCli,
    ::testing::Values(Operation{"compress",
                                {"compress", "IN", "OUT", "--events", "frag,print"},
                                "Compressing ",
                                4000000,
                                9600238},
                      Operation{"resave", {"resave", "IN", "OUT"}, "Writing ", 16000, 32400}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
