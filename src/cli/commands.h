// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli's command table. Each command lives in its own file and registers itself with a
// static CommandRegistration, so commands can be added without touching the others.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Exit codes of every command.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct Command {
    std::string name;
    std::string synopsis;                             // one line for the overview, e.g. "info FILE"
    std::string help;                                 // the full text of "reelwick-cli NAME --help"
    int (*run)(const std::vector<std::string>& args); // arguments after the command name
};

std::vector<Command>& Commands();

struct CommandRegistration {
    explicit CommandRegistration(Command c) { Commands().push_back(std::move(c)); }
};

// True when args asks for help (--help or -h anywhere before a "--").
bool WantsHelp(const std::vector<std::string>& args);

// Prints "reelwick-cli NAME: MESSAGE" and the synopsis to standard error; returns kUsage.
int UsageError(const Command& c, const std::string& message);

const Command& Find(const std::string& name);

} // namespace cli
