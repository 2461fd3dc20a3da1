// SPDX-License-Identifier: GPL-3.0-or-later
// The helpers every reelwick-cli command uses; see common.h.
#include "cli/common.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "cli/console.h"
#include "demo/errors.h"
#include "demo/io.h"
#include "demo/system.h"
#include "demo/timefix.h"
#include "demo/workfile.h"
#include "demo/writer.h"

namespace fs = std::filesystem;

namespace cli {

namespace {

// Set while the progress bar occupies the terminal's last line, so that a message printed in
// the middle of an operation first clears it instead of being glued to it.
bool barShown = false;

// Goes back to the start of the line and erases to its end. Without a bar on screen it does
// nothing, which keeps the escape sequence out of redirected output.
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

// The printed " No" is the answer returned, so a log of the run shows what was decided.
bool StderrPrompter::ask(const std::string& question) {
    ClearBar();
    std::cerr << question << " No\n";
    return false;
}

TerminalProgress::TerminalProgress() : active_(StderrIsTerminal()), lines_(ProgressAsLines()) {}

// Just the exact value "lines" counts; an unset variable or another value leaves the bar in use.
bool TerminalProgress::ProgressAsLines() {
    const char* mode = std::getenv("REELWICK_PROGRESS");
    return mode && std::strcmp(mode, "lines") == 0;
}

// The maximum is the scale for the positions passed to update. While it is 0 the bar is drawn
// empty at 0%, which avoids a division by zero.
void TerminalProgress::start(int maximum) {
    maximum_ = maximum;
}

void TerminalProgress::update(const std::string& label, int position) {
    // Tested before active_, so that the lines also appear when standard error is not a terminal.
    // barShown stays unset here, as whole lines need no clearing.
    if (lines_) {
        std::string line = label + "\n";
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        return;
    }
    if (!active_) return;
    constexpr int kWidth = 30;
    // Clamped so that a position outside 0 to the maximum cannot make the bar longer than kWidth
    // or the count of blanks negative. Position 50 of 200 gives 50 * 30 / 200 = 7 marks and 25%;
    // the long long factors keep the products from overflowing an int.
    const int shown = maximum_ > 0 ? std::clamp(position, 0, maximum_) : 0;
    const long long filled = maximum_ > 0 ? 1LL * shown * kWidth / maximum_ : 0;
    const long long percent = maximum_ > 0 ? 100LL * shown / maximum_ : 0;
    std::string line = "\r" + label + " [";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(kWidth - filled), ' ');
    // The erase at the end removes what is left of a longer line drawn before.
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

// ParseArgs refuses a second use of a Value option, so the front element is the one given. An
// empty value, as from "--block=", is returned as an empty string and not as nullopt.
std::optional<std::string> ParsedArgs::value(std::string_view name) const {
    auto it = values.find(name);
    if (it == values.end() || it->second.empty()) return std::nullopt;
    return it->second.front();
}

std::vector<std::string> ParsedArgs::all(std::string_view name) const {
    auto it = values.find(name);
    return it == values.end() ? std::vector<std::string>{} : it->second;
}

// Walks the arguments once, sorting them into plain ones, flags and options with values, and
// checks the number of plain ones last. Each nullopt comes after a UsageError call, so callers
// need not print anything more.
std::optional<ParsedArgs> ParseArgs(const Command& c, const std::vector<std::string>& args,
                                    std::size_t minPositional, std::size_t maxPositional,
                                    const std::vector<OptionSpec>& specs) {
    ParsedArgs parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" counts as a plain argument, and so does everything after "--".
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            // Every plain argument of every command names a file.
            if (a.empty()) {
                UsageError(c, "an empty argument names no file");
                return std::nullopt;
            }
            parsed.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        // Splits at the first "=", so a value may contain others. Without one, eq is npos and
        // substr takes the whole argument as the name.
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
            // Giving a flag twice is no error; it is stored once.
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
            // Takes the next argument whatever it looks like, even one starting with "-", and
            // moves i past it so that the loop does not read it again.
            value = args[++i];
        } else {
            UsageError(c, "option " + name + " needs a value");
            return std::nullopt;
        }
        // The value is copied here and moved on the next line, so the order of the two lines
        // matters.
        parsed.values[name].push_back(value);
        parsed.ordered.emplace_back(name, std::move(value));
    }
    const std::size_t n = parsed.positional.size();
    if (n < minPositional || n > maxPositional) {
        std::string expected = minPositional == 1 && maxPositional == 1
                                   ? std::string("one")
                                   : std::to_string(minPositional);
        // The largest std::size_t stands for no upper limit. Limits of 1 and 2 read "expects 1 to
        // 2 arguments", and 1 and 1 read "expects one argument".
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
    // Ten digits are enough for 2147483647 and keep the sum below far from overflowing a long
    // long. Leading zeros count towards the ten.
    if (text.empty() || text.size() > 10) return std::nullopt;
    long long v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        v = v * 10 + (ch - '0');
    }
    if (v > 2147483647LL) return std::nullopt;
    return static_cast<int>(v);
}

