// SPDX-License-Identifier: GPL-3.0-or-later
// File/Splice; see splice.h.
#include "demo/splice.h"

#include <cstdint>

#include "demo/errors.h"
#include "demo/framing.h"
#include "demo/io.h"

namespace demo {

namespace {
constexpr int kProgressEvery = 200;
} // namespace

void SpliceDemos(const std::vector<std::string>& inputs, const std::string& output,
                 Progress* progress, bool replaceReadOnly) {
    Progress& bar = ProgressOrNone(progress);

    if (inputs.size() < 2) throw Error(kSpliceTooFewText);
    for (const std::string& in : inputs)
        if (SameFile(in, output))
            throw Error("The output \"" + output + "\" is one of the demos to splice, \"" + in +
                        "\". Nothing was written; choose another name for the output.");

    std::int64_t total = 0;
    for (const std::string& in : inputs)
        total += InFile(in).size();

    OutFile out(output, replaceReadOnly);
    ProgressScope shown(bar, kBarMaximum);
    SpliceWriter writer(out, total, &bar);
    for (const std::string& in : inputs) {
        BlockStream stream(in);
        writer.append(stream);
    }
    // The last chance to stop comes once the bytes are on the disk: the move that follows is
    // quick and leaves the target old or new, never a mix.
    out.close();
    StopPoint(bar);
    out.commit();
}

SpliceWriter::SpliceWriter(ByteSink& out, std::int64_t total, Progress* progress)
    : out_(out), total_(total), bar_(ProgressOrNone(progress)) {}

void SpliceWriter::append(BlockStream& in) {
    const bool first = inputs_++ == 0;
    RawBlock block;
    // The blocks of a later demo follow the end of the one before: both must be in the same
    // protocol, or the engine reads them under the wrong one.
    ProtocolTracker protocol;
    const std::string headerLine = in.readHeaderLine();
    if (first) WriteHeaderLine(out_, headerLine);
    for (int b = 0; b < kPreambleBlocks; ++b) {
        if (!in.next(block))
            throw Error("\"" + in.path() + "\" holds only " + std::to_string(b) +
                        (b == 1 ? " block" : " blocks") +
                        "; a demo to splice starts with at least three connection blocks. "
                        "Nothing was written.");
        if (first) block.writeTo(out_);
        protocol.feed(block.data);
        ++blocks_;
    }
    if (!first && protocol.protocol() != ending_)
        throw Error("\"" + in.path() + "\" is recorded in protocol " +
                    DescribeProtocol(protocol.protocol()) + ", but \"" + endingName_ +
                    "\" ends in protocol " + DescribeProtocol(ending_) +
                    ": spliced, the demo would not play. Nothing was written.");
    while (in.next(block)) {
        protocol.feed(block.data);
        block.writeTo(out_);
        ++blocks_;
        if (blocks_ % kProgressEvery == 0) {
            const std::int64_t P = in.tell();
            if (P > kBarMaximum) position_ = static_cast<int>(P / (total_ / kBarMaximum));
            Report(bar_, "Splicing " + std::to_string(P) + " of " + std::to_string(total_),
                   position_);
        }
    }
    ending_ = protocol.protocol();
    endingName_ = in.path();
}

} // namespace demo
