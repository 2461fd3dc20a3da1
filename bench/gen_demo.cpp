// SPDX-License-Identifier: GPL-3.0-or-later
// gen-demo OUT [--blocks N] [--seed S] [--protocol P] [--flags F]: writes a synthetic demo for
// benchmarks and trial runs.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "synth_demo.h"

namespace {

// Goes to stdout with status 0 for --help, and to stderr behind the problem's text when Usage
// refuses the arguments. The defaults named here are plain text, so a change to the options'
// initial values has to be repeated in it.
constexpr const char* kUsage =
    "usage: gen-demo OUT [--blocks N] [--seed S] [--protocol P] [--flags F]\n"
    "\n"
    "Writes a synthetic four-player deathmatch demo to OUT: the signon preamble in\n"
    "blocks 0-2, then game frames of about 30 messages (a time, a clientdata, 20-25\n"
    "entity updates, sounds, temporary entities, now and then prints and frags).\n"
    "The same seed and protocol always give the same file.\n"
    "\n"
    "  --blocks N     number of blocks (default 32501, the editor's load limit)\n"
    "  --seed S       seed of the generator (default 1)\n"
    "  --protocol P   15 (NetQuake, the default), 666 (FitzQuake) or 999 (RMQ)\n"
    "  --flags F      the flags of protocol 999 (default 130: short angles, 32-bit\n"
    "                 coordinates); 2, 4 set the angle size, 8, 16, 128 the\n"
    "                 coordinate size\n"
    "\n"
    "Exit status: 0 written, 1 failed, 2 wrong usage.\n";

// Takes decimal digits only, so a sign, a space or an empty text is refused. UINT64_MAX has 20
// digits, hence the length limit, which leading zeros count towards. value is written only on
// success, so a refused text leaves the caller's default as it was.
bool ParseNumber(std::string_view text, std::uint64_t max, std::uint64_t& value) {
    if (text.empty() || text.size() > 20) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so v never passes max or wraps. With max 2147483647 and v
        // 214748364, a digit 7 gives the bound 214748364 and passes; a digit 8 gives 214748363 and
        // is refused. max must be at least 9, or max - digit could wrap.
        if (v > (max - digit) / 10) return false;
        v = v * 10 + digit;
    }
    value = v;
    return true;
}

// Returns the exit status so that main can refuse an argument in one return statement.
int Usage(const std::string& problem) {
    std::fprintf(stderr, "gen-demo: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bench::SynthOptions options;
    std::string out;
    std::uint64_t protocol = 15, flags = bench::kRmqFlags;
    bool flagsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--blocks" || a == "--seed") {
            if (i + 1 >= argc) return Usage(std::string(a) + " needs a value");
            std::uint64_t v = 0;
            const bool blocks = a == "--blocks";
            // The ++i consumes the value, so argv[i] in the message is the refused text. The limit
            // for blocks is what lets the cast to int below keep the number.
            if (!ParseNumber(argv[++i], blocks ? 2147483647u : UINT64_MAX, v))
                return Usage(std::string(a) + " expects a non-negative decimal number, not '" +
                             argv[i] + "'");
            if (blocks)
                options.blocks = static_cast<int>(v);
            else
                options.seed = v;
            continue;
        }
        if (a == "--protocol" || a == "--flags") {
            if (i + 1 >= argc) return Usage(std::string(a) + " needs a value");
            const bool isProtocol = a == "--protocol";
            if (!ParseNumber(argv[++i], isProtocol ? 2147483647u : UINT32_MAX,
                             isProtocol ? protocol : flags))
                return Usage(std::string(a) + " expects a non-negative decimal number, not '" +
                             argv[i] + "'");
            // Only noted here, since --flags may come before --protocol; the two are checked
            // against each other after the loop.
            flagsGiven = flagsGiven || !isProtocol;
            continue;
        }
        // A lone "-" is not an option and becomes OUT.
        if (a.size() > 1 && a[0] == '-') return Usage("unknown option '" + std::string(a) + "'");
        if (!out.empty()) return Usage("expects one OUT");
        out = a;
    }
    if (out.empty()) return Usage("expects OUT");
    // The parse limit keeps this cast exact: without it 4294967311 would wrap to 15 and pass as
    // known.
    if (!demo::IsKnownProtocol(static_cast<std::int32_t>(protocol)))
        return Usage("--protocol expects 15, 666 or 999, not " + std::to_string(protocol));
    options.protocol.number = static_cast<std::int32_t>(protocol);
    if (options.protocol.number == demo::protocol::RMQ)
        options.protocol.flags = static_cast<std::uint32_t>(flags);
    else if (flagsGiven)
        return Usage("--flags belongs to protocol 999");
    try {
        bench::SynthStats s = bench::WriteSynthDemo(out, options);
        // With zero blocks the average is printed as 0.0 instead of dividing by zero.
        std::printf("%s: %lld blocks, %lld msgs, %lld bytes (%.1f msgs per block)\n", out.c_str(),
                    static_cast<long long>(s.blocks), static_cast<long long>(s.messages),
                    static_cast<long long>(s.bytes),
                    s.blocks ? static_cast<double>(s.messages) / static_cast<double>(s.blocks)
                             : 0.0);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen-demo: %s\n", e.what());
        return 1;
    }
}