// "3-10,200" gives {3, 10} and {200, 200}. The ranges stay in the order given and are neither
// sorted nor merged, so they may overlap; whether the indices exist is for the caller to check.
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
        // ParseCount refuses an empty text and a second dash, so "5-", "-5", "3-4-5" and the empty
        // part after a trailing comma all end here, as does a reversed range such as "10-3".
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

std::string ReadErrorText(const std::string& path, const std::string& displayName,
                          const demo::Error& e) {
    // The reader names the file it reads, which may be the work copy: the user knows only
    // the file they named, and the offsets are the same in both.
    std::string text = e.what();
    const std::string quoted = "\"" + path + "\"", shown = "\"" + displayName + "\"";
    // Moves past each inserted name before searching on. Without that the loop would never end
    // when path and displayName are equal, as they are for commands that read the file itself.
    for (std::size_t at = 0; (at = text.find(quoted, at)) != std::string::npos; at += shown.size())
        text.replace(at, quoted.size(), shown);
    // An error that does not quote the file gets its name in front, so the user always learns
    // which file is meant.
    if (text.find(shown) == std::string::npos) text = displayName + ": " + text;
    return Printable(text);
}

// For a load end other than the two tested here the text is empty, and Reported then prints
// nothing.
std::string LoadEndText(const Command& c, const std::string& displayName,
                        const demo::LoadResult& result) {
    const std::string head = "reelwick-cli " + c.name + ": " + displayName + ": ";
    if (result.end == demo::LoadEnd::BadMessage) return head + result.problem;
    if (result.end == demo::LoadEnd::Empty) return head + "the file is empty, it holds no demo";
    return {};
}

namespace {

// Runs read (a read of path through a session) with the terminal's prompter and progress bar;
// see LoadDemo.
template <typename Read>
Loaded Reported(const Command& c, const std::string& path, const std::string& displayName,
                Read read) {
    // options holds plain pointers to the prompter and the progress bar, so both have to live
    // until read returns.
    StderrPrompter prompter;
    TerminalProgress progress;
    demo::ReadOptions options;
    options.displayName = displayName;
    options.prompter = &prompter;
    options.progress = &progress;
    Loaded loaded;
    try {
        loaded.result = read(options);
    } catch (const demo::CopyFailed&) {
        // Handled ahead of demo::Error, so that a failed copy keeps its own text instead of being
        // reworded as an error of the read.
        throw;
    } catch (const demo::Error& e) {
        throw demo::Error(ReadErrorText(path, displayName, e));
    }
    // A load that ended badly is reported but still returned, not thrown, so callers have to test
    // ok() themselves.
    if (const std::string end = LoadEndText(c, displayName, loaded.result); !end.empty())
        std::cerr << end << "\n";
    return loaded;
}

} // namespace

Loaded LoadDemo(const Command& c, demo::Session& session, const std::string& path,
                const std::string& displayName) {
    return Reported(c, path, displayName, [&](const demo::ReadOptions& options) {
        return session.openInPlace(path, options);
    });
}

