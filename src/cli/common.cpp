// SPDX-License-Identifier: GPL-3.0-or-later
// The helpers every reelwick-cli command uses; see common.h.
#include "cli/common.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "demo/errors.h"
#include "demo/io.h"

namespace fs = std::filesystem;

namespace cli {

namespace {

// Set while the progress bar occupies the terminal's last line, so that a message printed in
// the middle of an operation first clears it instead of being glued to it.
bool barShown = false;

void ClearBar() {
    if (!barShown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    barShown = false;
}

} // namespace

void StderrPrompter::message(const std::string& text) {
    ClearBar();
    std::cerr << text << "\n";
}

bool StderrPrompter::ask(const std::string& question) {
    ClearBar();
    std::cerr << question << " No\n";
    return false;
}

TerminalProgress::TerminalProgress()
    : active_(::isatty(STDERR_FILENO) == 1), lines_(ProgressAsLines()) {}

bool TerminalProgress::ProgressAsLines() {
    const char* mode = std::getenv("REELWICK_PROGRESS");
    return mode && std::strcmp(mode, "lines") == 0;
}

void TerminalProgress::start(int maximum) {
    maximum_ = maximum;
}

void TerminalProgress::update(const std::string& label, int position) {
    if (lines_) {
        std::string line = label + "\n";
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        return;
    }
    if (!active_) return;
    constexpr int kWidth = 30;
    const int shown = maximum_ > 0 ? std::clamp(position, 0, maximum_) : 0;
    const long long filled = maximum_ > 0 ? 1LL * shown * kWidth / maximum_ : 0;
    const long long percent = maximum_ > 0 ? 100LL * shown / maximum_ : 0;
    std::string line = "\r" + label + " [";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(kWidth - filled), ' ');
    line += "] " + std::to_string(percent) + "%\033[K";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    barShown = true;
}

void TerminalProgress::finish() {
    ClearBar();
}

bool TerminalProgress::stopRequested() const {
    return StopSignal() != 0;
}

bool ParsedArgs::flag(std::string_view name) const {
    return std::find(flags.begin(), flags.end(), name) != flags.end();
}

std::optional<std::string> ParsedArgs::value(std::string_view name) const {
    auto it = values.find(name);
    if (it == values.end() || it->second.empty()) return std::nullopt;
    return it->second.front();
}

std::vector<std::string> ParsedArgs::all(std::string_view name) const {
    auto it = values.find(name);
    return it == values.end() ? std::vector<std::string>{} : it->second;
}

std::optional<ParsedArgs> ParseArgs(const Command& c, const std::vector<std::string>& args,
                                    std::size_t minPositional, std::size_t maxPositional,
                                    const std::vector<OptionSpec>& specs) {
    ParsedArgs parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            parsed.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t eq = a.find('=');
        const std::string name = a.substr(0, eq);
        auto spec = std::find_if(specs.begin(), specs.end(),
                                 [&](const OptionSpec& s) { return s.name == name; });
        if (spec == specs.end()) {
            UsageError(c, "unknown option '" + name + "'");
            return std::nullopt;
        }
        if (spec->kind == OptionKind::Flag) {
            if (eq != std::string::npos) {
                UsageError(c, "option " + name + " takes no value");
                return std::nullopt;
            }
            if (!parsed.flag(name)) parsed.flags.push_back(name);
            continue;
        }
        if (spec->kind == OptionKind::Value && parsed.values.count(name)) {
            UsageError(c, "option " + name + " given twice");
            return std::nullopt;
        }
        std::string value;
        if (eq != std::string::npos) {
            value = a.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            UsageError(c, "option " + name + " needs a value");
            return std::nullopt;
        }
        parsed.values[name].push_back(value);
        parsed.ordered.emplace_back(name, std::move(value));
    }
    const std::size_t n = parsed.positional.size();
    if (n < minPositional || n > maxPositional) {
        std::string expected = minPositional == 1 && maxPositional == 1
                                   ? std::string("one")
                                   : std::to_string(minPositional);
        if (maxPositional != minPositional)
            expected = maxPositional == static_cast<std::size_t>(-1)
                           ? "at least " + expected
                           : expected + " to " + std::to_string(maxPositional);
        UsageError(c, "expects " + expected +
                          (minPositional == 1 && maxPositional == 1 ? " argument" : " arguments") +
                          ", got " + std::to_string(n));
        return std::nullopt;
    }
    return parsed;
}

