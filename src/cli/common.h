// SPDX-License-Identifier: GPL-3.0-or-later
// What the reelwick-cli commands share: argument parsing, the terminal's prompter and progress
// bar, loading a demo with the problem reported, and the editor's way of opening through a work
// copy.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/console.h"
#include "demo/model.h"
#include "demo/reader.h"
#include "demo/session.h"
#include "demo/ui.h"

namespace cli {

// Messages go to standard error; questions are printed with the answer, which is always No,
// since a command line run has nobody to answer.
class StderrPrompter final : public demo::Prompter {
  public:
    void message(const std::string& text) override;
    bool ask(const std::string& question) override;
};

// A one-line bar on standard error, drawn only when standard error is a terminal, so that
// redirected output stays free of it. With REELWICK_PROGRESS=lines in the environment each
// update is one line of its label instead, terminal or not, for programs that follow a run.
// It passes a stop request (see InstallStopHandlers) to the operation.
class TerminalProgress final : public demo::Progress {
  public:
    TerminalProgress();
    void start(int maximum) override;
    void update(const std::string& label, int position) override;
    void finish() override;
    bool stopRequested() const override;

  private:
    static bool ProgressAsLines();

    bool active_;
    bool lines_;
    int maximum_ = 0;
};

enum class OptionKind {
    Flag,     // "--lan": no value
    Value,    // "--before 6" or "--before=6", at most once
    Repeated, // "--level NAME", any number of times, values kept in order
};

struct OptionSpec {
    std::string_view name;
    OptionKind kind;
};

struct ParsedArgs {
    std::vector<std::string> positional;
    std::map<std::string, std::vector<std::string>, std::less<>> values;
    std::vector<std::string> flags;
    // Every Value and Repeated option with its value, in the order given on the command line.
    std::vector<std::pair<std::string, std::string>> ordered;

    bool flag(std::string_view name) const;
    // The value of a Value option, or nullopt when it was not given.
    std::optional<std::string> value(std::string_view name) const;
    // The values of a Repeated option in the order given.
    std::vector<std::string> all(std::string_view name) const;
};

// Splits args into plain arguments (between minPositional and maxPositional of them) and the
// options named in specs ("--block 5" or "--block=5"); "--" ends the options, so that a file
// whose name starts with "-" can be named. Every plain argument names a file, so an empty one
// is refused. Anything else is a usage error, printed here;
// the caller returns kUsage when the result is empty.
std::optional<ParsedArgs> ParseArgs(const Command& c, const std::vector<std::string>& args,
                                    std::size_t minPositional, std::size_t maxPositional,
                                    const std::vector<OptionSpec>& specs = {});

// A count or index: decimal digits only, no sign, at most 2^31-1.
std::optional<int> ParseCount(std::string_view text);

// Block ranges as "3-10,200,250-260": comma-separated FIRST-LAST ranges (both ends included) or
// single indices. A part that is no such range is a usage error naming option, printed here.
struct BlockRange {
    std::size_t first, last;
};
std::optional<std::vector<BlockRange>> ParseRanges(const Command& c, std::string_view option,
                                                   const std::string& text);

// A time step: "internet", "lan" or a number of seconds above 0 that a 32-bit float holds.
// Anything else is a usage error, printed here.
std::optional<float> ParseTimeStep(const Command& c, const std::string& text);

struct Loaded {
    demo::LoadResult result;
    bool ok() const { return result.end == demo::LoadEnd::Normal; }
};

// Reads path itself through session (no work copy: for the commands that only look), with the
// terminal's prompter and progress bar, the status naming displayName. A load that did not end
// normally or at the block limit is reported on standard error, as "reelwick-cli NAME: PATH:
// what went wrong". Errors of the read pass through, made to name displayName instead of the
// file read (the work copy, for OpenThroughWorkCopy) and shown with Printable.
Loaded LoadDemo(const Command& c, demo::Session& session, const std::string& path,
                const std::string& displayName);

// The text of an error of a read of path, made to name displayName, as LoadDemo passes it on.
std::string ReadErrorText(const std::string& path, const std::string& displayName,
                          const demo::Error& e);
// What LoadDemo reports of a load that did not end normally ("reelwick-cli NAME: FILE: what
// went wrong"); empty for a normal end.
std::string LoadEndText(const Command& c, const std::string& displayName,
                        const demo::LoadResult& result);

// Hands a session to the end of the process, which takes its memory back at once: the records
// of its document, a million in a large demo, are not freed one by one on the way out, and
// nothing else is to be done when it ends (it holds no work copy of its own: see WorkFolder).
// Builds with a leak checker free it as usual.
void LeaveToExit(std::unique_ptr<demo::Session> session);

// A fresh private folder "reelwick-cli-PID-XXXXXX" under the system's temporary folder that
// holds the work copy "workfile.rwk". It is removed with its contents when the object goes
// (a failure is reported on standard error), also when a signal ends the program at once (see
// InstallStopHandlers). One that a killed run left is removed by the next run's WorkFolder, once
// the process its name gives has ended.
//
// The commands that save keep the work copy although no document outlives them: the save reads
// the unchanged messages from a file that nothing else changes while it writes, also when OUT
// is IN, and on Windows the input is not held open while its replacement is moved over it.
class WorkFolder {
  public:
    WorkFolder(); // throws demo::Error when no folder can be made
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::string& path() const { return path_; }
    const std::string& workFile() const { return workFile_; }

  private:
    std::string path_;
    std::string workFile_;
};

// The editor's File/Open through session: copies source to the work file of folder (replacing
// it) and reads the copy. A failed copy throws demo::Error.
Loaded OpenThroughWorkCopy(const Command& c, demo::Session& session, const std::string& source,
                           const WorkFolder& folder);

// OpenThroughWorkCopy for a command that saves what it loaded to out: false, said on standard
// error, when the load failed. A load that stopped early is never saved over its own file (the
// reason says what was loaded and what would be lost), and elsewhere only with the answer Yes
// to the question whether to write the loaded part, which a command line run answers No.
bool OpenToSave(const Command& c, demo::Session& session, const std::string& source,
                const WorkFolder& folder, const std::string& out);

// False, said on standard error, when out names a folder (an existing one, or a name ending in a
// separator): the commands write the file they are given, never one of a name they choose in
// a folder, which could replace a file the user did not name. in gives the example name.
bool NamesAFile(const Command& c, const std::string& out, const std::string& in);

// text with its control characters as escapes ("\r", "\x1b"), for a terminal: a header line or
// a name may hold any byte.
std::string Printable(std::string_view text);

// The editor's File/Save naming rule: ".dem" is appended to a path without any ".".
std::string SaveName(const std::string& path);

} // namespace cli
