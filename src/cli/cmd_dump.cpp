// reelwick-cli dump FILE [--block N]: every message of a demo as one tab-separated line.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/common.h"
#include "demo/ui.h"

namespace {

int RunDump(const std::vector<std::string>& args);

const cli::CommandRegistration reg{{
    "dump",
    "dump FILE [--block N]",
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
    "\n"
    "When the load stops at a bad message, the blocks loaded up to then (the last\n"
    "one with the messages before the bad one) are still printed; the program's\n"
    "message and where the problem lies go to standard error, and the exit status\n"
    "is 1.\n"
    "\n"
    "Exit status: 0 when the load ended normally or at the block limit (the first\n"
    "32501 blocks are printed then), 1 when it failed or block N does not exist,\n"
    "2 wrong usage (also for an N that is not a number).\n",
    &RunDump,
}};

void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        switch (b) {
        case '\\':
            out += "\\\\";
            break;
        case 10:
            out += "\\n";
            break;
        case 13:
            out += "\\r";
            break;
        case 9:
            out += "\\t";
            break;
        default:
            if (b < 32 || b > 126) {
                out += "\\x";
                out += kHex[b >> 4];
                out += kHex[b & 15];
            } else {
                out += ch;
            }
        }
    }
}

void DumpBlock(std::string& out, std::size_t index, const demo::TMessageBlock& block) {
    const std::string prefix = std::to_string(index) + "\t";
    for (const demo::TMsg* r = block.m.get(); !r->isTerminator(); r = r->next.get()) {
        out += prefix;
        out += std::to_string(r->pos);
        out += '\t';
        out += std::to_string(r->kind);
        out += '\t';
        out += std::to_string(r->len);
        out += '\t';
        AppendEscaped(out, r->text.view());
        out += '\n';
        if (out.size() >= (1u << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
}

int RunDump(const std::vector<std::string>& args) {
    const cli::Command& self = cli::Find("dump");
    auto parsed = cli::ParseArgs(self, args, 1, 1, {{"--block", cli::OptionKind::Value}});
    if (!parsed) return cli::kUsage;
    const std::string& file = parsed->positional[0];
    std::optional<int> only;
    if (const auto block = parsed->value("--block")) {
        only = cli::ParseCount(*block);
        if (!only)
            return cli::UsageError(self, "--block expects a block number (decimal digits), not '" +
                                             *block + "'");
    }

    demo::Document doc;
    cli::Loaded loaded = cli::LoadDemo(self, doc, file, file);

    std::string out;
    int status = loaded.ok() ? cli::kDone : cli::kFailed;
    if (only) {
        const auto n = static_cast<std::size_t>(*only);
        if (n < doc.blocks.size()) {
            DumpBlock(out, n, *doc.blocks[n].block);
        } else if (loaded.result.end != demo::LoadEnd::Empty) {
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
            if (cli::StopSignal()) throw demo::Interrupted();
            DumpBlock(out, i, *doc.blocks[i].block);
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "reelwick-cli dump: cannot write to standard output\n";
        return cli::kFailed;
    }
    return status;
}

} // namespace
