// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli fixtime IN OUT --method ...: Edit/Fix Time between File/Open and File/Save.
#include <iostream>

#include "cli/commands.h"
#include "cli/common.h"
#include "demo/errors.h"
#include "demo/timefix.h"

namespace {

// Rewrites the time values of a demo by one of three methods and saves the result. The static
// registration ties the command's name and help to RunFixtime, which finds the same entry again by
// name for its error messages. Arguments are parsed first, so wrong usage is reported before a
// demo is opened. One session then carries the demo through load, time change and save. The
// selected blocks can be checked only after the load, when the number of blocks is known.
int RunFixtime(const std::vector<std::string>& args);

const cli::CommandRegistration reg{{
    "fixtime",
    "fixtime IN OUT --method standardize|selected|linearize [--step internet|lan|NUMBER] "
    "[--select FIRST-LAST[,FIRST-LAST...]] [--force]",
    "Opens IN as the editor's File/Open does (through a copy \"workfile.rwk\" in a\n"
    "fresh temporary folder, removed afterwards), rewrites the values of its time\n"
    "messages as Edit/Fix Time does and saves the demo to OUT as File/Save does.\n"
    "OUT may be IN. Prints \"Successfully fixed time!\" on standard output.\n"
    "\n"
    "  --method standardize  the first time message gets 0, every later one the\n"
    "                        previous value plus the step (summed in 32-bit floats).\n"
    "  --method selected     the time messages of the selected blocks run on from\n"
    "                        the time message before them, one step each; the others\n"
    "                        keep their values. Fewer than two selected blocks change\n"
    "                        nothing.\n"
    "  --method linearize    the time values run evenly from the first time value to\n"
    "                        the last one; the step is not used.\n"
    "  --step STEP           internet (0.1, the default), lan (0.05) or a decimal\n"
    "                        number of seconds above 0.\n"
    "  --select RANGES       the selected blocks, as 0-based indices: FIRST-LAST\n"
    "                        ranges (both ends included) or single indices, comma\n"
    "                        separated. Only --method selected uses them.\n"
    "\n"
    "A demo whose load fails (a bad message: only part of it could be read) is not\n"
    "saved. OUT is written beside its final place and moved there only when\n"
    "complete, so a failure leaves an existing OUT as it was.\n"
    "A read-only OUT is refused (as cp refuses it) unless --force is given. When OUT\n"
    "is a symbolic link, the file it points to is written and the link stays; a\n"
    "replaced OUT keeps its permissions, and its owner and group where allowed.\n"
    "\n"
    "Exit status: 0 saved, 1 failed (the load failed, a selected block does not exist,\n"
    "the step is 0 or less, OUT cannot be written),\n"
    "2 wrong usage (also for a STEP or RANGES that is no number).\n",
    &RunFixtime,
}};

int RunFixtime(const std::vector<std::string>& args) {
    const cli::Command& self = cli::Find("fixtime");
    auto parsed = cli::ParseArgs(self, args, 2, 2,
                                 {{"--method", cli::OptionKind::Value},
                                  {"--step", cli::OptionKind::Value},
                                  {"--select", cli::OptionKind::Value},
                                  {"--force", cli::OptionKind::Flag}});
    if (!parsed) return cli::kUsage;
    const std::string& in = parsed->positional[0];
    const std::string& out = parsed->positional[1];

    demo::TimeFixOptions options;
    const std::optional<std::string> method = parsed->value("--method");
    if (!method) return cli::UsageError(self, "--method is required");
    if (*method == "standardize")
        options.method = demo::TimeFixMethod::Standardize;
    else if (*method == "selected")
        options.method = demo::TimeFixMethod::Selected;
    else if (*method == "linearize")
        options.method = demo::TimeFixMethod::Linearize;
    else
        return cli::UsageError(self, "unknown --method '" + *method + "'");

    // The default goes through the same parser as a given text. The step is parsed whatever the
    // method, so a malformed --step is wrong usage even with linearize.
    const std::optional<float> step =
        cli::ParseTimeStep(self, parsed->value("--step").value_or("internet"));
    if (!step) return cli::kUsage;
    options.step = *step;

    // Without --select this stays empty, and so does options.selected. The ranges wait here until
    // the loaded document can tell whether their blocks exist.
    std::vector<cli::BlockRange> ranges;
    if (auto text = parsed->value("--select")) {
        auto r = cli::ParseRanges(self, "--select", *text);
        if (!r) return cli::kUsage;
        ranges = *r;
    }

    if (!cli::NamesAFile(self, out, in)) return cli::kFailed;
    // Declared before the session, so it is destroyed after it: the session is gone by the time
    // the folder's destructor runs.
    cli::WorkFolder folder;
    demo::Session session({.history = false, .timeline = false, .game = false});
    if (!cli::OpenToSave(self, session, in, folder, out)) return cli::kFailed;
    const demo::Document& doc = session.document();
    for (const cli::BlockRange& r : ranges) {
        // Indices start at 0, so with 10 blocks a last of 9 passes and 10 is refused. This holds
        // for every method, not just selected. It also bounds the loop below, whose i <= r.last
        // could not end if last were the largest std::size_t.
        if (r.last >= doc.blocks.size()) {
            std::cerr << "reelwick-cli fixtime: block " << r.last << " does not exist: \"" << in
                      << "\" has " << doc.blocks.size() << " blocks. Nothing was written.\n";
            return cli::kFailed;
        }
        // Both ends are included. Indices are appended range by range, unsorted: 4-5 followed by
        // 2-2 adds 4, 5, 2.
        for (std::size_t i = r.first; i <= r.last; ++i)
            options.selected.push_back(i);
    }

    cli::TerminalProgress progress;
    // The options keep a bare pointer, so progress has to live until fixTime returns. The save
    // below reports to the same object.
    options.progress = &progress;
    session.fixTime(options);
    cli::StderrPrompter prompter;
    session.save(out, prompter, &progress, parsed->flag("--force"));
    // Reached only when fixTime and save both return; an exception from either leaves this
    // function before success is printed.
    std::cout << demo::kTimeFixedText << "\n";
    return cli::kDone;
}

} // namespace
