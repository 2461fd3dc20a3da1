// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli levels FILE... [--csv | --json]: the levels of demos, their times, kills, secrets
// and players; many files are read at once, on every core.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/dumptext.h"
#include "cli/jsondump.h"
#include "demo/gamestates.h"
#include "demo/gamestatetext.h"

namespace {

// Lists the levels of one or more demos as aligned tables, CSV or JSON Lines. RunLevels picks the
// format and hands two callbacks to ForEachInTurn: ReadLevels, which turns one file into a Report,
// and a printer that runs on the calling thread. Workers share only the report slots, two counters
// and the stop signal; each load has its own session. Since a Report holds finished text for both
// output streams, files may finish in any order while their output keeps the order of the
// arguments.
int RunLevels(const std::vector<std::string>& args);

const cli::CommandRegistration reg{{
    "levels",
    "levels FILE... [--csv | --json]",
    "Reads each FILE and prints its levels, one row each, in the columns\n"
    "\n"
    "  level         its number, 1 for the demo's first serverinfo\n"
    "  map, title    the serverinfo's (\"e1m1\", \"the Slipgate Complex\")\n"
    "  first, last   its first and last block: from its serverinfo's block to the\n"
    "                block before the next serverinfo\n"
    "  start, end    the clock at its first and last timed block\n"
    "  intermission  the time the intermission screen shows, in seconds and as the\n"
    "                screen shows it (\"117.2 (1:57)\"); empty when the level ends\n"
    "                without one\n"
    "  kills         the monsters killed of the level's total (\"14/22\") and the\n"
    "  secrets       secrets found of its total, at the intermission, else at the\n"
    "                level's last block\n"
    "  players       every name that played in it, in slot order\n"
    "\n"
    "Texts are escaped as dump escapes them.\n"
    "\n"
    "The plain form is a table per file, its columns aligned; with several files\n"
    "each table follows a line with the file's name and a colon, and tables are\n"
    "separated by an empty line.\n"
    "\n"
    "  --csv   RFC 4180 CSV: the header row file,level,map,title,first_block,\n"
    "          last_block,start_time,end_time,intermission_time,kills,total_kills,\n"
    "          secrets,total_secrets,players, then a row per level (players joined\n"
    "          with \", \").\n"
    "  --json  JSON Lines: one object per file, in the order given:\n"
    "          {\"file\":\"a.dem\",\"levels\":[{\"level\":1,\"map\":\"e1m1\",\"title\":\"...\",\n"
    "          \"first_block\":0,\"last_block\":5870,\"start_time\":1.2,\"end_time\":118.44,\n"
    "          \"intermission_time\":117.2,\"kills\":14,\"total_kills\":22,\"secrets\":3,\n"
    "          \"total_secrets\":6,\"players\":[\"player\"]}]}\n"
    "          intermission_time is null for a level without one; a file that was\n"
    "          not read whole has \"error\" too, with what went wrong (and \"levels\" of\n"
    "          what was read, or none).\n"
    "\n"
    "Many files are read in parallel, on every core; each file's rows are printed as\n"
    "soon as those of the files before it are, so the output is the same as of one\n"
    "run per file. While it works, a line on standard error counts the files done\n"
    "when standard error is a terminal. A file that cannot be read is named on\n"
    "standard error with what went wrong, and the others are still read.\n"
    "\n"
    "  # the levels of an archive as one spreadsheet\n"
    "  reelwick-cli levels demos/*.dem --csv > levels.csv\n"
    "\n"
    "Exit status: 0 when every file was read to its end, 1 when one was not, 2 wrong\n"
    "usage.\n",
    &RunLevels,
}};

enum class Format { Table, Csv, Json };

// What one file gives: its part of standard output and of standard error.
struct Report {
    std::string out;
    // Every text added here ends with a newline; the printer in RunLevels counts on that when it
    // removes the last one.
    std::string err;
    // Can be set together with a filled out: a load that broke off partway still gives the levels
    // read so far.
    bool failed = false;
    // The load was stopped on request, so the report is incomplete and ForEachInTurn ends without
    // printing it.
    bool interrupted = false;
};

std::string Escaped(std::string_view text) {
    std::string out;
    cli::AppendEscaped(out, text);
    return out;
}

std::string Players(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : ", ") + Escaped(name);
    return out;
}

// The intermission's time as the game's screen shows it, in whole minutes and seconds, after
// its value in seconds: "117.2 (1:57)".
std::string IntermissionText(float time) {
    // The cast drops the fraction instead of rounding: 119.9 becomes 119, shown as 1:59 and not
    // 2:00.
    const int whole = static_cast<int>(time);
    char clock[32];
    std::snprintf(clock, sizeof clock, "%d:%02d", whole / 60, whole % 60);
    return demo::game::ShortFloat(time) + " (" + clock + ")";
}

