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

#include "demo/win32.h"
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

// The lines of a program's output, without their ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

#ifdef _WIN32
// The test's environment block with TMPDIR, TMP and TEMP naming tmpDir, and the extra variables
// ("NAME=VALUE") added in place of any of the same name, for CreateProcessW.
inline std::wstring ChildEnvironment(const std::filesystem::path& tmpDir,
                                     const std::vector<std::wstring>& extra) {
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

// One argument as the C library of the started program splits its command line again.
inline std::wstring QuoteArgument(const std::wstring& arg) {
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
}

// Starts reelwick-cli with args and the standard handles of startup, its temporary folder
// tmpDir and the extra environment variables; the process, or none (hProcess null).
inline PROCESS_INFORMATION StartCli(const std::vector<std::string>& args,
                                    const std::filesystem::path& tmpDir,
                                    const std::vector<std::wstring>& extraEnv,
                                    STARTUPINFOW& startup, DWORD flags) {
    std::wstring commandLine = QuoteArgument(demo::sys::PathOf(REELWICK_CLI).native());
    for (const std::string& a : args)
        commandLine += L" " + QuoteArgument(demo::sys::PathOf(a).native());
    std::wstring env = ChildEnvironment(tmpDir, extraEnv);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                          flags | CREATE_UNICODE_ENVIRONMENT, env.data(), nullptr, &startup,
                          &process))
        ADD_FAILURE() << "cannot start " << REELWICK_CLI << ": error " << ::GetLastError();
    return process;
}
#else
// Starts reelwick-cli with args and the file actions given, TMPDIR naming tmpDir and the extra
// environment variables ("NAME=VALUE") in place of any of the same name; its pid, or -1.
inline pid_t SpawnCli(const std::vector<std::string>& args, const std::filesystem::path& tmpDir,
                      const std::vector<std::string>& extraEnv,
                      const posix_spawn_file_actions_t& actions) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        const std::size_t eq = v.find('=');
        const std::string_view name = eq == std::string_view::npos ? v : v.substr(0, eq + 1);
        bool replaced = name == "TMPDIR=";
        for (const std::string& x : extraEnv)
            replaced = replaced || x.compare(0, name.size(), name) == 0;
        if (!replaced) env.emplace_back(v);
    }
    env.push_back("TMPDIR=" + tmpDir.string());
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<std::string> argvStrings{REELWICK_CLI};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> p;
        for (std::string& s : strings)
            p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    };
    std::vector<char*> envp = pointers(env), argv = pointers(argvStrings);
    pid_t pid = -1;
    if (posix_spawn(&pid, REELWICK_CLI, &actions, nullptr, argv.data(), envp.data()) != 0) {
        ADD_FAILURE() << "cannot start " << REELWICK_CLI;
        return -1;
    }
    return pid;
}
#endif

// Runs reelwick-cli with args; its temporary folder (TMPDIR, and TMP and TEMP on Windows) is
// tmpDir, so that a test can see whether the work folder was left behind.
inline RunResult RunCli(const std::vector<std::string>& args, const std::filesystem::path& tmpDir) {
    TempDir io;
    const std::string outPath = io.file("stdout"), errPath = io.file("stderr");
    RunResult r;
#ifdef _WIN32
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    auto open = [&](const std::wstring& path, DWORD access, DWORD disposition) {
        return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    STARTUPINFOW startup{};
    startup.hStdInput = open(L"NUL", GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = open(demo::sys::PathOf(outPath).native(), GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = open(demo::sys::PathOf(errPath).native(), GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process = StartCli(args, tmpDir, {}, startup, CREATE_NO_WINDOW);
    for (HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        ::CloseHandle(h);
    if (!process.hProcess) return r;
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
    const pid_t pid = SpawnCli(args, tmpDir, {}, actions);
    posix_spawn_file_actions_destroy(&actions);
    if (pid < 0) return r;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
#endif
    r.out = Slurp(demo::sys::PathOf(outPath));
    r.err = Slurp(demo::sys::PathOf(errPath));
    return r;
}

} // namespace testing_demo
