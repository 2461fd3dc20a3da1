// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory form of an open demo: blocks, their message chains and the document state.
// Records are plain data; the operations that change them live in the other files of this folder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "demo/protocol.h"
#include "demo/recordpool.h"
#include "demo/text.h"
#include "demo/workfile.h"

namespace demo {

using Bytes = std::vector<std::uint8_t>;

class MsgBytes;

// One message record. A chain of these ends in the terminator: kind 0, len 0, no next.
// Records are allocated from a recycling pool (recordpool.h): a long demo holds tens
// of millions, so the size of this matters (32 bytes). Display texts are made from the bytes
// when they are shown or searched (messagetexts.h).
struct Message {
    std::int32_t kind = 0;
    std::int32_t len = 0;           // total length, kind byte included
    std::int64_t pos = 0;           // offset of the kind byte in the work file
    std::unique_ptr<MsgBytes> data; // when present: exactly len bytes, authoritative
    std::unique_ptr<Message> next;  // empty only in the terminator

    Message() = default;
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
    // Unlinks the rest of the chain iteratively: a block can hold tens of thousands of records.
    ~Message();

    bool isTerminator() const { return !next; }

    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
};
static_assert((sizeof(Message) + alignof(Message) - 1) / alignof(Message) * alignof(Message) ==
                  recordpool::kSlot,
              "a record fills one slot of the record pool");

// The bytes a record owns (Message::data). Their count and the bytes are one allocation, which
// for a short message is a slot of the record pool: a loaded demo holds a time message's five
// bytes for each of its blocks, so these come in tens of thousands and take no heap call.
class MsgBytes {
  public:
    using value_type = std::uint8_t;
    using iterator = std::uint8_t*;
    using const_iterator = const std::uint8_t*;

    static std::unique_ptr<MsgBytes> Make(std::span<const std::uint8_t> bytes) {
        std::unique_ptr<MsgBytes> b = Allocate(bytes.size());
        if (!bytes.empty()) std::memcpy(b->data(), bytes.data(), bytes.size());
        return b;
    }
    static std::unique_ptr<MsgBytes> Make(const std::uint8_t* p, std::size_t n) {
        return Make(std::span<const std::uint8_t>(p, n));
    }
    static std::unique_ptr<MsgBytes> Zeroed(std::size_t n) {
        std::unique_ptr<MsgBytes> b = Allocate(n);
        std::memset(b->data(), 0, n);
        return b;
    }

    MsgBytes(const MsgBytes&) = delete;
    MsgBytes& operator=(const MsgBytes&) = delete;

    std::uint8_t* data() noexcept { return reinterpret_cast<std::uint8_t*>(this) + sizeof *this; }
    const std::uint8_t* data() const noexcept {
        return reinterpret_cast<const std::uint8_t*>(this) + sizeof *this;
    }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + size_; }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + size_; }
    std::uint8_t& operator[](std::size_t i) noexcept { return data()[i]; }
    std::uint8_t operator[](std::size_t i) const noexcept { return data()[i]; }
    operator std::span<const std::uint8_t>() const noexcept { return {data(), size_}; }
    Bytes bytes() const { return Bytes(begin(), end()); }
    // What it takes in memory, its count included.
    std::size_t footprint() const noexcept { return Footprint(size_); }

    friend bool operator==(const MsgBytes& a, const MsgBytes& b) noexcept {
        return a == std::span<const std::uint8_t>(b);
    }
    friend bool operator==(const MsgBytes& a, std::span<const std::uint8_t> b) noexcept {
        return a.size_ == b.size() && (b.empty() || std::memcmp(a.data(), b.data(), b.size()) == 0);
    }

    static void operator delete(MsgBytes* p, std::destroying_delete_t) noexcept {
        const std::size_t n = p->size_;
        p->~MsgBytes();
        if (InSlot(n))
            recordpool::Give(p);
        else
            ::operator delete(p);
    }

  private:
    explicit MsgBytes(std::uint32_t n) noexcept : size_(n) {}
    static constexpr std::size_t Footprint(std::size_t n) noexcept {
        return InSlot(n) ? recordpool::kSlot : sizeof(MsgBytes) + n;
    }
    static constexpr bool InSlot(std::size_t n) noexcept {
        return n <= recordpool::kSlot - sizeof(MsgBytes);
    }
    static std::unique_ptr<MsgBytes> Allocate(std::size_t n) {
        // A record's len is a 32-bit count.
        if (n > static_cast<std::size_t>(INT32_MAX)) throw std::bad_alloc();
        void* p =
            InSlot(n) ? recordpool::Take(recordpool::kSlot) : ::operator new(sizeof(MsgBytes) + n);
        return std::unique_ptr<MsgBytes>(::new (p) MsgBytes(static_cast<std::uint32_t>(n)));
    }

    std::uint32_t size_;
};

