// SPDX-License-Identifier: GPL-3.0-or-later
// Process ids for the tests of what a killed process leaves behind: one of a process that has
// ended, and one of a process that lives while the object does.
#pragma once

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include "demo/win32.h"
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace testing_demo {

#ifdef _WIN32
// This test program started again, to list no tests; suspended, it lives until killed.
inline PROCESS_INFORMATION StartSelf(DWORD flags) {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_filter=-*";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                          flags | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
        ADD_FAILURE() << "cannot start the test program again: " << ::GetLastError();
    return process;
}

inline long EndedProcess() {
    PROCESS_INFORMATION p = StartSelf(0);
    ::WaitForSingleObject(p.hProcess, INFINITE);
    ::CloseHandle(p.hThread);
    ::CloseHandle(p.hProcess);
    return static_cast<long>(p.dwProcessId);
}

class LiveProcess {
  public:
    LiveProcess() : p_(StartSelf(CREATE_SUSPENDED)) {}
    ~LiveProcess() {
        ::TerminateProcess(p_.hProcess, 0);
        ::WaitForSingleObject(p_.hProcess, INFINITE);
        ::CloseHandle(p_.hThread);
        ::CloseHandle(p_.hProcess);
    }
    long id() const { return static_cast<long>(p_.dwProcessId); }

  private:
    PROCESS_INFORMATION p_;
};
#else
inline long EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

struct LiveProcess {
    long id() const { return 1; } // init
};
#endif

} // namespace testing_demo
