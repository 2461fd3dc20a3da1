#include "demo/model.h"

#include <gtest/gtest.h>

namespace {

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

std::unique_ptr<demo::TMessageBlock> Chain(int messages) {
    auto b = std::make_unique<demo::TMessageBlock>();
    demo::TMsg* tail = b->m.get();
    for (int i = 0; i < messages; ++i) {
        tail->kind = 1;
        tail->len = 1;
        tail->pos = i;
        tail->text = "NOP";
        tail->next = std::make_unique<demo::TMsg>();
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
    b->m->data = std::make_unique<demo::Bytes>(demo::Bytes{1});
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

} // namespace
