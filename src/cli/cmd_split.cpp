// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli split IN [--level NAME]...: File/Split, the save dialog answered from the options.
#include <deque>
#include <iostream>

#include "cli/commands.h"
#include "cli/common.h"
#include "demo/errors.h"
#include "demo/split.h"

namespace {

// Splits a demo without a dialog by answering the splitter's questions from the command line.
// RunSplit fills a SplitOptions with callbacks and passes it to SplitDemo, which calls back while
// it works. LevelNames holds the --level names as a queue shared by two of these callbacks: ask
// answers by whether a name is left, and take hands that name out. The names of the parts are
// printed only after the whole split has returned.
int RunSplit(const std::vector<std::string>& args);

const cli::CommandRegistration reg{{
    "split",
    "split IN [--level NAME]... [--overwrite]",
    "Splits the demo IN as the editor's File/Split does and prints the names of the\n"
    "part files it made, one per line, in the order they were made.\n"
    "\n"
    "The parts are named after IN up to and including the first \".\" of its file\n"
    "name (\".\" is added when the name has none), followed by 0, 1, ... and land in\n"
    "IN's folder: demo1.dem gives demo1.0, demo1.1, ... A new part begins whenever\n"
    "the current one has received 32497 blocks; every part after the first starts\n"
    "with IN's header line and first three blocks, so that each part plays alone.\n"
    "\n"
    "  --level NAME  at a level change (a block whose first message is the stufftext\n"
    "                \"reconnect\\n\"), answer Yes and take NAME as the name chosen\n"
    "                for the next level: its parts are named after NAME in the same\n"
    "                way (level2.dem gives level2.0, ...). Repeat the option for\n"
    "                later level changes, in order; with no NAME left the answer is\n"
    "                No and the demo goes on in the current part.\n"
    "  --overwrite   let parts replace existing files of their names (without it a\n"
    "                part that would replace a file this run did not make is\n"
    "                refused, and nothing is written).\n"
    "\n"
    "The question and its answer are printed on standard error. A part that would\n"
    "replace IN, a part already made by the same run, or a read-only file is\n"
    "refused. The parts are moved into place only when all of IN was split and every\n"
    "part can replace its file; if one move fails, the files already replaced are\n"
    "put back, so a failure leaves every existing file as it was. A split killed\n"
    "between two moves is put back by the next split of the same name.\n"
    "\n"
    "Exit status: 0 split, 1 failed (IN is empty, no demo, damaged or cannot be read,\n"
    "a part name was refused, a part cannot be written; no part is made), 2 wrong\n"
    "usage.\n",
    &RunSplit,
}};

// Answers the level-change question from the --level names, printing question and answer.
class LevelNames final : public demo::Prompter {
  public:
    // Copies the names into a deque, because they are used up from the front, in the order they
    // were given.
    explicit LevelNames(std::vector<std::string> names) : names_(names.begin(), names.end()) {}
    void message(const std::string& text) override { inner_.message(text); }
    // Only looks at the front name and leaves it in the queue, so the name printed is the one the
    // next take() returns. With "--level a.dem --level b.dem" and a take() after each Yes, the
    // answers are Yes: a.dem, Yes: b.dem, then No.
    bool ask(const std::string& question) override {
        const bool yes = !names_.empty();
        std::cerr << question << (yes ? " Yes: " + names_.front() : std::string(" No")) << "\n";
        return yes;
    }
    // Removes the name it returns, which moves the queue on to the next level change. An empty
    // queue gives nullopt, not an empty name.
    std::optional<std::string> take() {
        if (names_.empty()) return std::nullopt;
        std::string name = names_.front();
        names_.pop_front();
        return name;
    }

  private:
    std::deque<std::string> names_;
    cli::StderrPrompter inner_;
};

int RunSplit(const std::vector<std::string>& args) {
    const cli::Command& self = cli::Find("split");
    auto parsed = cli::ParseArgs(
        self, args, 1, 1,
        {{"--level", cli::OptionKind::Repeated}, {"--overwrite", cli::OptionKind::Flag}});
    if (!parsed) return cli::kUsage;
    const std::string& in = parsed->positional[0];
    // Checked before anything is split, so an empty name cannot turn up halfway through as the
    // answer to a level change.
    for (const std::string& name : parsed->all("--level"))
        if (name.empty()) return cli::UsageError(self, "--level needs a file name");

    // This object and progress are handed to the options by address, so both must outlive the
    // SplitDemo call below.
    LevelNames levels(parsed->all("--level"));
    cli::TerminalProgress progress;
    demo::SplitOptions options;
    options.progress = &progress;
    options.prompter = &levels;
    // Captures by reference, because take() has to shorten the same queue that ask() reads through
    // options.prompter. A copy would offer the first name again and again.
    options.chooseSaveName = [&levels] { return levels.take(); };
    const bool overwrite = parsed->flag("--overwrite");
    // Asked about an existing part file. Without --overwrite it throws, which ends the split from
    // inside SplitDemo instead of returning a refusal. With the option, one answer covers all
    // later parts as well.
    options.confirmReplace = [overwrite](const std::string& part) {
        if (!overwrite)
            throw demo::Error("The part file \"" + part +
                              "\" already exists and was not made by this split. Nothing was "
                              "written; --overwrite replaces it.");
        return demo::ReplaceAnswer::YesToAll;
    };
    const std::vector<std::string> parts = demo::SplitDemo(in, options);
    // No parts means an empty input, which is reported as a failure so that a script does not take
    // silence for success.
    if (parts.empty()) {
        std::cerr << "reelwick-cli split: \"" << in << "\" is empty: it holds no demo, no part "
                  << "was made.\n";
        return cli::kFailed;
    }
    for (const std::string& p : parts)
        std::cout << p << "\n";
    return cli::kDone;
}

} // namespace
