// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli state FILE --block N [--json]: the game's state after a block, every field of it.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/dumptext.h"
#include "cli/jsondump.h"
#include "demo/gamestates.h"
#include "demo/gamestatetext.h"

namespace {

// Loads a demo, has the session work out the game's state after one block, and prints it as text
// lines or as one JSON object. RunState drives the run: it checks the arguments, loads the file,
// checks the block number against the loaded document, and gets a flat list of fields with dotted
// names. Text writes that list as it stands, while JsonObject turns the dots into nested objects,
// using Parts to split the names and AppendJsonValue for the values. Both build the whole output
// in memory before it is written.
int RunState(const std::vector<std::string>& args);

// Constructing this object during static initialization puts the command in the table. RunState
// looks its own entry up again by the name given here, so the two strings have to stay the same.
const cli::CommandRegistration reg{{
    "state",
    "state FILE --block N [--json]",
    "Loads FILE and prints the game's state after the messages of block N (as dump\n"
    "--block N numbers the blocks): what a client that played the demo up to there\n"
    "holds, one \"NAME: VALUE\" per line in a fixed order, so that two states compare\n"
    "with diff:\n"
    "\n"
    "  time, level (1 for the demo's first serverinfo), signon, frames (the level's\n"
    "    Time messages so far);\n"
    "  the serverinfo: protocol, protocol_flags, max_clients, game_type, title, map,\n"
    "    skybox, models.I and sounds.I by precache index;\n"
    "  the view: view_entity, view_angles, view_height, ideal_pitch, punch_angle,\n"
    "    velocity, on_ground, in_water;\n"
    "  stats.health, stats.frags, stats.weapon, stats.ammo, stats.armor,\n"
    "    stats.weapon_frame, stats.shells, stats.nails, stats.rockets, stats.cells,\n"
    "    stats.active_weapon, stats.total_secrets, stats.total_monsters,\n"
    "    stats.secrets, stats.monsters, and stats.I for any other stat not 0;\n"
    "  items (the bits), item_names, weapon_name;\n"
    "  players.I.name, .frags and .colors of each slot in use;\n"
    "  lightstyles.I that are set, cd_track, cd_loop, paused, screen (play,\n"
    "    intermission, finale or cutscene), screen_text, completed_time (the time\n"
    "    the intermission screen shows), fog.density, fog.color;\n"
    "  baselines.E and statics.I: model, frame, skin, colormap, effects, alpha,\n"
    "    origin, angles; static_sounds.I: origin, sound, volume, attenuation;\n"
    "  entities.E: visible (updated since the last Time message) and the fields of\n"
    "    a baseline, for each entity updated in the level.\n"
    "\n"
    "Numbers are written in the shortest form that reads back the same, lists of\n"
    "numbers separated by spaces, texts escaped as dump escapes them.\n"
    "\n"
    "  --block N  the block (decimal digits); needed.\n"
    "  --json     one JSON object instead, the names' parts nested:\n"
    "             {\"time\":12.5,...,\"stats\":{\"health\":100,...},\n"
    "             \"entities\":{\"1\":{\"visible\":true,\"model\":3,...}}}\n"
    "             Texts keep every byte: byte N is the character N.\n"
    "\n"
    "  # what changed between two blocks\n"
    "  diff <(reelwick-cli state a.dem --block 100) \\\n"
    "       <(reelwick-cli state a.dem --block 200)\n"
    "\n"
    "Exit status: 0 done, 1 when the load failed, 2 wrong usage and when the demo has\n"
    "no block N.\n",
    &RunState,
}};

// Splits at each dot, so "players.0.name" gives "players", "0" and "name". The result has at least
// one part, even for an empty name, which is why JsonObject may call back() on it. The parts are
// views into name and are valid only as long as its text is.
std::vector<std::string_view> Parts(std::string_view name) {
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const std::size_t dot = name.find('.', from);
        // Without a further dot the count is npos minus from, which substr cuts down to the end of
        // the name.
        parts.push_back(name.substr(from, dot - from));
        if (dot == std::string_view::npos) return parts;
        from = dot + 1;
    }
}

// std::visit picks the overload for the type the value holds now, so a type added to
// StateField::Value needs an overload here too.
void AppendJsonValue(std::string& out, const demo::game::StateField::Value& value) {
    struct Json {
        // A reference, so that the const call operators can still append to the caller's string.
        std::string& out;
        void operator()(std::int64_t v) const { out += std::to_string(v); }
        void operator()(float v) const { cli::AppendFloat(out, v); }
        void operator()(bool v) const { out += v ? "true" : "false"; }
        void operator()(const std::string& v) const { cli::AppendJsonString(out, v); }
        void operator()(const std::vector<float>& v) const {
            out += '[';
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (i) out += ',';
                cli::AppendFloat(out, v[i]);
            }
            out += ']';
        }
        void operator()(const std::vector<std::string>& v) const {
            out += '[';
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (i) out += ',';
                cli::AppendJsonString(out, v[i]);
            }
            out += ']';
        }
    };
    std::visit(Json{out}, value);
}