inline void* Message::operator new(std::size_t size) {
    if (size != sizeof(Message)) return ::operator new(size);
    return recordpool::Take(size);
}

inline void Message::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size != sizeof(Message)) {
        ::operator delete(p);
        return;
    }
    recordpool::Give(p);
}

// One block: its header values and the head of its chain (never empty).
struct MessageBlock {
    std::int32_t len = 0;
    std::array<float, 3> angles{};
    // The protocol its messages are read under from its first one on: the one the last
    // serverinfo before the block set. A serverinfo inside the block changes it for the rest.
    Protocol protocol = kNetQuake;
    std::unique_ptr<Message> m = std::make_unique<Message>();

    // From the records' pool: a demo holds tens of thousands.
    static void* operator new(std::size_t size) {
        static_assert(sizeof(MessageBlock) <= recordpool::kSlot &&
                      alignof(MessageBlock) <= alignof(Message));
        if (size != sizeof(MessageBlock)) return ::operator new(size);
        return recordpool::Take(size);
    }
    static void operator delete(void* p, std::size_t size) noexcept {
        if (!p) return;
        if (size != sizeof(MessageBlock)) {
            ::operator delete(p);
            return;
        }
        recordpool::Give(p);
    }
};

// A block in a list: the block, its number at load time (never renumbered: its list text is
// "block " and that number, see text()), and the number of its messages (terminator excluded),
// kept by whatever links or unlinks one, so that the counts of a long demo are had without
// walking its chains. A long demo holds one per block, and edits move them: 16 bytes.
struct BlockItem {
    std::unique_ptr<MessageBlock> block;
    std::int32_t number = 0;
    std::int32_t messages = 0; // a block's length is 32-bit, and each message takes a byte

    std::string text() const; // "block 12"
};

using BlockList = std::vector<BlockItem>;

// How much of the opened file a load read. A load that stopped before the end of the file (a
// bad message, too little memory, a stop by the user) leaves the document partial: saving it
// over the file it came from would lose the rest.
struct LoadExtent {
    bool partial = false;
    std::string source;           // the file the user opened (not the work copy)
    std::int64_t fileBytes = 0;   // its size
    std::int64_t loadedBytes = 0; // the offset up to which its blocks were read
    std::size_t loadedBlocks = 0; // the blocks the load added
    std::string stop;             // where and why a bad message stopped it; empty otherwise
};

// The open demo, apart from its views.
struct Document {
    std::int32_t cdTrack = 0;
    BlockList blocks;
    std::string workFile;
    bool modified = false;
    WorkFileStamp workStamp; // the work file as it was read; saves check it first
    LoadExtent loaded;
    char decimalSeparator = '.'; // of the times in display texts

    void clear() {
        blocks.clear();
        loaded = {};
    }
};

// Deep copies: every record with its kind, len, pos and a copy of its data.
std::unique_ptr<Message> CopyMsg(const Message& source);
std::unique_ptr<MessageBlock> CopyBlock(const MessageBlock& source);

// Sum of the record lengths of a chain; equals the block's len in a consistent document.
std::int64_t ChainLength(const MessageBlock& block);

// Number of records in a chain, terminator excluded.
std::size_t MessageCount(const MessageBlock& block);

// The messages of every block, from the items' counts.
std::int64_t MessageTotal(const BlockList& blocks);

} // namespace demo
