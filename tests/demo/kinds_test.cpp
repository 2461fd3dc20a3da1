// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds' table: the parts of each entry agree with each other under every protocol.
#include "demo/kinds.h"

#include <gtest/gtest.h>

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

// A kind whose text is quoted shows the string its length rule measures, wherever that starts.
TEST(Kinds, QuotedTextsShowTheStringTheLengthRuleMeasures) {
    for (const demo::Protocol& p : kProtocols)
        for (int code = 1; code < static_cast<int>(demo::kKindCodes); ++code) {
            const demo::KindInfo& k = demo::KindOf(code);
            if (k.display.form != demo::DisplayForm::Quoted || !demo::IsValidKind(code, p) ||
                demo::IsEntityUpdate(code, p))
                continue;
            ASSERT_EQ(k.length.rule, demo::LengthRule::String) << code;
            Bytes msg(k.length.bytes, 7);
            msg[0] = static_cast<std::uint8_t>(code);
            msg = Cat({msg, Str("ab")});
            const demo::LengthResult L =
                demo::MessageLength(msg.data(), msg.size(), demo::RulesFor(p));
            ASSERT_TRUE(L) << code;
            EXPECT_EQ(L.len, static_cast<std::int32_t>(msg.size())) << code;
            EXPECT_EQ(demo::DisplayText(msg.data(), msg.size(), p).str(),
                      std::string(k.display.shown) + "ab\"")
                << code;
        }
}

} // namespace
