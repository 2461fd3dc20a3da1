// SPDX-License-Identifier: GPL-3.0-or-later
// Field rows of the editable message kinds and the bytes rebuilt from them.
#include "demo/codec.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "demo/byteorder.h"
#include "demo/errors.h"
#include "demo/floatformat.h"
#include "demo/io.h"
#include "demo/kinds.h"
#include "demo/limits.h"
#include "demo/workfile.h"

namespace demo {

namespace {

// The editable kinds have the same names under every protocol.
std::string Name(int kind) {
    return std::string(KindName(kind, kNetQuake));
}

std::string Num(long long v) {
    return std::to_string(v);
}

// The message bytes with every read checked against their end, so that bytes fetched from a
// work file that has changed since it was read are reported instead of overrun.
class Fields {
  public:
    // Only a view is kept, so the bytes must outlive this object. They must also not be empty
    // before kind() is called, which reads the first byte unchecked.
    explicit Fields(std::span<const std::uint8_t> b) : b_(b) {}

    int kind() const { return b_[0]; }
    // n is a count from the start of the message, not an offset: a two-byte field at offset 3 asks
    // for 5.
    void need(std::size_t n) const {
        if (b_.size() < n)
            throw Error("The " + Name(kind()) + " message is cut short: its fields need " +
                        Num(static_cast<long long>(n)) + " bytes, it has " +
                        Num(static_cast<long long>(b_.size())));
    }
    std::uint8_t u8(std::size_t at) const {
        need(at + 1);
        return b_[at];
    }
    std::int16_t i16(std::size_t at) const {
        need(at + 2);
        return static_cast<std::int16_t>(ReadU16(b_.data() + at));
    }
    std::uint16_t u16(std::size_t at) const {
        need(at + 2);
        return ReadU16(b_.data() + at);
    }
    std::int32_t i32(std::size_t at) const {
        need(at + 4);
        return ReadI32(b_.data() + at);
    }
    float f32(std::size_t at) const {
        need(at + 4);
        return ReadF32(b_.data() + at);
    }
    // The string at offset at, which must end in a NUL inside the bytes.
    std::string_view str(std::size_t at) const {
        // Guarantees that at lies inside the bytes, so the subtraction in the memchr length below
        // cannot wrap around.
        need(at + 1);
        const char* s = reinterpret_cast<const char*>(b_.data() + at);
        const void* nul = std::memchr(s, 0, b_.size() - at);
        if (!nul)
            throw Error("The " + Name(kind()) +
                        " message is cut short: its text has no ending NUL within its " +
                        Num(static_cast<long long>(b_.size())) + " bytes");
        // The view points into the message bytes and leaves out the NUL; it is valid only as long
        // as they are.
        return {s, static_cast<std::size_t>(static_cast<const char*>(nul) - s)};
    }

  private:
    std::span<const std::uint8_t> b_;
};

// Bytes of the optional volume and attenuation fields announced by a sound flag byte.
std::size_t SoundOptionalBytes(std::uint8_t flag) {
    return ((flag & kSoundFlagVolume) ? 1 : 0) + ((flag & kSoundFlagAttenuation) ? 1 : 0);
}

// Offsets count from the kind byte, and end is one past the last position byte. With both optional
// bytes, the small forms and two-byte coordinates, they are entityAt 4, soundAt 6, positionAt 7
// and end 13.
struct SoundLayout {
    bool largeEntity, largeSound;
    std::size_t entityAt, soundAt, positionAt, end;
};
SoundLayout LayoutOfSound(std::uint8_t flag, const Protocol& protocol) {
    SoundLayout l{};
    // The large-form bits count only under an extended protocol; under others they are ignored and
    // the small sizes hold.
    l.largeEntity = IsExtended(protocol) && (flag & kSoundFlagLargeEntity);
    l.largeSound = IsExtended(protocol) && (flag & kSoundFlagLargeSound);
    l.entityAt = 2 + SoundOptionalBytes(flag);
    l.soundAt = l.entityAt + (l.largeEntity ? 3 : 2);
    l.positionAt = l.soundAt + (l.largeSound ? 2 : 1);
    l.end = l.positionAt + 3 * static_cast<std::size_t>(CoordSize(protocol));
    return l;
}

// How many value texts encoding reads for an editable kind.
std::size_t ValueCount(const KindFields& k) {
    switch (k.form) {
    case CodecForm::NotEditable:
    case CodecForm::Empty:
        return 0;
    case CodecForm::Sound:
        return 5;
    case CodecForm::Colors:
        return 3;
    case CodecForm::Setangle:
        return 1;
    case CodecForm::Fields:
        break;
    }
    std::size_t n = 0;
    // Fields without a value have no row and take no text. EncodeFields skips the same ones, so
    // its index into the values stays below this count.
    for (const FieldSpec& f : k.fields)
        n += f.value != FieldValue::None;
    return n;
}

// One pass from left to right. A backslash before another letter, or at the very end, is copied as
// it is.
std::string ReplaceEscape(std::string_view s, char letter, char byte) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == letter) {
            out += byte;
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Keeps the value modulo 256 instead of rejecting it: 300 becomes 44 and -1 becomes 255.
std::uint8_t Low8(int v) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(v));
}
std::uint16_t Low16(unsigned v) {
    return static_cast<std::uint16_t>(v);
}

