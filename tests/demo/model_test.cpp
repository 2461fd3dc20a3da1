// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <vector>

#ifdef _WIN32
#include "demo/win32.h"
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// The first page of [from, from + n) that is in memory (committed, on Windows), or -1.
long FirstResidentPage(std::uintptr_t from, std::size_t n) {
#ifdef _WIN32
    for (std::uintptr_t at = from; at < from + n;) {
        MEMORY_BASIC_INFORMATION info;
        if (::VirtualQuery(reinterpret_cast<void*>(at), &info, sizeof info) == 0) return -1;
        if (info.State == MEM_COMMIT) return static_cast<long>((at - from) / 4096);
        at = reinterpret_cast<std::uintptr_t>(info.BaseAddress) + info.RegionSize;
    }
    return -1;
#else
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident(n / page);
    if (::mincore(reinterpret_cast<void*>(from), n, resident.data()) != 0) return -2;
    for (std::size_t i = 0; i < resident.size(); ++i)
        if (resident[i] & 1) return static_cast<long>(i);
    return -1;
#endif
}

TEST(Text, HoldsAnyBytesInlineOrOnTheHeap) {
    for (std::size_t n : {0u, 1u, 22u, 23u, 24u, 30u, 31u, 32u, 1000u}) {
        std::string s(n, 'x');
        if (n > 0) s[0] = '\0'; // bytes, not C strings
        if (n > 1) s[n - 1] = '\xE9';
        demo::Text t(s);
        EXPECT_EQ(t.view(), s) << n;
        demo::Text copy = t;
        demo::Text moved = std::move(t);
        EXPECT_EQ(copy.view(), s) << n;
        EXPECT_EQ(moved.view(), s) << n;
        EXPECT_TRUE(t.empty());
        copy = demo::Text("short");
        EXPECT_EQ(copy, "short");
        moved = copy;
        EXPECT_EQ(moved, "short");
    }
    EXPECT_EQ(sizeof(demo::Text), 24u);

    // Assigning a piece of a text to itself, inline and on the heap.
    for (std::size_t n : {10u, 100u}) {
        std::string s(n, 'y');
        s[1] = 'z';
        demo::Text t(s);
        t = t.view().substr(1);
        EXPECT_EQ(t.view(), s.substr(1)) << n;
    }
}

std::unique_ptr<demo::MessageBlock> Chain(int messages) {
    auto b = std::make_unique<demo::MessageBlock>();
    demo::Message* tail = b->m.get();
    for (int i = 0; i < messages; ++i) {
        tail->kind = 1;
        tail->len = 1;
        tail->pos = i;
        tail->next = std::make_unique<demo::Message>();
        tail = tail->next.get();
    }
    b->len = messages;
    return b;
}

TEST(Model, VeryLongChainsAreReleasedWithoutDeepRecursion) {
    auto b = Chain(500000);
    EXPECT_EQ(demo::MessageCount(*b), 500000u);
    b.reset(); // would overflow the stack if each record released the next recursively
}

TEST(Model, BlockCopiesAreDeep) {
    auto b = Chain(2);
    b->m->data = demo::MsgBytes::Make(demo::Bytes{1});
    b->angles = {1, 2, 3};
    auto c = demo::CopyBlock(*b);
    EXPECT_EQ(c->len, 2);
    EXPECT_EQ(c->angles, b->angles);
    EXPECT_EQ(demo::MessageCount(*c), 2u);
    ASSERT_TRUE(c->m->data);
    EXPECT_NE(c->m->data.get(), b->m->data.get());
    EXPECT_EQ(*c->m->data, *b->m->data);
    EXPECT_EQ(c->m->next->pos, 1);
    EXPECT_FALSE(c->m->next->data);
    EXPECT_TRUE(c->m->next->next->isTerminator());
    b.reset();
    EXPECT_EQ(demo::ChainLength(*c), 2);
}

// Each pool test runs on a thread of its own, whose record pool starts empty.
template <typename Body> void OnFreshThread(Body body) {
    std::thread t(body);
    t.join();
}

