// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli info FILE: the editor's status text after opening FILE, its CD track and protocol.
#include <iostream>

#include "cli/commands.h"
#include "cli/common.h"

namespace {

// Loads one demo and prints its status text, CD track and protocols. The registration leads to
// RunInfo, which prints to standard output only after a load that ended normally; otherwise it
// returns the failure status with nothing printed there.
int RunInfo(const std::vector<std::string>& args);

const cli::CommandRegistration reg{{
    "info",
    "info FILE",
    "Loads FILE as the editor's File/Open does and prints the status text\n"
    "(\"FILE loaded, B blocks, N msgs\"), \"CD track: X\" and \"Protocol: P\" on standard\n"
    "output. P is the network protocol the demo was recorded in: \"15 (NetQuake)\",\n"
    "\"666 (FitzQuake)\" or \"999 (RMQ, flags F)\"; a demo whose levels differ lists each\n"
    "with the block of its serverinfo (\"15 (NetQuake) from block 0, 666 (FitzQuake)\n"
    "from block 120\").\n"
    "A block larger than engines take under its protocol (8000 bytes under 15, 64000\n"
    "under 666 and 999) is named at the end of the status text (\"; block 3 holds\n"
    "8200 bytes, above the 8000 that engines take under protocol 15\"), and so is a\n"
    "block without messages (\"; block 5 is empty, where the original Quake and\n"
    "QuakeSpasm end the demo\"); the demo is read and kept as it is.\n"
    "The program's messages (\"Bad message encountered! Aborting.\") go to standard\n"
    "error; the multi-level question is printed there and answered No.\n"
    "\n"
    "Exit status: 0 when the load ended normally, 1 when it failed (a bad message, an\n"
    "empty file, a first line that is no number, a file that cannot be read), 2 wrong\n"
    "usage.\n",
    &RunInfo,
}};

int RunInfo(const std::vector<std::string>& args) {
    const cli::Command& self = cli::Find("info");
    auto parsed = cli::ParseArgs(self, args, 1, 1);
    if (!parsed) return cli::kUsage;
    const std::string& file = parsed->positional[0];

    // Held by pointer so that ownership can be handed over at the end. On the failure path below,
    // the session is destroyed in the normal way.
    auto session = std::make_unique<demo::Session>(
        demo::Session::Keeps{.history = false, .timeline = false, .game = false});
    cli::Loaded loaded = cli::LoadDemo(self, *session, file, file);
    if (!loaded.ok()) return cli::kFailed;
    // The CD track is read from the session's document, so this output has to come before the
    // session is moved away.
    std::cout << loaded.result.status << "\nCD track: " << session->document().cdTrack
              << "\nProtocol: " << demo::DescribeProtocols(loaded.result.protocols) << "\n";
    // The session pointer is empty after this move, so nothing below may use it.
    cli::LeaveToExit(std::move(session));
    return cli::kDone;
}

} // namespace
