// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds' table: the parts of each entry agree with each other under every protocol.
#include "demo/kinds.h"

#include <gtest/gtest.h>

#include "demo/codec.h"
#include "demo/displaytext.h"
#include "demo/lengths.h"
#include "support/demo_builder.h"

using namespace testing_demo;

namespace {

const demo::Protocol kProtocols[] = {demo::kNetQuake, demo::kFitzQuake, demo::Protocol{999, 0},
                                     demo::Protocol{999, 130}};

TEST(Kinds, EveryCodeHasANameAndARuleExactlyWhereItBeginsAMessage) {
    for (const demo::Protocol& p : kProtocols)
        for (int code = 1; code < 256; ++code) {
            const bool valid = demo::IsValidKind(code, p);
            EXPECT_EQ(!demo::KindName(code, p).empty(), valid)
                << code << " under " << demo::DescribeProtocol(p);
            if (!valid || demo::IsEntityUpdate(code, p)) continue;
            const demo::KindInfo& k = demo::KindOf(code);
            EXPECT_NE(k.length.rule, demo::LengthRule::None) << code;
            EXPECT_NE(k.display.form, demo::DisplayForm::None) << code;
        }
    EXPECT_FALSE(demo::IsValidKind(0, demo::kNetQuake));
    EXPECT_EQ(demo::KindName(0, demo::kNetQuake), "Bad");
}

// The string of a kind sits where the message editor's field says: the length rule measures the
// message to its end there, the display text quotes it, and --set-text's bytes put a new one in
// its place.
TEST(Kinds, AStringFieldIsWhereTheLengthRuleAndTheDisplayTextFindIt) {
    int strings = 0;
    for (int code = 1; code < static_cast<int>(demo::kKindCodes); ++code) {
        const demo::KindInfo& k = demo::KindOf(code);
        for (const demo::FieldSpec& field : k.fields.fields) {
            if (field.value != demo::FieldValue::String) continue;
            ++strings;
            Bytes msg(field.at, 7);
            msg[0] = static_cast<std::uint8_t>(code);
            const Bytes withAb = Cat({msg, Str("ab")});
            for (const demo::Protocol& p : kProtocols) {
                const demo::LengthResult L =
                    demo::MessageLength(withAb.data(), withAb.size(), demo::RulesFor(p));
                ASSERT_TRUE(L) << code;
                EXPECT_EQ(L.len, static_cast<std::int32_t>(withAb.size())) << code;
            }
            const std::optional<demo::FieldRows> rows = demo::DecodeFields(withAb);
            ASSERT_TRUE(rows) << code;
            EXPECT_EQ(rows->back().value, "ab") << code;
            if (k.display.form == demo::DisplayForm::Quoted) {
                EXPECT_EQ(demo::DisplayText(withAb.data(), withAb.size(), demo::kNetQuake).str(),
                          std::string(k.display.shown) + "ab\"")
                    << code;
            }
            if (k.setText) {
                EXPECT_EQ(demo::WithString(Cat({msg, Str("old")}), "ab"), withAb) << code;
            }
        }
    }
    EXPECT_EQ(strings, 5); // print, stufftext, lightstyle, updatename, centerprint
}

} // namespace