std::optional<int> ParseCount(std::string_view text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    long long v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        v = v * 10 + (ch - '0');
    }
    if (v > 2147483647LL) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<std::vector<BlockRange>> ParseRanges(const Command& c, std::string_view option,
                                                   const std::string& text) {
    std::vector<BlockRange> ranges;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string part = text.substr(start, comma - start);
        const std::size_t dash = part.find('-');
        auto first = ParseCount(part.substr(0, dash));
        auto last = dash == std::string::npos ? first : ParseCount(part.substr(dash + 1));
        if (!first || !last || *first > *last) {
            UsageError(c, "'" + part + "' in " + std::string(option) +
                              " is no range FIRST-LAST of block indices");
            return std::nullopt;
        }
        ranges.push_back({static_cast<std::size_t>(*first), static_cast<std::size_t>(*last)});
        if (comma == text.size()) return ranges;
        start = comma + 1;
    }
}

Loaded LoadDemo(const Command& c, demo::Document& doc, const std::string& path,
                const std::string& displayName) {
    StderrPrompter prompter;
    TerminalProgress progress;
    demo::ReadOptions options;
    options.displayName = displayName;
    options.prompter = &prompter;
    options.progress = &progress;
    Loaded loaded{demo::ReadDemo(doc, path, options)};
    if (loaded.result.end == demo::LoadEnd::BadMessage)
        std::cerr << "reelwick-cli " << c.name << ": " << displayName << ": "
                  << loaded.result.problem << "\n";
    else if (loaded.result.end == demo::LoadEnd::Empty)
        std::cerr << "reelwick-cli " << c.name << ": " << displayName
                  << ": the file is empty, it holds no demo\n";
    return loaded;
}

void LeaveToExit(std::unique_ptr<demo::Document> doc) {
#if defined(__SANITIZE_ADDRESS__)
    doc.reset();
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    doc.reset();
#endif
#endif
    static_cast<void>(doc.release());
}

// The live work folder, kept in fixed storage so that a signal handler can remove it with
// async-signal-safe calls only. reelwick-cli has at most one work folder at a time.
namespace {
char liveFolder[4096];
char liveWorkFile[4096];
volatile std::sig_atomic_t haveLiveFolder = 0;
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void RequestStop(int sig) {
    if (stopSignal == 0) {
        stopSignal = sig;
        return;
    }
    // Asked twice: the operation did not get to its next stop point, so the program ends here.
    // A temporary file beside an output stays, for the next output to that target to remove.
    if (haveLiveFolder) {
        ::unlink(liveWorkFile);
        ::rmdir(liveFolder);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}
} // namespace

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &action, nullptr);
}

int StopSignal() {
    return stopSignal;
}

WorkFolder::WorkFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "reelwick-cli-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        throw demo::Error("Cannot create a work folder in \"" + base.string() + "\". " +
                          std::generic_category().message(errno));
    path_ = name.data();
    workFile_ = (fs::path(path_) / "workfile.rwk").string();

    if (workFile_.size() < sizeof liveWorkFile) {
        std::memcpy(liveFolder, path_.c_str(), path_.size() + 1);
        std::memcpy(liveWorkFile, workFile_.c_str(), workFile_.size() + 1);
        haveLiveFolder = 1;
    }
}

WorkFolder::~WorkFolder() {
    haveLiveFolder = 0;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

Loaded OpenThroughWorkCopy(const Command& c, demo::Document& doc, const std::string& source,
                           const WorkFolder& folder) {
    doc.clear();
    doc.WorkFileName = folder.workFile();
    std::error_code ec;
    if (fs::is_directory(source, ec)) throw demo::Error(demo::OpenErrorText(source, EISDIR));
    // Report an unreadable source as the other commands do, not as a failed copy.
    const int fd = ::open(source.c_str(), O_RDONLY);
    if (fd < 0) throw demo::Error(demo::OpenErrorText(source, errno));
    ::close(fd);
    fs::copy_file(source, doc.WorkFileName, fs::copy_options::overwrite_existing, ec);
    if (ec)
        throw demo::Error("Cannot copy \"" + source + "\" to the work file \"" + doc.WorkFileName +
                          "\". " + ec.message());
    return LoadDemo(c, doc, doc.WorkFileName, source);
}

std::string SaveName(const std::string& path) {
    return path.find('.') == std::string::npos ? path + ".dem" : path;
}

} // namespace cli