TEST(RecordPool, GrowsPastOneMappingAndReusesFreedRecords) {
    if (!demo::RecordPoolEnabled()) GTEST_SKIP() << "records come from the global allocator";
    OnFreshThread([] {
        // More records than one mapping holds (64 MiB of address space).
        constexpr int kRecords =
            static_cast<int>((std::size_t{64} << 20) / demo::recordpool::kSlot) + 100000;
        std::vector<std::unique_ptr<demo::Message>> records;
        records.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            records.push_back(std::make_unique<demo::Message>());
            records.back()->pos = i;
        }
        const demo::RecordPoolStats grown = demo::RecordPoolStatus();
        EXPECT_EQ(grown.records, kRecords);
        EXPECT_EQ(grown.sliced, static_cast<std::size_t>(kRecords));
        EXPECT_GE(grown.reserved, 2 * (std::size_t{64} << 20));
        EXPECT_GE(grown.faultedIn, kRecords * grown.slotSize);
        for (int i = 0; i < kRecords; ++i)
            ASSERT_EQ(records[static_cast<std::size_t>(i)]->pos, i);

        records.clear();
        EXPECT_EQ(demo::RecordPoolStatus().records, 0);
        for (int i = 0; i < kRecords; ++i)
            records.push_back(std::make_unique<demo::Message>());
        const demo::RecordPoolStats reused = demo::RecordPoolStatus();
        EXPECT_EQ(reused.sliced, grown.sliced);
        EXPECT_EQ(reused.reserved, grown.reserved);
        EXPECT_EQ(reused.faultedIn, grown.faultedIn);
    });
}

// A record's own bytes take a pool slot when they fit in one, the heap when not; either way they
// hold exactly what they were given and go back where they came from.
TEST(RecordPool, HoldsShortMessageBytesInASlot) {
    if (!demo::RecordPoolEnabled()) GTEST_SKIP() << "records come from the global allocator";
    OnFreshThread([] {
        const std::size_t inSlot = demo::RecordPoolStatus().slotSize - sizeof(demo::MsgBytes);
        for (const std::size_t n :
             {std::size_t{0}, std::size_t{5}, inSlot, inSlot + 1, std::size_t{70000}}) {
            demo::Bytes bytes(n);
            for (std::size_t i = 0; i < n; ++i)
                bytes[i] = static_cast<std::uint8_t>(i * 7 + n);
            auto held = demo::MsgBytes::Make(bytes);
            EXPECT_EQ(demo::RecordPoolStatus().records, n <= inSlot ? 1 : 0) << n;
            auto zeroed = demo::MsgBytes::Zeroed(n);
            EXPECT_EQ(held->size(), n);
            EXPECT_EQ(held->bytes(), bytes) << n;
            EXPECT_EQ(*zeroed, demo::Bytes(n)) << n;
            EXPECT_EQ(held->footprint(),
                      n <= inSlot ? demo::RecordPoolStatus().slotSize : sizeof(demo::MsgBytes) + n);
            held.reset();
            zeroed.reset();
            EXPECT_EQ(demo::RecordPoolStatus().records, 0) << n;
        }
    });
}

// Freed records are kept as runs of neighbouring slots that grow and join; whatever the order of
// the frees, each slot is handed out again once, and only after it was freed.
TEST(RecordPool, ReusesRecordsFreedInAnyOrderOnce) {
    if (!demo::RecordPoolEnabled()) GTEST_SKIP() << "records come from the global allocator";
    OnFreshThread([] {
        constexpr int kRecords = 50000;
        std::vector<std::unique_ptr<demo::Message>> live;
        for (int i = 0; i < kRecords; ++i)
            live.push_back(std::make_unique<demo::Message>());
        const std::size_t sliced = demo::RecordPoolStatus().sliced;
        std::mt19937 random(7);
        for (int round = 0; round < 5; ++round) {
            // Half of them freed: front to back, back to front, as a closed document frees its
            // blocks (each block's chain after its head, then the head and the block), or in a
            // random order.
            std::vector<std::size_t> order(live.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            if (round == 1) std::reverse(order.begin(), order.end());
            if (round == 2)
                for (std::size_t i = 0; i + 5 <= order.size(); i += 5) {
                    const std::size_t block[] = {i + 2, i + 3, i + 4, i + 1, i};
                    std::copy(std::begin(block), std::end(block), order.begin() + i);
                }
            if (round >= 3) std::shuffle(order.begin(), order.end(), random);
            std::set<const void*> freed;
            for (std::size_t k = 0; k < order.size() / 2; ++k) {
                freed.insert(live[order[k]].get());
                live[order[k]].reset();
            }
            for (auto& r : live)
                if (!r) {
                    r = std::make_unique<demo::Message>();
                    ASSERT_EQ(freed.erase(r.get()), 1u)
                        << "a slot that was not free, round " << round;
                }
            EXPECT_TRUE(freed.empty());
            EXPECT_EQ(demo::RecordPoolStatus().sliced, sliced) << round;
            EXPECT_EQ(demo::RecordPoolStatus().records, kRecords) << round;
        }
    });
}

constexpr std::size_t kStep = std::size_t{2} << 20; // the pool's unit of faulting in

// What a pool whose helpers ended holds in memory: no more than one step beyond its records, and
// nothing from the step after the one that holds the last of them on.
void ExpectNothingInMemoryPast(const demo::Message* last, const std::string& where) {
    const demo::RecordPoolStats s = demo::RecordPoolStatus(); // waits for the helpers
    EXPECT_LT(s.faultedIn, s.sliced * s.slotSize + kStep) << where;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(last) / kStep + 2) * kStep;
    EXPECT_EQ(FirstResidentPage(from, 8 * kStep), -1)
        << "a page after the records is in memory, " << where;
}

