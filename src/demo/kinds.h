// SPDX-License-Identifier: GPL-3.0-or-later
// The message kinds: every code a message can start with, and all the library knows of each one
// in one table (kKinds): its name, the protocols it exists under, its length rule, its display
// text, the message editor's fields, the template an insertion starts from, the timeline event it
// makes and its place among the compress events. The length rules, display texts, codec,
// templates, timeline, compress and the command line's edit all read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "demo/kindcodes.h"
#include "demo/protocol.h"

namespace demo {

// The events of the timeline; a message kind makes at most one (a "reconnect" stufftext makes a
// level change too).
enum class EventKind : std::uint8_t {
    Frag, // updatefrags
    Name, // updatename: a player connects, leaves or is renamed
    Print,
    Centerprint,
    Stufftext,
    Pause, // setpause
    Damage,
    KilledMonster,
    FoundSecret,
    Signon,
    LevelChange, // a serverinfo, or a "reconnect" stufftext
    Intermission,
    Finale,
    Cutscene,
    Disconnect,
    Made, // the mark of a block Reelwick made at a cut (cut.h): a stufftext of its own
};
inline constexpr std::size_t kEventKinds = 16;

// Under which protocols a code begins a message of its kind.
enum class KindProtocols : std::uint8_t { None, All, NetQuakeOnly, ExtendedOnly };

// How the length of a message follows from its bytes.
enum class LengthRule : std::uint8_t {
    None,
    Fixed,      // bytes, plus coords coordinates and angles angles of the protocol's sizes
    String,     // a NUL-ended string from offset bytes on
    Serverinfo, // the protocol number in the message, then strings and lists of them
    Sound,      // by the flag byte (kSoundFlag...) and the coordinate size
    Clientdata, // by the flag word (kClientFlag...)
    Tempentity, // by the effect code
    Baseline2,  // by the flag byte (kBaselineFlag...) at offset bytes, and the field sizes
    Localsound, // by the flag byte: kSoundFlagLargeSound makes the sound number a short
};
struct KindLength {
    LengthRule rule = LengthRule::None;
    std::uint8_t bytes = 0;
    std::uint8_t coords = 0;
    std::uint8_t angles = 0;
};

// How a message's display text is made.
enum class DisplayForm : std::uint8_t {
    None,   // no text
    Word,   // shown alone
    Quoted, // shown, then the string of the length rule and a closing quote
    Fields, // shown, then values of the message's fields (displaytext.cpp)
};
struct KindDisplay {
    DisplayForm form = DisplayForm::None;
    std::string_view shown;
};

// The message editor's rows of a kind.
enum class CodecForm : std::uint8_t {
    NotEditable,
    Empty,    // one row of three empty cells; encoding reads no value
    Fields,   // one row per field of fields
    Sound,    // volume, attenuation, channel, entity, sound; the large forms of 666 and 999
    Setangle, // the first angle in the protocol's angle size
    Colors,   // player, shirt and pant colour of one byte
};
enum class FieldValue : std::uint8_t { None, Byte, Short, Long, Time, String };
struct FieldSpec {
    std::string_view parameter; // the row's label
    std::string_view type;      // its type column
    FieldValue value = FieldValue::None;
    std::uint8_t at = 0; // offset in the message
};
struct KindFields {
    CodecForm form = CodecForm::NotEditable;
    std::array<FieldSpec, 2> fields{};
};

// The bytes an insertion of the kind starts from: the kind byte, zeros, and for a string kind
// the sample text and its NUL. The sound's and setangle's zeros follow the protocol's sizes.
struct KindTemplate {
    std::int8_t zeros = -1; // -1: the kind cannot be inserted
    bool sampleText = false;
};

// One of the important events of a compression: its place among them (-1: none), caption, the
// command line's name for it and whether it is chosen at first. always: the kind is an event
// whatever is chosen.
struct KindCompress {
    std::int8_t place = -1;
    std::string_view caption;
    std::string_view name;
    bool byDefault = false;
    bool always = false;
};

struct KindInfo {
    std::string_view name; // the editor's name: "Print", "Updatename"; empty for no message
    KindProtocols protocols = KindProtocols::None;
    KindLength length;
    KindDisplay display;
    KindFields fields;
    KindTemplate insert;
    bool setText = false; // its string is what the command line's --set-text changes
    std::optional<EventKind> event;
    KindCompress compress;
};

namespace detail {
using L = LengthRule;
using D = DisplayForm;
using C = CodecForm;
using V = FieldValue;
inline constexpr KindProtocols kAll = KindProtocols::All;
inline constexpr KindProtocols kExt = KindProtocols::ExtendedOnly;

// Every code that is a kind of its own, 0 to 56; entity updates are described apart. Each entry
// names only what its kind has: the members it leaves out keep their defaults (none).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
inline constexpr std::array<KindInfo, 57> kKindTable = [] {
    std::array<KindInfo, 57> t{};
    t[kind::Bad] = {.name = "Bad", .fields = {C::Empty}};
    t[kind::Nop] = {.name = "Nop",
                    .protocols = kAll,
                    .length = {L::Fixed, 1},
                    .display = {D::Word, "NOP"},
                    .fields = {C::Empty}};
    t[kind::Disconnect] = {.name = "Disconnect",
                           .protocols = kAll,
                           .length = {L::Fixed, 1},
                           .display = {D::Word, "disconnect"},
                           .fields = {C::Empty},
                           .insert = {0},
                           .event = EventKind::Disconnect,
                           .compress = {.always = true}};
    t[kind::UpdateStat] = {
        .name = "UpdateStat",
        .protocols = kAll,
        .length = {L::Fixed, 6},
        .display = {D::Fields, "updatestat "},
        .fields = {C::Fields, {{{"Key", "Byte", V::Byte, 1}, {"Value", "Long", V::Long, 2}}}},
        .insert = {5}};
    t[kind::Version] = {.name = "Version",
                        .protocols = kAll,
                        .length = {L::Fixed, 5},
                        .display = {D::Fields, "version "},
                        .fields = {C::Fields, {{{"Version", "Long", V::Long, 1}}}},
                        .insert = {4}};
    t[kind::Setview] = {.name = "Setview",
                        .protocols = kAll,
                        .length = {L::Fixed, 3},
                        .display = {D::Fields, "setview "},
                        .fields = {C::Fields, {{{"Entity", "Integer", V::Short, 1}}}},
                        .insert = {2}};
    t[kind::Sound] = {.name = "Sound",
                      .protocols = kAll,
                      .length = {L::Sound},
                      .display = {D::Word, "sound"},
                      .fields = {C::Sound},
                      .insert = {10}};
    t[kind::Time] = {.name = "Time",
                     .protocols = kAll,
                     .length = {L::Fixed, 5},
                     .display = {D::Fields, "time "},
                     .fields = {C::Fields, {{{"Time stamp", "Float", V::Time, 1}}}},
                     .insert = {4}};
    t[kind::Print] = {.name = "Print",
                      .protocols = kAll,
                      .length = {L::String, 1},
                      .display = {D::Quoted, "print \""},
                      .fields = {C::Fields, {{{"Text", "String", V::String, 1}}}},
                      .insert = {0, true},
                      .setText = true,
                      .event = EventKind::Print,
                      .compress = {4, "Print", "print"}};
    t[kind::Stufftext] = {.name = "Stufftext",
                          .protocols = kAll,
                          .length = {L::String, 1},
                          .display = {D::Quoted, "stufftext \""},
                          .fields = {C::Fields, {{{"Text", "String", V::String, 1}}}},
                          .insert = {0, true},
                          .setText = true,
                          .event = EventKind::Stufftext,
                          .compress = {5, "Stufftext", "stufftext"}};
    t[kind::Setangle] = {.name = "Setangle",
                         .protocols = kAll,
                         .length = {L::Fixed, 1, 0, 3},
                         .display = {D::Word, "setangle"},
                         .fields = {C::Setangle},
                         .insert = {3}};
    t[kind::Serverinfo] = {.name = "Serverinfo",
                           .protocols = kAll,
                           .length = {L::Serverinfo},
                           .display = {D::Word, "serverinfo"},
                           .event = EventKind::LevelChange};
    t[kind::Lightstyle] = {
        .name = "Lightstyle",
        .protocols = kAll,
        .length = {L::String, 2},
        .display = {D::Word, "lightstyle"},
        .fields = {C::Fields,
                   {{{"Style", "Byte", V::Byte, 1}, {"Stylestring", "String", V::String, 2}}}},
        .insert = {1, true}};
    t[kind::Updatename] = {
        .name = "Updatename",
        .protocols = kAll,
        .length = {L::String, 2},
        .display = {D::Quoted, "updatename \""},
        .fields = {C::Fields, {{{"Player", "Byte", V::Byte, 1}, {"Name", "String", V::String, 2}}}},
        .insert = {1, true},
        .setText = true,
        .event = EventKind::Name,
        .compress = {1, "Player connect/disconnect", "connect", true}};
    t[kind::Updatefrags] = {
        .name = "Updatefrags",
        .protocols = kAll,
        .length = {L::Fixed, 4},
        .display = {D::Word, "updatefrags"},
        .fields = {C::Fields, {{{"Player", "Byte", V::Byte, 1}, {"Frags", "Short", V::Short, 2}}}},
        .insert = {3},
        .event = EventKind::Frag,
        .compress = {0, "Frag", "frag", true}};
    t[kind::Clientdata] = {.name = "Clientdata",
                           .protocols = kAll,
                           .length = {L::Clientdata},
                           .display = {D::Fields, "clientdata "}};
    t[kind::Stopsound] = {.name = "Stopsound",
                          .protocols = kAll,
                          .length = {L::Fixed, 3},
                          .display = {D::Word, "stopsound"},
                          .fields = {C::Fields, {{{"Sound number (?)", "Short", V::Short, 1}}}},
                          .insert = {2}};
    t[kind::Updatecolors] = {.name = "Updatecolor",
                             .protocols = kAll,
                             .length = {L::Fixed, 3},
                             .display = {D::Word, "updatecolors"},
                             .fields = {C::Colors},
                             .insert = {2},
                             .compress = {6, "Updatecolors", "updatecolors"}};
    t[kind::Particle] = {.name = "Particle",
                         .protocols = kAll,
                         .length = {L::Fixed, 6, 3},
                         .display = {D::Word, "particle"}};
    t[kind::Damage] = {.name = "Damage",
                       .protocols = kAll,
                       .length = {L::Fixed, 3, 3},
                       .display = {D::Word, "damage"},
                       .event = EventKind::Damage,
                       .compress = {7, "Damage", "damage"}};
    t[kind::Spawnstatic] = {.name = "Spawnstatic",
                            .protocols = kAll,
                            .length = {L::Fixed, 5, 3, 3},
                            .display = {D::Word, "spawnstatic"}};
    t[kind::Spawnbinary] = {.name = "Spawnbinary (obselete)",
                            .protocols = KindProtocols::NetQuakeOnly,
                            .length = {L::Fixed, 1},
                            .display = {D::Word, "spawnbinary...obselete"}};
    t[kind::Spawnbaseline] = {.name = "Spawnbaseline",
                              .protocols = kAll,
                              .length = {L::Fixed, 7, 3, 3},
                              .display = {D::Word, "spawnbaseline "}};
    t[kind::Tempentity] = {.name = "Tempentity",
                           .protocols = kAll,
                           .length = {L::Tempentity},
                           .display = {D::Word, "tempentity"}};
    t[kind::Setpause] = {.name = "Setpause",
                         .protocols = kAll,
                         .length = {L::Fixed, 2},
                         .display = {D::Word, "setpause"},
                         .event = EventKind::Pause,
                         .compress = {3, "Pause/unpause", "pause", true}};
    t[kind::Signon] = {.name = "Signon",
                       .protocols = kAll,
                       .length = {L::Fixed, 2},
                       .display = {D::Fields, "signon - "},
                       .event = EventKind::Signon,
                       .compress = {.always = true}};
    t[kind::Centerprint] = {.name = "Centerprint",
                            .protocols = kAll,
                            .length = {L::String, 1},
                            .display = {D::Quoted, "centerprint \""},
                            .fields = {C::Fields, {{{"Text", "String", V::String, 1}}}},
                            .insert = {0, true},
                            .setText = true,
                            .event = EventKind::Centerprint,
                            .compress = {2, "Centerprint", "centerprint", true}};
    t[kind::Killedmonster] = {.name = "Killedmonster",
                              .protocols = kAll,
                              .length = {L::Fixed, 1},
                              .display = {D::Word, "killedmonster"},
                              .event = EventKind::KilledMonster,
                              .compress = {8, "Killed monstser", "killedmonster"}};
    t[kind::Foundsecret] = {.name = "Foundsecret",
                            .protocols = kAll,
                            .length = {L::Fixed, 1},
                            .display = {D::Word, "foundsecret"},
                            .event = EventKind::FoundSecret,
                            .compress = {9, "Found secret", "foundsecret"}};
    t[kind::Spawnstaticsound] = {.name = "Spawnstaticsound",
                                 .protocols = kAll,
                                 .length = {L::Fixed, 4, 3},
                                 .display = {D::Word, "spawnstaticsound "}};
    t[kind::Intermission] = {.name = "Intermission",
                             .protocols = kAll,
                             .length = {L::Fixed, 1},
                             .display = {D::Word, "intermission"},
                             .event = EventKind::Intermission};
    t[kind::Finale] = {.name = "Finale",
                       .protocols = kAll,
                       .length = {L::String, 1},
                       .display = {D::Word, "finale"},
                       .event = EventKind::Finale};
    t[kind::Cdtrack] = {
        .name = "CDtrack",
        .protocols = kAll,
        .length = {L::Fixed, 3},
        .display = {D::Fields, "cdtrack "},
        .fields = {C::Fields,
                   {{{"From track", "Byte", V::Byte, 1}, {"To track", "Byte", V::Byte, 2}}}},
        .insert = {2}};
    t[kind::Sellscreen] = {.name = "Sellscreen",
                           .protocols = kAll,
                           .length = {L::Fixed, 1},
                           .display = {D::Word, "sellscreen"}};
    t[kind::Cutscene] = {.name = "Cutscene",
                         .protocols = kAll,
                         .length = {L::String, 1},
                         .display = {D::Quoted, "cutscene \""},
                         .event = EventKind::Cutscene};
    t[kind::Skybox] = {.name = "Skybox",
                       .protocols = kExt,
                       .length = {L::String, 1},
                       .display = {D::Quoted, "skybox \""}};
    t[kind::BonusFlash] = {
        .name = "Bf", .protocols = kExt, .length = {L::Fixed, 1}, .display = {D::Word, "bf"}};
    t[kind::Fog] = {
        .name = "Fog", .protocols = kExt, .length = {L::Fixed, 7}, .display = {D::Fields, "fog"}};
    t[kind::Spawnbaseline2] = {.name = "Spawnbaseline2",
                               .protocols = kExt,
                               .length = {L::Baseline2, 3},
                               .display = {D::Fields, "spawnbaseline2 "}};
    t[kind::Spawnstatic2] = {.name = "Spawnstatic2",
                             .protocols = kExt,
                             .length = {L::Baseline2, 1},
                             .display = {D::Word, "spawnstatic2"}};
    t[kind::Spawnstaticsound2] = {.name = "Spawnstaticsound2",
                                  .protocols = kExt,
                                  .length = {L::Fixed, 5, 3},
                                  .display = {D::Fields, "spawnstaticsound2 "}};
    t[kind::Achievement] = {.name = "Achievement",
                            .protocols = kExt,
                            .length = {L::String, 1},
                            .display = {D::Quoted, "achievement \""}};
    t[kind::Localsound] = {.name = "Localsound",
                           .protocols = kExt,
                           .length = {L::Localsound},
                           .display = {D::Fields, "localsound "}};
    return t;
}();
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

inline constexpr KindInfo kNoKind{};
} // namespace detail

// The editor's name of the entity updates' entry and their display text's start.
inline constexpr std::string_view kEntityName = "UpdateEntity";
inline constexpr std::string_view kEntityShown = "updateentity ";

// What the table knows of a code 0-255 that is no entity update; codes without a kind of their
// own give an empty entry.
constexpr const KindInfo& KindOf(int code) {
    return code >= 0 && static_cast<std::size_t>(code) < detail::kKindTable.size()
               ? detail::kKindTable[static_cast<std::size_t>(code)]
               : detail::kNoKind;
}
// Every code with a kind of its own, in code order.
inline constexpr std::size_t kKindCodes = detail::kKindTable.size();

// The kind bytes that begin an entity update: from 35 on under 15 (34 is the cutscene in every
// protocol), under 666 and 999 those with the signal bit (kUpdateFlagSignal), which every
// engine sets in the updates it sends. The other bits of the byte are flags.
inline constexpr int kFirstEntityKind = 35;
inline constexpr int kFirstSignalKind = 128;
inline constexpr std::uint32_t kUpdateKindFlags = kUpdateFlagSignal - 1;

constexpr bool IsEntityUpdate(int kind, const Protocol& protocol) {
    return kind >= (IsExtended(protocol) ? kFirstSignalKind : kFirstEntityKind);
}
constexpr bool IsEntityUpdate(unsigned kind, bool extended) {
    return kind >= static_cast<unsigned>(extended ? kFirstSignalKind : kFirstEntityKind);
}

// True when the code begins a message under 15 (extended false) or 666 and 999 (0 never does).
constexpr bool ValidKind(unsigned kind, bool extended) {
    if (kind > 255) return false;
    if (IsEntityUpdate(kind, extended)) return true;
    switch (KindOf(static_cast<int>(kind)).protocols) {
    case KindProtocols::All:
        return true;
    case KindProtocols::NetQuakeOnly:
        return !extended;
    case KindProtocols::ExtendedOnly:
        return extended;
    case KindProtocols::None:
        break;
    }
    return false;
}

// True when kind begins a message under the protocol (0 never does).
constexpr bool IsValidKind(int kind, const Protocol& protocol) {
    return kind >= 0 && ValidKind(static_cast<unsigned>(kind), IsExtended(protocol));
}

// Editor names of the message kinds: "Print", "Skybox", "UpdateEntity" for every entity update;
// empty for a code that is no message under the protocol.
std::string_view KindName(int kind, const Protocol& protocol);

// One entry of the message editor's kind list and of the insert chooser.
struct KindEntry {
    int code; // the kind byte; kEntityEntry for the entity updates' entry
    std::string_view name;
};
inline constexpr int kEntityEntry = kFirstSignalKind;

// The kind list under a protocol: "Bad", then every valid kind in code order, then
// "UpdateEntity". Index of the entry that shows kind (its code, or the entity entry).
std::vector<KindEntry> KindList(const Protocol& protocol);
int KindListIndex(const std::vector<KindEntry>& list, int kind, const Protocol& protocol);

} // namespace demo
