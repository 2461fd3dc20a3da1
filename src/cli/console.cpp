// SPDX-License-Identifier: GPL-3.0-or-later
// The console of reelwick-cli; see console.h.
#include "cli/console.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "demo/system.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "demo/win32.h"

#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace cli {

namespace {
volatile std::sig_atomic_t stopSignal = 0;
} // namespace

int StopSignal() {
    return stopSignal;
}

#ifndef _WIN32

std::vector<std::string> Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

void SetUpStreams() {}

bool StderrIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

// The live work folder, kept in fixed storage so that a signal handler can remove it with
// async-signal-safe calls only. reelwick-cli has at most one work folder at a time.
namespace {
char liveFolder[4096];
char liveWorkFile[4096];
volatile std::sig_atomic_t haveLiveFolder = 0;

extern "C" void RequestStop(int sig) {
    if (stopSignal == 0) {
        stopSignal = sig;
        return;
    }
    // Asked twice: the operation did not get to its next stop point, so the program ends here.
    // A temporary file beside an output stays, for the next output to that target to remove.
    if (haveLiveFolder) {
        ::unlink(liveWorkFile);
        ::rmdir(liveFolder);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}
} // namespace

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &action, nullptr);
}

void SetLiveFolder(const std::string& folder, const std::string& workFile) {
    haveLiveFolder = 0;
    if (folder.empty() || workFile.size() >= sizeof liveWorkFile) return;
    std::memcpy(liveFolder, folder.c_str(), folder.size() + 1);
    std::memcpy(liveWorkFile, workFile.c_str(), workFile.size() + 1);
    haveLiveFolder = 1;
}

#else

std::vector<std::string> Arguments(int, char**) {
    std::vector<std::string> args;
    int n = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
    if (!wide) return args;
    for (int i = 1; i < n; ++i)
        args.push_back(demo::sys::TextOf(std::filesystem::path(wide[i])));
    ::LocalFree(wide);
    return args;
}

namespace {
bool terminal = false;
} // namespace

void SetUpStreams() {
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD outMode = 0, errMode = 0;
    const bool outConsole = ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &outMode);
    const bool errConsole = ::GetConsoleMode(err, &errMode);
    if (outConsole || errConsole) ::SetConsoleOutputCP(CP_UTF8);
    // The bar needs a console that reads control codes (Windows 10 and later).
    terminal = errConsole && ::SetConsoleMode(err, errMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

bool StderrIsTerminal() {
    return terminal;
}

// The console calls the handler on a thread of its own, so the folder is kept in fixed storage
// as on POSIX systems, and written only while no handler is installed or before a stop.
namespace {
wchar_t liveFolder[4096];
wchar_t liveWorkFile[4096];
volatile LONG haveLiveFolder = 0;

// The work file is read with delete sharing (sys::OpenFile), so its removal takes effect when the
// process ends; the folder may then stay empty until the next run removes it as stale.
void RemoveLiveFolder() {
    if (!haveLiveFolder) return;
    ::DeleteFileW(liveWorkFile);
    ::RemoveDirectoryW(liveFolder);
}

BOOL WINAPI RequestStop(DWORD event) {
    const bool closing =
        event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
    if (stopSignal == 0) {
        stopSignal = closing ? SIGTERM : SIGINT;
        if (!closing) return TRUE;
        // Windows ends the process once this returns, and at the latest a few seconds after the
        // close: the operation has until then to stop and clean up, and ends the process itself
        // when it gets there.
        for (int waited = 0; waited < 4000; waited += 50)
            ::Sleep(50);
    }
    RemoveLiveFolder();
    if (!closing) ::ExitProcess(128 + SIGINT);
    return TRUE;
}
} // namespace

void InstallStopHandlers() {
    ::SetConsoleCtrlHandler(RequestStop, TRUE);
}

void SetLiveFolder(const std::string& folder, const std::string& workFile) {
    haveLiveFolder = 0;
    const std::wstring f = demo::sys::PathOf(folder).native();
    const std::wstring w = demo::sys::PathOf(workFile).native();
    if (folder.empty() || w.size() >= std::size(liveWorkFile)) return;
    std::memcpy(liveFolder, f.c_str(), (f.size() + 1) * sizeof(wchar_t));
    std::memcpy(liveWorkFile, w.c_str(), (w.size() + 1) * sizeof(wchar_t));
    haveLiveFolder = 1;
}

#endif

} // namespace cli