// The fields as one JSON object, each part of a name but the last an object of its own.
std::string JsonObject(const std::vector<demo::game::StateField>& fields) {
    std::string out = "{";
    // These views point into the names in fields, which the caller keeps alive for the whole call.
    std::vector<std::string_view> open; // the objects open now, outermost first
    bool first = true;
    for (const demo::game::StateField& f : fields) {
        const std::vector<std::string_view> parts = Parts(f.name);
        // Counts the leading objects this field shares with the one before. The last part is left
        // out of the comparison because it is the key of a value, not an object. After
        // "stats.health", the field "stats.frags" shares one object, and "players.0.name" shares
        // none.
        std::size_t shared = 0;
        while (shared < open.size() && shared + 1 < parts.size() && open[shared] == parts[shared])
            ++shared;
        // Closes what is not shared, innermost first. A closed object is itself a member of the
        // one around it, so whatever follows needs a comma. Fields of one object must be adjacent
        // in the list: a prefix that comes back later would open a second object under the same
        // key.
        for (; open.size() > shared; open.pop_back()) {
            out += '}';
            first = false;
        }
        for (std::size_t k = shared; k + 1 < parts.size(); ++k) {
            if (!first) out += ',';
            cli::AppendJsonString(out, parts[k]);
            out += ":{";
            open.push_back(parts[k]);
            // Nothing is in the new object yet, so its first member gets no comma. The fields
            // "time", "stats.health" and "stats.frags" come out as
            // {"time":12.5,"stats":{"health":100,"frags":0}}.
            first = true;
        }
        if (!first) out += ',';
        cli::AppendJsonString(out, parts.back());
        out += ':';
        AppendJsonValue(out, f.value);
        first = false;
    }
    // Closes the objects the last field left open; the brace of the outermost object is added
    // below.
    out.append(open.size(), '}');
    return out + "}\n";
}

std::string Text(const std::vector<demo::game::StateField>& fields) {
    std::string out;
    for (const demo::game::StateField& f : fields) {
        out += f.name;
        out += ": ";
        cli::AppendEscaped(out, demo::game::ValueText(f.value));
        out += '\n';
    }
    return out;
}

int RunState(const std::vector<std::string>& args) {
    const cli::Command& self = cli::Find("state");
    auto parsed = cli::ParseArgs(
        self, args, 1, 1, {{"--block", cli::OptionKind::Value}, {"--json", cli::OptionKind::Flag}});
    if (!parsed) return cli::kUsage;
    const std::string& file = parsed->positional[0];
    const auto block = parsed->value("--block");
    // ParseArgs does not know that an option is required, so its absence is caught here.
    if (!block) return cli::UsageError(self, "--block N names the block");
    const auto n = cli::ParseCount(*block);
    if (!n)
        return cli::UsageError(self, "--block expects a block number (decimal digits), not '" +
                                         *block + "'");
    const auto index = static_cast<std::size_t>(*n);

    // Of the three things a session can keep, just the game states are needed here. The session
    // lives on the heap so that it can be handed to LeaveToExit.
    auto session = std::make_unique<demo::Session>(
        demo::Session::Keeps{.history = false, .timeline = false, .game = true});
    const cli::Loaded loaded = cli::LoadDemo(self, *session, file, file);
    // A load that broke off counts as failed even when block N comes before the place where it
    // stopped.
    if (!loaded.ok()) return cli::kFailed;
    const demo::Document& doc = session->document();
    // The number of blocks is known only after the load. With 3 blocks, asking for block 3 reports
    // "the demo has 3 blocks (0 to 2)"; the range is left out for an empty document, where size()
    // - 1 would wrap around.
    if (index >= doc.blocks.size()) {
        std::cerr << "reelwick-cli state: " << file << ": there is no block " << index
                  << ", the demo has " << doc.blocks.size()
                  << (doc.blocks.size() == 1 ? " block" : " blocks")
                  << (doc.blocks.empty() ? ""
                                         : " (0 to " + std::to_string(doc.blocks.size() - 1) + ")")
                  << "\n";
        return cli::kUsage;
    }
    const auto fields = demo::game::DescribeState(session->game().at(doc, index));
    const std::string out = parsed->flag("--json") ? JsonObject(fields) : Text(fields);
    std::fwrite(out.data(), 1, out.size(), stdout);
    // doc refers into the session, so nothing after this line may use it. The text to print is
    // already in out.
    cli::LeaveToExit(std::move(session));
    // fwrite may only have filled the buffer, so a full disk can first show up at the flush;
    // ferror also catches a write that failed before it.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "reelwick-cli state: cannot write to standard output\n";
        return cli::kFailed;
    }
    return cli::kDone;
}

} // namespace
