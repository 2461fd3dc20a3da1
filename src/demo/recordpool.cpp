// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/recordpool.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "demo/system.h"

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
// memory beyond the records sliced, but for those that helpers bring in ahead of a load while it
// reads (Ahead, below), which are given back when it ends.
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

// While a RecordPoolAhead lives: the steps from where the pool first needed one to the end of the
// current mapping, and those of the next mapping when the current one has fewer than kNearEnd
// left, faulted in by helpers as far as the load is expected to take records, from the start.
// (Helpers kept a few steps ahead of the step the pool waits for left a load that takes a step
// in a millisecond waiting for them, where fresh memory is slow to come.) The pool (or a helper)
// claims a step before faulting it in, so each is faulted in once, and waits for the one it
// needs to be done.
constexpr std::size_t kNearEnd = 8;
#ifdef _WIN32
// None under Windows: under wine a process whose helpers had just ended crashed as it ended, in
// about one run of a hundred; the loading thread faults in each step itself there.
constexpr int kHelpers = 0;
#else
constexpr int kHelpers = 4;
#endif

struct Ahead {
    char* base = nullptr;   // the first step
    std::size_t inBase = 0; // steps from base to the end of its mapping
    char* next = nullptr;   // the next mapping, or none
    std::size_t steps = 0;
    // A step is claimed, faulted in and marked done in turn; the lock is held for the
    // bookkeeping only, never while a step is faulted in.
    std::mutex lock;
    std::condition_variable changed;
    std::size_t claimed = 0; // steps before this one are claimed
    std::size_t wanted = 0;  // helpers claim steps before this one
    bool stop = false;
    std::size_t unused = SIZE_MAX; // once stopped: steps from here on are given back
    std::vector<bool> done;
    int running = 0; // helpers that have not returned yet

    Ahead(char* from, std::size_t n, char* nextMapping)
        : base(from), inBase(n), next(nextMapping), steps(n + (nextMapping ? kMapping / kStep : 0)),
          done(steps, false) {}

    char* at(std::size_t i) const {
        return i < inBase ? base + i * kStep : next + (i - inBase) * kStep;
    }
    // The step that starts at p (or the end of the first mapping's steps).
    std::size_t indexOf(const char* p) const {
        if (p >= base && p <= base + inBase * kStep)
            return static_cast<std::size_t>(p - base) / kStep;
        return inBase + static_cast<std::size_t>(p - next) / kStep;
    }

    // Faults in the claimed step i with the lock released; marks it done. A step that is done
    // after the load ended is given back at once, as finish gave back those done before.
    // By writing to each page rather than with one call for the step: the call holds the
    // process's lock of its mappings throughout, and each heap growth of the loading thread
    // (brk, mmap) would wait for it; a page fault locks the pool's mapping alone.
    void faultIn(std::unique_lock<std::mutex>& held, std::size_t i) {
        held.unlock();
        sys::TouchPages(at(i), kStep);
        held.lock();
        done[i] = true;
        changed.notify_all();
        if (stop && i >= unused) {
            held.unlock();
            sys::ReleasePages(at(i), kStep);
            held.lock();
        }
    }

    void help() {
        std::unique_lock<std::mutex> held(lock);
        while (!stop && claimed < steps) {
            if (claimed >= wanted) {
                changed.wait(held);
                continue;
            }
            faultIn(held, claimed++);
        }
        --running;
        changed.notify_all();
    }

    // Step i, faulted in: by the pool itself when no helper has claimed it yet. The helpers go
    // on to the `more` steps after it.
    void need(std::size_t i, std::size_t more) {
        std::unique_lock<std::mutex> held(lock);
        wanted = std::max(wanted, std::min(steps, i + 1 + more));
        changed.notify_all();
        while (claimed <= i)
            faultIn(held, claimed++);
        changed.wait(held, [&] { return done[i]; });
    }

