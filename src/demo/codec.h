// SPDX-License-Identifier: GPL-3.0-or-later
// The field codec of the editable message kinds: a message's bytes as rows of labelled value
// texts for the message editor, and the bytes rebuilt from those texts after an edit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "demo/model.h"
#include "demo/protocol.h"

namespace demo {

inline constexpr const char* kNotEditableText =
    "This message type is not editable. See docs for details.";

// Codes 0-10, 12-14, 16, 17, 26 and 32: the kinds with fields in the kinds' table (kinds.h).
bool IsEditable(int kind);

// One row of the editor's field grid. Texts are byte strings: every char is one byte 0-255,
// the same bytes the message holds (no UTF-8).
struct FieldRow {
    std::string parameter;
    std::string type;
    std::string value;
    friend bool operator==(const FieldRow&, const FieldRow&) = default;
};
using FieldRows = std::vector<FieldRow>;

// The rows of a whole message (kind byte first) read under the protocol, or nullopt when its
// kind is not editable. Codes 0, 1 and 2 give one row of three empty cells. The time stamp is
// written with the given decimal separator. Reads nothing outside bytes: throws Error when they
// are empty or end before the fields of the kind do (a string without its NUL included).
//
// Under 666 and 999 a sound's entity and channel are a short and a byte when mask bit 3 (large
// entity) is set, and its sound number a short when mask bit 4 (large sound) is; the setangle's
// angles and the sound's coordinates take the protocol's sizes. The setangle's first angle is
// shown raw: a byte ("Byte"), a short ("Short") or a float ("Float").
std::optional<FieldRows> DecodeFields(std::span<const std::uint8_t> bytes,
                                      char decimalSeparator = '.',
                                      const Protocol& protocol = kNetQuake);

// A string field as shown: the bytes up to the first NUL (or the end), with line feed shown as
// the two characters \n and carriage return as \r; every other byte unchanged.
std::string EscapeString(std::string_view bytes);

// The reverse: every \n becomes a line feed, then every \r a carriage return. There is no
// escape for the backslash itself.
std::string UnescapeString(std::string_view text);

// Builds the bytes of an edited message of an editable kind from its rows' value texts, in row
// order (codes 0, 1 and 2 use none), valid under the protocol. oldBytes is the message as it
// was; only the setangle's two further angles and the sound's position are taken from it, as no
// row shows them. Under 666 and 999 a sound keeps the large entity and large sound forms it had,
// and takes them for an entity above 8191 or a channel above 7, and for a sound number above
// 255; under 15 the fields keep their low bits.
//
// Integer texts: optional blanks (space, tab) around an optional + or - and decimal digits
// ("0255", " -7", "+3"), within -2147483648..2147483647; no hex. The field keeps the low 8, 16
// or 32 bits. Time texts: decimal with the given separator and an optional exponent, stored
// as the nearest 32-bit float; a value beyond the float range is refused.
// String texts are unescaped and cut at an embedded NUL, so the message ends where the length
// rule of its kind says.
//
// Every value is converted before anything else happens; throws Error with
// "'<text>' is not a valid integer value" or "'<text>' is not a valid floating point value" for
// the first text that does not convert, and Error when oldBytes of a setangle or sound message
// are incomplete. Throws std::invalid_argument for a kind that is not editable or too few
// values (a caller's mistake).
Bytes EncodeFields(int kind, std::span<const std::uint8_t> oldBytes,
                   const std::vector<std::string>& values, char decimalSeparator = '.',
                   const Protocol& protocol = kNetQuake);

// The bytes of a message of a kind with a string (kinds.h) with text in its place, taken as it
// is (no escapes): the bytes before the string as they were, text, a NUL. Throws Error for a
// text longer than engines take (CheckTextSize) and for bytes that end before the string, and
// std::invalid_argument for a kind without a string.
Bytes WithString(std::span<const std::uint8_t> bytes, std::string_view text);

// Makes newData the record's bytes and corrects the block's len by the difference between the
// new and the old length. kind, text, pos and next stay as they are. Throws Error, changing
// nothing, when the block would grow past what engines take (CheckBlockSize, with the block's
// own protocol and protocol, the one in effect at the message).
void ApplyEncoded(MessageBlock& block, Message& msg, Bytes newData, const Protocol& protocol);

// EncodeFields on the record's own bytes (kind from their first byte), then ApplyEncoded. When
// it throws, the record and the block are unchanged. The record must have its data (FetchData).
void EncodeMsg(MessageBlock& block, Message& msg, const std::vector<std::string>& values,
               char decimalSeparator = '.', const Protocol& protocol = kNetQuake);

// Gives a record without data its bytes: len bytes at pos in the work file. A record that has
// data is left alone and the file is not opened. Throws Error, leaving the record unchanged,
// when the file cannot be opened or read, is shorter than pos + len, or holds another kind
// byte at pos (a work file that is not the one the record was read from), and for a record
// of no bytes (the terminator).
void FetchData(Message& msg, const std::string& workFile);

// FetchData, then DecodeFields of the record's bytes. The fetched bytes stay in the record
// also when the kind is not editable (nullopt).
std::optional<FieldRows> DecodeMsg(Message& msg, const std::string& workFile,
                                   char decimalSeparator = '.',
                                   const Protocol& protocol = kNetQuake);

} // namespace demo
