// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli compress IN OUT [--lan] [--before S] [--after S] [--events LIST]: File/Compress.
#include <iostream>

#include "cli/commands.h"
#include "cli/common.h"
#include "demo/compress.h"
#include "demo/errors.h"

namespace {

// Copies the blocks of a demo that lie near chosen events to a new file, as a command line front
// to demo::CompressDemo. The registration object ties the name and the help text to RunCompress,
// which turns the words into a CompressOptions and starts the copy. Seconds and Events convert the
// option texts and print their own usage errors, so an empty result tells RunCompress only which
// status to return. Every option is converted before the copy begins.
int RunCompress(const std::vector<std::string>& args);

const cli::CommandRegistration reg{{
    "compress",
    "compress IN OUT [--lan] [--before SECONDS] [--after SECONDS] [--events LIST] [--force]",
    "Copies to OUT the blocks of the demo IN that lie near important events, as the\n"
    "editor's File/Compress does: every event block with the blocks of SECONDS\n"
    "before it and after it, and the first blocks of the demo up to the after-time\n"
    "plus four blocks when no event comes near them. Time is counted in blocks: 10\n"
    "per second, 20 with --lan. Kept blocks are copied byte for byte, in order.\n"
    "Prints \"Successfully compressed\" on standard output.\n"
    "\n"
    "  --lan             the demo was recorded on a LAN (20 blocks per second).\n"
    "  --before SECONDS  whole seconds kept before an event (default 6).\n"
    "  --after SECONDS   whole seconds kept after an event (default 3).\n"
    "  --events LIST     which messages make a block an event block, comma\n"
    "                    separated (an empty LIST: none of them):\n"
    "                      frag          a frag count update\n"
    "                      connect       a player name update (connect/disconnect)\n"
    "                      centerprint   a centerprint\n"
    "                      pause         pause/unpause\n"
    "                      print         a print\n"
    "                      stufftext     a stufftext\n"
    "                      updatecolors  a colour update\n"
    "                      damage        damage\n"
    "                      killedmonster a killed monster\n"
    "                      foundsecret   a found secret\n"
    "                    default: frag,connect,centerprint,pause. Blocks with a\n"
    "                    disconnect or signon message are always event blocks.\n"
    "\n"
    "OUT must not be IN. OUT is written beside its final place and moved there only\n"
    "when complete, so a failure leaves an existing OUT as it was.\n"
    "A read-only OUT is refused (as cp refuses it) unless --force is given. When OUT\n"
    "is a symbolic link, the file it points to is written and the link stays; a\n"
    "replaced OUT keeps its permissions, and its owner and group where allowed.\n"
    "\n"
    "Exit status: 0 compressed, 1 failed (OUT is IN, a negative time, IN cannot be\n"
    "read, is damaged or no demo, OUT cannot be written), 2 wrong usage (also for\n"
    "SECONDS that is not a whole number and for an unknown event name).\n",
    &RunCompress,
}};

// An absent option gives byDefault, and nullopt comes back only after the usage error was printed.
// The range is not checked here: a number that StrToInt accepts is passed on as it is.
std::optional<int> Seconds(const cli::Command& self, const std::optional<std::string>& text,
                           int byDefault) {
    if (!text) return byDefault;
    try {
        return demo::StrToInt(*text);
    } catch (const demo::Error& e) {
        cli::UsageError(self, e.what());
        return std::nullopt;
    }
}

// For "frag,pause" the first round finds the comma at 4 and takes "frag", the second starts at 5
// and takes "pause" up to the end at 10, and start 11 ends the loop. A name given twice puts its
// kind into the result twice.
std::optional<std::vector<int>> Events(const cli::Command& self, const std::string& list) {
    std::vector<int> kinds;
    std::size_t start = 0;
    // An empty list skips the loop and gives an empty vector, which differs from the nullopt of an
    // error. The test is <= and not <, so "frag," has one more round with an empty name instead of
    // dropping the trailing comma silently.
    while (start <= list.size() && !list.empty()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        const std::string name = list.substr(start, comma - start);
        bool known = false;
        // The search goes on after a hit, so a name that stands in the table more than once would
        // add each of its kinds.
        for (const demo::CompressEvent& e : demo::kCompressEvents)
            if (e.name == name) {
                kinds.push_back(e.kind);
                known = true;
            }
        if (!known) {
            cli::UsageError(self, "unknown event '" + name + "' in --events");
            return std::nullopt;
        }
        start = comma + 1;
    }
    return kinds;
}

int RunCompress(const std::vector<std::string>& args) {
    const cli::Command& self = cli::Find("compress");
    auto parsed = cli::ParseArgs(self, args, 2, 2,
                                 {{"--lan", cli::OptionKind::Flag},
                                  {"--before", cli::OptionKind::Value},
                                  {"--after", cli::OptionKind::Value},
                                  {"--events", cli::OptionKind::Value},
                                  {"--force", cli::OptionKind::Flag}});
    if (!parsed) return cli::kUsage;

    demo::CompressOptions options;
    options.lan = parsed->flag("--lan");
    options.replaceReadOnly = parsed->flag("--force");
    // The defaults are the values a fresh CompressOptions holds, so they are kept in one place.
    // Both times are converted before either is tested, so two bad values are both reported in one
    // run.
    auto before = Seconds(self, parsed->value("--before"), options.beforeSeconds);
    auto after = Seconds(self, parsed->value("--after"), options.afterSeconds);
    if (!before || !after) return cli::kUsage;
    options.beforeSeconds = *before;
    options.afterSeconds = *after;
    // Without the option eventKinds keeps its default; with an empty LIST it is replaced by an
    // empty vector.
    if (auto list = parsed->value("--events")) {
        auto kinds = Events(self, *list);
        if (!kinds) return cli::kUsage;
        options.eventKinds = *kinds;
    }

    // Placed after the option checks, so a malformed option gives kUsage even when the name of OUT
    // would be refused too.
    if (!cli::NamesAFile(self, parsed->positional[1], parsed->positional[0])) return cli::kFailed;
    cli::TerminalProgress progress;
    demo::CompressDemo(parsed->positional[0], parsed->positional[1], options, &progress);
    // Reached only when CompressDemo returns; an exception from it leaves the function before the
    // success text is printed.
    std::cout << demo::kCompressedText << "\n";
    return cli::kDone;
}

} // namespace
