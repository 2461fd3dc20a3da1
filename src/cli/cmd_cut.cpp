// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli cut IN OUT (--blocks A-B | --time T1-T2): a stretch of a demo as a demo of its
// own that starts with the game's state of the stretch's first block.
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/common.h"
#include "demo/cut.h"
#include "demo/errors.h"
#include "demo/floatformat.h"

namespace {

// Writes a stretch of a demo as a demo of its own, the stretch being chosen by block numbers or by
// clock time. RunCut turns the option into a block range or a pair of seconds before the input is
// opened, so mistakes in the wording cost no load. Once the demo is loaded, the seconds become a
// block range through the session's timeline, while a given range is held against the number of
// blocks. Both ways end in the same inclusive range, from which the file is written and the
// summary printed.
int RunCut(const std::vector<std::string>& args);

const cli::CommandRegistration reg{{
    "cut",
    "cut IN OUT (--blocks A-B | --time T1-T2) [--force]",
    "Writes a stretch of IN to OUT as a demo of its own that shows what the whole\n"
    "demo shows there: the signon blocks of the level the stretch begins in (from\n"
    "its serverinfo to its signon stage 3), then a block that cut makes to bring\n"
    "the game from the state the signon leaves to the state just before the\n"
    "stretch (kills and secrets and their totals, the player's stats and items,\n"
    "the players' names, frags and colours, the lights, the CD track, the view,\n"
    "a pause, the intermission, finale or cutscene, the skybox and fog, the\n"
    "entities' last known places), then the stretch. A level change inside the\n"
    "stretch keeps the later level's own signon blocks as they come. A stretch that\n"
    "begins inside a signon gets the whole signon and no made block.\n"
    "\n"
    "The made block begins with the stufftext \"// reelwick: the game's state where\n"
    "this cut begins\\n\", a console comment that the engines skip: dump shows it,\n"
    "and timeline gives the block the event made. Where its messages need more\n"
    "than one block of the protocol's size, there are several, each marked.\n"
    "Prints what was written on standard output, as\n"
    "\n"
    "  3 signon blocks, 1 made block, blocks 1200-1900\n"
    "\n"
    "  --blocks A-B   the blocks A to B, both included, numbered as dump numbers\n"
    "                 them (0 is the first); a single number is one block.\n"
    "  --time T1-T2   the blocks whose clock (the last Time message at or before\n"
    "                 them, in seconds) lies from T1 to T2: from the first block\n"
    "                 whose clock is T1 or later up to the last one before the\n"
    "                 clock first passes T2. T1 and T2 are decimal numbers (\"12.5\").\n"
    "  --force        lets a read-only OUT be replaced (refused without it, as cp\n"
    "                 refuses it).\n"
    "\n"
    "OUT may be IN (\".dem\" is appended when OUT contains no \".\"). OUT is written\n"
    "beside its final place and moved there only when complete.\n"
    "\n"
    "  reelwick-cli cut a.dem fight.dem --time 300-345.5\n"
    "\n"
    "Exit status: 0 written, 1 failed (the load failed, OUT cannot be written),\n"
    "2 wrong usage: no stretch or both options, a range that is no FIRST-LAST or\n"
    "ends before it begins, a stretch outside the demo, a time range no block's\n"
    "clock lies in. Nothing is written then.\n",
    &RunCut,
}};

// A time in seconds: decimal digits with at most one point, no sign and no exponent.
std::optional<double> ParseSeconds(std::string_view text) {
    // from_chars alone would also take "1e3", "-1" and "inf"; the character test keeps them out. A
    // lone "." passes it and is then refused by from_chars.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos)
        return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end must be reached as well: "1.2.3" holds only permitted characters, but the conversion
    // stops after "1.2". A number too large for a double is refused through ec.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// Adds an "s" for every count but 1, so 0 reads "0 blocks"; it suits only words with that plural.
std::string Plural(std::size_t n, const char* one) {
    return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

int RunCut(const std::vector<std::string>& args) {
    const cli::Command& self = cli::Find("cut");
    auto parsed = cli::ParseArgs(self, args, 2, 2,
                                 {{"--blocks", cli::OptionKind::Value},
                                  {"--time", cli::OptionKind::Value},
                                  {"--force", cli::OptionKind::Flag}});
    if (!parsed) return cli::kUsage;
    const std::string& in = parsed->positional[0];
    const std::string out = cli::SaveName(parsed->positional[1]);
    const auto blocks = parsed->value("--blocks");
    const auto time = parsed->value("--time");
    // The two negations are equal when both options are given or neither is. Inside the branch, a
    // set blocks therefore means that both were given.
    if (!blocks == !time)
        return cli::UsageError(self, blocks ? "--blocks and --time exclude each other"
                                            : "the stretch is missing: give --blocks or --time");

    std::optional<cli::BlockRange> range;
    std::optional<std::pair<double, double>> seconds;
    if (blocks) {
        auto ranges = cli::ParseRanges(self, "--blocks", *blocks);
        if (!ranges) return cli::kUsage;
        // The range parser also takes comma separated lists, so "3-10,20" gets this far with two
        // ranges and is refused here.
        if (ranges->size() != 1)
            return cli::UsageError(self,
                                   "--blocks takes one stretch FIRST-LAST, not '" + *blocks + "'");
        range = ranges->front();
    } else {
        // Splitting at the first dash is enough because ParseSeconds takes no sign: "12.5-30"
        // gives "12.5" and "30", while "1-2-3" leaves "2-3" as the second part, which is refused.
        // Without a dash the first part is the whole text and the second stays empty, so the same
        // usage error follows.
        const std::size_t dash = time->find('-');
        const auto t1 = ParseSeconds(std::string_view(*time).substr(0, dash));
        const auto t2 = dash == std::string::npos
                            ? std::nullopt
                            : ParseSeconds(std::string_view(*time).substr(dash + 1));
        if (!t1 || !t2)
            return cli::UsageError(self, "--time expects T1-T2 in seconds (\"12.5-30\"), not '" +
                                             *time + "'");
        // Equal ends are allowed and ask for the blocks at one clock value.
        if (*t1 > *t2) return cli::UsageError(self, "--time " + *time + " ends before it begins");
        seconds = {*t1, *t2};
    }

    if (!cli::NamesAFile(self, parsed->positional[1], in)) return cli::kFailed;
    // Declared before the session, so it is destroyed after it: the session can still use its work
    // file there until its own end.
    cli::WorkFolder folder;
    // The timeline is asked for only with --time, as StretchInTime is its one reader here. The
    // game state is needed either way, because WriteCut takes session.game().
    demo::Session session({.history = false, .timeline = seconds.has_value(), .game = true});
    if (!cli::OpenToSave(self, session, in, folder, out)) return cli::kFailed;
    demo::Document& doc = session.document();

    if (seconds) {
        // The bounds were parsed as doubles and are narrowed here, so a bound such as 0.1 is
        // handed over as the nearest float.
        const auto stretch =
            demo::StretchInTime(session.timeline(), static_cast<float>(seconds->first),
                                static_cast<float>(seconds->second));
        if (!stretch)
            return cli::UsageError(self, in + ": no block's clock lies in --time " + *time +
                                             "; nothing was written");
        range = cli::BlockRange{stretch->first, stretch->last};
    } else if (range->last >= doc.blocks.size()) {
        // Comparing the last block is enough for a range whose ends are in order: with 200 blocks,
        // 150-200 is refused because 199 is the highest number. For a demo without blocks the "(0
        // to N)" part is left out, since size() - 1 would wrap round to a huge number.
        return cli::UsageError(self,
                               in + ": --blocks " + *blocks +
                                   " lies outside the demo, "
                                   "which has " +
                                   Plural(doc.blocks.size(), "block") +
                                   (doc.blocks.empty()
                                        ? ""
                                        : " (0 to " + std::to_string(doc.blocks.size() - 1) + ")") +
                                   "; nothing was written");
    }

    // The plan serves only the summary below; WriteCut gets the same document and range, not the
    // plan, so the two calls must be kept in step.
    const demo::CutPlan plan = demo::PlanCut(doc, range->first, range->last);
    cli::TerminalProgress progress;
    const std::size_t made = demo::WriteCut(doc, session.game(), range->first, range->last, out,
                                            &progress, parsed->flag("--force"));
    // signonEnd lies one past the last signon block, so the difference is the count: 0 and 3 give
    // "3 signon blocks". The number of made blocks comes from the write itself.
    std::cout << Plural(plan.signonEnd - plan.signonFirst, "signon block") << ", "
              << Plural(made, "made block") << ", ";
    // A first above last stands for an empty rest, when the signon blocks already cover the
    // stretch.
    if (plan.first > plan.last)
        std::cout << "no block after the signon\n";
    else
        std::cout << "blocks " << plan.first << "-" << plan.last << "\n";
    return cli::kDone;
}

} // namespace