// Builds all cells first and the text second, since a column's width is known only after its
// longest cell. The header is an ordinary row, so it counts towards the widths, and a demo without
// levels gives the header alone.
std::string Table(const std::vector<demo::game::LevelSummary>& levels) {
    std::vector<std::vector<std::string>> rows{{"level", "map", "title", "first", "last", "start",
                                                "end", "intermission", "kills", "secrets",
                                                "players"}};
    for (const demo::game::LevelSummary& l : levels)
        rows.push_back({std::to_string(l.number), Escaped(l.map), Escaped(l.title),
                        std::to_string(l.firstBlock), std::to_string(l.lastBlock),
                        demo::game::ShortFloat(l.startTime), demo::game::ShortFloat(l.endTime),
                        l.intermissionTime ? IntermissionText(*l.intermissionTime) : "",
                        std::to_string(l.kills) + "/" + std::to_string(l.totalKills),
                        std::to_string(l.secrets) + "/" + std::to_string(l.totalSecrets),
                        Players(l.players)});
    std::vector<std::size_t> widths(rows[0].size(), 0);
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // Pads to the column's width plus a gap of two: \"e1m1\" in a column of width 5 gets 5
            // - 4 + 2 = 3 spaces. The width is at least the cell's size, so the unsigned
            // subtraction cannot wrap. The last column gets no padding.
            if (c + 1 < row.size()) line.append(widths[c] - row[c].size() + 2, ' ');
        }
        // When the players cell is empty, the line would end in the padding of the secrets column;
        // this cuts it off.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    return out;
}

// The names must stay in the order of the fields in CsvRows. RunLevels prints this once, so
// CsvRows returns rows without a header.
constexpr const char* kCsvHeader = "file,level,map,title,first_block,last_block,start_time,"
                                   "end_time,intermission_time,kills,total_kills,secrets,"
                                   "total_secrets,players\r\n";

std::string CsvRows(const std::string& file, const std::vector<demo::game::LevelSummary>& levels) {
    std::string out;
    for (const demo::game::LevelSummary& l : levels) {
        const std::vector<std::string> fields{
            cli::Printable(file),
            std::to_string(l.number),
            Escaped(l.map),
            Escaped(l.title),
            std::to_string(l.firstBlock),
            std::to_string(l.lastBlock),
            demo::game::ShortFloat(l.startTime),
            demo::game::ShortFloat(l.endTime),
            l.intermissionTime ? demo::game::ShortFloat(*l.intermissionTime) : "",
            std::to_string(l.kills),
            std::to_string(l.totalKills),
            std::to_string(l.secrets),
            std::to_string(l.totalSecrets),
            Players(l.players)};
        // Separators are added outside CsvField, because a field can hold commas of its own: two
        // players are joined as \"a, b\" and must remain one field.
        for (std::size_t i = 0; i < fields.size(); ++i)
            out += (i ? "," : "") + cli::CsvField(fields[i]);
        out += "\r\n";
    }
    return out;
}

// Writes the object for one file. A null levels leaves the key out, while an empty vector gives
// \"levels\":[]; an empty error leaves \"error\" out. Both keys appear for a demo that was read in
// part.
std::string JsonLine(const std::string& file, const std::vector<demo::game::LevelSummary>* levels,
                     const std::string& error) {
    std::string out = "{\"file\":";
    cli::AppendJsonString(out, file);
    if (!error.empty()) {
        out += ",\"error\":";
        cli::AppendJsonString(out, error);
    }
    if (levels) {
        out += ",\"levels\":[";
        for (const demo::game::LevelSummary& l : *levels) {
            // Compares addresses, not contents, to find the first element, so two levels with
            // equal data still get their comma.
            if (&l != levels->data()) out += ',';
            out += "{\"level\":" + std::to_string(l.number) + ",\"map\":";
            // Takes the raw text and not Escaped, which would put the dump's escapes inside the
            // JSON string.
            cli::AppendJsonString(out, l.map);
            out += ",\"title\":";
            cli::AppendJsonString(out, l.title);
            out += ",\"first_block\":" + std::to_string(l.firstBlock) +
                   ",\"last_block\":" + std::to_string(l.lastBlock) + ",\"start_time\":";
            cli::AppendFloat(out, l.startTime);
            out += ",\"end_time\":";
            cli::AppendFloat(out, l.endTime);
            out += ",\"intermission_time\":";
            // Tests whether a time is present, not its value, so an intermission at 0 is written
            // as a number and not as null.
            if (l.intermissionTime)
                cli::AppendFloat(out, *l.intermissionTime);
            else
                out += "null";
            out += ",\"kills\":" + std::to_string(l.kills) +
                   ",\"total_kills\":" + std::to_string(l.totalKills) +
                   ",\"secrets\":" + std::to_string(l.secrets) +
                   ",\"total_secrets\":" + std::to_string(l.totalSecrets) + ",\"players\":[";
            for (const std::string& name : l.players) {
                if (&name != l.players.data()) out += ',';
                cli::AppendJsonString(out, name);
            }
            out += "]}";
        }
        out += ']';
    }
    return out + "}\n";
}

