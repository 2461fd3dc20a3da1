// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/model.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace demo {

#ifndef REELWICK_NO_POOL
namespace recordpool {

// Records are made by the million when a demo is opened and freed as often when it is closed.
// Each thread takes them from large mappings, sliced front to back, and keeps freed records as
// runs of neighbouring slots for the next ones; memory is reused, never returned.
//
// A mapping is faulted in ahead of the slicing in steps of kStep, each with one call (a huge
// page where the system gives them, else every page of the step at once): a load that found its
// pages one fault at a time spent more on the faults than on reading. At most one step is in
// memory beyond the records sliced, but for the few that helpers bring in ahead of a load while
// it reads (Ahead, below), which are given back when it ends.
//
// Freed slots are kept as runs, not one by one: a closed document frees its records chain by
// chain, in the order a load sliced them, so each block's records and the block itself become one
// run, which joins the run of the block before. The next load then takes them front to back as it
// takes fresh memory, from the same inline step, instead of following a list through memory long
// out of the cache.
constexpr std::size_t kStep = std::size_t{2} << 20; // a huge page of x86-64 and arm64
// Address space only: what is never sliced is never faulted in.
constexpr std::size_t kMapping = std::size_t{64} << 20;

constinit thread_local Cursor cursor;

namespace {

void FaultIn(char* from, std::size_t n) {
#ifdef MADV_POPULATE_WRITE
    if (::madvise(from, n, MADV_POPULATE_WRITE) == 0) return;
#endif
    // A system without the call: one write per page, before any record lives there. The pages
    // are fresh, so writing a zero changes nothing.
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (std::size_t o = 0; o < n; o += page)
        *static_cast<volatile char*>(from + o) = 0;
}

// While a RecordPoolAhead lives: the steps from where the pool first needed one to the end of the
// current mapping, and those of the next mapping when the current one is near its end, faulted
// in by helpers up to kAhead steps beyond the one the pool waits for. The pool (or a helper)
// claims a step before faulting it in, so each is faulted in once, and waits for the one it
// needs to be done.
constexpr std::size_t kAhead = 4;
constexpr int kHelpers = 4;

struct Ahead {
    char* base = nullptr;   // the first step
    std::size_t inBase = 0; // steps from base to the end of its mapping
    char* next = nullptr;   // the next mapping, or none
    std::size_t steps = 0;
    std::atomic<std::size_t> claimed{0}; // steps before this one are claimed
    std::atomic<std::size_t> wanted{0};  // helpers claim steps before this one
    std::atomic<bool> stop{false};
    std::unique_ptr<std::atomic<bool>[]> done;
    std::vector<std::thread> helpers;

    Ahead(char* from, std::size_t n, char* nextMapping)
        : base(from), inBase(n), next(nextMapping), steps(n + (nextMapping ? kMapping / kStep : 0)),
          done(std::make_unique<std::atomic<bool>[]>(steps)) {
        for (std::size_t i = 0; i < steps; ++i)
            done[i].store(false, std::memory_order_relaxed);
    }

    char* at(std::size_t i) const {
        return i < inBase ? base + i * kStep : next + (i - inBase) * kStep;
    }
    // The step that starts at p (or the end of the first mapping's steps).
    std::size_t indexOf(const char* p) const {
        if (p >= base && p <= base + inBase * kStep)
            return static_cast<std::size_t>(p - base) / kStep;
        return inBase + static_cast<std::size_t>(p - next) / kStep;
    }

    // Claims step i if no one has; true when this caller is to fault it in.
    bool claim(std::size_t i) {
        std::size_t c = claimed.load();
        while (c == i)
            if (claimed.compare_exchange_weak(c, i + 1)) return true;
        return false;
    }

    // By writing to each page rather than with one call for the step: the call holds the
    // process's lock of its mappings throughout, and each heap growth of the loading thread
    // (brk, mmap) would wait for it; a page fault locks the pool's mapping alone.
    void faultIn(std::size_t i) {
        static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        char* from = at(i);
        for (std::size_t o = 0; o < kStep; o += page)
            *static_cast<volatile char*>(from + o) = 0;
        done[i].store(true, std::memory_order_release);
        done[i].notify_all();
    }