void LeaveToExit(std::unique_ptr<demo::Session> session) {
#if defined(__SANITIZE_ADDRESS__)
    session.reset();
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // Clang announces the address sanitizer through __has_feature. The test is nested because a
    // compiler without that macro could not evaluate it in the same condition.
    session.reset();
#endif
#endif
    // Drops ownership without running the destructor. After a reset above the pointer is null and
    // this has no effect.
    static_cast<void>(session.release());
}

namespace {
// The WorkFolder constructor builds names with this prefix and WorkFolderOwner recognizes them by
// it, so a change to the naming has to suit both.
constexpr std::string_view kWorkFolderPrefix = "reelwick-cli-";

// The process id in a work folder's name "reelwick-cli-PID-XXXXXX", or 0 for any other name.
long WorkFolderOwner(std::string_view name) {
    // "reelwick-cli-4321-a1B2c3" leaves "4321-a1B2c3": the dash is at 4, six characters follow it,
    // and the result is 4321.
    if (name.substr(0, kWorkFolderPrefix.size()) != kWorkFolderPrefix) return 0;
    name.remove_prefix(kWorkFolderPrefix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || name.size() - dash - 1 != 6) return 0;
    long pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
    // The number must fill all of the text before the dash, so "12x-abcdef" gives 0.
    return error == std::errc() && end == name.data() + dash && pid > 0 ? pid : 0;
}

// Removes the work folders that runs killed before they could remove their own left in base:
// those whose process has ended. A folder of a live process (or of one that the system cannot
// tell about, such as another user's) is left alone, and so is anything in a folder besides its
// work file.
void RemoveStaleWorkFolders(const fs::path& base) {
    std::error_code ec;
    // The error_code forms keep a folder that cannot be listed from throwing; the cleanup then
    // just stops and the run goes on.
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const long owner = WorkFolderOwner(demo::sys::TextOf(it->path().filename()));
        if (owner <= 0 || owner == demo::sys::ProcessId() || !demo::sys::ProcessEnded(owner))
            continue;
        std::error_code typeError;
        // symlink_status looks at the entry itself, so a link that points to a folder is skipped
        // and not followed.
        if (it->symlink_status(typeError).type() != fs::file_type::directory) continue;
        const std::string work = demo::sys::TextOf(it->path() / "workfile.rwk");
        demo::sys::MakeWritable(work);
        demo::sys::Remove(work);
        // fs::remove deletes a folder only when it is empty, so one that holds another file stays.
        fs::remove(it->path(), typeError);
    }
}
} // namespace

// Cleans up after earlier runs first, then makes the new folder and registers it. When the
// constructor throws, the destructor does not run, which is fine because nothing has been
// registered by then.
WorkFolder::WorkFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    RemoveStaleWorkFolders(base);
    // Named after this process, so that a later run can tell when it is stale.
    path_ = demo::sys::CreateUniqueFolder(demo::sys::TextOf(
        base / (std::string(kWorkFolderPrefix) + std::to_string(demo::sys::ProcessId()) + "-")));
    if (path_.empty())
        throw demo::Error("Cannot create a work folder in \"" + demo::sys::TextOf(base) + "\". " +
                          demo::sys::ErrorText(errno));
    workFile_ = demo::sys::TextOf(demo::sys::PathOf(path_) / "workfile.rwk");
    // Makes the folder known to the code that cleans up on a signal, which is possible only once
    // both paths are set.
    SetLiveFolder(path_, workFile_);
}

WorkFolder::~WorkFolder() {
    // Unregistered before the removal, so that a signal arriving meanwhile no longer finds the
    // folder registered.
    SetLiveFolder({}, {});
    std::error_code ec;
    fs::remove_all(demo::sys::PathOf(path_), ec);
    // A destructor should not throw, so a failed removal is only reported, with a progress bar
    // cleared away first.
    if (ec) {
        ClearBar();
        std::cerr << "reelwick-cli: the work folder \"" << path_
                  << "\" could not be removed: " << ec.message()
                  << ". It holds only a copy of the input; the next run removes it.\n";
    }
}

