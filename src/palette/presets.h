// SPDX-License-Identifier: GPL-3.0-or-later
// Named presets of one game: the slots "Preset1".."Preset10" of its section, the list the
// main window shows of them, and the New, Save and Delete operations on the slots.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {
class IniStore;
}

namespace palette {

inline constexpr int kPresetSlots = 10;
inline constexpr int kEntryLength = 30; // characters of a description the list shows

inline constexpr const char* kCommaMessage =
    "Sorry, commas not allowed in description.\rPlease enter a different symbol.";
inline constexpr const char* kDuplicateMessage =
    "A preset with the same name is already saved.\rPlease enter a different description.";
inline constexpr const char* kSlotsFullMessage =
    "All 10 preset slots are in use.\rPlease delete a preset before making a new one.";

// Slot texts, index i holding slot i+1; an empty text is a free slot.
using PresetSlots = QStringList;

QString SlotName(int slot); // "Preset1"
PresetSlots ReadPresetSlots(const platform::IniStore& store, const QString& section);
// Writes the slots that differ from before and deletes the ones that became free.
void WritePresetSlots(platform::IniStore& store, const QString& section, const PresetSlots& before,
                      const PresetSlots& after);

// The list text of a slot: up to its first comma, looked for among the first 30 characters;
// the first 30 characters when they hold none.
QString PresetEntryText(const QString& slotText);

struct PresetEntry {
    QString text;
    int slot; // 1-based
};
// One entry per used slot, in slot order.
std::vector<PresetEntry> LoadPresetList(const PresetSlots& stored);
// The list position of a slot, -1 when it is not listed.
int PositionOfSlot(const std::vector<PresetEntry>& list, int slot);

// The slot whose list text is exactly name: preferredSlot when it qualifies (the entry the
// user picked, so two alike names never stand for each other), else the first one. Looks at
// the ten slots only, so it always ends; nothing when no slot matches.
std::optional<int> LookupPreset(const PresetSlots& stored, const QString& name, int preferredSlot);

struct NewPresetResult {
    QStringList messages; // refusals, each at most once
    int slot = 0;         // the slot written, 0 when refused
    QString slotText;
};
// Checks a description against commas and (ignoring case) the listed names, and finds the
// first free slot for it with the setting text.
NewPresetResult NewPreset(const PresetSlots& stored, const QString& description,
                          const QString& setting);

// The text Save writes: the slot's own description (the full one, even when the list shows
// it cut to 30 characters), a comma and the setting.
QString SavedPresetText(const QString& storedText, const QString& entryText,
                        const QString& setting);

// Frees the slot and moves every later preset down one slot, so the used slots stay a run
// from slot 1 and list position p stays slot p+1. A slot outside 1..10 frees nothing.
PresetSlots DeletePreset(const PresetSlots& stored, int slot);

} // namespace palette
