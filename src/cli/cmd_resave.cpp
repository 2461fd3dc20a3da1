// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli resave IN OUT: File/Open of IN followed by File/Save to OUT, without an edit.
#include <iostream>

#include "cli/commands.h"
#include "cli/common.h"

namespace {

// Loads a demo through a work folder and saves it again unedited. RunResave derives the output
// name, checks it, lets OpenToSave fill the session, and only then saves. The work folder is a
// local object shared by the load and the save, so it has to exist until the save is over.
int RunResave(const std::vector<std::string>& args);

const cli::CommandRegistration reg{{
    "resave",
    "resave IN OUT [--force]",
    "Opens IN as the editor's File/Open does (IN is copied to \"workfile.rwk\" in a\n"
    "fresh temporary work folder and that copy is loaded) and saves the unedited\n"
    "demo to OUT as File/Save does: \".dem\" is appended when OUT contains no \".\"\n"
    "at all, every unchanged message is copied from the work copy, and every\n"
    "clientdata message gets bit 9 of its flag word set. OUT may be IN itself.\n"
    "The work folder is removed on every way out (one that a killed run left, by the\n"
    "next run). OUT names a file: a folder is refused. Prints the name of the\n"
    "written file on standard output; the program's messages go to standard error.\n"
    "\n"
    "When the load fails (a bad message, an empty file, a first line that is no\n"
    "number, a file that cannot be read) nothing is written: a load that stopped\n"
    "early is never saved over IN (by any name or link), which would lose the rest.\n"
    "A read-only OUT is refused (as cp refuses it) unless --force is given. When OUT\n"
    "is a symbolic link, the file it points to is written and the link stays; a\n"
    "replaced OUT keeps its permissions, and its owner and group where allowed.\n"
    "\n"
    "Exit status: 0 saved, 1 failed (nothing written, an existing OUT is left as it\n"
    "was), 2 wrong usage.\n",
    &RunResave,
}};

int RunResave(const std::vector<std::string>& args) {
    const cli::Command& self = cli::Find("resave");
    auto parsed = cli::ParseArgs(self, args, 2, 2, {{"--force", cli::OptionKind::Flag}});
    if (!parsed) return cli::kUsage;
    const std::string& in = parsed->positional[0];
    // May differ from the typed name: "run" becomes "run.dem". The save and the printed line use
    // this one, while the check below gets the name as typed.
    const std::string out = cli::SaveName(parsed->positional[1]);

    if (!cli::NamesAFile(self, parsed->positional[1], in)) return cli::kFailed;
    // Declared before the session, so it is destroyed after it and the work copy outlasts the
    // session that was loaded from it.
    cli::WorkFolder folder;
    // No history, timeline or game states are kept, since nothing here edits or looks into the
    // demo.
    demo::Session session({.history = false, .timeline = false, .game = false});
    if (!cli::OpenToSave(self, session, in, folder, out)) return cli::kFailed;
    cli::TerminalProgress progress;
    cli::StderrPrompter prompter;
    session.save(out, prompter, &progress, parsed->flag("--force"));
    // Reached only once the save has returned, so a name on standard output stands for a finished
    // file.
    std::cout << out << "\n";
    return cli::kDone;
}

} // namespace