float ToFloat32(const std::string& text, char decimalSeparator) {
    double d = StrToFloat(text, decimalSeparator);
    // From the halfway point past the largest float on, the nearest float would be infinite,
    // which no demo time can be.
    constexpr double kRoundsToInfinity = 0x1.ffffffp+127;
    if (std::fabs(d) >= kRoundsToInfinity) throw Error(InvalidFloat(text));
    // Between FLT_MAX and the halfway point the nearest float is FLT_MAX. It is chosen here by
    // hand because converting a double beyond the range of float is undefined in C++.
    if (std::fabs(d) > FLT_MAX) return d > 0 ? FLT_MAX : -FLT_MAX;
    return static_cast<float>(d);
}

// A string value as stored: unescaped, and ending at the first NUL like the field it becomes.
std::string ToStringField(const std::string& text) {
    std::string s = UnescapeString(text);
    // The cut comes before the size check, so text behind a NUL does not count towards the limit,
    // and each escape counts as the one byte it became.
    if (std::size_t nul = s.find('\0'); nul != std::string::npos) s.resize(nul);
    CheckTextSize(s.size());
    return s;
}

void Append(Bytes& out, std::string_view s) {
    out.insert(out.end(), s.begin(), s.end());
}
// Low byte first: 0x1234 is stored as 34 12.
void AppendU16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void AppendI32(Bytes& out, std::int32_t v) {
    std::uint8_t b[4];
    WriteI32(b, v);
    out.insert(out.end(), b, b + 4);
}

// The old bytes that no row shows are kept; they must be those of a complete message of the
// kind being encoded.
Fields OldMessage(int kind, std::span<const std::uint8_t> oldBytes) {
    // Checks the kind alone. The caller must still ask need() for the full length before it copies
    // a range out of oldBytes.
    if (oldBytes.empty() || oldBytes[0] != kind)
        throw std::invalid_argument("EncodeFields: old bytes of another kind");
    return Fields(oldBytes);
}

// The value text of a field of the kinds' table.
std::string FieldText(const Fields& f, const FieldSpec& field, char decimalSeparator) {
    switch (field.value) {
    case FieldValue::Byte:
        return Num(f.u8(field.at));
    case FieldValue::Short:
        return Num(f.i16(field.at));
    case FieldValue::Long:
        return Num(f.i32(field.at));
    case FieldValue::Time:
        return FormatFloat(f.f32(field.at), decimalSeparator);
    case FieldValue::String:
        return EscapeString(f.str(field.at));
    case FieldValue::None:
        break;
    }
    return {};
}

// The bytes of a field of the kinds' table from its value text, after the bytes before it.
void AppendField(Bytes& out, const FieldSpec& field, const std::string& text,
                 char decimalSeparator) {
    switch (field.value) {
    case FieldValue::Byte:
        out.push_back(Low8(StrToInt(text)));
        return;
    case FieldValue::Short:
        // Going through unsigned keeps the two's complement bits, so -2 is stored as FE FF and
        // FieldText shows it as -2 again. Values outside 16 bits wrap: 70000 becomes 4464.
        AppendU16(out, Low16(static_cast<unsigned>(StrToInt(text))));
        return;
    case FieldValue::Long:
        AppendI32(out, StrToInt(text));
        return;
    case FieldValue::Time: {
        std::uint8_t b[4];
        WriteF32(b, ToFloat32(text, decimalSeparator));
        out.insert(out.end(), b, b + 4);
        return;
    }
    case FieldValue::String:
        Append(out, ToStringField(text));
        out.push_back(0);
        return;
    case FieldValue::None:
        return;
    }
}

} // namespace