// Keeps the messages of a load for the file's report, and answers No to the question whether
// to split a demo of several levels, which is no matter here.
class KeptPrompter final : public demo::Prompter {
  public:
    // Keeps a reference, so the string must outlive the prompter. In ReadLevels it is the err of
    // the report being built.
    explicit KeptPrompter(std::string& text) : text_(text) {}
    void message(const std::string& text) override { text_ += text + "\n"; }
    bool ask(const std::string&) override { return false; }

  private:
    std::string& text_;
};

// Shows nothing; passes a request to stop on to the load.
class StopOnly final : public demo::Progress {
  public:
    void start(int) override {}
    void update(const std::string&, int) override {}
    void finish() override {}
    // Reads the signal anew at each call, so a stop asked for in the middle of a load is seen at
    // the load's next query.
    bool stopRequested() const override { return cli::StopSignal() != 0; }
};

// Reads file with the least its levels need and makes its report. alone: file is the only one,
// read on the main thread with the terminal's progress bar, its table not named, its session left
// to the end of the process.
Report ReadLevels(const cli::Command& self, const std::string& file, Format format, bool alone) {
    Report r;
    KeptPrompter prompter(r.err);
    StopOnly quiet;
    cli::TerminalProgress bar;
    demo::ReadOptions options;
    options.displayName = file;
    options.prompter = &prompter;
    // The two classes share only their base, so one branch is cast to it to give the conditional a
    // common type.
    options.progress = alone ? static_cast<demo::Progress*>(&bar) : &quiet;
    auto session = std::make_unique<demo::Session>(
        demo::Session::Keeps{.history = false, .timeline = false, .game = false});
    std::string error;
    bool read = false;
    demo::LoadResult result;
    try {
        result = session->openInPlace(file, options);
        // A load that ended in a bad message still counts as read, so its levels are printed and
        // its error is reported too. An empty file gives no levels.
        read = result.end != demo::LoadEnd::Empty;
        if (const std::string end = cli::LoadEndText(self, file, result); !end.empty()) {
            r.err += end + "\n";
            // Cuts the program's prefix, \"reelwick-cli levels: \" with its 21 characters, as the
            // JSON error holds the bare reason. This relies on LoadEndText starting its text with
            // exactly that prefix.
            error = end.substr(("reelwick-cli " + self.name + ": ").size());
        }
    } catch (const demo::Interrupted&) {
        r.interrupted = true;
        return r;
    } catch (const demo::Error& e) {
        error = cli::ReadErrorText(file, file, e);
        r.err += "reelwick-cli " + self.name + ": " + error + "\n";
    } catch (const std::exception& e) {
        error = file + ": " + cli::Printable(e.what());
        r.err += "reelwick-cli " + self.name + ": " + error + "\n";
    }
    r.failed = !error.empty();
    const std::vector<demo::game::LevelSummary>* levels = nullptr;
    // Points at data reached through the session, so the text must be built before the session is
    // given away or destroyed. It stays null when openInPlace throws.
    if (read) levels = &session->game().levels(session->document());
    switch (format) {
    case Format::Json:
        r.out = JsonLine(file, levels, error);
        break;
    case Format::Csv:
        if (levels) r.out = CsvRows(file, *levels);
        break;
    case Format::Table:
        if (levels) r.out = (alone ? "" : cli::Printable(file) + ":\n") + Table(*levels);
        break;
    }
    // With several files, the session is destroyed on return instead, so loaded demos do not pile
    // up in memory.
    if (alone) cli::LeaveToExit(std::move(session));
    return r;
}

