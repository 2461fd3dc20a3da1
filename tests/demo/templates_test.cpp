// SPDX-License-Identifier: GPL-3.0-or-later
// The insertable kinds' templates: bytes, lengths the catalogue agrees with, bare names.
#include "demo/templates.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "demo/catalogue.h"
#include "support/demo_builder.h"

using namespace testing_demo;

namespace {

// Fifteen characters, the last a line feed, and the terminating zero: 16 bytes in all.
const Bytes kSample{'s', 'a', 'm', 'p', 'l', 'e', ' ', 's', 't', 'r', 'i', 'n', 'g', ' ', 10, 0};

// One insertable kind with what its template must be; text is the name its display text has to
// begin with.
struct TemplateCase {
    int kind;
    const char* text;
    Bytes bytes; // whole message, kind byte first
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TemplateCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TemplateCase& c, std::ostream* os) {
    *os << "kind " << c.kind;
}

class TemplateTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateTest, RecordHoldsTemplateBytes) {
    const TemplateCase& c = GetParam();
    std::unique_ptr<demo::Message> msg = demo::MakeTemplate(c.kind);
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->kind, c.kind);
    // Its display text, made from those bytes, names its kind first.
    EXPECT_EQ(demo::DisplayText(msg->data->data(), msg->data->size(), demo::kNetQuake)
                  .str()
                  .substr(0, std::string_view(c.text).size()),
              c.text);
    // A new record stands alone, with position 0 and no successor, until it is put into a block.
    EXPECT_EQ(msg->pos, 0);
    EXPECT_FALSE(msg->next);
    ASSERT_TRUE(msg->data);
    EXPECT_EQ(*msg->data, c.bytes);
    EXPECT_EQ(msg->len, static_cast<std::int32_t>(c.bytes.size()));
    // A saved insertion must read back with the same boundaries.
    demo::LengthResult measured =
        demo::MessageLength(msg->data->data(), msg->data->size(), demo::NetQuakeRules());
    // A failed measurement has no length worth comparing, so the test stops here. Otherwise the
    // length found from the bytes alone must equal the one stored in the record.
    ASSERT_TRUE(measured);
    EXPECT_EQ(measured.len, msg->len);
}

// The byte lists are written out by hand and not taken from the code under test. A newly
// insertable kind has its bytes checked only once it gets a case here.
INSTANTIATE_TEST_SUITE_P(
    Insertable, TemplateTest,
    ::testing::Values(
        TemplateCase{2, "disconnect", {2}}, TemplateCase{3, "updatestat", {3, 0, 0, 0, 0, 0}},
        TemplateCase{4, "version", {4, 0, 0, 0, 0}}, TemplateCase{5, "setview", {5, 0, 0}},
        TemplateCase{6, "sound", {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        TemplateCase{7, "time", {7, 0, 0, 0, 0}}, TemplateCase{8, "print", Cat({{8}, kSample})},
        TemplateCase{9, "stufftext", Cat({{9}, kSample})},
        TemplateCase{10, "setangle", {10, 0, 0, 0}},
        TemplateCase{12, "lightstyle", Cat({{12, 0}, kSample})},
        TemplateCase{13, "updatename", Cat({{13, 0}, kSample})},
        TemplateCase{14, "updatefrags", {14, 0, 0, 0}}, TemplateCase{16, "stopsound", {16, 0, 0}},
        TemplateCase{17, "updatecolors", {17, 0, 0}},
        TemplateCase{26, "centerprint", Cat({{26}, kSample})},
        TemplateCase{32, "cdtrack", {32, 0, 0}}));

TEST(Templates, StringTemplatesAreSeventeenOrEighteenBytes) {
    // Kind byte, 15 characters and the terminating zero make 17; lightstyle has one more byte
    // between kind and text, hence 18.
    EXPECT_EQ(demo::MakeTemplate(8)->len, 17);
    EXPECT_EQ(demo::MakeTemplate(12)->len, 18);
    EXPECT_EQ(demo::kSampleText.size(), 15u);
}

TEST(Templates, OnlyTheSixteenKindsAreInsertable) {
    // The range goes one past a byte's values at both ends, so a kind cut down to a byte would
    // show: 256 would pass for 0 and -1 for 255.
    for (int kind = -1; kind <= 256; ++kind) {
        bool listed = std::find(demo::kInsertableKinds.begin(), demo::kInsertableKinds.end(),
                                kind) != demo::kInsertableKinds.end();
        EXPECT_EQ(demo::IsInsertable(kind), listed) << kind;
        EXPECT_EQ(demo::MakeTemplate(kind) != nullptr, listed) << kind;
    }
}

TEST(Templates, EachRecordOwnsFreshBytes) {
    auto a = demo::MakeTemplate(9);
    auto b = demo::MakeTemplate(9);
    (*a->data)[1] = 'X';
    EXPECT_EQ((*b->data)[1], 's');
}

TEST(Templates, ChooserAnswers) {
    // -1 stands for no choice: there is no record, and no complaint either.
    demo::ChosenKind none = demo::ChooseInsertKind(-1);
    EXPECT_FALSE(none.msg);
    EXPECT_EQ(none.message, "");

    // Gaps in the list of kinds, and the two numbers just above 32, the highest one in it.
    for (int refused : {0, 1, 11, 15, 33, 34}) {
        demo::ChosenKind c = demo::ChooseInsertKind(refused);
        EXPECT_FALSE(c.msg) << refused;
        EXPECT_EQ(c.message, "This msg type cannot be inserted. See docs for details.") << refused;
    }

    demo::ChosenKind print = demo::ChooseInsertKind(8);
    ASSERT_TRUE(print.msg);
    EXPECT_EQ(print.msg->kind, 8);
    // The text is empty after success as well as after no choice, so a caller has to look at msg
    // to tell them apart.
    EXPECT_EQ(print.message, "");
}

} // namespace