bool IsEditable(int kind) {
    return KindOf(kind).fields.form != CodecForm::NotEditable;
}

// Stops at the first NUL, and puts line feeds and carriage returns as two visible characters each,
// which UnescapeString turns back into single bytes.
std::string EscapeString(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        if (c == '\0') break;
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string UnescapeString(std::string_view text) {
    // The first pass puts in line feeds only, never a backslash or a letter, so it cannot create
    // an escape for the second pass to find.
    return ReplaceEscape(ReplaceEscape(text, 'n', '\n'), 'r', '\r');
}

// Returns nullopt for a kind that has no editor and throws when the bytes are too few for its
// fields. The rows come in the order in which EncodeFields expects their value texts, so the two
// must be changed together.
std::optional<FieldRows> DecodeFields(std::span<const std::uint8_t> bytes, char decimalSeparator,
                                      const Protocol& protocol) {
    if (bytes.empty()) throw Error("The message has no bytes");
    const Fields f(bytes);
    const int kind = f.kind();
    if (!IsEditable(kind)) return std::nullopt;

    FieldRows rows;
    auto row = [&rows](const char* parameter, const char* type, std::string value) {
        rows.push_back({parameter, type, std::move(value)});
    };
    const KindFields& k = KindOf(kind).fields;
    switch (k.form) {
    case CodecForm::NotEditable:
        return std::nullopt;
    case CodecForm::Empty:
        // One blank row stands for a message without fields. ValueCount gives 0 for this form, and
        // EncodeFields accepts surplus values, so passing the blank text back does no harm.
        row("", "", "");
        break;
    case CodecForm::Fields:
        for (const FieldSpec& field : k.fields)
            if (field.value != FieldValue::None)
                rows.push_back({std::string(field.parameter), std::string(field.type),
                                FieldText(f, field, decimalSeparator)});
        break;
    case CodecForm::Sound: {
        const std::uint8_t flag = f.u8(1);
        const SoundLayout l = LayoutOfSound(flag, protocol);
        // Checks the whole message, position included, although the position has no row; a message
        // cut off there is refused before any row is made.
        f.need(l.end);
        std::size_t at = 2;
        // at moves on only past optional bytes that are present, and so arrives at l.entityAt. The
        // defaults 255 and 64 shown for absent bytes are the values for which EncodeFields leaves
        // the byte out.
        row("Volume", "Byte", (flag & kSoundFlagVolume) ? Num(f.u8(at++)) : "255");
        row("Attenuation", "Byte", (flag & kSoundFlagAttenuation) ? Num(f.u8(at++)) : "64");
        if (l.largeEntity) {
            // The large form stores the entity first and the channel in the byte after it, while
            // the rows list the channel first.
            row("Channel", "Byte", Num(f.u8(at + 2)));
            row("Entity", "Short", Num(f.u16(at)));
        } else {
            // The small form packs both into one word, channel in the low 3 bits and entity in the
            // upper 13: 2579 gives channel 3 and entity 322.
            const unsigned word = f.u16(at);
            row("Channel", "Byte", Num(word & 7u));
            row("Entity", "Byte", Num(word >> 3));
        }
        if (l.largeSound)
            row("Sound", "Short", Num(f.u16(l.soundAt)));
        else
            row("Sound", "Byte", Num(f.u8(l.soundAt)));
        break;
    }
    case CodecForm::Setangle: {
        const int a = AngleSize(protocol);
        f.need(1 + 3 * static_cast<std::size_t>(a)); // the further angles have no row
        if (a == 1)
            row("Angle", "Byte", Num(f.u8(1)));
        else if (a == 2)
            row("Angle", "Short", Num(f.i16(1)));
        else
            row("Angle", "Float", FormatFloat(f.f32(1), decimalSeparator));
        break;
    }
    case CodecForm::Colors: {
        row("Player", "Byte", Num(f.u8(1)));
        const std::uint8_t colors = f.u8(2);
        // The high four bits are the shirt and the low four the pants: 77 gives 4 and 13.
        row("Shirtcolor", "Byte", Num(colors >> 4));
        row("Pantcolor", "Byte", Num(colors & 15u));
        break;
    }
    }
    return rows;
}

// Builds a new message and leaves the old one untouched. oldBytes matters only for the Sound and
// Setangle forms, which copy the parts that have no row from it; the other forms do not look at
// it.
Bytes EncodeFields(int kind, std::span<const std::uint8_t> oldBytes,
                   const std::vector<std::string>& values, char decimalSeparator,
                   const Protocol& protocol) {
    const KindFields& k = KindOf(kind).fields;
    if (k.form == CodecForm::NotEditable)
        throw std::invalid_argument("EncodeFields: kind is not editable");
    // Checked up front, since the code below indexes values without further tests. Extra texts are
    // ignored.
    if (values.size() < ValueCount(k))
        throw std::invalid_argument("EncodeFields: too few values for the kind");

    // Every text is converted before the first byte is built, so a bad one changes nothing.
    const auto integer = [&values](std::size_t i) { return StrToInt(values[i]); };
    Bytes out{static_cast<std::uint8_t>(kind)};
    switch (k.form) {
    case CodecForm::NotEditable:
    case CodecForm::Empty:
        break;
    case CodecForm::Fields: {
        // Each value in turn: out is dropped when one does not convert.
        std::size_t i = 0;
        for (const FieldSpec& field : k.fields)
            if (field.value != FieldValue::None)
                AppendField(out, field, values[i++], decimalSeparator);
        break;
    }
    case CodecForm::Sound: {
        const int volume = integer(0);
        const int attenuation = integer(1);
        const int channel = integer(2);
        const int entity = integer(3);
        const int sound = integer(4);
        const Fields old = OldMessage(kind, oldBytes);
        // These offsets describe the old message only. The new one can be laid out differently
        // when an optional byte comes or goes or a form grows.
        const SoundLayout was = LayoutOfSound(old.u8(1), protocol);
        old.need(was.end);

        // 255 and 64 are what DecodeFields shows for a missing byte, so they are written by
        // leaving the byte out. A message that spelled out a volume of 255 therefore comes back
        // one byte shorter.
        const bool withVolume = volume != 255;
        const bool withAttenuation = attenuation != 64;
        // Without an extended protocol both large forms stay off, as LayoutOfSound never reports
        // them there. With one, the unsigned comparisons below also send negative numbers to the
        // large form; 8191 is the largest entity that fits in 13 bits.
        const bool extended = IsExtended(protocol);
        // A large form stays; a value that does not fit the small one takes the large one.
        const bool largeEntity =
            was.largeEntity || (extended && (static_cast<unsigned>(entity) > 8191u ||
                                             static_cast<unsigned>(channel) > 7u));
        const bool largeSound = was.largeSound || (extended && static_cast<unsigned>(sound) > 255u);
        out.push_back(static_cast<std::uint8_t>(
            (withVolume ? kSoundFlagVolume : 0) | (withAttenuation ? kSoundFlagAttenuation : 0) |
            (largeEntity ? kSoundFlagLargeEntity : 0) | (largeSound ? kSoundFlagLargeSound : 0)));
        // From here on the order of the writes must match LayoutOfSound: volume, attenuation,
        // entity with channel, sound, position.
        if (withVolume) out.push_back(Low8(volume));
        if (withAttenuation) out.push_back(Low8(attenuation));
        if (largeEntity) {
            AppendU16(out, Low16(static_cast<unsigned>(entity)));
            out.push_back(Low8(channel));
        } else {
            // The reverse of the split in DecodeFields: entity 322 and channel 3 give 322 * 8 + 3
            // = 2579.
            AppendU16(out,
                      Low16(static_cast<unsigned>(entity) * 8u + static_cast<unsigned>(channel)));
        }
        if (largeSound)
            AppendU16(out, Low16(static_cast<unsigned>(sound)));
        else
            out.push_back(Low8(sound));
        // The position is carried over byte for byte, so coordinates are never converted and lose
        // no precision.
        out.insert(out.end(), oldBytes.begin() + static_cast<std::ptrdiff_t>(was.positionAt),
                   oldBytes.begin() + static_cast<std::ptrdiff_t>(was.end));
        break;
    }
    case CodecForm::Setangle: {
        const auto a = static_cast<std::size_t>(AngleSize(protocol));
        std::uint8_t first[4];
        if (a == 4)
            WriteF32(first, ToFloat32(values[0], decimalSeparator));
        else
            WriteI32(first, integer(0)); // the low byte or short of it
        const Fields old = OldMessage(kind, oldBytes);
        old.need(1 + 3 * a);
        // Only the first a bytes of the buffer belong to the angle: with one-byte angles, 300 is
        // stored as 44.
        out.insert(out.end(), first, first + a);
        // The second and third angles are kept as they were; with two-byte angles these are bytes
        // 3 to 6 of the old message.
        out.insert(out.end(), oldBytes.begin() + static_cast<std::ptrdiff_t>(1 + a),
                   oldBytes.begin() + static_cast<std::ptrdiff_t>(1 + 3 * a));
        break;
    }
    case CodecForm::Colors: {
        const int player = integer(0);
        const int shirt = integer(1);
        const int pant = integer(2);
        out.push_back(Low8(player));
        // Shirt 4 and pants 13 give 4 * 16 + 13 = 77, the byte that DecodeFields splits again.
        out.push_back(static_cast<std::uint8_t>(static_cast<unsigned>(pant) +
                                                16u * static_cast<unsigned>(shirt)));
        break;
    }
    }
    return out;
}

// Keeps the fixed bytes before the string and replaces everything after them with text and a NUL.
// Unlike ToStringField, it takes text as raw bytes: escapes are not resolved and a NUL inside does
// not end it.
Bytes WithString(std::span<const std::uint8_t> bytes, std::string_view text) {
    const KindLength& rule = KindOf(bytes.empty() ? -1 : bytes[0]).length;
    if (rule.rule != LengthRule::String)
        throw std::invalid_argument("WithString: the kind has no string");
    CheckTextSize(text.size());
    // The copy below takes rule.bytes bytes without a check of its own, so a shorter message has
    // to be refused first.
    Fields(bytes).need(rule.bytes);
    Bytes out(bytes.begin(), bytes.begin() + rule.bytes);
    Append(out, text);
    out.push_back(0);
    return out;
}

// msg must be a record of block with its present length counted in block.len. The size check comes
// before any change, so a refused size leaves both as they were.
void ApplyEncoded(MessageBlock& block, Message& msg, Bytes newData, const Protocol& protocol) {
    if (newData.empty()) throw std::invalid_argument("ApplyEncoded: a message has a kind byte");
    const auto newLen = static_cast<std::int64_t>(newData.size());
    // Worked out in 64 bits so that the sum cannot overflow before it is checked. In a block of
    // 100 bytes, a message growing from 10 to 14 gives 104.
    const std::int64_t blockLen = std::int64_t{block.len} - msg.len + newLen;
    CheckBlockSize(blockLen, block.protocol, protocol);
    // Made before the lengths are set: if this throws, msg.len and block.len still agree with the
    // old bytes.
    msg.data = MsgBytes::Make(newData);
    msg.len = static_cast<std::int32_t>(newLen);
    block.len = static_cast<std::int32_t>(blockLen);
}

void EncodeMsg(MessageBlock& block, Message& msg, const std::vector<std::string>& values,
               char decimalSeparator, const Protocol& protocol) {
    if (!msg.data || msg.data->empty())
        throw std::invalid_argument("EncodeMsg: the record has no bytes; fetch them first");
    const MsgBytes& old = *msg.data;
    // old refers to the bytes held by msg. EncodeFields finishes with them and returns its own
    // copy before ApplyEncoded replaces msg.data, and if a text does not convert, the record stays
    // unchanged.
    ApplyEncoded(block, msg, EncodeFields(old[0], old, values, decimalSeparator, protocol),
                 protocol);
}

void FetchData(Message& msg, const std::string& workFile) {
    // Bytes already held win over the work file, so an edited record is not overwritten with what
    // the file has.
    if (msg.data) return;
    if (msg.len <= 0) throw Error("The message has no bytes to read");
    OwnBytes({&msg}, workFile);
}

std::optional<FieldRows> DecodeMsg(Message& msg, const std::string& workFile, char decimalSeparator,
                                   const Protocol& protocol) {
    // The fetched bytes stay with msg after the call, so an EncodeMsg on the same record finds the
    // bytes it requires.
    FetchData(msg, workFile);
    return DecodeFields(*msg.data, decimalSeparator, protocol);
}

} // namespace demo
