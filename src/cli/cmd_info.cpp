// reelwick-cli info FILE
#include <iostream>

#include "cli/commands.h"
#include "demo/reader.h"

namespace {

class StderrPrompter final : public demo::Prompter {
public:
    void message(const std::string& text) override { std::cerr << text << "\n"; }
    bool ask(const std::string&) override { return false; }
};

int RunInfo(const std::vector<std::string>& args);

const cli::CommandRegistration reg{{
    "info",
    "info FILE",
    "Loads FILE as the editor's File/Open does and prints the status text\n"
    "(\"FILE loaded, B blocks, N msgs\") and \"CD track: X\".\n"
    "Exit 0 when the load ended normally or at the block limit, 1 when it failed.\n",
    &RunInfo,
}};

int RunInfo(const std::vector<std::string>& args) {
    if (args.size() != 1) return cli::UsageError(cli::Find("info"), "expects one FILE");
    demo::Document doc;
    StderrPrompter prompter;
    demo::ReadOptions options;
    options.displayName = args[0];
    options.prompter = &prompter;
    demo::LoadResult r = demo::ReadDemo(doc, args[0], options);
    if (r.end == demo::LoadEnd::BadMessage) {
        std::cerr << r.problem << "\n";
        return cli::kFailed;
    }
    if (r.end == demo::LoadEnd::Empty) {
        std::cerr << args[0] << ": the file is empty\n";
        return cli::kFailed;
    }
    std::cout << r.status << "\nCD track: " << doc.CDTrack << "\n";
    return cli::kDone;
}

} // namespace
