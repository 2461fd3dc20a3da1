// SPDX-License-Identifier: GPL-3.0-or-later
// File/Splice: joins demo files into one, dropping the header line and the three connection
// blocks of every file after the first.
#pragma once

#include <string>
#include <vector>

#include "demo/ui.h"

namespace demo {

inline constexpr const char* kSpliceCaption = "Select files to splice";
inline constexpr const char* kSpliceTooFewText = "You must select 2 or more files to splice";
inline constexpr const char* kSplicedText = "Successfully spliced";

// Writes output: the header line and every block of inputs[0], then the blocks of each later
// input from its fourth on, in the order given. An input may be listed more than once.
//
// Nothing is written, and an existing output stays as it was, when this throws Error: fewer than
// two inputs (kSpliceTooFewText), an output that is one of the inputs, an input that cannot be
// opened, is damaged (no byte 10 ending its header line, a negative length, a block cut short)
// or holds fewer than three blocks, a later input recorded in another protocol (as its first
// three blocks set it) than the one the input before it ends in, and a failed write; an input
// whose header line or first block the loader would refuse is no demo. A read-only output is
// refused (ReadOnlyTarget) unless replaceReadOnly is given.
void SpliceDemos(const std::vector<std::string>& inputs, const std::string& output,
                 Progress* progress = nullptr, bool replaceReadOnly = false);

} // namespace demo
