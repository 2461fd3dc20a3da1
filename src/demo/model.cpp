#include "demo/model.h"

#include <new>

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
// Records are freed and made by the million when demos are opened; a per-thread free list of
// fixed-size slots makes that as cheap as a pointer swap. Slots are reused, never returned.
// Sanitizer builds use the global allocator so that use-after-free is still caught.
union Slot {
    Slot* nextFree;
    alignas(TMsg) unsigned char storage[sizeof(TMsg)];
};

constexpr std::size_t kSlotsPerChunk = 4096;

thread_local Slot* freeList = nullptr;
// Chunks are linked through their first slot, so they stay reachable (leak checkers see the
// pool as memory in use, not as lost).
thread_local Slot* chunks = nullptr;

Slot* refill() {
    auto* chunk = static_cast<Slot*>(::operator new(sizeof(Slot) * kSlotsPerChunk));
    chunk[0].nextFree = chunks;
    chunks = chunk;
    for (std::size_t i = 1; i + 1 < kSlotsPerChunk; ++i) chunk[i].nextFree = &chunk[i + 1];
    chunk[kSlotsPerChunk - 1].nextFree = nullptr;
    return &chunk[1];
}
#endif

} // namespace

void* TMsg::operator new(std::size_t size) {
#ifdef REELWICK_NO_POOL
    return ::operator new(size);
#else
    if (size != sizeof(TMsg)) return ::operator new(size);
    if (!freeList) freeList = refill();
    Slot* s = freeList;
    freeList = s->nextFree;
    // The next slot is needed soon and is rarely in the cache: a load makes a million records.
    __builtin_prefetch(freeList, 1);
    return s;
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
    auto* s = static_cast<Slot*>(p);
    s->nextFree = freeList;
    freeList = s;
#endif
}

TMsg::~TMsg() {
    std::unique_ptr<TMsg> rest = std::move(next);
    while (rest) rest = std::move(rest->next);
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
    for (const TMsg* r = block.m.get(); r; r = r->next.get()) sum += r->len;
    return sum;
}

std::size_t MessageCount(const TMessageBlock& block) {
    std::size_t n = 0;
    for (const TMsg* r = block.m.get(); r && r->next; r = r->next.get()) ++n;
    return n;
}

} // namespace demo
