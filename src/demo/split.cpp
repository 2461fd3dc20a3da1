// SPDX-License-Identifier: GPL-3.0-or-later
// File/Split; see split.h.
#include "demo/split.h"

#include <cstdint>
#include <filesystem>
#include <memory>

#include "demo/errors.h"
#include "demo/framing.h"
#include "demo/io.h"
#include "demo/system.h"

namespace fs = std::filesystem;

namespace demo {

namespace {
// Copies a demo block by block into one part at a time and begins another when enough blocks are
// written or a level change is accepted. The loop writes each block to the newest part before it
// decides on a cut, so the block that causes a cut stays in the old part. Two lambdas work on the
// loop's state by reference: one picks the opening blocks that suit the current protocol, the
// other checks the next name, closes the old part and opens the new one. The parts are committed
// together once the input has ended.
constexpr int kProgressEvery = 200;

struct Part {
    std::string name;
    std::unique_ptr<OutFile> file;
};
} // namespace

std::string PartStem(const std::string& path) {
    // The file name is the tail of the path, whatever separators the platform knows.
    const std::size_t nameStart = path.size() - sys::TextOf(sys::PathOf(path).filename()).size();
    // Searching from nameStart skips dots in folder names: for "demos.v2/run.dem" nameStart is 9,
    // the dot is found at 12 and the stem is "demos.v2/run.".
    const std::size_t dot = path.find('.', nameStart);
    if (dot == std::string::npos) return path + ".";
    return path.substr(0, dot + 1);
}

std::vector<std::string> SplitDemo(const std::string& input, const SplitOptions& options) {
    Progress& progress = ProgressOrNone(options.progress);
    Prompter& prompter = PrompterOrSilent(options.prompter);

    BlockStream in(input);
    // Returns before the header line is read and before a first part is begun.
    if (in.size() == 0) return {};
    ProgressScope shown(progress, kBarMaximum);
    const std::string headerLine = in.readHeaderLine();

    std::vector<Part> parts;
    std::vector<RawBlock> preamble;
    // A part begun by the size limit starts with the preamble, whose serverinfo sets the
    // protocol of the blocks after it. Past a level of another protocol, the preamble is that
    // level's first three blocks instead, so the part's blocks are read as they were recorded.
    ProtocolTracker protocol;
    Protocol preambleProtocol = kNetQuake;
    std::vector<RawBlock> levelPreamble;
    auto currentPreamble = [&]() -> const std::vector<RawBlock>& {
        return protocol.protocol() == preambleProtocol ? preamble : levelPreamble;
    };
    std::string stem = PartStem(input);
    bool replaceAll = false;
    std::int64_t number = 0;

    auto beginPart = [&] {
        const std::string name = stem + std::to_string(number);
        if (SameFile(name, input))
            throw Error("The part file \"" + name +
                        "\" would replace the demo being split. "
                        "Nothing was written; rename the demo or choose another name.");
        // A name chosen for a new level may give a stem already used, and its numbers start at 0
        // again.
        for (const Part& p : parts)
            if (SameFile(p.name, name))
                throw Error("The part file \"" + name +
                            "\" was already made by this split. "
                            "Nothing was written; choose another name for the new level.");
        // Comes before the check for an existing file, so that a file put back here is asked about
        // like any other.
        if (RestoreInterruptedReplace(name))
            prompter.message("\"" + name +
                             "\" was put back to the file it was before an earlier split that "
                             "was stopped in the middle of replacing its parts.");
        std::error_code ec;
        // symlink_status does not follow links, so a link whose target is gone still counts as an
        // existing file.
        if (!replaceAll && fs::exists(fs::symlink_status(sys::PathOf(name), ec))) {
            if (!options.confirmReplace)
                throw Error("The part file \"" + name +
                            "\" already exists and was not made by this split. Nothing was "
                            "written.");
            const ReplaceAnswer answer = options.confirmReplace(name);
            if (answer == ReplaceAnswer::Cancel) throw Interrupted();
            replaceAll = answer == ReplaceAnswer::YesToAll;
        }
        if (!parts.empty()) parts.back().file->close();
        parts.push_back({name, std::make_unique<OutFile>(name)});
        OutFile& out = *parts.back().file;
        WriteHeaderLine(out, headerLine);
        for (const RawBlock& b : currentPreamble())
            b.writeTo(out);
    };
    // Both preamble lists are still empty, so part 0 gets just the header line here and its first
    // three blocks from the loop.
    beginPart();

    RawBlock block;
    std::int64_t fill = 0;
    int bar = 0;
    while (in.next(block)) {
        block.writeTo(*parts.back().file);
        const bool serverinfo = protocol.feed(block.data);
        if (block.startsWithReconnect() && prompter.ask(kLevelChangeQuestion)) {
            std::optional<std::string> chosen;
            if (options.chooseSaveName) chosen = options.chooseSaveName();
            if (chosen) {
                stem = PartStem(*chosen);
                // With -1 and a full fill, the check at the end of this pass raises number to 0
                // and begins the new series at once if the preamble is complete.
                number = -1;
                fill = kSplitPartLimit;
            }
        }
        // Part 0 counts its own preamble here and so is cut at 32497 blocks; a later part has its
        // three copied blocks on top.
        ++fill;
        if (in.blocksRead() <= kPreambleBlocks) {
            preamble.push_back(block);
            preambleProtocol = protocol.protocol();
        } else if (protocol.protocol() != preambleProtocol) {
            // Each serverinfo starts the list afresh, so it holds the latest level's opening
            // blocks.
            if (serverinfo) levelPreamble.clear();
            if (levelPreamble.size() < static_cast<std::size_t>(kPreambleBlocks))
                levelPreamble.push_back(block);
        }

        if (in.blocksRead() % kProgressEvery == 0) {
            const std::int64_t P = in.tell(), S = in.size();
            // P is at most S, so the divisor is at least 1 here.
            if (P > kBarMaximum) bar = static_cast<int>(P / (S / kBarMaximum));
            Report(progress, "Splitting " + std::to_string(P) + " of " + std::to_string(S), bar);
        }

        // A level change accepted inside the preamble waits for the preamble to be complete,
        // since the new part must begin with it.
        if (fill >= kSplitPartLimit &&
            currentPreamble().size() == static_cast<std::size_t>(kPreambleBlocks)) {
            ++number;
            fill = 0;
            beginPart();
        }
    }

    std::vector<OutFile*> files;
    std::vector<std::string> names;
    parts.back().file->close();
    StopPoint(progress);
    for (Part& p : parts) {
        files.push_back(p.file.get());
        names.push_back(p.name);
    }
    OutFile::CommitAll(files);
    return names;
}

} // namespace demo
