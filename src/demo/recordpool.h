// SPDX-License-Identifier: GPL-3.0-or-later
// The record pool: the recycling allocator that message records, blocks and short message bytes
// come from. A long demo holds tens of millions of records, and a load takes them at the speed
// of the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace demo {

// The record pool of the calling thread, which blocks and short MsgBytes come from too. records
// counts the slots it holds now, taken on this thread and not yet freed (one freed on another
// thread is counted there); sliced those ever cut from its mappings (the others are reused);
// reserved the address space of its mappings and faultedIn the part of that in memory. All zero
// when records come from the global allocator (sanitizer builds), as RecordPoolEnabled says.
// RecordPoolStatus waits for the helpers of a load that ended (RecordPoolAhead) to be done.
struct RecordPoolStats {
    std::int64_t records = 0;
    std::size_t sliced = 0;
    std::size_t slotSize = 0; // bytes per record
    std::size_t reserved = 0;
    std::size_t faultedIn = 0;
};
RecordPoolStats RecordPoolStatus();
bool RecordPoolEnabled();

// While one lives on a thread, its record pool has the fresh memory it is about to slice faulted
// in by helper threads, ahead of it as far as the records expected, instead of faulting in each
// step itself when it gets there: a load takes its records faster than one thread brings pages
// in on a system where each first touch of memory is expensive. records bounds what the helpers
// bring in: the most the load is expected to take (more are faulted in as without helpers). When
// the last one ends, the helpers stop and what they faulted in beyond one step past the records
// sliced is given back, as if they had never run: at once, or for a step still being faulted in, by
// its helper when it is done, so that the load does not wait for it. Nothing happens while the pool
// reuses freed records.
class RecordPoolAhead {
  public:
    explicit RecordPoolAhead(std::size_t records);
    ~RecordPoolAhead();
    RecordPoolAhead(const RecordPoolAhead&) = delete;
    RecordPoolAhead& operator=(const RecordPoolAhead&) = delete;
};

#if defined(__SANITIZE_ADDRESS__)
#define REELWICK_NO_POOL 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REELWICK_NO_POOL 1
#endif
#endif

namespace recordpool {

// A slot holds a record (Message), a block or a short MsgBytes; model.h checks that a record
// fills it exactly.
inline constexpr std::size_t kSlot = 32;

// What a record's allocation reads and writes: the run of slots it slices from, front to back.
// That run is either fresh memory, faulted in up to limit, or a run of freed slots; model.cpp
// keeps the others and moves from one to the next. A load takes its million records here, so
// the common case is this inline step with no call.
struct Cursor {
    char* cur = nullptr;
    char* limit = nullptr;
    std::int64_t records = 0;
};
#ifndef REELWICK_NO_POOL
extern constinit thread_local Cursor cursor;
#endif

void* TakeSlow();
void GiveToPool(void* p) noexcept;

inline void Give(void* p) noexcept {
#ifdef REELWICK_NO_POOL
    ::operator delete(p);
#else
    GiveToPool(p);
#endif
}

// Sanitizer builds take every record from the global allocator, so that use-after-free is
// still caught.
inline void* Take(std::size_t size) {
#ifdef REELWICK_NO_POOL
    return ::operator new(size);
#else
    (void)size;
    Cursor& c = cursor;
    if (c.limit - c.cur >= static_cast<std::ptrdiff_t>(kSlot)) [[likely]] {
        void* s = c.cur;
        c.cur += kSlot;
        ++c.records;
        return s;
    }
    return TakeSlow();
#endif
}

} // namespace recordpool

} // namespace demo