// Reads the files on a pool of threads, each taking the next file when it is done with one,
// and calls print on this thread with each file's report in the order of the files, as soon as
// the reports of all before it are made. Returns false when a stop was asked for.
template <typename Read, typename Print>
bool ForEachInTurn(const std::vector<std::string>& files, Read read, Print print) {
    const std::size_t n = files.size();
    std::vector<std::optional<Report>> reports(n);
    std::size_t finished = 0;
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic increment gives each index to one thread. With 3 files the threads take 0, 1
        // and 2, and any later value ends their loops. The stop is tested first, so no new file is
        // begun after it.
        for (std::size_t i; cli::StopSignal() == 0 && (i = next++) < n;) {
            // Runs without the lock, so loads go on side by side; the mutex guards just the
            // storing of the result and the count.
            Report r = read(files[i]);
            const std::lock_guard lock(mutex);
            reports[i] = std::move(r);
            ++finished;
            // One wake-up is enough, as only the calling thread waits on this condition.
            ready.notify_one();
        }
    };
    // hardware_concurrency may return 0, which the lower bound turns into 1. Three files on eight
    // cores give 3. std::clamp needs n to be at least 1, which the minimum of one argument in
    // RunLevels ensures.
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, n);
    // Declared after the state the workers use, so if print throws, the threads are joined before
    // that state is destroyed.
    std::vector<std::jthread> pool;
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    // The pool is empty in this case, so the calling thread reads every file before the first one
    // is printed. A single file always takes this path.
    if (threads == 1) work();

    cli::TerminalProgress progress;
    const demo::BarScale scale(static_cast<long long>(n));
    progress.start(scale.maximum());
    std::size_t shown = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::unique_lock lock(mutex);
        // A stop ends the loads at their next step; the wait looks at it now and then.
        while (!reports[i] && cli::StopSignal() == 0) {
            // Files can finish ahead of the one awaited: if the second is done first, the count
            // shows 1 while printing still waits for file 0.
            if (finished != shown) {
                shown = finished;
                progress.update("levels: " + std::to_string(shown) + " of " + std::to_string(n) +
                                    " files",
                                scale.at(static_cast<long long>(shown)));
            }
            ready.wait_for(lock, std::chrono::milliseconds(100));
        }
        // A missing report here means that a stop ended the wait. A report already made is still
        // printed after a stop, unless its own load was interrupted.
        if (!reports[i] || reports[i]->interrupted) break;
        // Moving the report out and clearing its slot frees its text early. The lock is released
        // before print, so slow output does not hold up workers that want to store a result.
        Report r = std::move(*reports[i]);
        reports[i].reset();
        lock.unlock();
        print(r);
    }
    progress.finish();
    // Destroying the threads joins them, so no worker uses the local variables after this. After a
    // stop, this waits for running loads to break off.
    pool.clear();
    return cli::StopSignal() == 0;
}

int RunLevels(const std::vector<std::string>& args) {
    const cli::Command& self = cli::Find("levels");
    // The cast of -1 gives the largest std::size_t, so there is no practical upper limit on the
    // number of files.
    auto parsed =
        cli::ParseArgs(self, args, 1, static_cast<std::size_t>(-1),
                       {{"--csv", cli::OptionKind::Flag}, {"--json", cli::OptionKind::Flag}});
    if (!parsed) return cli::kUsage;
    if (parsed->flag("--csv") && parsed->flag("--json"))
        return cli::UsageError(self, "--csv and --json exclude each other");
    const Format format = parsed->flag("--json")  ? Format::Json
                          : parsed->flag("--csv") ? Format::Csv
                                                  : Format::Table;
    const std::vector<std::string>& files = parsed->positional;

    // Written before the first load, so the header appears even when no file can be read.
    if (format == Format::Csv) std::fputs(kCsvHeader, stdout);
    bool failed = false, tableBefore = false;
    cli::StderrPrompter messages;
    const bool whole = ForEachInTurn(
        files,
        [&](const std::string& file) { return ReadLevels(self, file, format, files.size() == 1); },
        [&](Report& r) {
            // Separates only tables that were printed: if the second of three files gives none, a
            // single empty line stands between the first and the third.
            if (format == Format::Table && tableBefore && !r.out.empty()) std::fputs("\n", stdout);
            tableBefore = tableBefore || !r.out.empty();
            std::fwrite(r.out.data(), 1, r.out.size(), stdout);
            // Sends the rows out before the file's messages, which keeps the two in order when
            // both streams go to one terminal.
            std::fflush(stdout);
            if (!r.err.empty()) {
                r.err.pop_back(); // the prompter ends each message itself
                messages.message(r.err);
            }
            failed = failed || r.failed;
        });
    // A stop leaves by exception, so the rows printed so far are not followed by a normal exit
    // status from here.
    if (!whole) throw demo::Interrupted();
    // The flush finds errors in what is still buffered, and ferror those of earlier writes, whose
    // results were not checked when they were made.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "reelwick-cli levels: cannot write to standard output\n";
        return cli::kFailed;
    }
    return failed ? cli::kFailed : cli::kDone;
}

} // namespace
