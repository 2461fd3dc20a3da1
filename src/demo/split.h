// SPDX-License-Identifier: GPL-3.0-or-later
// File/Split: cuts one demo file into part files at accepted level changes and at a fixed number
// of blocks, every later part starting with the input's preamble.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "demo/ui.h"

namespace demo {

// Blocks a part receives besides the preamble before the next part begins.
constexpr int kSplitPartLimit = 32497;

inline constexpr const char* kLevelChangeQuestion =
    "This appears to be a multi level demo. Do you want to split it into a new file?";
inline constexpr const char* kSplitResultCaption = "These files were created";

// What is asked before a part replaces a file the split did not make.
inline std::string ReplacePartQuestion(const std::string& part) {
    return "The file \"" + part + "\" already exists and was not made by this split. Replace it?";
}

// The answers to whether a part may replace an existing file that the split did not make.
enum class ReplaceAnswer { Yes, YesToAll, Cancel };

struct SplitOptions {
    Progress* progress = nullptr;
    // Asked kLevelChangeQuestion at every block whose first message is "reconnect\n".
    Prompter* prompter = nullptr;
    // After a Yes: the save dialog. A name starts a new series of parts; nullopt (cancelled)
    // counts as No.
    std::function<std::optional<std::string>()> chooseSaveName;
    // Asked, with the part's name, before a part would replace an existing file that this split
    // did not make; YesToAll answers every later one too, Cancel ends the split as a stop does
    // (Interrupted, nothing written). Unset: every such part is refused with an Error.
    std::function<ReplaceAnswer(const std::string& part)> confirmReplace;
};

// The stem that part numbers are appended to: the path up to and including the first "." of
// its file name, or the whole path and a "." when the file name has none. Parts so always land
// in the folder of the path.
std::string PartStem(const std::string& path);

// Splits input into parts named PartStem(input) + 0, 1, ... and, after an accepted level change,
// PartStem(chosen name) + 0, 1, ... Returns the part names in creation order; an empty input
// gives no part and an empty list.
//
// The parts are written beside their targets and moved into place only when the whole input was
// split, all or nothing (OutFile::CommitAll), so a failure leaves no part behind and every
// existing file as it was. Throws Error for an input the loader would refuse (its header line
// or first block), for damaged framing (a header line without byte 10, a negative length, a
// block cut short), when a part would replace the input or a part made earlier in the same run,
// an existing file without confirmReplace's Yes, or a read-only file, and for file errors. A
// part that an earlier split left half replaced (stopped between two moves) is first put back
// to its old file, which the prompter's message says.
std::vector<std::string> SplitDemo(const std::string& input, const SplitOptions& options = {});

} // namespace demo
