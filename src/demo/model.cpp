// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/model.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

#include "demo/system.h"

namespace demo {

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define REELWICK_NO_POOL 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REELWICK_NO_POOL 1
#endif
#endif

#ifndef REELWICK_NO_POOL
// Records are made by the million when a demo is opened and freed as often when it is closed.
// Each thread takes them from large mappings, sliced front to back, and keeps freed records on
// a free list for the next ones; memory is reused, never returned. Sanitizer builds use the
// global allocator so that use-after-free is still caught.
//
// A mapping is faulted in ahead of the slicing in steps of kStep, each with one call (a huge
// page where the system gives them, else every page of the step at once): a load that found its
// pages one fault at a time spent more on the faults than on reading. At most one step is in
// memory beyond the records sliced.
constexpr std::size_t kSlot = (sizeof(TMsg) + alignof(TMsg) - 1) / alignof(TMsg) * alignof(TMsg);
constexpr std::size_t kStep = std::size_t{2} << 20; // a huge page of x86-64 and arm64
// Address space only: what is never sliced is never faulted in.
constexpr std::size_t kMapping = std::size_t{64} << 20;

struct FreeSlot {
    FreeSlot* next;
};

struct Pool {
    FreeSlot* freeList = nullptr;
    char* cur = nullptr;          // the next unsliced slot of the current mapping
    char* ready = nullptr;        // faulted in up to here
    char* end = nullptr;          // end of the current mapping
    char* mapped = nullptr;       // start of the current mapping
    std::size_t slicedBefore = 0; // records sliced from the mappings before it
    RecordPoolStats stats;

    void* take() {
        if (FreeSlot* s = freeList) {
            freeList = s->next;
            // The next free record is needed soon and, freed long ago, rarely in the cache: a
            // load that waited for each in turn would wait a million times.
            __builtin_prefetch(freeList, 1);
            ++stats.records;
            return s;
        }
        if (end - cur < static_cast<std::ptrdiff_t>(kSlot)) map();
        if (ready - cur < static_cast<std::ptrdiff_t>(kSlot)) step();
        void* s = cur;
        cur += kSlot;
        ++stats.records;
        return s;
    }

    std::size_t sliced() const { return static_cast<std::size_t>(cur - mapped) / kSlot; }

    void give(void* p) noexcept {
        auto* s = static_cast<FreeSlot*>(p);
        s->next = freeList;
        freeList = s;
        --stats.records;
    }

    // A new mapping, aligned to kStep so that each step can be one huge page. The tail of the
    // last one, too short for a slot, stays unused.
    [[gnu::noinline]] void map() {
        char* base = sys::ReservePages(kMapping, kStep);
        slicedBefore += sliced();
        cur = ready = mapped = base;
        end = base + kMapping;
        stats.reserved += kMapping;
    }

    [[gnu::noinline]] void step() {
        const std::size_t n = std::min<std::size_t>(kStep, static_cast<std::size_t>(end - ready));
        sys::FaultIn(ready, n);
        ready += n;
        stats.faultedIn += n;
    }
};

thread_local Pool pool;
#endif

} // namespace

bool RecordPoolEnabled() {
#ifdef REELWICK_NO_POOL
    return false;
#else
    return true;
#endif
}

RecordPoolStats RecordPoolStatus() {
#ifdef REELWICK_NO_POOL
    return {};
#else
    RecordPoolStats s = pool.stats;
    s.sliced = pool.slicedBefore + pool.sliced();
    s.slotSize = kSlot;
    return s;
#endif
}

void* TMsg::operator new(std::size_t size) {
#ifdef REELWICK_NO_POOL
    return ::operator new(size);
#else
    if (size != sizeof(TMsg)) return ::operator new(size);
    return pool.take();
#endif
}

void TMsg::operator delete(void* p, std::size_t size) noexcept {
#ifdef REELWICK_NO_POOL
    (void)size;
    ::operator delete(p);
#else
    if (!p) return;
    if (size != sizeof(TMsg)) {
        ::operator delete(p);
        return;
    }
    pool.give(p);
#endif
}

void* TMessageBlock::operator new(std::size_t size) {
#ifdef REELWICK_NO_POOL
    return ::operator new(size);
#else
    static_assert(sizeof(TMessageBlock) <= kSlot && alignof(TMessageBlock) <= alignof(TMsg));
    if (size != sizeof(TMessageBlock)) return ::operator new(size);
    return pool.take();
#endif
}

void TMessageBlock::operator delete(void* p, std::size_t size) noexcept {
#ifdef REELWICK_NO_POOL
    (void)size;
    ::operator delete(p);
#else
    if (!p) return;
    if (size != sizeof(TMessageBlock)) {
        ::operator delete(p);
        return;
    }
    pool.give(p);
#endif
}

TMsg::~TMsg() {
    std::unique_ptr<TMsg> rest = std::move(next);
    while (rest)
        rest = std::move(rest->next);
}

std::unique_ptr<TMsg> CopyMsg(const TMsg& source) {
    auto copy = std::make_unique<TMsg>();
    copy->kind = source.kind;
    copy->len = source.len;
    copy->pos = source.pos;
    copy->text = source.text;
    if (source.data) copy->data = std::make_unique<Bytes>(*source.data);
    return copy;
}

std::unique_ptr<TMessageBlock> CopyBlock(const TMessageBlock& source) {
    auto copy = std::make_unique<TMessageBlock>();
    copy->len = source.len;
    copy->angles = source.angles;
    copy->protocol = source.protocol;
    copy->m = CopyMsg(*source.m);
    TMsg* tail = copy->m.get();
    for (const TMsg* r = source.m->next.get(); r; r = r->next.get()) {
        tail->next = CopyMsg(*r);
        tail = tail->next.get();
    }
    return copy;
}

std::int64_t ChainLength(const TMessageBlock& block) {
    std::int64_t sum = 0;
    for (const TMsg* r = block.m.get(); r; r = r->next.get())
        sum += r->len;
    return sum;
}

std::size_t MessageCount(const TMessageBlock& block) {
    std::size_t n = 0;
    for (const TMsg* r = block.m.get(); r && r->next; r = r->next.get())
        ++n;
    return n;
}

} // namespace demo