Loaded OpenThroughWorkCopy(const Command& c, demo::Session& session, const std::string& source,
                           const WorkFolder& folder) {
    // A source that cannot be read (or is no regular file) is reported as the other commands
    // report it, not as a failed copy.
    static_cast<void>(demo::InFile(source).size());
    // The file read is the work copy while the name shown is source; ReadErrorText swaps the one
    // for the other in error texts. The folder must outlive the session's use of the copy, as its
    // destructor deletes it.
    return Reported(c, folder.workFile(), source, [&](const demo::ReadOptions& options) {
        return session.open(source, folder.workFile(), options);
    });
}

bool OpenToSave(const Command& c, demo::Session& session, const std::string& source,
                const WorkFolder& folder, const std::string& out) {
    const Loaded loaded = OpenThroughWorkCopy(c, session, source, folder);
    // Checked before ok(), so that a Yes can let the loaded part through although the load itself
    // failed.
    if (session.document().loaded.partial) {
        StderrPrompter prompter;
        try {
            if (demo::ConfirmSaveOfLoadedPart(session.document(), out, prompter)) return true;
        } catch (const demo::Error& e) {
            // The refusal arrives as an exception; its text is the reason shown to the user.
            std::cerr << "reelwick-cli " << c.name << ": " << e.what() << "\n";
            return false;
        }
    }
    // Why the load failed has been printed by Reported where there was a text for it, so this adds
    // just the outcome.
    if (!loaded.ok()) {
        std::cerr << "reelwick-cli " << c.name << ": nothing was written\n";
        return false;
    }
    return true;
}

std::optional<float> ParseTimeStep(const Command& c, const std::string& text) {
    if (text == "internet") return demo::kInternetStep;
    if (text == "lan") return demo::kLanStep;
    float step;
    try {
        step = demo::ParseTimeStep(text);
    } catch (const demo::Error& e) {
        UsageError(c, e.what());
        return std::nullopt;
    }
    // A number too large for a float can turn into infinity in the conversion, and such a step is
    // refused here as out of range.
    if (!std::isfinite(step)) {
        UsageError(c, "the time step '" + text +
                          "' is out of range: a step is a number of seconds above 0 and below "
                          "3.4e38");
        return std::nullopt;
    }
    return step;
}

bool NamesAFile(const Command& c, const std::string& out, const std::string& in) {
    const fs::path path = demo::sys::PathOf(out);
    std::error_code ec;
    // A path ending in a separator has no file name, which catches "out/" even when no such folder
    // exists. With the input "demos/a.dem" the message then suggests "out/a.dem".
    if (!path.has_filename() || fs::is_directory(path, ec)) {
        std::string example = demo::sys::TextOf(path / demo::sys::PathOf(in).filename());
        std::cerr << "reelwick-cli " << c.name << ": \"" << out
                  << "\" is a folder, not a file: name the file to write, such as \"" << example
                  << "\". Nothing was written.\n";
        return false;
    }
    return true;
}

std::string Printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char ch : text) {
        // char may be signed, which would make bytes from 0x80 up negative and so smaller than
        // 0x20. As unsigned values they pass unchanged, which keeps UTF-8 names readable.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += ch;
            continue;
        }
        if (ch == '\r') {
            shown += "\\r";
        } else if (ch == '\n') {
            shown += "\\n";
        } else if (ch == '\t') {
            shown += "\\t";
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            shown += "\\x";
            // The high half of the byte comes first: 0x1b gives digits 1 and 11, written "\x1b". A
            // backslash in the text is not escaped, so the result is for display and cannot be
            // turned back reliably.
            shown += kHex[byte >> 4];
            shown += kHex[byte & 15];
        }
    }
    return shown;
}

// The dot is looked for in the whole path, folders included: "run" becomes "run.dem", while
// "./run" stays as it is.
std::string SaveName(const std::string& path) {
    return path.find('.') == std::string::npos ? path + ".dem" : path;
}

} // namespace cli