    // Stops the helpers and gives back the steps from `from` on that they faulted in, without
    // waiting for those still being faulted in: a helper gives its step back when it is done
    // (faultIn), which can take milliseconds at the end of every load. The pool slices none of
    // these steps until the helpers have returned (wait).
    void finish(std::size_t from) {
        std::vector<std::size_t> faulted;
        {
            std::lock_guard<std::mutex> held(lock);
            stop = true;
            unused = from;
            for (std::size_t i = from; i < steps; ++i)
                if (done[i]) faulted.push_back(i);
            changed.notify_all();
        }
        for (std::size_t i : faulted)
            sys::ReleasePages(at(i), kStep);
    }

    void wait() {
        std::unique_lock<std::mutex> held(lock);
        changed.wait(held, [&] { return running == 0; });
    }
};

// A mapping of kMapping bytes, aligned to kStep so that each step can be one huge page.
char* NewMapping() {
    return sys::ReservePages(kMapping, kStep);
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
    // Its helpers, once fresh memory was needed in one; each helper holds the object too.
    std::shared_ptr<Ahead> ahead;
    std::shared_ptr<Ahead> ended; // the helpers of the last one, stopped but maybe not done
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
        settle(); // the memory from ready on may be a stopped helper's
        const std::size_t n = std::min<std::size_t>(kStep, static_cast<std::size_t>(end - ready));
        if (aheadScopes > 0 && n == kStep) {
            if (!ahead) startAhead();
            aheadSteps -= std::min<std::size_t>(aheadSteps, 1);
            ahead->need(ahead->indexOf(ready), aheadSteps);
        } else {
            sys::FaultIn(ready, n);
        }
        ready += n;
        cursor.limit = ready;
        stats.faultedIn += n;
    }

    // Helpers for the steps from ready on, which start at once on those the load expects.
    void startAhead() {
        settle();
        const std::size_t left = static_cast<std::size_t>(end - ready) / kStep;
        if (left < kNearEnd && !spare) spare = NewMapping();
        ahead = std::make_shared<Ahead>(ready, left, spare);
        ahead->wanted = std::min(ahead->steps, aheadSteps); // no helper runs yet
        for (int i = 0; i < kHelpers; ++i) {
            std::lock_guard<std::mutex> held(ahead->lock);
            try {
                std::thread([a = ahead] { a->help(); }).detach();
                ++ahead->running; // the helper waits for the lock before it can count itself out
            } catch (const std::system_error&) {
                // No more threads to be had: the steps are faulted in by fewer, or here.
                break;
            }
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
        settle();
        ahead->finish(ahead->indexOf(ready));
        ended = std::exchange(ahead, nullptr);
    }

    // Waits for the helpers of the last load to be done.
    void settle() {
        if (!ended) return;
        ended->wait();
        ended.reset();
    }

    ~Pool() { settle(); }
};

#ifdef _WIN32
// Under mingw a thread's thread_local objects are destroyed after the storage they live in is
// freed, and from the system's thread-end notice, during which waiting for the helpers (threads
// that end too) would never end. The thread's pool lives on the heap instead and is left when
// its thread ends: its memory is never returned anyway, and the helpers hold what they use.
constinit thread_local Pool* threadPool = nullptr;

Pool& ThePool() {
    if (!threadPool) threadPool = std::make_unique<Pool>().release();
    return *threadPool;
}
#else
Pool& ThePool() {
    thread_local Pool pool;
    return pool;
}
#endif

} // namespace

void* TakeSlow() {
    return ThePool().take();
}

void GiveToPool(void* p) noexcept {
    ThePool().give(p);
}

} // namespace recordpool
#endif

RecordPoolAhead::RecordPoolAhead(std::size_t records) {
#ifndef REELWICK_NO_POOL
    recordpool::ThePool().beginAhead(records);
#else
    (void)records;
#endif
}

RecordPoolAhead::~RecordPoolAhead() {
#ifndef REELWICK_NO_POOL
    recordpool::Pool& pool = recordpool::ThePool();
    if (--pool.aheadScopes == 0) pool.endAhead();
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
    Pool& pool = ThePool();
    pool.settle();
    RecordPoolStats s = pool.stats;
    s.records = cursor.records;
    s.sliced = pool.slicedBefore + pool.sliced();
    s.slotSize = kSlot;
    return s;
#endif
}

} // namespace demo
