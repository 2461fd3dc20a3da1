// SPDX-License-Identifier: GPL-3.0-or-later
// Block framing for the operations that stream demo files without loading them (split, splice,
// compress): the header line, whole blocks as stored, and how damaged framing is reported.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "demo/io.h"
#include "demo/model.h"
#include "demo/protocol.h"

namespace demo {

constexpr int kBlockHeaderSize = 16;
// The header line and the first three blocks: the connection and signon sequence.
constexpr int kPreambleBlocks = 3;

// One block exactly as the file stores it: the 16-byte header and the message bytes it announces.
struct RawBlock {
    std::array<std::uint8_t, kBlockHeaderSize> header{};
    Bytes data;

    std::int32_t len() const;
    // Header and messages, back to back, as they go into an output file.
    void writeTo(ByteSink& out) const;
    // True when the first message is a stufftext holding exactly "reconnect\n": a level change.
    bool startsWithReconnect() const;
};

// Reads a demo file front to back as a header line and blocks. Framing damage is an Error that
// names the file and the block, so the caller can abandon its output before committing it. The
// reader never reads or allocates more than the file holds.
class BlockStream {
  public:
    explicit BlockStream(const std::string& path); // throws Error when the file cannot be opened
    // Bytes in memory, read as the file name (see InFile).
    BlockStream(const std::string& name, const std::uint8_t* data, std::size_t size);

    const std::string& path() const { return in_.path(); }
    std::int64_t size() const { return in_.size(); }
    std::int64_t tell() const { return in_.tell(); }
    bool atEnd() const { return in_.atEnd(); }
    // Blocks returned by next() so far.
    std::int64_t blocksRead() const { return blocks_; }

    // The bytes before the first byte 10, which is consumed; they are copied as they are. Throws
    // Error when the file is empty or has no byte 10, and, with the loader's words, when they are
    // no CD track number as the loader reads it: then the file is no demo.
    std::string readHeaderLine();

    // Reads the next block into block (reusing its buffer); false at the end of the file. Throws
    // Error for a negative length, and for a block cut short: a header or message bytes that the
    // file does not hold in full. The first block is measured as the loader measures it, and one
    // the loader would stop in is an Error with the loader's words.
    bool next(RawBlock& block);

  private:
    InFile in_;
    std::int64_t blocks_ = 0;
};

// Follows the protocol in effect through a demo's blocks, for the operations that copy blocks
// without measuring their messages. Only a block that may hold a serverinfo (a byte 11 followed
// by the number of a known protocol) is walked message by message, so the cost is about that of
// a search for one byte.
class ProtocolTracker {
  public:
    const Protocol& protocol() const { return protocol_; }
    // The next block's message bytes; true when a serverinfo in them set a protocol.
    bool feed(const Bytes& data);

  private:
    Protocol protocol_ = kNetQuake;
};

// True when the bytes hold a byte 11 followed by the 32-bit number of a known protocol: every
// serverinfo does.
bool MayHoldServerinfo(const std::uint8_t* data, std::size_t len);

// Writes a header line and its byte 10.
void WriteHeaderLine(ByteSink& out, const std::string& line);

} // namespace demo