    void help() {
        while (!stop.load()) {
            const std::size_t c = claimed.load();
            if (c >= steps) return;
            const std::size_t w = wanted.load();
            if (c >= w) {
                wanted.wait(w);
                continue;
            }
            if (claim(c)) faultIn(c);
        }
    }

    // Step i, faulted in: by the pool itself when no helper has claimed it yet. The helpers go
    // on to the `more` steps after it.
    void need(std::size_t i, std::size_t more) {
        wanted.store(std::max(wanted.load(), std::min(steps, i + 1 + more)));
        wanted.notify_all();
        for (std::size_t c = claimed.load(); c <= i; c = claimed.load())
            if (claim(c)) faultIn(c);
        while (!done[i].load(std::memory_order_acquire))
            done[i].wait(false, std::memory_order_acquire);
    }

    // Stops the helpers; gives back the steps from `from` on that they faulted in.
    void finish(std::size_t from) {
        stop.store(true);
        wanted.store(steps);
        wanted.notify_all();
        for (std::thread& t : helpers)
            t.join();
        for (std::size_t i = from; i < steps; ++i)
            if (done[i].load(std::memory_order_acquire)) ::madvise(at(i), kStep, MADV_DONTNEED);
    }
};

// A mapping of kMapping bytes, aligned to kStep so that each step can be one huge page.
char* NewMapping() {
    void* raw = ::mmap(nullptr, kMapping + kStep, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto at = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (at + kStep - 1) & ~(std::uintptr_t{kStep} - 1);
    if (aligned > at) ::munmap(raw, aligned - at);
    if (const std::uintptr_t tail = at + kStep - aligned; tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + kMapping), tail);
    char* base = reinterpret_cast<char*>(aligned);
#ifdef MADV_HUGEPAGE
    ::madvise(base, kMapping, MADV_HUGEPAGE); // advice: without huge pages the steps still work
#endif
    return base;
}

// A run of freed slots, [this, end), written into its first slot.
struct FreeRun {
    FreeRun* next;
    char* end;
};

// The rest of a thread's pool, beside its cursor. The cursor slices either the fresh memory of
// the current mapping (up to ready) or a run of freed slots, whose fresh position waits in
// fresh meanwhile.
struct Pool {
    FreeRun* runs = nullptr;      // freed runs, the last one freed first
    bool inRun = false;           // the cursor slices a freed run
    char* fresh = nullptr;        // while it does: the next unsliced slot of the mapping
    char* ready = nullptr;        // faulted in up to here
    char* end = nullptr;          // end of the current mapping
    char* mapped = nullptr;       // start of the current mapping
    std::size_t slicedBefore = 0; // records sliced from the mappings before it
    int aheadScopes = 0;          // RecordPoolAhead objects alive on this thread
    std::size_t aheadSteps = 0;   // fresh steps their loads may still need, as they expect
    Ahead* ahead = nullptr;       // its helpers, once fresh memory was needed in one
    char* spare = nullptr;        // the next mapping, made ahead for the helpers
    RecordPoolStats stats;

    char* freshCursor() const { return inRun ? fresh : cursor.cur; }
    std::size_t sliced() const { return static_cast<std::size_t>(freshCursor() - mapped) / kSlot; }

    void* take() {
        Cursor& c = cursor;
        for (;;) {
            if (c.limit - c.cur >= static_cast<std::ptrdiff_t>(kSlot)) {
                void* s = c.cur;
                c.cur += kSlot;
                ++c.records;
                return s;
            }
            // Freed slots first: fresh memory is only sliced when none are left.
            if (FreeRun* r = runs) {
                if (!inRun) {
                    fresh = c.cur;
                    inRun = true;
                }
                runs = r->next;
                // Its header is read when this run is used up, long after it left the cache.
                __builtin_prefetch(runs);
                c.cur = reinterpret_cast<char*>(r);
                c.limit = r->end;
                continue;
            }
            if (inRun) {
                inRun = false;
                c.cur = fresh;
                c.limit = ready;
                continue;
            }
            if (end - c.cur < static_cast<std::ptrdiff_t>(kSlot)) map();
            step();
        }
    }

