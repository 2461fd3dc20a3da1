// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real reelwick-cli for the end-to-end tests and collects what it printed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <algorithm>
#include <cwctype>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "demo/system.h"
#include "support/demo_builder.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace testing_demo {

struct RunResult {
    int status = -1; // the exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

#ifdef _WIN32
// The test's environment block with TMPDIR, TMP and TEMP naming tmpDir, and the extra variables
// ("NAME=VALUE") added, for CreateProcessW.
inline std::wstring ChildEnvironment(const std::filesystem::path& tmpDir,
                                     const std::vector<std::wstring>& extra = {}) {
    std::vector<std::wstring> env;
    wchar_t* block = ::GetEnvironmentStringsW();
    for (const wchar_t* e = block; *e; e += std::wcslen(e) + 1) {
        const wchar_t* eq = std::wcschr(e + 1, L'=');
        std::wstring name(e, eq ? static_cast<std::size_t>(eq - e) : 0);
        std::transform(name.begin(), name.end(), name.begin(), ::towupper);
        if (name == L"TMPDIR" || name == L"TMP" || name == L"TEMP") continue;
        bool replaced = false;
        for (const std::wstring& x : extra)
            replaced = replaced || x.compare(0, name.size() + 1, name + L"=") == 0;
        if (!replaced) env.emplace_back(e);
    }
    ::FreeEnvironmentStringsW(block);
    for (const wchar_t* name : {L"TMPDIR=", L"TMP=", L"TEMP="})
        env.push_back(name + tmpDir.native());
    env.insert(env.end(), extra.begin(), extra.end());
    std::sort(env.begin(), env.end());
    std::wstring envBlock;
    for (const std::wstring& e : env)
        envBlock += e + L'\0';
    return envBlock + L'\0';
}
#endif

// Runs reelwick-cli with args; its temporary folder (TMPDIR, and TMP and TEMP on Windows) is
// tmpDir, so that a test can see whether the work folder was left behind.
inline RunResult RunCli(const std::vector<std::string>& args, const std::filesystem::path& tmpDir) {
    TempDir io;
    const std::string outPath = io.file("stdout"), errPath = io.file("stderr");
    RunResult r;
#ifdef _WIN32
    // The command line as the C library of the program splits it again.
    auto quote = [](const std::wstring& arg) {
        if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
        std::wstring q = L"\"";
        for (std::size_t i = 0;; ++i) {
            std::size_t slashes = 0;
            while (i < arg.size() && arg[i] == L'\\')
                ++i, ++slashes;
            if (i == arg.size()) {
                q.append(slashes * 2, L'\\');
                break;
            }
            q.append(arg[i] == L'"' ? slashes * 2 + 1 : slashes, L'\\');
            q += arg[i];
        }
        return q + L"\"";
    };
    std::wstring commandLine = quote(demo::sys::PathOf(REELWICK_CLI).native());
    for (const std::string& a : args)
        commandLine += L" " + quote(demo::sys::PathOf(a).native());

    std::wstring envBlock = ChildEnvironment(tmpDir);
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    auto open = [&](const std::wstring& path, DWORD access, DWORD disposition) {
        return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE in = open(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out = open(demo::sys::PathOf(outPath).native(), GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = open(demo::sys::PathOf(errPath).native(), GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                          CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                                          envBlock.data(), nullptr, &startup, &process);
    for (HANDLE h : {in, out, err})
        ::CloseHandle(h);
    if (!started) {
        ADD_FAILURE() << "cannot start " << REELWICK_CLI << ": error " << ::GetLastError();
        return r;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (::GetExitCodeProcess(process.hProcess, &code)) r.status = static_cast<int>(code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
#else
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, 7) != "TMPDIR=") env.emplace_back(*e);
    env.push_back("TMPDIR=" + tmpDir.string());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> argvStrings{REELWICK_CLI};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    int rc = posix_spawn(&pid, REELWICK_CLI, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << REELWICK_CLI;
        return r;
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
#endif
    r.out = Slurp(demo::sys::PathOf(outPath));
    r.err = Slurp(demo::sys::PathOf(errPath));
    return r;
}

} // namespace testing_demo
