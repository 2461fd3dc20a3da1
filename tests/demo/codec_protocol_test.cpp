// SPDX-License-Identifier: GPL-3.0-or-later
// The field codec under protocols 666 and 999: the sound's large entity and large sound forms,
// the coordinate and angle sizes of 999, and templates that fit the protocol they go into.
#include <filesystem>

#include <gtest/gtest.h>

#include "demo/catalogue.h"
#include "demo/codec.h"
#include "demo/errors.h"
#include "demo/reader.h"
#include "demo/templates.h"
#include "support/protocol_builder.h"
#include "support/shared_demos.h"

using namespace testing_demo;
using demo::FieldRows;

namespace {

// Decodes messages to rows, encodes the values of those rows again and compares the bytes, with
// the protocol passed to both directions. Hand-made cases pin the layouts that differ between
// protocols, templates are measured with the length rules of the protocol they are made for, and
// recorded demos supply messages in bulk. Wherever a protocol decides the layout, the same one
// must reach DecodeFields, EncodeFields and RulesFor, or the sizes disagree.
std::vector<std::string> ValuesOf(const FieldRows& rows) {
    std::vector<std::string> v;
    for (const demo::FieldRow& r : rows)
        v.push_back(r.value);
    return v;
}

// One message taken through both directions: bytes must decode to rows, and edited, encoded over
// the same bytes, must give expected. What has no row, such as a sound's position, is carried over
// from bytes.
struct Case {
    const char* name;
    demo::Protocol protocol;
    Bytes bytes;
    FieldRows rows;
    std::vector<std::string> edited; // values typed in
    Bytes expected;                  // the bytes they make
};

TEST(CodecProtocol, RowsAndEncodingFollowTheProtocol) {
    const demo::Protocol fitz = demo::kFitzQuake, rmq16{999, 16}, rmq130{999, 130}, rmq4{999, 4};
    const Bytes pos2{1, 2, 3, 4, 5, 6};
    // The same three coordinates in two sizes, 2 bytes each here and 4 bytes each in pos4. The
    // values all differ, so a lost or shifted byte shows.
    const Bytes pos4{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // In the sound's mask byte, 8 makes the entity a short followed by a channel byte, and 16
    // makes the sound number a short. A mask of 24 stays 24 even when entity 100 and sound 7 would
    // fit the small form. Under 999, entity 9000 exceeds 13 bits and sound 256 exceeds a byte, so
    // 8 and 16 are added. Under 15 neither is added: 9000 * 8 + 1 = 72001 is stored as 6465, and
    // sound 256 as 0.
    const Case cases[] = {
        {"large entity and sound under 666, kept",
         fitz,
         Cat({{6, 24, 0x34, 0x12, 5, 0x2C, 0x01}, pos2}),
         {{"Volume", "Byte", "255"},
          {"Attenuation", "Byte", "64"},
          {"Channel", "Byte", "5"},
          {"Entity", "Short", "4660"},
          {"Sound", "Short", "300"}},
         {"255", "64", "2", "100", "7"},
         Cat({{6, 24}, I16(100), {2}, I16(7), pos2})},
        {"small form grows to the large ones under 999",
         rmq16,
         Cat({{6, 1, 200, 0x1B, 0, 7}, pos4}),
         {{"Volume", "Byte", "200"},
          {"Attenuation", "Byte", "64"},
          {"Channel", "Byte", "3"},
          {"Entity", "Byte", "3"},
          {"Sound", "Byte", "7"}},
         {"200", "64", "9", "9000", "256"},
         Cat({{6, 1 | 8 | 16, 200}, I16(9000), {9}, I16(256), pos4})},
        {"under 15 the fields keep their low bits",
         demo::kNetQuake,
         Cat({{6, 0, 0x1B, 0, 7}, pos2}),
         {{"Volume", "Byte", "255"},
          {"Attenuation", "Byte", "64"},
          {"Channel", "Byte", "3"},
          {"Entity", "Byte", "3"},
          {"Sound", "Byte", "7"}},
         {"255", "64", "1", "9000", "256"},
         Cat({{6, 0}, I16(static_cast<std::int16_t>(9000 * 8 + 1)), {0}, pos2})},
        {"short angles",
         rmq130,
         {10, 0x34, 0x12, 7, 8, 9, 10},
         {{"Angle", "Short", "4660"}},
         {"-2"},
         {10, 0xFE, 0xFF, 7, 8, 9, 10}},
        {"float angles",
         rmq4,
         Cat({{10}, F32(90.0f), F32(1.0f), F32(2.0f)}),
         {{"Angle", "Float", "90"}},
         {"45.5"},
         Cat({{10}, F32(45.5f), F32(1.0f), F32(2.0f)})},
    };
    for (const Case& c : cases) {
        std::optional<FieldRows> rows = demo::DecodeFields(c.bytes, '.', c.protocol);
        ASSERT_TRUE(rows) << c.name;
        EXPECT_EQ(*rows, c.rows) << c.name;
        EXPECT_EQ(demo::EncodeFields(c.bytes[0], c.bytes, ValuesOf(*rows), '.', c.protocol),
                  c.bytes)
            << c.name;
        const Bytes made = demo::EncodeFields(c.bytes[0], c.bytes, c.edited, '.', c.protocol);
        EXPECT_EQ(made, c.expected) << c.name;
        // Measures the new bytes with the length rules, so that an encoder and decoder sharing the
        // same mistake would still be caught.
        const demo::LengthResult L =
            demo::MessageLength(made.data(), made.size(), demo::RulesFor(c.protocol));
        EXPECT_TRUE(L && L.len == static_cast<std::int32_t>(made.size())) << c.name;
    }
    // A sound cut short of its 999 coordinates is an error, not a read past its bytes.
    EXPECT_THROW(demo::DecodeFields(Cat({{6, 0, 0x1B, 0, 7}, pos2}), '.', rmq16), demo::Error);
}

TEST(CodecProtocol, TemplatesAreValidWhereTheyAreInserted) {
    for (const demo::Protocol p : {demo::kNetQuake, demo::kFitzQuake, demo::Protocol{999, 0},
                                   demo::Protocol{999, 130}, demo::Protocol{999, 20}})
        for (int kind : demo::kInsertableKinds) {
            std::unique_ptr<demo::Message> m = demo::MakeTemplate(kind, p);
            ASSERT_TRUE(m);
            const demo::LengthResult L =
                demo::MessageLength(m->data->data(), m->data->size(), demo::RulesFor(p));
            ASSERT_TRUE(L) << kind << " under " << demo::DescribeProtocol(p);
            EXPECT_EQ(L.len, m->len) << kind << " under " << demo::DescribeProtocol(p);
            EXPECT_TRUE(demo::DecodeFields(*m->data, '.', p)) << kind;
        }
    // Kind, mask, the word of entity and channel, sound number, and three coordinates of 4 bytes:
    // 17 in all.
    EXPECT_EQ(demo::MakeTemplate(6, demo::Protocol{999, 130})->len, 1 + 1 + 2 + 1 + 12);
    // The kind and three angles of 2 bytes each.
    EXPECT_EQ(demo::MakeTemplate(10, demo::Protocol{999, 130})->len, 7);
}

TEST(CodecProtocol, EveryEditableMessageOfTheRealDemosEncodesBackUnchanged) {
    const std::string dir = std::string(REELWICK_SHARED_DEMOS) + "/modern/";
    REQUIRE_SHARED_DEMOS(dir);
    for (const char* name : {"libre_demo3_2024a.dem", "libre_medsr.dem"}) {
        const std::string path = dir + name;
        demo::Document doc;
        ASSERT_EQ(demo::ReadDemo(doc, path, {}).end, demo::LoadEnd::Normal);
        int sounds = 0;
        for (demo::BlockItem& item : doc.blocks) {
            // The protocol in force at the start of the block. A serverinfo inside the block
            // changes it for the records that follow.
            demo::Protocol p = item.block->protocol;
            for (demo::Message* r = item.block->m.get(); !r->isTerminator(); r = r->next.get()) {
                // A serverinfo has no rows but must not be skipped: DecodeMsg fetches its bytes
                // even though it refuses the kind, and the protocol is read from them.
                if (!demo::IsEditable(r->kind) && r->kind != demo::kind::Serverinfo) continue;
                std::optional<FieldRows> rows = demo::DecodeMsg(*r, path, '.', p);
                if (r->kind == demo::kind::Serverinfo)
                    p = *demo::ServerinfoProtocol(r->data->data(), r->data->size());
                if (!rows) continue;
                sounds += r->kind == demo::kind::Sound;
                ASSERT_EQ(demo::EncodeFields(r->kind, *r->data, ValuesOf(*rows), '.', p), *r->data)
                    << name << " " << item.text() << " kind " << r->kind;
            }
        }
        // Guards against a loop that passes because it met hardly any sounds.
        EXPECT_GT(sounds, 100) << name;
    }
}

} // namespace
