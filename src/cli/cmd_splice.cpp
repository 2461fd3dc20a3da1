// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli splice OUT IN1 IN2 [IN...]: File/Splice of the inputs in the order given.
#include <iostream>

#include "cli/commands.h"
#include "cli/common.h"
#include "demo/splice.h"

namespace {

// Checks the arguments and hands the joining to demo::SpliceDemos, keeping no demo data of its
// own. The output comes first on the command line and the inputs follow in playing order, so
// RunSplice separates the two before the call.
int RunSplice(const std::vector<std::string>& args);

const cli::CommandRegistration reg{{
    "splice",
    "splice OUT IN1 IN2 [IN...] [--force]",
    "Joins the demos IN1, IN2, ... into OUT as the editor's File/Splice does: OUT\n"
    "receives IN1 whole (its header line and all its blocks), then the blocks of\n"
    "each later input from its fourth block on, in the order given; the header line\n"
    "and the three connection blocks of the later inputs are dropped. Blocks are\n"
    "copied byte for byte; time messages are not changed. An input may be named\n"
    "more than once. Prints \"Successfully spliced\" on standard output.\n"
    "\n"
    "OUT must not be one of the inputs. OUT is written beside its final place and\n"
    "moved there only when complete, so a failure leaves an existing OUT as it was.\n"
    "A read-only OUT is refused (as cp refuses it) unless --force is given. When OUT\n"
    "is a symbolic link, the file it points to is written and the link stays; a\n"
    "replaced OUT keeps its permissions, and its owner and group where allowed.\n"
    "\n"
    "Exit status: 0 spliced, 1 failed (OUT is an input; an input cannot be read, is\n"
    "damaged, no demo or holds fewer than three blocks; OUT cannot be written),\n"
    "2 wrong usage.\n",
    &RunSplice,
}};

int RunSplice(const std::vector<std::string>& args) {
    const cli::Command& self = cli::Find("splice");
    // Three names are the least that make sense: OUT and two inputs. The -1 turns into the largest
    // size_t, so there is in effect no upper limit.
    auto parsed = cli::ParseArgs(self, args, 3, static_cast<std::size_t>(-1),
                                 {{"--force", cli::OptionKind::Flag}});
    if (!parsed) return cli::kUsage;
    const std::string& out = parsed->positional[0];
    // Everything after OUT, with order and repeats kept: "out a b a" gives the inputs a, b, a. The
    // minimum of three names means front() below has an element to return.
    const std::vector<std::string> inputs(parsed->positional.begin() + 1, parsed->positional.end());
    if (!cli::NamesAFile(self, out, inputs.front())) return cli::kFailed;
    cli::TerminalProgress progress;
    demo::SpliceDemos(inputs, out, &progress, parsed->flag("--force"));
    // Printed after SpliceDemos returns, so an exception from it leaves standard output empty.
    std::cout << demo::kSplicedText << "\n";
    return cli::kDone;
}

} // namespace