// Helpers fault the fresh memory in ahead of the records while a RecordPoolAhead lives, from the
// start of a mapping or from near its end on into the next one; after it the pool holds no more
// in memory than without them: nothing from the step after the one that holds its last record on.
TEST(RecordPool, GivesBackWhatItsHelpersFaultedInAhead) {
    if (!demo::RecordPoolEnabled()) GTEST_SKIP() << "records come from the global allocator";
    // Records taken before: none, or all but 2.6 MiB of a mapping's 64 MiB.
    for (int before : {0, 1150000}) {
        OnFreshThread([before] {
            constexpr int kRecords = 200000; // about 11 MiB: several steps
            std::vector<std::unique_ptr<demo::Message>> records;
            for (int i = 0; i < before; ++i)
                records.push_back(std::make_unique<demo::Message>());
            {
                demo::RecordPoolAhead ahead(kRecords);
                for (int i = 0; i < kRecords; ++i) {
                    records.push_back(std::make_unique<demo::Message>());
                    records.back()->pos = i;
                }
            }
            for (int i = 0; i < kRecords; ++i)
                ASSERT_EQ(records[static_cast<std::size_t>(before + i)]->pos, i) << before;
            ExpectNothingInMemoryPast(records.back().get(), "before " + std::to_string(before));
        });
    }
}

// A load that ends while its helpers are still faulting in steps ahead of it does not wait for
// them; each of those steps is given back when its helper is done with it, and the pool uses
// none of them in the meantime.
TEST(RecordPool, GivesBackTheStepsItsHelpersWereStillFaultingIn) {
    if (!demo::RecordPoolEnabled()) GTEST_SKIP() << "records come from the global allocator";
    for (int round = 0; round < 4; ++round) {
        OnFreshThread([round] {
            const std::size_t perStep = kStep / demo::RecordPoolStatus().slotSize;
            std::vector<std::unique_ptr<demo::Message>> records;
            {
                // Room for many steps; it ends just after the first record of the second step,
                // when the helpers have just been asked for the steps after it.
                demo::RecordPoolAhead ahead(100 * perStep);
                while (records.size() <= perStep)
                    records.push_back(std::make_unique<demo::Message>());
            }
            // More records right away: they come from the steps already in use, then from fresh
            // memory once the helpers are done.
            for (std::size_t i = 0; i < 2 * perStep; ++i) {
                records.push_back(std::make_unique<demo::Message>());
                records.back()->pos = static_cast<std::int32_t>(i);
            }
            for (std::size_t i = 0; i < 2 * perStep; ++i)
                ASSERT_EQ(records[perStep + 1 + i]->pos, static_cast<std::int32_t>(i)) << round;
            ExpectNothingInMemoryPast(records.back().get(), "round " + std::to_string(round));
        });
    }
}

TEST(RecordPool, FaultsInNoMoreThanOneStepBeyondItsRecords) {
    if (!demo::RecordPoolEnabled()) GTEST_SKIP() << "records come from the global allocator";
    OnFreshThread([] {
        std::vector<std::unique_ptr<demo::Message>> records;
        for (int n : {1, 1000, 37449, 37450, 400000}) {
            while (records.size() < static_cast<std::size_t>(n))
                records.push_back(std::make_unique<demo::Message>());
            const demo::RecordPoolStats s = demo::RecordPoolStatus();
            const std::size_t used = s.sliced * s.slotSize;
            EXPECT_GE(s.faultedIn, used) << n;
            EXPECT_LT(s.faultedIn, used + kStep) << n;
            EXPECT_EQ(s.faultedIn % kStep, 0u) << n;
        }
    });
}

} // namespace
