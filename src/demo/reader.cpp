// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/reader.h"

#include <algorithm>
#include <cstring>

#include "demo/byteorder.h"
#include "demo/errors.h"
#include "demo/gamestates.h"
#include "demo/io.h"
#include "demo/kinds.h"
#include "demo/lengths.h"
#include "demo/limits.h"
#include "demo/timeline.h"
#include "demo/workfile.h"

namespace demo {

namespace {
// Parses a demo, a header line and then blocks, into a Document, measuring messages by the length
// rules of the protocol in effect. Records get kind, length and offset; their bytes stay in the
// work file, except those of time messages. A serverinfo switches protocol and rules for what
// follows, in later blocks too. A bad message ends the load, keeping what was read before it and
// leaving the document partial. The optional timeline and game are told of a block's beginning,
// its messages and its end, in that order; a block cut short gets no end call.
constexpr std::size_t kMaxHeaderText = 4096; // longer lines are no number anyway
constexpr int kProgressEvery = 200;

std::string Num(std::int64_t v) {
    return std::to_string(v);
}

} // namespace

// The limit keep applies to what is stored, not to what is read: a longer line is still consumed
// up to its line feed, so the reader then stands at the first block.
std::string ReadHeaderLine(InFile& in, std::size_t keep) {
    std::string text;
    for (;;) {
        int c = in.get();
        if (c < 0)
            throw Error("\"" + in.path() +
                        "\" is not a demo: its first line has no end (no line feed byte).");
        if (c == 10) return text;
        if (text.size() < keep) text.push_back(static_cast<char>(c));
    }
}

int HeaderLineNumber(const std::string& line) {
    return StrToInt(line.size() > kMaxHeaderText ? line.substr(0, kMaxHeaderText) : line);
}

// Checks a block's bytes without building records. The result names the first message that cannot
// be measured, or is empty when there is none.
std::string BlockProblem(const std::uint8_t* data, std::size_t len, int block,
                         std::int64_t dataOffset, Protocol protocol) {
    const LengthRules* rules = &RulesFor(protocol);
    for (std::size_t at = 0; at < len;) {
        const LengthResult L = MessageLength(data + at, len - at, *rules);
        if (!L)
            return "block " + Num(block) + ", file offset " +
                   Num(dataOffset + static_cast<std::int64_t>(at)) + ": " +
                   DescribeLengthError(data + at, len - at, L.error, protocol);
        if (data[at] == kind::Serverinfo) {
            // The parameter is a copy, so the switch lasts for the rest of this block and the
            // caller has to carry it on to the next.
            protocol = *ServerinfoProtocol(data + at, static_cast<std::size_t>(L.len));
            rules = &RulesFor(protocol);
        }
        at += static_cast<std::size_t>(L.len);
    }
    return {};
}

std::string DescribeProtocols(const std::vector<ProtocolChange>& changes) {
    std::vector<ProtocolChange> runs;
    // Neighbours with the same protocol merge: 15 at block 0, 15 at block 40 and 666 at block 90
    // leave two runs, from block 0 and from block 90.
    for (const ProtocolChange& c : changes)
        if (runs.empty() || runs.back().protocol != c.protocol) runs.push_back(c);
    if (runs.empty()) return DescribeProtocol(kNetQuake);
    if (runs.size() == 1) return DescribeProtocol(runs[0].protocol);
    std::string text;
    for (const ProtocolChange& r : runs) {
        if (!text.empty()) text += ", ";
        text += DescribeProtocol(r.protocol) + " from block " + Num(r.block);
    }
    return text;
}

bool IsReconnect(const std::uint8_t* msg, std::size_t len) {
    static constexpr char kText[] = "reconnect\n"; // with its NUL: 11 bytes
    // Twelve is the kind byte, ten characters and the NUL. The exact length leaves out a stufftext
    // that holds further commands.
    return len == 12 && msg[0] == kind::Stufftext && std::memcmp(msg + 1, kText, 11) == 0;
}

LoadResult ReadDemo(Document& doc, const std::string& workFile, const ReadOptions& options) {
    InFile in(workFile);
    // The overload below sets no stamp, so a caller that passes its own reader has to see to it.
    doc.workStamp = StampOf(workFile);
    return ReadDemo(doc, in, options);
}

// Blocks are appended to those already in doc, while block numbers start again at 0; a caller that
// wants only this demo clears doc first.
LoadResult ReadDemo(Document& doc, InFile& in, const ReadOptions& options) {
    Progress& progress = ProgressOrNone(options.progress);
    Prompter& prompter = PrompterOrSilent(options.prompter);

    LoadResult result;
    doc.workFile = in.path(); // where the records' bytes are, by their pos
    doc.decimalSeparator = options.decimalSeparator;
    const std::int64_t S = in.size();
    LoadExtent& extent = doc.loaded;
    extent.fileBytes = S;
    extent.loadedBytes = 0;
    extent.loadedBlocks = 0;
    // Set before anything is parsed and taken back only at the normal end, so a bad message or an
    // exception on the way leaves the document marked partial.
    extent.partial = S > 0;
    extent.stop.clear();
    // An empty file ends here, before the header line is read, which would throw for want of a
    // line feed.
    if (S == 0) return result;

    ProgressScope shown(progress, kBarMaximum);
    RecordPoolAhead ahead(RecordsAtMost(S));
    doc.cdTrack = HeaderLineNumber(ReadHeaderLine(in, kMaxHeaderText));

    // The block list grows in few steps: first for a short demo, then, once the first blocks
    // tell how long a block of this demo is, for the whole file with a margin.
    constexpr int kMeasuredBlocks = 256;
    // A block takes at least its 16 header bytes, so S / 16 + 1 is an upper bound: 1600 bytes
    // reserve room for 101 blocks, and a large file for 4096 at first.
    doc.blocks.reserve(doc.blocks.size() +
                       static_cast<std::size_t>(std::min<std::int64_t>(S / 16 + 1, 4096)));

    int B = 0;
    std::int64_t N = 0;
    bool askedMultiLevel = false;
    std::int64_t oversized = 0, firstOversized = 0, empty = 0, firstEmpty = 0;
    std::int32_t oversizedBytes = 0, oversizedLimit = 0;
    Protocol oversizedProtocol;
    Bytes scratch;
    std::uint8_t header[16];
    Protocol protocol = kNetQuake;
    const LengthRules* rules = &RulesFor(protocol);

    // offset: where the unread part of the file begins.
    auto bad = [&](const std::string& where, std::int64_t offset) {
        extent.stop = where;
        extent.loadedBytes = offset;
        // B already includes a block that broke off among its messages, since that one is in the
        // list; a block with a bad header is not counted.
        extent.loadedBlocks = static_cast<std::size_t>(B);
        prompter.message(kBadMessageText);
        result.end = LoadEnd::BadMessage;
        result.problem = where;
        result.blocks = B;
        result.messages = N;
        return result;
    };

    while (!in.atEnd()) {
        const std::int64_t blockStart = in.tell();
        std::size_t got = in.read(header, sizeof header);
        // An incomplete header counts as length 0, so no data is read for it before the check
        // below reports it.
        std::int32_t len = got == sizeof header ? ReadI32(header) : 0;
        const std::int64_t dataStart = in.tell();
        const std::int64_t remaining = S - dataStart;
        std::size_t avail = 0;
        // The length comes from the file and may be wrong. With 1000 announced and 300 bytes left,
        // 300 are read, and the buffer never outgrows the file.
        if (got == sizeof header && len > 0)
            avail = static_cast<std::size_t>(std::min<std::int64_t>(len, remaining));
        scratch.resize(avail);
        in.read(scratch.data(), avail);
        const std::int64_t P = in.tell();

        // P / B is roughly the bytes per block so far. With P at 25,600 that is 100; if 2,560,000
        // bytes remain, 25,600 blocks are expected, 28,800 with the added eighth, and 64 more are
        // reserved on top.
        if (B == kMeasuredBlocks) {
            const std::int64_t expected = (S - P) / std::max<std::int64_t>(1, P / B) * 9 / 8;
            const std::size_t room = doc.blocks.size() + static_cast<std::size_t>(expected) + 64;
            doc.blocks.reserve(room);
            if (options.timeline) options.timeline->reserve(room);
        }
        // For a file smaller than kBarMaximum the divisor S / kBarMaximum would be 0, so the bar
        // stays at 0 there.
        if (B % kProgressEvery == 0)
            Report(progress, "Parsing " + Num(P) + " of " + Num(S),
                   S > kBarMaximum ? static_cast<int>(P / (S / kBarMaximum)) : 0);

        // Nothing of this block is in the list yet, so the unread part begins at its header, not
        // at its data.
        if (got != sizeof header)
            return bad("block " + Num(B) + " at offset " + Num(blockStart) +
                           ": the file ends inside the block header",
                       blockStart);
        if (len < 0)
            return bad("block " + Num(B) + " at offset " + Num(blockStart) +
                           ": the block header gives the negative length " + Num(len),
                       blockStart);

        auto item = BlockItem{std::make_unique<MessageBlock>(), B};
        // The block lives on the heap, so this reference still holds after item has moved into the
        // list.
        MessageBlock& block = *item.block;
        block.len = len;
        std::memcpy(block.angles.data(), header + 4, 12);
        // Taken before the block's messages are read: a serverinfo inside it changes the running
        // protocol but not this value.
        block.protocol = protocol;
        doc.blocks.push_back(std::move(item));
        // This refers into the vector itself and holds only until the list grows again, so it is
        // taken anew for the next block.
        std::int32_t& counted = doc.blocks.back().messages;
        ++B;

        // tail is the chain's terminator. A measured message fills it in and hangs a fresh
        // terminator behind it, so the chain is complete whenever bad() returns from the loop.
        Message* tail = block.m.get();
        std::size_t O = 0;
        if (options.timeline) options.timeline->beginBlock(block);
        if (options.game) options.game->beginBlock();
        while (O < static_cast<std::size_t>(len)) {
            if (O >= avail) {
                // The length is cut to the messages kept, so that it still equals the sum of the
                // chain: 100 announced, with the file ending after 40 bytes of whole messages,
                // becomes 40.
                block.len = static_cast<std::int32_t>(O);
                return bad("block " + Num(B - 1) + ": the file ends inside the block (" + Num(len) +
                               " bytes announced, " + Num(avail) + " present)",
                           dataStart + static_cast<std::int64_t>(O));
            }
            const std::uint8_t* p = scratch.data() + O;
            LengthResult L = MessageLength(p, avail - O, *rules);
            // Running past the end is put down to a short file only if the file holds less than
            // the block announced. Otherwise the message overruns a complete block and is
            // described as a bad message below.
            if (!L && L.error == LengthError::PastEnd && avail < static_cast<std::size_t>(len)) {
                block.len = static_cast<std::int32_t>(O);
                return bad("block " + Num(B - 1) + ": the file ends inside the block (" + Num(len) +
                               " bytes announced, " + Num(avail) + " present)",
                           dataStart + static_cast<std::int64_t>(O));
            }
            if (!L) {
                block.len = static_cast<std::int32_t>(O);
                return bad("block " + Num(B - 1) + ", file offset " + Num(dataStart + O) + ": " +
                               DescribeLengthError(p, avail - O, L.error, protocol),
                           dataStart + static_cast<std::int64_t>(O));
            }
            ++N;
            ++counted;
            tail->kind = p[0];
            tail->len = L.len;
            tail->pos = dataStart + static_cast<std::int64_t>(O);
            // With data of its own, a time message is had without reading the work file.
            if (p[0] == kind::Time) tail->data = MsgBytes::Make(p, 5);
            // Both are called before the switch below, so a serverinfo is passed on with the
            // protocol it was read under.
            if (options.timeline) options.timeline->note(p, *tail, protocol);
            if (options.game) options.game->note({p, static_cast<std::size_t>(L.len)}, protocol);
            if (p[0] == kind::Serverinfo) {
                // Measured, so its protocol number is a known one.
                protocol = *ServerinfoProtocol(p, static_cast<std::size_t>(L.len));
                rules = &RulesFor(protocol);
                result.protocols.push_back({B - 1, protocol});
            }
            // The question comes up at most once per load. The answer is only handed back in the
            // result; parsing goes on the same either way.
            if (!askedMultiLevel && IsReconnect(p, static_cast<std::size_t>(L.len))) {
                askedMultiLevel = true;
                result.splitRequested = prompter.ask(kMultiLevelQuestion);
            }
            tail->next = std::make_unique<Message>();
            tail = tail->next.get();
            O += static_cast<std::size_t>(L.len);
        }
        if (options.timeline) options.timeline->endBlock();
        if (options.game) options.game->endBlock();
        // Kept as it is, but said: no engine that plays the demo would play past it.
        if (len < kSmallestBlockBytes && empty++ == 0) firstEmpty = B - 1;
        if (len > kEngineLimits[0].blockBytes) {
            // A serverinfo inside the block can change the protocol, so the limit is drawn from
            // the one at its beginning and the one at its end.
            const std::int32_t limit = BlockLimit(block.protocol, protocol);
            if (len > limit && oversized++ == 0) {
                firstOversized = B - 1;
                oversizedBytes = len;
                oversizedLimit = limit;
                // The message names the protocol the limit belongs to: the one at the block's
                // beginning if its limit is the one applied, otherwise the one at its end.
                oversizedProtocol =
                    LimitOf(block.protocol).blockBytes == limit ? block.protocol : protocol;
            }
        }
        // Moved on only after a whole block, so an exception in a later one leaves them at the
        // last complete block; bad() sets its own values.
        extent.loadedBytes = P;
        extent.loadedBlocks = static_cast<std::size_t>(B);
    }

    result.end = LoadEnd::Normal;
    extent.partial = false;
    extent.stop.clear();
    result.blocks = B;
    result.messages = N;
    result.status = options.displayName + " loaded, " + Num(B) + " blocks, " + Num(N) + " msgs";
    if (oversized > 0) {
        result.oversized = OversizedBlocksText(firstOversized, oversizedBytes, oversizedLimit,
                                               oversizedProtocol, oversized);
    }
    // Both notes share result.oversized, joined by "; ", so that text can be filled although no
    // block is over a limit.
    if (empty > 0)
        result.oversized +=
            (result.oversized.empty() ? "" : "; ") + EmptyBlocksText(firstEmpty, empty);
    if (!result.oversized.empty()) result.status += "; " + result.oversized;
    return result;
}

} // namespace demo
