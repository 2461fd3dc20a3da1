// SPDX-License-Identifier: GPL-3.0-or-later
// dump --json; see jsondump.h.
#include "cli/jsondump.h"

#include <charconv>
#include <cmath>

#include "demo/codec.h"
#include "demo/displaytext.h"
#include "demo/errors.h"
#include "demo/kinds.h"

namespace cli {

namespace {

// Writes a loaded demo to a stdio stream as one JSON object, put together by hand. begin opens the
// object and its list of blocks, each call of block adds one entry, and end closes both, so the
// calls must come in that order. The text collects in buf_, which goes out between messages once
// it holds 64 KiB, and for the rest in end. Message bytes come through texts_, which begin
// creates, so block cannot run before it.
constexpr char kHex[] = "0123456789abcdef";

// to_chars ignores the locale, so a decimal point is always a point, and it gives a float the
// shortest text that reads back the same. The 32 characters hold any 64-bit integer (20 at most)
// and any float.
template <typename T> void AppendNumber(std::string& out, T value) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, value);
    out.append(text, r.ptr);
}

// True for a text that JSON reads as a number: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view t) {
    std::size_t i = 0;
    // Moves i past a run of digits and returns its length, so 0 means that a required digit is
    // missing.
    auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        return i - from;
    };
    if (i < t.size() && t[i] == '-') ++i;
    // A leading 0 ends the integer part: for 007, i stops at 1 and the last comparison with the
    // size, 3, fails.
    if (i < t.size() && t[i] == '0') {
        ++i;
    } else if (digits() == 0) {
        return false;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (digits() == 0) return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == t.size();
}

// The string field of a kind with one: its bytes up to the NUL. The editor's value escapes a
// line feed and a carriage return with no escape for the backslash, so it is taken from the
// bytes themselves.
std::string_view StringField(std::span<const std::uint8_t> bytes) {
    // bytes must hold at least the kind byte, which picks the list of fields. Without a String
    // field the text starts right after that byte; with several, the last one counts.
    std::size_t at = 1;
    for (const demo::FieldSpec& f : demo::KindOf(bytes[0]).fields.fields)
        if (f.value == demo::FieldValue::String) at = f.at;
    if (at >= bytes.size()) return {};
    const auto* s = reinterpret_cast<const char*>(bytes.data() + at);
    std::string_view rest(s, bytes.size() - at);
    // With no NUL, find returns npos and substr keeps the whole rest.
    return rest.substr(0, rest.find('\0'));
}

} // namespace

void AppendFloat(std::string& out, float value) {
    if (std::isnan(value)) {
        out += "\"nan\"";
    } else if (std::isinf(value)) {
        out += value < 0 ? "\"-inf\"" : "\"inf\"";
    } else {
        AppendNumber(out, value);
    }
}

void AppendJsonString(std::string& out, std::string_view bytes) {
    out += '"';
    std::size_t plain = 0; // start of the run of bytes written as they are
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Plain bytes only lengthen the current run; a byte to escape first writes out the run
        // before it. For a"b the quote at i = 1 appends the a and sets plain to 2, and the append
        // after the loop adds the b.
        if (b >= 32 && b < 127 && b != '"' && b != '\\') continue;
        out.append(bytes.data() + plain, i - plain);
        plain = i + 1;
        switch (b) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    out.append(bytes.data() + plain, bytes.size() - plain);
    out += '"';
}

JsonDump::JsonDump(std::FILE* out, const std::string& file) : out_(out), file_(file) {
    // Twice the size at which flushIfFull writes, so a message that crosses the limit seldom makes
    // the buffer grow.
    buf_.reserve(1u << 17);
}

JsonDump::~JsonDump() = default;

void JsonDump::flushIfFull() {
    if (buf_.size() < (1u << 16)) return;
    std::fwrite(buf_.data(), 1, buf_.size(), out_);
    buf_.clear();
}

