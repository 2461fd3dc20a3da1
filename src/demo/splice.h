// SPDX-License-Identifier: GPL-3.0-or-later
// File/Splice: joins demo files into one, dropping the header line and the three connection
// blocks of every file after the first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/protocol.h"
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

class BlockStream;
class ByteSink;
struct RawBlock;

// The blocks of SpliceDemos, one input after the other, to out, which may be in memory and is
// left to the caller to keep or drop. progress gets the updates but is started and finished by
// the caller; total is the sum of the inputs' sizes, for its bar.
class SpliceWriter {
  public:
    SpliceWriter(ByteSink& out, std::int64_t total, Progress* progress = nullptr);
    // The next input, read from its start; throws Error as SpliceDemos does.
    void append(BlockStream& in);

  private:
    ByteSink& out_;
    std::int64_t total_;
    Progress& bar_;
    int inputs_ = 0;
    std::int64_t blocks_ = 0;
    int position_ = 0;
    Protocol ending_ = kNetQuake; // the protocol the input before ends in
    std::string endingName_;      // and its name
};

} // namespace demo
