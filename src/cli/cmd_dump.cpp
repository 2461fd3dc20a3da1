// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli dump FILE [--block N] [--json]: every message of a demo as one tab-separated line,
// or the demo as one JSON document.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/dumptext.h"
#include "cli/jsondump.h"
#include "demo/charset.h"
#include "demo/messagetexts.h"
#include "demo/ui.h"

namespace {

// Prints the messages of a demo as tab-separated lines or as one JSON document. RunDump checks the
// options, loads the demo and sends one block or all of them through a single lambda, which picks
// the JSON writer or DumpBlock. DumpBlock gathers its lines in a string that RunDump owns and
// empties it to standard output whenever it has grown large, so RunDump has to write what remains
// at the end. A load that failed halfway still has its blocks printed and shows in the exit
// status.
int RunDump(const std::vector<std::string>& args);

const cli::CommandRegistration reg{{
    "dump",
    "dump FILE [--block N] [--json | --readable]",
    "Loads FILE as the editor's File/Open does and prints one line per message\n"
    "(chain terminators are not printed), its fields separated by one tab:\n"
    "\n"
    "  BLOCK  POS  KIND  LEN  TEXT\n"
    "\n"
    "BLOCK is the block's index (0 is the first), POS the message's offset in FILE,\n"
    "KIND its kind byte, LEN its length in bytes and TEXT its display text, in which\n"
    "a backslash is written \\\\, byte 10 \\n, byte 13 \\r, byte 9 \\t and every other\n"
    "byte below 32 or above 126 \\x and two lower-case hex digits.\n"
    "\n"
    "  --block N   print only block N (decimal digits).\n"
    "  --json      print one JSON document instead (below).\n"
    "  --readable  TEXT as the game draws it, in UTF-8: bytes 128-255 as the\n"
    "              characters of 0-127 (the game's gold), the game's symbols below 32\n"
    "              as the nearest characters (byte 10 as \u21b5, 0x10-0x1b as [ ] and\n"
    "              the digits, 0x1d-0x1f as the pieces of a bar); for reading and grep.\n"
    "\n"
    "When the load stops at a bad message, the blocks loaded up to then (the last\n"
    "one with the messages before the bad one) are still printed; the program's\n"
    "message and where the problem lies go to standard error, and the exit status\n"
    "is 1.\n"
    "\n"
    "The JSON document is written as it is made, a line per message:\n"
    "\n"
    "  {\"file\":\"FILE\",\"cdtrack\":-1,\"end\":\"normal\",\"blocks\":[\n"
    "  {\"block\":0,\"len\":11,\"angles\":[0,90,0],\"protocol\":15,\"protocol_flags\":0,\n"
    "   \"messages\":[\n"
    "  {\"pos\":19,\"kind\":8,\"name\":\"Print\",\"len\":4,\"text\":\"print \\\"hi\\\"\",\n"
    "   \"fields\":{\"Text\":\"hi\"}},\n"
    "  ...]}, ...]}\n"
    "\n"
    "end is normal, or bad-message with the problem in \"problem\" (the blocks read\n"
    "up to it follow). Per block: its number, len and angles from its header\n"
    "and the protocol its first message is read under. Per message: pos, kind and len\n"
    "as in the text form, name the editor's name of the kind, text the display text,\n"
    "and for the kinds the message editor edits \"fields\", its rows by name (\"Time\n"
    "stamp\", \"Volume\" ...): numbers as JSON numbers, texts as JSON strings. Strings\n"
    "keep every byte: byte N is the character N, so bytes 128-255 are \\u0080-\\u00ff.\n"
    "Angles that are no finite number are the strings \"nan\", \"inf\" and \"-inf\".\n"
    "\n"
    "  # the number of print messages in every demo of a folder, read with Python\n"
    "  for f in demos/*.dem; do\n"
    "    printf '%s: ' \"$f\"\n"
    "    reelwick-cli dump \"$f\" --json | python3 -c 'import json, sys; \\\n"
    "      d = json.load(sys.stdin); \\\n"
    "      print(sum(m[\"kind\"] == 8 for b in d[\"blocks\"] for m in b[\"messages\"]))'\n"
    "  done\n"
    "\n"
    "Exit status: 0 when the load ended normally, 1 when it failed or block N does\n"
    "not exist,\n"
    "2 wrong usage (also for an N that is not a number).\n",
    &RunDump,
}};

// Appends to out, which is carried from block to block and may still hold unwritten lines on
// return.
void DumpBlock(std::string& out, demo::MessageTexts& texts, std::size_t index,
               const demo::MessageBlock& block, bool readable) {
    // The block number is the same for each line of the block, so it is converted once and not per
    // message.
    const std::string prefix = std::to_string(index) + "\t";
    texts.forEach(block, [&](const demo::Message& r, std::string_view text) {
        out += prefix;
        out += std::to_string(r.pos);
        out += '\t';
        out += std::to_string(r.kind);
        out += '\t';
        out += std::to_string(r.len);
        out += '\t';
        if (readable)
            out += demo::QuakeToUtf8(text);
        else
            cli::AppendEscaped(out, text);
        out += '\n';
        // The limit is 65536 bytes, tested after a complete line, so the string can pass it by the
        // length of one line. The result of the write is not looked at here: a failure stays
        // recorded in stdout, where the ferror test at the end of RunDump finds it.
        if (out.size() >= (1u << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    });
}

int RunDump(const std::vector<std::string>& args) {
    const cli::Command& self = cli::Find("dump");
    auto parsed = cli::ParseArgs(self, args, 1, 1,
                                 {{"--block", cli::OptionKind::Value},
                                  {"--json", cli::OptionKind::Flag},
                                  {"--readable", cli::OptionKind::Flag}});
    if (!parsed) return cli::kUsage;
    const std::string& file = parsed->positional[0];
    // Empty means every block, which keeps "--block 0" apart from no option at all.
    std::optional<int> only;
    if (const auto block = parsed->value("--block")) {
        only = cli::ParseCount(*block);
        if (!only)
            return cli::UsageError(self, "--block expects a block number (decimal digits), not '" +
                                             *block + "'");
    }

    const bool readable = parsed->flag("--readable");
    if (parsed->flag("--json") && readable)
        return cli::UsageError(self, "--json and --readable exclude each other");

    // A dump reads only the document, so undo history, timeline and game state are all switched
    // off.
    demo::Session session({.history = false, .timeline = false, .game = false});
    cli::Loaded loaded = cli::LoadDemo(self, session, file, file);
    demo::Document& doc = session.document();

    std::string out;
    // The failure is remembered and not returned at once, because the blocks read before a bad
    // message are still to be printed.
    int status = loaded.ok() ? cli::kDone : cli::kFailed;
    const bool json = parsed->flag("--json");
    std::optional<cli::JsonDump> document;
    // The document is begun only when there is something to put in it. After an empty load, or
    // with --block 5 on a demo of 5 blocks, standard output gets no half-made JSON.
    if (json && loaded.result.end != demo::LoadEnd::Empty &&
        (!only || static_cast<std::size_t>(*only) < doc.blocks.size())) {
        document.emplace(stdout, file);
        document->begin(doc, loaded.result);
    }
    std::optional<demo::MessageTexts> texts;
    if (!json) texts.emplace(doc);
    // With --json but no document it prints nothing, so tab-separated lines cannot appear where
    // JSON was asked for.
    const auto print = [&](std::size_t n) {
        if (document)
            document->block(n, *doc.blocks[n].block);
        else if (!json)
            DumpBlock(out, *texts, n, *doc.blocks[n].block, readable);
    };
    if (only) {
        const auto n = static_cast<std::size_t>(*only);
        if (n < doc.blocks.size()) {
            print(n);
        } else if (loaded.result.end != demo::LoadEnd::Empty) {
            // A demo of 5 blocks asked for block 5 gets "the demo has 5 blocks (0 to 4)"; after a
            // failed load the wording names the point where the load stopped instead. An empty
            // load does not come here, as it has no blocks to count.
            std::cerr << "reelwick-cli dump: " << file << ": there is no block " << n << ", "
                      << (loaded.ok() ? "the demo has " : "the load stopped with ")
                      << doc.blocks.size() << (doc.blocks.size() == 1 ? " block" : " blocks")
                      << (doc.blocks.empty()
                              ? ""
                              : " (0 to " + std::to_string(doc.blocks.size() - 1) + ")")
                      << "\n";
            status = cli::kFailed;
        }
    } else {
        for (std::size_t i = 0; i < doc.blocks.size(); ++i) {
            // Tested before each block, so a stop takes effect between blocks and not inside one.
            // The exception skips the closing steps below, and lines still waiting in out are
            // dropped.
            if (cli::StopSignal()) throw demo::Interrupted();
            print(i);
        }
    }
    // The JSON has to be closed before the flush below, so that its last bytes are covered by the
    // error test as well.
    if (document) document->end();
    // Writes the lines that stayed below the limit in DumpBlock; with --json the string is empty
    // and nothing is added.
    std::fwrite(out.data(), 1, out.size(), stdout);
    // The flush comes first because a full disk may show only when the buffered bytes are really
    // written; ferror then also reports failures of earlier writes. Such a failure replaces the
    // status of the load.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "reelwick-cli dump: cannot write to standard output\n";
        return cli::kFailed;
    }
    return status;
}

} // namespace