void JsonDump::begin(const demo::Document& doc, const demo::LoadResult& loaded) {
    texts_ = std::make_unique<demo::MessageTexts>(doc);
    buf_ += "{\"file\":";
    AppendJsonString(buf_, file_);
    buf_ += ",\"cdtrack\":";
    AppendNumber(buf_, doc.cdTrack);
    buf_ += ",\"end\":";
    switch (loaded.end) {
    case demo::LoadEnd::Normal:
        buf_ += "\"normal\"";
        break;
    case demo::LoadEnd::BadMessage:
        buf_ += "\"bad-message\",\"problem\":";
        AppendJsonString(buf_, loaded.problem);
        break;
    case demo::LoadEnd::Empty:
        buf_ += "\"empty\"";
        break;
    }
    buf_ += ",\"blocks\":[";
}

void JsonDump::block(std::size_t index, const demo::MessageBlock& block) {
    // The comma goes before an entry, so none is left after the last. firstBlock_ lasts across
    // calls, unlike the flag for messages below.
    buf_ += firstBlock_ ? "\n{\"block\":" : ",\n{\"block\":";
    firstBlock_ = false;
    AppendNumber(buf_, index);
    buf_ += ",\"len\":";
    AppendNumber(buf_, block.len);
    buf_ += ",\"angles\":[";
    for (std::size_t i = 0; i < 3; ++i) {
        if (i) buf_ += ',';
        AppendFloat(buf_, block.angles[i]);
    }
    buf_ += "],\"protocol\":";
    AppendNumber(buf_, block.protocol.number);
    buf_ += ",\"protocol_flags\":";
    AppendNumber(buf_, block.protocol.flags);
    buf_ += ",\"messages\":[";
    // A copy that message may change, so that a new protocol holds for the messages after it in
    // this block.
    demo::Protocol protocol = block.protocol;
    bool first = true;
    // The terminator record ends the list and is not written. next is not tested for null, so the
    // list must have one.
    for (const demo::Message* r = block.m.get(); !r->isTerminator(); r = r->next.get()) {
        buf_ += first ? "\n" : ",\n";
        first = false;
        message(*r, protocol);
        flushIfFull();
    }
    buf_ += "]}";
}

void JsonDump::message(const demo::Message& r, demo::Protocol& protocol) {
    buf_ += "{\"pos\":";
    AppendNumber(buf_, r.pos);
    buf_ += ",\"kind\":";
    AppendNumber(buf_, r.kind);
    buf_ += ",\"name\":";
    AppendJsonString(buf_, demo::KindName(r.kind, protocol));
    buf_ += ",\"len\":";
    AppendNumber(buf_, r.len);
    const std::span<const std::uint8_t> bytes = bytesOf(r);
    demo::SetDisplayText(text_, bytes.data(), bytes.size(), protocol);
    buf_ += ",\"text\":";
    AppendJsonString(buf_, text_.view());
    if (demo::IsEditable(r.kind)) {
        const std::optional<demo::FieldRows> rows = demo::DecodeFields(bytes, '.', protocol);
        buf_ += ",\"fields\":{";
        bool first = true;
        for (const demo::FieldRow& field : *rows) {
            if (field.parameter.empty()) continue; // the one empty row of codes 0, 1 and 2
            if (!first) buf_ += ',';
            first = false;
            AppendJsonString(buf_, field.parameter);
            buf_ += ':';
            // A value goes in bare only when JSON would read it as a number; 007 or a word is
            // written as a string.
            if (field.type == "String")
                AppendJsonString(buf_, StringField(bytes));
            else if (IsJsonNumber(field.value))
                buf_ += field.value;
            else
                AppendJsonString(buf_, field.value);
        }
        buf_ += '}';
    } else if (r.kind == demo::kind::Serverinfo) {
        // Comes after this message's own name and text, which are still read by the old protocol.
        // Without a result the protocol stays as it was.
        if (auto set = demo::ServerinfoProtocol(bytes.data(), bytes.size())) protocol = *set;
    }
    buf_ += '}';
}

std::span<const std::uint8_t> JsonDump::bytesOf(const demo::Message& r) {
    return texts_->bytes(r);
}

void JsonDump::end() {
    buf_ += "\n]}\n";
    // Writes whatever is left however small, since flushIfFull holds back anything below its
    // limit.
    std::fwrite(buf_.data(), 1, buf_.size(), out_);
    buf_.clear();
}

} // namespace cli
