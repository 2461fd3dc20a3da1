// SPDX-License-Identifier: GPL-3.0-or-later
// Preset slots of a game section and the operations of the preset list on them.
#include "palette/presets.h"

#include "platform/inistore.h"

namespace palette {

// Turns a section's ten preset values into slot texts, and edits those texts in memory. Each used
// slot holds a description, a comma and the setting, so the first comma divides the two. New, save
// and delete only compute texts; nothing reaches the store until WritePresetSlots compares the
// texts from before with those after. Slots count from 1, list indexes from 0.
QString SlotName(int slot) {
    return QStringLiteral("Preset") + QString::number(slot);
}

PresetSlots ReadPresetSlots(const platform::IniStore& store, const QString& section) {
    PresetSlots stored;
    for (int slot = 1; slot <= kPresetSlots; ++slot)
        stored << store.readString(section, SlotName(slot));
    return stored;
}

void WritePresetSlots(platform::IniStore& store, const QString& section, const PresetSlots& before,
                      const PresetSlots& after) {
    // An index past the end of either list counts as a free slot, so a shorter list after the
    // change deletes the remaining keys instead of leaving old presets behind.
    for (int i = 0; i < kPresetSlots; ++i) {
        const QString old = i < before.size() ? before[i] : QString();
        const QString now = i < after.size() ? after[i] : QString();
        if (old == now) continue;
        if (now.isEmpty())
            store.deleteKey(section, SlotName(i + 1));
        else
            store.writeString(section, SlotName(i + 1), now);
    }
}

// The cut comes before the comma search: a description of 35 characters has its comma at index 35,
// outside the head, and is listed by its first 30 characters.
QString PresetEntryText(const QString& slotText) {
    const QString head = slotText.left(kEntryLength);
    const qsizetype comma = head.indexOf(QLatin1Char(','));
    return comma < 0 ? head : head.left(comma);
}

std::vector<PresetEntry> LoadPresetList(const PresetSlots& stored) {
    std::vector<PresetEntry> list;
    for (int i = 0; i < kPresetSlots && i < stored.size(); ++i)
        if (!stored[i].isEmpty()) list.push_back({PresetEntryText(stored[i]), i + 1});
    return list;
}

// Position and slot part ways when there is a gap: with slots 1 and 3 used, slot 3 stands at
// position 1.
int PositionOfSlot(const std::vector<PresetEntry>& list, int slot) {
    for (std::size_t p = 0; p < list.size(); ++p)
        if (list[p].slot == slot) return static_cast<int>(p);
    return -1;
}

std::optional<int> LookupPreset(const PresetSlots& stored, const QString& name, int preferredSlot) {
    auto matches = [&](int slot) {
        // The range tests must come first, since they guard the index; a preferred slot of 0 or -1
        // simply fails here and the scan from slot 1 decides.
        return slot >= 1 && slot <= kPresetSlots && slot <= stored.size() &&
               !stored[slot - 1].isEmpty() && PresetEntryText(stored[slot - 1]) == name;
    };
    if (matches(preferredSlot)) return preferredSlot;
    for (int slot = 1; slot <= kPresetSlots; ++slot)
        if (matches(slot)) return slot;
    return std::nullopt;
}

NewPresetResult NewPreset(const PresetSlots& stored, const QString& description,
                          const QString& setting) {
    NewPresetResult r;
    if (description.contains(QLatin1Char(','))) r.messages << QString::fromLatin1(kCommaMessage);

    // Compared as the list would show it, so two long names alike in their first 30
    // characters cannot end up as two entries nobody can tell apart. Positions past the end of
    // the list count as empty texts, which refuses an empty description.
    const std::vector<PresetEntry> list = LoadPresetList(stored);
    const QString shown = description.left(kEntryLength);
    bool duplicate = false;
    // Runs one step past the ten possible entries, so at least one empty text is compared even
    // when the list is full.
    for (int p = 0; p <= kPresetSlots; ++p) {
        const QString entry =
            p < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(p)].text : QString();
        if (entry.compare(shown, Qt::CaseInsensitive) == 0) duplicate = true;
    }
    if (duplicate) r.messages << QString::fromLatin1(kDuplicateMessage);
    // Both checks have run by now, so a description can be refused for its comma and as a
    // duplicate at once. Past this point it holds no comma, which keeps the first comma of the
    // slot text a reliable divider.
    if (!r.messages.isEmpty()) return r;

    for (int slot = 1; slot <= kPresetSlots; ++slot) {
        if (slot > stored.size() || stored[slot - 1].isEmpty()) {
            r.slot = slot;
            r.slotText = description + QLatin1Char(',') + setting;
            return r;
        }
    }
    r.messages << QString::fromLatin1(kSlotsFullMessage);
    return r;
}

QString SavedPresetText(const QString& storedText, const QString& entryText,
                        const QString& setting) {
    // A 40-character description listed by its first 30 still starts with the entry text, so all
    // 40 are kept. If the stored text is empty or no longer starts that way, the entry text
    // becomes the description.
    const qsizetype comma = storedText.indexOf(QLatin1Char(','));
    const QString description =
        comma > 0 && storedText.startsWith(entryText) ? storedText.left(comma) : entryText;
    return description + QLatin1Char(',') + setting;
}

PresetSlots DeletePreset(const PresetSlots& stored, int slot) {
    // Free slots left by another writer close up as well.
    PresetSlots after;
    // Deleting slot 2 of three moves the third text to slot 2 and leaves slot 3 empty.
    for (int i = 0; i < kPresetSlots && i < stored.size(); ++i)
        if (i != slot - 1 && !stored[i].isEmpty()) after << stored[i];
    while (after.size() < kPresetSlots)
        after << QString();
    return after;
}

} // namespace palette
