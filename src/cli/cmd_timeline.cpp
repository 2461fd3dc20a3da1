// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli timeline FILE [--csv] [--events LIST]: a line per block with events or a clock.
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/dumptext.h"
#include "demo/floatformat.h"
#include "demo/timeline.h"

namespace {

// Loads a demo with the session's timeline turned on and prints one line for each block worth
// showing, either tab-separated or as CSV. RunTimeline turns the --events list into a bit mask,
// then uses that mask to choose the blocks, the event kinds and the texts of each line. Csv quotes
// single fields for the CSV form. Output is gathered in a string and written in pieces, with
// errors checked once at the end.
int RunTimeline(const std::vector<std::string>& args);

// RunTimeline finds this entry again under the name "timeline", so the string there and the one
// here have to match.
const cli::CommandRegistration reg{{
    "timeline",
    "timeline FILE [--csv] [--events LIST]",
    "Loads FILE as the editor's File/Open does and prints its timeline: one line per\n"
    "block that has a clock value or events, its fields separated by tabs:\n"
    "\n"
    "  BLOCK  TIME  EVENTS  TEXT...\n"
    "\n"
    "TIME is the value of the block's last Time message (empty when it has none),\n"
    "EVENTS the kinds of its events, comma-separated, then clock-backwards or\n"
    "clock-gap where the clock runs backwards or jumps by more than five usual steps,\n"
    "and TEXT the display texts of its events, one field each, escaped as dump\n"
    "escapes them. The event kinds: frag, name (a player connects, leaves or is\n"
    "renamed), print, centerprint, stufftext, pause, damage, killedmonster,\n"
    "foundsecret, signon, levelchange (a serverinfo or a \"reconnect\" stufftext),\n"
    "intermission, finale, cutscene, disconnect.\n"
    "\n"
    "  --events LIST  only blocks with one of these kinds (comma-separated), and only\n"
    "                 those events.\n"
    "  --csv          RFC 4180 CSV with the header row block,time,events,texts; the\n"
    "                 texts of a block are joined with \" | \" into one field.\n"
    "\n"
    "  # the frags of every demo of a folder, with their times\n"
    "  for f in demos/*.dem; do reelwick-cli timeline \"$f\" --events frag; done\n"
    "\n"
    "Exit status: 0 when the load ended normally, 1 when it failed, 2 wrong usage\n"
    "(also for an unknown event kind).\n",
    &RunTimeline,
}};

// A field without a comma, quote or line break is returned unchanged. Otherwise it is put in
// quotes and its inner quotes are doubled: say "hi" becomes "say ""hi""".
std::string Csv(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

int RunTimeline(const std::vector<std::string>& args) {
    const cli::Command& self = cli::Find("timeline");
    auto parsed = cli::ParseArgs(
        self, args, 1, 1, {{"--csv", cli::OptionKind::Flag}, {"--events", cli::OptionKind::Value}});
    if (!parsed) return cli::kUsage;
    const std::string& file = parsed->positional[0];
    const bool csv = parsed->flag("--csv");
    std::uint32_t wanted = demo::kAllEvents;
    const auto list = parsed->value("--events");
    if (list) {
        wanted = 0;
        std::size_t from = 0;
        // The test is <= so that the empty name after a trailing comma is looked up as well
        // instead of being dropped. For "frag," the first pass takes "frag" and sets from to 5,
        // the second takes the empty rest, and from becomes 6, which ends the loop.
        while (from <= list->size()) {
            // find gives npos after the last comma; min turns that into the end of the list.
            const std::size_t comma = std::min(list->find(',', from), list->size());
            demo::EventKind kind;
            const std::string name = list->substr(from, comma - from);
            if (!demo::EventByName(name, kind))
                return cli::UsageError(self, "--events: '" + name +
                                                 "' is no event kind (see --help for them)");
            wanted |= demo::EventBit(kind);
            from = comma + 1;
        }
    }

    demo::Session session({.history = false, .timeline = true, .game = false});
    cli::Loaded loaded = cli::LoadDemo(self, session, file, file);
    if (!loaded.ok()) return cli::kFailed;
    const demo::Timeline& timeline = session.timeline();

    std::string out;
    if (csv) out += "block,time,events,texts\r\n";
    const auto& blocks = timeline.blocks();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const demo::TimelineBlock& b = blocks[i];
        const std::uint32_t events = b.events & wanted;
        // With --events a block needs one of the wanted events, and a clock value alone does not
        // bring it in. Without it, a clock value or an event is enough.
        if (list ? events == 0 : (!b.hasTime && events == 0)) continue;
        std::string kinds;
        // Walks the bits of the mask, so kinds appear in the order of their numbers and once each,
        // however often they occur in the block.
        for (std::size_t k = 0; k < demo::kEventKinds; ++k)
            if (events & (1u << k)) {
                if (!kinds.empty()) kinds += ',';
                kinds += demo::EventName(static_cast<demo::EventKind>(k));
            }
        // The clock remarks are no event kinds, so they are left out when the user asked for
        // particular kinds.
        for (const auto& [bit, name] :
             {std::pair{demo::kBackwards, "clock-backwards"}, std::pair{demo::kGap, "clock-gap"}})
            if (!list && (b.anomalies & bit)) {
                if (!kinds.empty()) kinds += ',';
                kinds += name;
            }
        std::vector<std::string> texts;
        // Gives one text per event, in the order of the block's list. Two frags in a block
        // therefore show as one "frag" but two texts.
        for (const demo::TimelineEvent& e : b.list)
            if (demo::EventBit(e.kind) & events) {
                std::string t;
                cli::AppendEscaped(t, e.text);
                texts.push_back(std::move(t));
            }
        const std::string time = b.hasTime ? demo::FormatFloat(b.time) : std::string();
        if (csv) {
            std::string joined;
            for (const std::string& t : texts)
                joined += (joined.empty() ? "" : " | ") + t;
            // The rows end in CR LF, like the header row, as RFC 4180 has it; the tab-separated
            // form below uses a plain line feed.
            out +=
                std::to_string(i) + "," + Csv(time) + "," + Csv(kinds) + "," + Csv(joined) + "\r\n";
        } else {
            out += std::to_string(i) + "\t" + time + "\t" + kinds;
            for (const std::string& t : texts)
                out += "\t" + t;
            out += "\n";
        }
        // Writes once 64 KiB (65536 bytes) have gathered, so that a long timeline is not held in
        // memory as a whole.
        if (out.size() >= (1u << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    // The stream's error mark stays set once a write has failed, so this one check also covers the
    // pieces written inside the loop.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "reelwick-cli timeline: cannot write to standard output\n";
        return cli::kFailed;
    }
    return cli::kDone;
}

} // namespace
