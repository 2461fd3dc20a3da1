// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli: the demo library driven from the command line.
#include <algorithm>
#include <iostream>
#include <string_view>

#include "cli/commands.h"
#include "cli/common.h"
#include "demo/io.h"
#include "demo/ui.h"

namespace cli {

// Picks a command by the first argument, runs it and turns its outcome into an exit status. The
// commands sit in a list that is created on first use, so that it can be filled even during static
// initialisation, whatever the order of the source files. main sets up the streams and reads the
// arguments, answers requests for help and the version, and then installs the stop handlers and
// calls the command. A command ends by returning a status or by an exception, which main reports
// on standard error.
std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

bool WantsHelp(const std::vector<std::string>& args) {
    // After "--" every argument is a file name, "-h" too.
    const auto end = std::find(args.begin(), args.end(), "--");
    return std::any_of(args.begin(), end,
                       [](const std::string& a) { return a == "--help" || a == "-h"; });
}

// Returns the status as well as printing, so that a caller can end with a single return statement.
int UsageError(const Command& c, const std::string& message) {
    std::cerr << "reelwick-cli " << c.name << ": " << message << "\n"
              << "usage: reelwick-cli " << c.synopsis << "\n"
              << "Try 'reelwick-cli " << c.name << " --help'.\n";
    return kUsage;
}

// The reference points into the list and holds until the list grows. An unknown name gives the
// static empty command, which main recognises by its empty run.
const Command& Find(const std::string& name) {
    for (const Command& c : Commands())
        if (c.name == name) return c;
    static const Command none{};
    return none;
}

} // namespace cli

namespace {
void Overview(std::ostream& out) {
    out << "usage: reelwick-cli COMMAND [ARGS]\n\n"
           "Reads, checks and transforms Quake demo files (.dem).\n\nCommands:\n";
    // A copy, so that sorting leaves the shared list, and references from Find, untouched.
    auto commands = cli::Commands();
    std::sort(commands.begin(), commands.end(),
              [](const cli::Command& a, const cli::Command& b) { return a.name < b.name; });
    for (const cli::Command& c : commands)
        out << "  reelwick-cli " << c.synopsis << "\n";
    out << "\n'reelwick-cli COMMAND --help' describes one command; 'reelwick-cli --version'\n"
           "prints the version.\n"
           "Exit status: 0 done, 1 failed, 2 wrong usage, 128 + the signal's number when\n"
           "stopped by a signal (130 for Ctrl-C, 143 for SIGTERM): nothing is written then.\n"
           "\n"
           "Every command works on the files it is given, so a shell loop runs it over many:\n"
           "\n"
           "  for f in demos/*.dem; do\n"
           "    reelwick-cli edit \"$f\" \"$f\" --delete-messages 'print:exact time was' ||\n"
           "      echo \"$f: not edited\" >&2\n"
           "  done\n";
}
} // namespace

int main(int argc, char** argv) {
    // Comes before any output, since on Windows it changes the mode of the streams.
    cli::SetUpStreams();
    const std::vector<std::string> args = cli::Arguments(argc, argv);
    if (args.empty()) {
        Overview(std::cerr);
        return cli::kUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        Overview(std::cout);
        return cli::kDone;
    }
    if (args[0] == "--version") {
        std::cout << "reelwick-cli " REELWICK_VERSION "\n";
        return cli::kDone;
    }
    const cli::Command& c = cli::Find(args[0]);
    if (!c.run) {
        std::cerr << "reelwick-cli: unknown command '" << args[0] << "'\n";
        Overview(std::cerr);
        return cli::kUsage;
    }
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (cli::WantsHelp(rest)) {
        std::cout << "usage: reelwick-cli " << c.synopsis << "\n\n" << c.help;
        return cli::kDone;
    }
    // Until here a stop signal has its default effect; from here on it only asks, and the command
    // must notice.
    cli::InstallStopHandlers();
    try {
        return c.run(rest);
    } catch (const demo::Interrupted&) {
        std::cerr << "reelwick-cli " << c.name << ": interrupted; no file was written or changed\n";
        return 128 + cli::StopSignal();
    } catch (const demo::ReadOnlyTarget& e) {
        // The hint is added only for a command whose synopsis offers the option.
        const bool canForce =
            std::string_view(c.synopsis).find("--force") != std::string_view::npos;
        std::cerr << "reelwick-cli " << c.name << ": " << e.what()
                  << (canForce ? " --force replaces it." : "") << "\n";
        return cli::kFailed;
    } catch (const std::exception& e) {
        std::cerr << "reelwick-cli " << c.name << ": " << cli::Printable(e.what()) << "\n";
        return cli::kFailed;
    }
}
