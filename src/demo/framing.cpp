// SPDX-License-Identifier: GPL-3.0-or-later
// Block framing of streamed demo files; see framing.h.
#include "demo/framing.h"

#include <cstring>

#include "demo/byteorder.h"
#include "demo/errors.h"
#include "demo/kinds.h"
#include "demo/lengths.h"
#include "demo/reader.h"

namespace demo {

// The length is the first four bytes of the header, read as a signed number, so a damaged header
// can give a negative one; next() refuses that before the value sizes a buffer.
std::int32_t RawBlock::len() const {
    return ReadI32(header.data());
}

void RawBlock::writeTo(ByteSink& out) const {
    out.write(header.data(), header.size());
    if (!data.empty()) out.write(data.data(), data.size());
}

bool RawBlock::startsWithReconnect() const {
    // The kind byte is checked first, so other blocks cost one comparison and no measuring.
    if (data.empty() || data[0] != kind::Stufftext) return false;
    // A stufftext is measured alike under every protocol.
    LengthResult L = MessageLength(data.data(), data.size(), NetQuakeRules());
    return L && IsReconnect(data.data(), static_cast<std::size_t>(L.len));
}

bool MayHoldServerinfo(const std::uint8_t* data, std::size_t len) {
    const std::uint8_t* end = data + len;
    // A match takes five bytes, the kind and a 32-bit number. A byte 11 with another number after
    // it is passed over and the search resumes one byte later.
    for (const std::uint8_t* p = data; end - p >= 5; ++p) {
        // The last four bytes are left out of the search so that the number after a hit lies
        // inside the data: with 5 bytes left, only the first is looked at.
        p = static_cast<const std::uint8_t*>(
            std::memchr(p, kind::Serverinfo, static_cast<std::size_t>(end - p - 4)));
        if (!p) return false;
        if (IsKnownProtocol(ReadI32(p + 1))) return true;
    }
    return false;
}

bool ProtocolTracker::feed(const Bytes& data) {
    // A hit may be chance bytes inside another message, so it only earns the block a walk; the
    // walk decides.
    if (!MayHoldServerinfo(data.data(), data.size())) return false;
    bool set = false;
    const LengthRules* rules = &RulesFor(protocol_);
    for (std::size_t at = 0; at < data.size();) {
        const LengthResult L = MessageLength(data.data() + at, data.size() - at, *rules);
        if (!L) break; // the rest cannot be cut into messages; a reader stops here too
        if (data[at] == kind::Serverinfo) {
            protocol_ = *ServerinfoProtocol(data.data() + at, static_cast<std::size_t>(L.len));
            // Messages after a serverinfo in the same block are already measured under its
            // protocol.
            rules = &RulesFor(protocol_);
            set = true;
        }
        at += static_cast<std::size_t>(L.len);
    }
    return set;
}

BlockStream::BlockStream(const std::string& path) : in_(path) {}

BlockStream::BlockStream(const std::string& name, const std::uint8_t* data, std::size_t size)
    : in_(name, data, size) {}

std::string BlockStream::readHeaderLine() {
    if (in_.size() == 0) throw Error("\"" + path() + "\" is empty: it holds no demo.");
    std::string line = ReadHeaderLine(in_); // copied as it is: every byte is kept
    try {
        // Called only for its Error; the number is dropped and the line returned untouched.
        HeaderLineNumber(line);
    } catch (const Error& e) {
        throw Error("\"" + path() + "\" is not a demo: " + e.what() + ".");
    }
    return line;
}

bool BlockStream::next(RawBlock& block) {
    // Only an end exactly between blocks is a normal one; even one stray byte goes on to the
    // header check below.
    if (in_.atEnd()) return false;
    const std::int64_t start = in_.tell();
    // blocks_ has not counted this block yet, so the first block is reported as block 0.
    auto where = [&] {
        return "\"" + path() + "\" is damaged: block " + std::to_string(blocks_) +
               " (at byte offset " + std::to_string(start) + ")";
    };
    const std::size_t got = in_.read(block.header.data(), block.header.size());
    if (got != block.header.size())
        throw Error(where() + " is cut short: the file ends inside its " +
                    std::to_string(kBlockHeaderSize) + "-byte header.");
    const std::int32_t len = block.len();
    if (len < 0)
        throw Error(where() + " announces the negative length " + std::to_string(len) + ".");
    // Compared before the resize, so a header announcing 2,000,000,000 bytes in a small file
    // allocates nothing.
    const std::int64_t remaining = in_.size() - in_.tell();
    if (len > remaining)
        throw Error(where() + " is cut short: it announces " + std::to_string(len) +
                    " message bytes, the file holds " + std::to_string(remaining) + " more.");
    block.data.resize(static_cast<std::size_t>(len));
    if (in_.read(block.data.data(), block.data.size()) != block.data.size())
        throw Error(where() + " is cut short: the file ended while it was read.");
    // No serverinfo has been read before the first block, hence kNetQuake. The offset passed is
    // that of the messages: a block starting at byte 3 has them at 19.
    if (blocks_ == 0) {
        const std::string problem = BlockProblem(block.data.data(), block.data.size(), 0,
                                                 start + kBlockHeaderSize, kNetQuake);
        if (!problem.empty()) throw Error("\"" + path() + "\" is not a demo: " + problem + ".");
    }
    ++blocks_;
    return true;
}

// Given the line from readHeaderLine, which lacks its byte 10, this restores the stored bytes.
void WriteHeaderLine(ByteSink& out, const std::string& line) {
    out.write(line.data(), line.size());
    const std::uint8_t lf = 10;
    out.write(&lf, 1);
}

} // namespace demo