    void give(void* p) noexcept {
        Cursor& c = cursor;
        --c.records;
        char* s = static_cast<char*>(p);
        if (inRun) {
            // Next to the run being sliced: it grows. A slot being freed lies in no run.
            if (s + kSlot == c.cur) {
                c.cur = s;
                return;
            }
            if (s == c.limit) {
                c.limit += kSlot;
                return;
            }
        } else {
            // The next take looks at the freed runs before slicing more fresh memory.
            c.limit = c.cur;
        }
        if (FreeRun* r = runs) {
            if (s == r->end) {
                r->end += kSlot;
                return;
            }
            if (s + kSlot == reinterpret_cast<char*>(r)) {
                // Grown down to the end of the run freed before it (a block's records reach the
                // next block's): the two become one.
                if (FreeRun* below = r->next; below && below->end == s) {
                    below->end = r->end;
                    runs = below;
                    return;
                }
                auto* grown = reinterpret_cast<FreeRun*>(s);
                *grown = FreeRun{r->next, r->end};
                runs = grown;
                return;
            }
        }
        auto* run = reinterpret_cast<FreeRun*>(s);
        *run = FreeRun{runs, s + kSlot};
        runs = run;
    }

    // Moves on to the next mapping (the one made ahead, if any). The tail of the last one, too
    // short for a slot, stays unused.
    [[gnu::noinline]] void map() {
        char* base = spare ? std::exchange(spare, nullptr) : NewMapping();
        // The helpers go on into it when they were given it; else the steps of the mapping
        // before are all in use.
        if (ahead && ahead->next != base) endAhead();
        slicedBefore += sliced();
        cursor.cur = cursor.limit = ready = mapped = base;
        end = base + kMapping;
        stats.reserved += kMapping;
    }

    // Called with the cursor on fresh memory, at most a slot short of ready.
    [[gnu::noinline]] void step() {
        const std::size_t n = std::min<std::size_t>(kStep, static_cast<std::size_t>(end - ready));
        if (aheadScopes > 0 && n == kStep) {
            if (!ahead) startAhead();
            aheadSteps -= std::min<std::size_t>(aheadSteps, 1);
            ahead->need(ahead->indexOf(ready), std::min(kAhead, aheadSteps));
        } else {
            FaultIn(ready, n);
        }
        ready += n;
        cursor.limit = ready;
        stats.faultedIn += n;
    }

    // Helpers for the steps from ready on, which start at once on the first kAhead of them.
    void startAhead() {
        const std::size_t left = static_cast<std::size_t>(end - ready) / kStep;
        if (left < 2 * kAhead && !spare) spare = NewMapping();
        ahead = new Ahead(ready, left, spare);
        ahead->wanted.store(std::min({ahead->steps, kAhead, aheadSteps}));
        try {
            for (int i = 0; i < kHelpers; ++i)
                ahead->helpers.emplace_back([a = ahead] { a->help(); });
        } catch (const std::system_error&) {
            // No threads to be had: the steps are faulted in here, as without helpers.
        }
    }

    // A scope begins, for a load of at most about `records` records: the helpers fault in no
    // more steps than those hold. With no freed records to reuse, the load is to slice fresh
    // memory from the start: the helpers start now, while the file is opened and its first bytes
    // read.
    void beginAhead(std::size_t records) {
        if (aheadScopes++ > 0) return;
        aheadSteps = records / (kStep / kSlot) + 1;
        if (ahead || runs || inRun) return;
        if (!mapped) map();
        startAhead();
    }

    void endAhead() {
        if (!ahead) return;
        ahead->finish(ahead->indexOf(ready));
        delete ahead;
        ahead = nullptr;
    }
};

thread_local Pool pool;

} // namespace

void* TakeSlow() {
    return pool.take();
}

void GiveToPool(void* p) noexcept {
    pool.give(p);
}

} // namespace recordpool
#endif

RecordPoolAhead::RecordPoolAhead(std::size_t records) {
#ifndef REELWICK_NO_POOL
    recordpool::pool.beginAhead(records);
#else
    (void)records;
#endif
}

RecordPoolAhead::~RecordPoolAhead() {
#ifndef REELWICK_NO_POOL
    if (--recordpool::pool.aheadScopes == 0) recordpool::pool.endAhead();
#endif
}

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
    using namespace recordpool;
    RecordPoolStats s = pool.stats;
    s.records = cursor.records;
    s.sliced = pool.slicedBefore + pool.sliced();
    s.slotSize = kSlot;
    return s;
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
