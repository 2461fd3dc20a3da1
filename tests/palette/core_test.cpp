// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of Lumatone95's widget-free logic: setting texts and slider conversions, preset slots,
// the mod list, the tool's parameter text, the game's arguments, the log entries and where the
// games and their data are found.
#include <gtest/gtest.h>

#include "palette/displayboxes.h"
#include "palette/gamedata.h"
#include "palette/helpcontext.h"
#include "palette/launch.h"
#include "palette/mods.h"
#include "palette/presets.h"
#include "palette/settingtext.h"
#include "platform/inistore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

// Readable failures for Qt strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// GoogleTest finds PrintTo through the namespace of its argument, so the function has to be
// declared in the one QString belongs to. These macros open and close it where Qt is built with a
// namespace.
QT_END_NAMESPACE

namespace palette {

namespace {

// ---- slider positions and labels

TEST(TextToPosition, IsExactForOneDecimalValuesAndTruncatesLongerOnes) {
    // A position counts tenths and is then limited to the slider's range: "0.85" is cut to 8, "15"
    // would be 150 and stops at 100, "0" is raised to 1. Values such as 0.8 and 2.3 have no exact
    // binary form, yet must not slip to the tenth below.
    const struct {
        const char* text;
        // Supplies the limits. The upper end differs between sliders: 100 for intensity, while
        // gamma stops at 10, as the ShowSetting tests show with the text "5".
        SliderRange range;
        int position;
    } cases[] = {
        {"0.8", kGammaRange, 8},
        {"2.3", kIntensityRange, 23},
        {"0.3", kGammaRange, 3},
        {"0.85", kGammaRange, 8},
        {"2", kIntensityRange, 20},
        {"1.5", kModulateRange, 15},
        {"10.0", kIntensityRange, 100},
        {"0.1", kModulateRange, 1},
        {"15", kIntensityRange, 100},
        {"1.0", kGammaRange, 10},
        {"0.9", kGammaRange, 9},
        {"0", kIntensityRange, 1},
        {"-3", kIntensityRange, 1},
        {"0.05", kIntensityRange, 1},
        {".5", kGammaRange, 5},
        {"7.", kIntensityRange, 70},
        {"99999999999999999999", kIntensityRange, 100},
        // Texts that are no number show the slider's minimum.
        {"", kIntensityRange, 1},
        {"abc", kIntensityRange, 1},
        {"2,5", kIntensityRange, 1},
        {"1e1", kIntensityRange, 1},
        {" 2", kIntensityRange, 1},
        {".", kGammaRange, 1},
        {"-", kGammaRange, 1},
        {"1.2.3", kIntensityRange, 1},
    };
    // EXPECT lets the loop go on after a failure, and the streamed text tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(TextToPosition(QString::fromLatin1(c.text), c.range), c.position) << c.text;
}

// The text is put together from whole numbers, so no rounding of the test's own can hide an error:
// 37 gives "3" and "7", hence "3.7", and 100 gives "10.0".
TEST(TextToPosition, EveryOneDecimalValueFromPointOneToTenGivesTenTimesItself) {
    for (int tenths = 1; tenths <= 100; ++tenths) {
        const QString text = QString::number(tenths / 10) + '.' + QString::number(tenths % 10);
        EXPECT_EQ(TextToPosition(text, kIntensityRange), tenths) << text.toStdString();
    }
}

// The label has to use a point. TextToPosition takes "2,5" for no number, and in a setting text a
// comma ends the field.
TEST(PositionToLabel, WritesOneDecimalWithAPoint) {
    const struct {
        int position;
        const char* label;
    } cases[] = {{8, "0.8"}, {20, "2.0"}, {100, "10.0"}, {1, "0.1"}, {15, "1.5"}, {9, "0.9"}};
    for (const auto& c : cases)
        EXPECT_EQ(PositionToLabel(c.position), c.label) << c.position;
}

// Position to label and back must lose nothing, or a slider would move when its own label is read
// again.
TEST(PositionToLabel, RoundTripsThroughTheFieldText) {
    for (int p = 1; p <= 100; ++p)
        EXPECT_EQ(TextToPosition(PositionToLabel(p), kIntensityRange), p);
}

// Position 0 has no word. A setting text with saturation 0 still shows "None", because ShowSetting
// first raises the position to 1.
TEST(SaturationWord, NamesTheFourPositions) {
    EXPECT_EQ(SaturationWord(1), "None");
    EXPECT_EQ(SaturationWord(2), "Little");
    EXPECT_EQ(SaturationWord(3), "Medium");
    EXPECT_EQ(SaturationWord(4), "Full");
    EXPECT_EQ(SaturationWord(0), "");
}

// ---- parsing and building setting texts

TEST(ParseSetting, CutsFiveFieldsOrADescriptionAndFive) {
    // With false the text starts directly at the intensity. With true, as below, a description
    // comes first and the five fields follow it. The fields stay text, so "2.0" is not shortened
    // to "2".
    const ParsedSetting plain = ParseSetting("2,0.8,2,1,1", false);
    EXPECT_EQ(plain.fields.intensity, "2");
    EXPECT_EQ(plain.fields.gamma, "0.8");
    EXPECT_EQ(plain.fields.modulate, "2");
    EXPECT_EQ(plain.fields.saturation, "1");
    EXPECT_EQ(plain.fields.fullbright, "1");
    EXPECT_EQ(plain.presetName, "");

    const ParsedSetting preset = ParseSetting("Dark room,1.5,0.3,2.0,4,0", true);
    EXPECT_EQ(preset.presetName, "Dark room");
    EXPECT_EQ(preset.fields.intensity, "1.5");
    EXPECT_EQ(preset.fields.gamma, "0.3");
    EXPECT_EQ(preset.fields.modulate, "2.0");
    EXPECT_EQ(preset.fields.saturation, "4");
    EXPECT_EQ(preset.fields.fullbright, "0");
}

TEST(ParseSetting, TextsShortOfCommasLeaveTheMissingFieldsEmpty) {
    const struct {
        const char* text;
        // In the order of the setting text: intensity, gamma, modulate, saturation, fullbright.
        const char* fields[5];
    } cases[] = {
        {"", {"", "", "", "", ""}},
        {"2", {"2", "", "", "", ""}},
        {"2,0.8", {"2", "0.8", "", "", ""}},
        {"2,0.8,2,1", {"2", "0.8", "2", "1", ""}},
        {"2,0.8,2,1,", {"2", "0.8", "2", "1", ""}},
        // A field is at least one character: a comma right after a cut belongs to the field.
        {"2,,,1,1", {"2", ",", "1", "1", ""}},
        // The last field runs to the end of the text.
        {"2,0.8,2,1,1,extra", {"2", "0.8", "2", "1", "1,extra"}},
    };
    // Traced for "2,,,1,1": the first comma ends "2". The next field starts at the second comma
    // and must take at least one character, so it is "," and ends at the third. Then come "1" and
    // "1", and nothing is left for fullbright.
    for (const auto& c : cases) {
        const SettingFields f = ParseSetting(QString::fromLatin1(c.text), false).fields;
        EXPECT_EQ(f.intensity, c.fields[0]) << c.text;
        EXPECT_EQ(f.gamma, c.fields[1]) << c.text;
        EXPECT_EQ(f.modulate, c.fields[2]) << c.text;
        EXPECT_EQ(f.saturation, c.fields[3]) << c.text;
        EXPECT_EQ(f.fullbright, c.fields[4]) << c.text;
    }
    // With a description expected and no comma present, the whole text is the name and the fields
    // are empty.
    const ParsedSetting nameOnly = ParseSetting("Lonely", true);
    EXPECT_EQ(nameOnly.presetName, "Lonely");
    EXPECT_EQ(nameOnly.fields.intensity, "");
}

// The counterpart of ParseSetting without a description. The three label texts go in as they are,
// so "2" and "2.0" stay different and "15" is not limited; the saturation is written as its
// position and the box as 1 or 0.
TEST(BuildSetting, JoinsTheLabelsThePositionAndTheBox) {
    EXPECT_EQ(BuildSetting("2", "0.8", "2", 1, true), "2,0.8,2,1,1");
    EXPECT_EQ(BuildSetting("2.0", "0.8", "0.1", 4, false), "2.0,0.8,0.1,4,0");
    EXPECT_EQ(BuildSetting("15", "0.1", "1", 2, true), "15,0.1,1,2,1");
}

// ---- what a loaded setting shows

TEST(ShowSetting, LoadedForQuake2KeepsTheStoredTextsOnTheLabels) {
    // The label repeats the stored "2", although PositionToLabel would write "2.0" for the same
    // position 20. Loading a setting therefore does not rewrite its texts.
    const ShownSetting s = ShowSetting(ParseSetting("2,0.8,2,1,1", false).fields, kQuake2);
    EXPECT_EQ(s.intensityPosition, 20);
    EXPECT_EQ(s.intensityLabel, "2");
    EXPECT_EQ(s.gammaPosition, 8);
    EXPECT_EQ(s.gammaLabel, "0.8");
    EXPECT_EQ(s.modulatePosition, 20);
    EXPECT_EQ(s.modulateLabel, "2");
    EXPECT_EQ(s.saturationPosition, 1);
    EXPECT_EQ(s.saturationLabel, "None");
    EXPECT_TRUE(s.fullbrights);
}

TEST(ShowSetting, OtherGamesAndNoGameShowGlModulateAsPointOne) {
    // The value -1 stands for no game selected. The stored modulate is "2" in each round, but the
    // slider shows 1 and the label "0.1"; the intensity beside it is shown as stored.
    for (int game : {0, 2, -1}) {
        const ShownSetting s = ShowSetting(ParseSetting("2,0.8,2,1,1", false).fields, game);
        EXPECT_EQ(s.modulatePosition, 1) << game;
        EXPECT_EQ(s.modulateLabel, "0.1") << game;
        EXPECT_EQ(s.intensityLabel, "2") << game;
    }
}

// Only the slider is limited for the three numbers, their labels keep the stored text. Saturation
// differs: 9 becomes position 4, and the label is the word for that position.
TEST(ShowSetting, OutOfRangeNumbersKeepTheirTextAndLimitTheSlider) {
    const ShownSetting s = ShowSetting(ParseSetting("15,5,0.01,9,1", false).fields, kQuake2);
    EXPECT_EQ(s.intensityPosition, 100);
    EXPECT_EQ(s.intensityLabel, "15");
    EXPECT_EQ(s.gammaPosition, 10);
    EXPECT_EQ(s.gammaLabel, "5");
    EXPECT_EQ(s.modulatePosition, 1);
    EXPECT_EQ(s.modulateLabel, "0.01");
    EXPECT_EQ(s.saturationPosition, 4);
    EXPECT_EQ(s.saturationLabel, "Full");
}

// An intensity that is no number loses its text too: "x" shows "0.1" at position 1. For saturation
// "0", "Full" and "2.5" all end at position 1, and the fullbright field "true" leaves the box off,
// where "1" sets it.
TEST(ShowSetting, MalformedFieldsShowTheNearestSensibleValues) {
    const struct {
        const char* text;
        int intensity;
        const char* intensityLabel;
        int saturation;
        const char* saturationLabel;
        bool fullbrights;
    } cases[] = {
        {"x,0.8,2,3,1", 1, "0.1", 3, "Medium", true},
        {"2,0.8", 20, "2", 1, "None", false},
        {"", 1, "0.1", 1, "None", false},
        {"2,0.8,2,Full,1", 20, "2", 1, "None", true},
        {"2,0.8,2,0,1", 20, "2", 1, "None", true},
        {"2,0.8,2,2.5,true", 20, "2", 1, "None", false},
    };
    for (const auto& c : cases) {
        const ShownSetting s =
            ShowSetting(ParseSetting(QString::fromLatin1(c.text), false).fields, kQuake2);
        EXPECT_EQ(s.intensityPosition, c.intensity) << c.text;
        EXPECT_EQ(s.intensityLabel, c.intensityLabel) << c.text;
        EXPECT_EQ(s.saturationPosition, c.saturation) << c.text;
        EXPECT_EQ(s.saturationLabel, c.saturationLabel) << c.text;
        EXPECT_EQ(s.fullbrights, c.fullbrights) << c.text;
    }
}

// The stored default and what is shown can differ. The default of game 0 holds modulate 1.5, yet
// ShowSetting gives 0.1 for it, as this game does not use the stored value.
TEST(ShowSetting, DefaultsOfEveryGame) {
    EXPECT_EQ(DefaultSetting(0), "1,0.9,1.5,3,1");
    EXPECT_EQ(DefaultSetting(1), "2,0.8,2,2,1");
    EXPECT_EQ(DefaultSetting(2), "1,0.9,1.5,3,1");
    const ShownSetting q = ShowSetting(ParseSetting(DefaultSetting(0), false).fields, 0);
    EXPECT_EQ(q.intensityPosition, 10);
    EXPECT_EQ(q.intensityLabel, "1");
    EXPECT_EQ(q.gammaPosition, 9);
    EXPECT_EQ(q.gammaLabel, "0.9");
    EXPECT_EQ(q.modulatePosition, 1);
    EXPECT_EQ(q.modulateLabel, "0.1");
    EXPECT_EQ(q.saturationLabel, "Medium");
    EXPECT_TRUE(q.fullbrights);
}

// ---- presets

PresetSlots slotsOf(std::initializer_list<const char*> used) {
    // The given texts fill the slots from slot 1 on, and an empty text leaves its slot free.
    PresetSlots s;
    for (const char* t : used)
        s << QString::fromLatin1(t);
    // Padding to the full number of slots lets whole lists be compared. A null QString equals an
    // empty one, so both kinds of free slot compare alike.
    while (s.size() < kPresetSlots)
        s << QString();
    return s;
}

TEST(Presets, TheListShowsTextUpToTheFirstCommaWithinThirtyCharacters) {
    const QString long35 = "A description of exactly 35 chars!!";
    // The test rests on this length: the comma that follows the text is at index 35, beyond the 30
    // characters the list shows, so the entry is cut at 30.
    ASSERT_EQ(long35.size(), 35);
    EXPECT_EQ(PresetEntryText("Dark,2,0.8,2,1,1"), "Dark");
    EXPECT_EQ(PresetEntryText(long35 + ",2,0.8,2,1,1"), long35.left(30));
    EXPECT_EQ(PresetEntryText("NoCommaHere"), "NoCommaHere");
    EXPECT_EQ(PresetEntryText(QString(29, 'x') + ",1"), QString(29, 'x'));
}

// Slots count from 1 and list positions from 0, so index 9 is slot 10. Because free slots are
// skipped, slot 3 is found at position 1, while the free slot 2 has no position and gives -1.
TEST(Presets, LoadingSkipsFreeSlotsAndKeepsEachEntrysSlot) {
    PresetSlots s = slotsOf({"A,1", "", "C,1"});
    s[9] = "J,1";
    const std::vector<PresetEntry> list = LoadPresetList(s);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].text, "A");
    EXPECT_EQ(list[0].slot, 1);
    EXPECT_EQ(list[1].text, "C");
    EXPECT_EQ(list[1].slot, 3);
    EXPECT_EQ(list[2].slot, 10);
    EXPECT_EQ(PositionOfSlot(list, 3), 1);
    EXPECT_EQ(PositionOfSlot(list, 2), -1);
}

// "Darker" stands in the earlier slot and begins with "Dark", yet "Dark" must give slot 2. The
// last argument is the picked slot; 0 matches none, since slots count from 1.
TEST(Presets, LookupFindsLongNamesAndNeverTakesAPrefixForTheName) {
    const QString long35 = "A description of exactly 35 chars!!";
    const PresetSlots s = slotsOf({"Darker,1,1,1,1,1", "Dark,2,2,2,2,2", "x"});
    EXPECT_EQ(LookupPreset(s, "Dark", 0), 2);
    EXPECT_EQ(LookupPreset(s, "Darker", 0), 1);
    EXPECT_EQ(LookupPreset(s, "x", 0), 3);
    EXPECT_EQ(LookupPreset(s, "Dar", 0), std::nullopt);
    // An empty name must not match the empty text of a free slot.
    EXPECT_EQ(LookupPreset(slotsOf({}), "", 0), std::nullopt);

    const PresetSlots withLong = slotsOf({"A,1", qPrintable(long35 + ",1,0.8,2,1,1")});
    // The list shows 30 characters at most, so a name taken from it has to find the longer stored
    // description.
    EXPECT_EQ(LookupPreset(withLong, long35.left(30), 0), 2);
}

// The picked slot decides only if its name matches. Slot 7 is free here, so the search falls back
// to the first match, slot 1.
TEST(Presets, LookupPrefersThePickedSlotAmongAlikeNames) {
    const PresetSlots s = slotsOf({"Same,1,1,1,1,1", "Same,2,2,2,2,2"});
    EXPECT_EQ(LookupPreset(s, "Same", 2), 2);
    EXPECT_EQ(LookupPreset(s, "Same", 1), 1);
    EXPECT_EQ(LookupPreset(s, "Same", 7), 1);
}

// No messages means the preset was accepted. The result then holds the slot's number and its full
// text: the description, a comma and the setting.
TEST(Presets, NewFillsTheFirstFreeSlot) {
    const NewPresetResult r = NewPreset(slotsOf({"A,1", "B,1", "C,1"}), "Bright", "2,0.8,2,1,1");
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_EQ(r.slot, 4);
    EXPECT_EQ(r.slotText, "Bright,2,0.8,2,1,1");
    EXPECT_EQ(NewPreset(slotsOf({}), "First", "1,1,1,1,1").slot, 1);
}

TEST(Presets, NewRefusesCommasDuplicatesEmptyNamesAndAnEleventhPreset) {
    // Names are compared without regard to case, so "dark" and "BRIGHT" are refused. "mid," gets
    // the comma message alone, since with its comma it is not the same name as "Mid". An empty
    // description is refused with the duplicate message.
    const PresetSlots three = slotsOf({"Dark,1", "Mid,1", "Bright,1"});
    const struct {
        const char* description;
        QStringList messages;
    } cases[] = {
        {"a,b,c", {kCommaMessage}}, {"dark", {kDuplicateMessage}}, {"BRIGHT", {kDuplicateMessage}},
        {"", {kDuplicateMessage}},  {"mid,", {kCommaMessage}},     {"Mid,x", {kCommaMessage}},
    };
    for (const auto& c : cases) {
        const NewPresetResult r = NewPreset(three, c.description, "2,0.8,2,1,1");
        EXPECT_EQ(r.messages, c.messages) << c.description;
        // Slot 0 marks a refusal, as the real slots start at 1.
        EXPECT_EQ(r.slot, 0) << c.description;
    }
    // A comma past the 30 characters that match a listed name gets both messages, each once.
    const QString stem(30, 'n');
    const NewPresetResult both =
        NewPreset(slotsOf({qPrintable(stem + "more,1,1,1,1,1")}), stem + ",x,y", "1");
    EXPECT_EQ(both.messages, QStringList({kCommaMessage, kDuplicateMessage}));

    // All names differ from each other and from the new one, so the lack of a free slot is the
    // only ground left for refusing.
    PresetSlots full;
    for (int i = 1; i <= kPresetSlots; ++i)
        full << QString("P%1,1,1,1,1,1").arg(i);
    const NewPresetResult eleventh = NewPreset(full, "Eleven", "1,1,1,1,1");
    EXPECT_EQ(eleventh.messages, QStringList({kSlotsFullMessage}));
    EXPECT_EQ(eleventh.slot, 0);
}

// The stored messages hold a lone carriage return, and DisplayText turns it into a line feed. A
// carriage return already followed by a line feed stays as it is, as the last check shows.
TEST(Presets, MessagesUseCarriageReturnsForTheirLineBreaks) {
    EXPECT_EQ(QByteArray(kCommaMessage),
              "Sorry, commas not allowed in description.\x0dPlease enter a different symbol.");
    EXPECT_EQ(QByteArray(kDuplicateMessage), "A preset with the same name is already saved.\x0d"
                                             "Please enter a different description.");
    EXPECT_EQ(DisplayText(kCommaMessage),
              "Sorry, commas not allowed in description.\nPlease enter a different symbol.");
    EXPECT_EQ(DisplayText("a\r\nb\rc"), "a\r\nb\nc");
}

// The two descriptions differ only after character 30. In the list they would look the same, so
// the second one is refused.
TEST(Presets, NamesAlikeInTheirFirstThirtyCharactersAreDuplicates) {
    const QString stem(30, 'n');
    const PresetSlots s = slotsOf({qPrintable(stem + "-first,1,1,1,1,1")});
    EXPECT_EQ(NewPreset(s, stem + "-second", "1").messages, QStringList({kDuplicateMessage}));
}

// The arguments are the slot's old text, the name as listed and the new setting. The description
// is taken from the old text, so the five characters the list cuts off survive a save. An old text
// without a comma counts as a description as a whole.
TEST(Presets, SaveKeepsTheFullDescription) {
    const QString long35 = "A description of exactly 35 chars!!";
    EXPECT_EQ(SavedPresetText(long35 + ",1,1,1,1,1", long35.left(30), "2,0.8,2,1,1"),
              long35 + ",2,0.8,2,1,1");
    EXPECT_EQ(SavedPresetText("Dark,1,1,1,1,1", "Dark", "2,0.8,2,1,1"), "Dark,2,0.8,2,1,1");
    EXPECT_EQ(SavedPresetText("Broken", "Broken", "2,0.8,2,1,1"), "Broken,2,0.8,2,1,1");
}

// Removing slot 2 moves C from 3 to 2 and D from 4 to 3 and leaves slot 4 free. The result keeps
// the full number of slots, or it would not equal the padded list.
TEST(Presets, DeleteMovesTheLaterPresetsDownOneSlot) {
    const PresetSlots after = DeletePreset(slotsOf({"A,1", "B,2", "C,3", "D,4"}), 2);
    EXPECT_EQ(after, slotsOf({"A,1", "C,3", "D,4"}));
    EXPECT_EQ(DeletePreset(slotsOf({"A,1", "B,2"}), 2), slotsOf({"A,1"}));
    EXPECT_EQ(DeletePreset(slotsOf({"A,1"}), 1), slotsOf({}));
    // Then list position p is slot p+1 again, and New takes the slot after the run.
    const std::vector<PresetEntry> list = LoadPresetList(after);
    for (std::size_t p = 0; p < list.size(); ++p)
        EXPECT_EQ(list[p].slot, static_cast<int>(p) + 1);
    EXPECT_EQ(NewPreset(after, "E", "5").slot, 4);
}

TEST(Presets, SlotsRoundTripThroughTheStore) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder is set for the class and not for one store, so it stays in force until the last
    // line of this test clears it. Without that reset later stores would point at a temporary
    // folder that is gone.
    platform::IniStore::setFolder(dir.path());
    {
        // This store ends with the inner block, before the second one is opened, so the values are
        // read back through a different object.
        platform::IniStore store("Software\\Lumatone");
        const PresetSlots before = slotsOf({"A,1", "B; rm -rf ~ & \"x\",2,0.8,2,1,1", "C,3"});
        WritePresetSlots(store, "Quake2", slotsOf({}), before);
        // Both the old and the new slots are passed. B and C move to slots 1 and 2, and the entry
        // for slot 3 has to be removed from the store, not just left with its old text.
        WritePresetSlots(store, "Quake2", before, DeletePreset(before, 1));
    }
    platform::IniStore store("Software\\Lumatone");
    EXPECT_EQ(ReadPresetSlots(store, "Quake2"),
              slotsOf({"B; rm -rf ~ & \"x\",2,0.8,2,1,1", "C,3"}));
    EXPECT_FALSE(store.valueExists("Quake2", "Preset3"));
    platform::IniStore::setFolder({});
}

// ---- mods

TEST(Mods, LoadingPutsNoneFirstAndSkipsEmptyValues) {
    // Empty values leave no gap, so a mod's place in the list can be lower than the number it was
    // stored under.
    EXPECT_EQ(LoadModList({"", "ctf", "", "rogue"}), QStringList({"<None>", "ctf", "rogue"}));
    EXPECT_EQ(LoadModList({}), QStringList({"<None>"}));
}

TEST(Mods, SavingWritesNamedPositionsOnly) {
    // Each pair is a list position and its name. Position 0 is "<None>" and position 2 is empty,
    // so neither is written, and "rogue" keeps number 3 instead of moving up to 2.
    const auto writes = ModListWrites({"<None>", "ctf", "", "rogue"});
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], std::make_pair(1, QString("ctf")));
    EXPECT_EQ(writes[1], std::make_pair(3, QString("rogue")));
    QStringList many{"<None>"};
    for (int i = 1; i < 15; ++i)
        many << QString("m%1").arg(i);
    // The list has 15 entries at positions 0 to 14. Positions 1 to 10 are written, the four after
    // them are not.
    EXPECT_EQ(ModListWrites(many).size(), 10u);
    EXPECT_EQ(ModListWrites(many).back().first, 10);
}

// AddMod puts "<None>" into an empty list first, so that entry stays on top. InsertChosenMod
// counts "<None>" among its eight: with "ctf" put in at position 1, "7" falls off the end.
TEST(Mods, AddingInsertsAfterNoneAndTheChooserKeepsEightEntries) {
    EXPECT_EQ(AddMod({"<None>", "a"}, "b"), QStringList({"<None>", "b", "a"}));
    EXPECT_EQ(AddMod({}, "b"), QStringList({"<None>", "b"}));
    const QStringList eight{"<None>", "1", "2", "3", "4", "5", "6", "7"};
    EXPECT_EQ(InsertChosenMod(eight, "ctf"),
              QStringList({"<None>", "ctf", "1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(InsertChosenMod({"<None>"}, "ctf"), QStringList({"<None>", "ctf"}));
}

// The folder comes with its closing separator. A chosen path that is not longer than it leaves no
// name, which is why "/games/quake2" gives an empty text.
TEST(Mods, TheChosenNameIsThePathPastTheGameFolder) {
    EXPECT_EQ(ChosenModName("/games/quake2/ctf", "/games/quake2/"), "ctf");
    EXPECT_EQ(ChosenModName("C:\\Quake2\\ctf", "C:\\Quake2\\"), "ctf");
    EXPECT_EQ(ChosenModName("/games", "/games/quake2/"), "");
    EXPECT_EQ(ChosenModName("/games/quake2", "/games/quake2/"), "");
}

// No entry, "<None>" and an empty text mean the same here: the base directory of the game, counted
// from 0.
TEST(Mods, ModDirFallsBackToTheBaseDirectory) {
    const struct {
        std::optional<QString> entry;
        int game;
        const char* dir;
    } cases[] = {
        {std::nullopt, 0, "id1"},         {std::nullopt, 1, "baseq2"},
        {std::nullopt, 2, "data1"},       {QString("<None>"), 0, "id1"},
        {QString("<None>"), 1, "baseq2"}, {QString("<None>"), 2, "data1"},
        {QString(""), 1, "baseq2"},       {QString("ctf"), 1, "ctf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModDir(c.entry, c.game), c.dir) << c.game;
}

// ---- folders, the tool's parameter text and the game's arguments

TEST(ExtractFolder, CutsAtTheLastSeparatorBeforeTheLastCharacter) {
    // The last character is left out of the search, so "C:\Quake\" gives its parent "C:\" and a
    // lone separator gives nothing. Only the given separator counts: a path written with the other
    // one has no folder.
    const struct {
        const char* path;
        char separator;
        const char* folder;
    } cases[] = {
        {"C:\\Quake\\Quake.exe", '\\', "C:\\Quake\\"},
        {"C:\\lumatone\\lumatone.exe", '\\', "C:\\lumatone\\"},
        {"C:\\Quake\\", '\\', "C:\\"},
        {"quake.exe", '\\', ""},
        {"\\", '\\', ""},
        {"", '\\', ""},
        {"/games/quake/quake", '/', "/games/quake/"},
        {"/usr/bin/", '/', "/usr/"},
        {"C:\\Quake\\Quake.exe", '/', ""},
        {"/games/quake/quake", '\\', ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractFolder(c.path, QLatin1Char(c.separator)), c.folder) << c.path;
}

TEST(ExtractFolder, UsesThePlatformsSeparatorByDefault) {
#ifdef Q_OS_WIN
    EXPECT_EQ(PathSeparator(), QLatin1Char('\\'));
    EXPECT_EQ(ExtractFolder("C:\\Quake\\Quake.exe"), "C:\\Quake\\");
#else
    EXPECT_EQ(PathSeparator(), QLatin1Char('/'));
    EXPECT_EQ(ExtractFolder("/games/quake/quake"), "/games/quake/");
#endif
}

ToolInputs exampleInputs() {
    ToolInputs in;
    in.showResults = true;
    // The tool counts games from 1, while ModDir counts from 0. That is why Quake II is 2 here and
    // 1 in the ModDir call below.
    in.gameNumber = 2;
    in.refGl = true;
    in.intensity = "2";
    in.gamma = "0.8";
    in.modulate = "2";
    in.saturation = 2;
    in.fullbrights = true;
    // The separator is given explicitly so that the expected texts are the same on every platform.
    in.gameFolder = ExtractFolder("C:\\Quake2\\Quake2.exe", QLatin1Char('\\'));
    in.modDir = ModDir(QString("<None>"), 1);
    return in;
}

// After the leading space come the bracketed preset name, game number, refGl, modulate, intensity,
// gamma, saturation, fullbrights and the directory. Modulate stands before intensity here, unlike
// in a setting text.
TEST(ToolParameters, ComposesTheTenPartsInOrder) {
    EXPECT_EQ(ToolParameters(exampleInputs(), QLatin1Char('\\')),
              " [],2,1,2,2,0.8,2,1,C:\\Quake2\\baseq2\\");

    // With showResults off a "#" comes before the bracket. Intensity "2.0" next to modulate "2"
    // makes the order of the two visible.
    ToolInputs quiet = exampleInputs();
    quiet.showResults = false;
    quiet.refGl = false;
    quiet.preset = "Night";
    quiet.intensity = "2.0";
    quiet.fullbrights = false;
    quiet.saturation = 4;
    EXPECT_EQ(ToolParameters(quiet, QLatin1Char('\\')),
              " #[Night],2,0,2,2.0,0.8,4,0,C:\\Quake2\\baseq2\\");

    ToolInputs quake;
    quake.showResults = true;
    quake.gameNumber = 1;
    quake.refGl = true;
    quake.modulate = "0.1";
    quake.intensity = "1";
    quake.gamma = "0.9";
    quake.saturation = 3;
    quake.fullbrights = true;
    quake.gameFolder = ExtractFolder("C:\\Quake\\Quake.exe", QLatin1Char('\\'));
    quake.modDir = ModDir(QString("ctf"), 0);
    EXPECT_EQ(ToolParameters(quake, QLatin1Char('\\')), " [],1,1,0.1,1,0.9,3,1,C:\\Quake\\ctf\\");

    // A program path without a folder gives an empty game folder, so the directory is just the
    // base directory with its separator, a relative path.
    ToolInputs bare = quake;
    bare.gameFolder = ExtractFolder("quake.exe", QLatin1Char('\\'));
    bare.modDir = ModDir(std::nullopt, 0);
    EXPECT_EQ(ToolParameters(bare, QLatin1Char('\\')), " [],1,1,0.1,1,0.9,3,1,id1\\");
}

TEST(ToolParameters, JoinsTheDirectoryWithSlashesElsewhere) {
    ToolInputs in = exampleInputs();
    in.gameFolder = ExtractFolder("/games/quake2/quake2", QLatin1Char('/'));
    EXPECT_EQ(ToolParameters(in, QLatin1Char('/')), " [],2,1,2,2,0.8,2,1,/games/quake2/baseq2/");
}

// Quotes, semicolons and other characters that mean something to a shell pass through unchanged.
// ToolArguments returns the whole text as a single list entry, with its leading space and the
// spaces inside it.
TEST(ToolParameters, UserTextStaysOneArgumentOfPlainText) {
    ToolInputs in = exampleInputs();
    in.preset = "; rm -rf ~ & \"x\"";
    in.modDir = "$(touch x) `y` | z";
    const QString p = ToolParameters(in, QLatin1Char('\\'));
    EXPECT_EQ(p, " [; rm -rf ~ & \"x\"],2,1,2,2,0.8,2,1,C:\\Quake2\\$(touch x) `y` | z\\");
    EXPECT_EQ(ToolArguments(p), QStringList({p}));
}

// The first flag decides whether the mod is passed at all, the last whether the three words are
// joined into one entry. When they stay separate, a mod name with spaces remains a single
// argument.
TEST(GameArguments, AreThreeArgumentsOrOneCommandTail) {
    EXPECT_EQ(GameArguments(true, "ctf", false), QStringList({"+set", "game", "ctf"}));
    EXPECT_EQ(GameArguments(true, "ctf", true), QStringList({"+set game ctf"}));
    EXPECT_EQ(GameArguments(false, "ctf", false), QStringList());
    EXPECT_EQ(GameArguments(false, "ctf", true), QStringList());
    EXPECT_EQ(GameArguments(true, "a b; c", false), QStringList({"+set", "game", "a b; c"}));
}

// ---- the log

TEST(Log, EntriesAreFourLinesByteForByte) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("lumatone.log");
    QString error;
    ASSERT_TRUE(CreateLog(log, true, &error)) << error.toStdString();
    // The parameter text brings its own leading space, which is why the expected command line
    // below has two spaces after the program.
    ASSERT_TRUE(
        AppendLog(log,
                  ToolLogEntry("1/2/03 4:05:06", "C:\\lumatone\\lumatone.exe",
                               " [],2,1,2,2,0.8,2,1,C:\\Quake2\\baseq2\\", "C:\\lumatone\\"),
                  &error));
    ASSERT_TRUE(AppendLog(log,
                          GameLogEntry("1/2/03 4:05:07", "Quake2", "C:\\Quake2\\Quake2.exe", true,
                                       "ctf", "C:\\Quake2\\"),
                          &error));
    // With the flag false the mod directory "id1" is left out, and the command line ends at the
    // program's path.
    ASSERT_TRUE(AppendLog(log,
                          GameLogEntry("1/2/03 4:05:08", "Quake", "C:\\Quake\\Quake.exe", false,
                                       "id1", "C:\\Quake\\"),
                          &error));
    // Opened without text mode, so line ends reach the comparison exactly as they are on disk.
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray expected("####### 1/2/03 4:05:06\n"
                        "Lumatone95 will now launch Lumatone for DOS\n"
                        "Command: C:\\lumatone\\lumatone.exe  [],2,1,2,2,0.8,2,1,"
                        "C:\\Quake2\\baseq2\\\n"
                        "Working dir: C:\\lumatone\\\n"
                        "####### 1/2/03 4:05:07\n"
                        "Lumatone95 will now launch Quake2.\n"
                        "Command: C:\\Quake2\\Quake2.exe +set game ctf\n"
                        "Working dir: C:\\Quake2\\\n"
                        "####### 1/2/03 4:05:08\n"
                        "Lumatone95 will now launch Quake.\n"
                        "Command: C:\\Quake\\Quake.exe\n"
                        "Working dir: C:\\Quake\\\n");
#ifdef Q_OS_WIN
    expected.replace("\n", "\r\n"); // a text file's lines as Windows ends them
#endif
    EXPECT_EQ(f.readAll(), expected);
}

// Creating without emptying makes a missing file but leaves an existing one alone. The file holds
// 5 bytes, four letters and a line feed, until the last call asks for emptying.
TEST(Log, CreatingEmptiesOnlyWhenAsked) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("lumatone.log");
    QString error;
    ASSERT_TRUE(CreateLog(log, false, &error));
    ASSERT_TRUE(QFile::exists(log));
    ASSERT_TRUE(AppendLog(log, {"kept"}, &error));
    ASSERT_TRUE(CreateLog(log, false, &error));
#ifdef Q_OS_WIN
    const qint64 kept = 6; // "kept" and the line's end, which is "\r\n" on Windows
#else
    const qint64 kept = 5;
#endif
    EXPECT_EQ(QFileInfo(log).size(), kept);
    ASSERT_TRUE(CreateLog(log, true, &error));
    EXPECT_EQ(QFileInfo(log).size(), 0);
}

TEST(Log, AFolderThatCannotHoldTheLogReportsTheError) {
    QString error;
    // The folder does not exist and is not created for the log: the call returns false and fills
    // in the error text.
    EXPECT_FALSE(AppendLog("/nonexistent-folder-for-lumatone/lumatone.log", {"x"}, &error));
    EXPECT_FALSE(error.isEmpty());
}

// The date's form depends on the system's settings, so the expected start is computed from the
// same locale instead of written out.
TEST(Log, TheStampIsTheSystemsShortDateAndLongTime) {
    const QDateTime when(QDate(2003, 2, 1), QTime(4, 5, 6));
    const QString stamp = LogStamp(when);
    EXPECT_TRUE(
        stamp.startsWith(QLocale::system().toString(when.date(), QLocale::ShortFormat) + " "))
        << stamp.toStdString();
    // Searching for the text anywhere also accepts "04:05:06", and the morning hour reads the same
    // on a 12-hour and a 24-hour clock.
    EXPECT_TRUE(stamp.contains("4:05:06")) << stamp.toStdString();
}

#ifndef Q_OS_WIN
// ---- engines and game data

// A stand-in computer: folders on a PATH, a home and a shared data folder.
class Computer {
  public:
    // Home and the shared folder are only names below the temporary root. Nothing exists there
    // until program() or data() creates it.
    Computer() { places_ = {root_.filePath("home"), {root_.filePath("share/games")}}; }
    // Turns any name relative to the root into a full path. The tests also use it for home and
    // shared folders and for expected results.
    QString bin(const char* folder) const { return root_.filePath(folder); }
    // An executable file of that name in folder.
    QString program(const char* folder, const char* name) const {
        // The folder has to be made first, because QFile creates a file but not its folder.
        // Opening for writing creates the empty file, and the permission added afterwards makes it
        // executable for its owner.
        const QString path = QDir(bin(folder)).filePath(name);
        QDir().mkpath(bin(folder));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    // A game's base directory below the folder (relative to the root), the folder returned with
    // its separator.
    QString data(const QString& folder, const char* base) const {
        // Makes the folder and the base directory inside it in one call.
        const QString path = root_.filePath(folder);
        QDir().mkpath(path + "/" + base);
        return path + "/";
    }
    const GamePlaces& places() const { return places_; }

  private:
    // The folder and everything in it are removed when the object ends.
    QTemporaryDir root_;
    GamePlaces places_;
};

// Two searches follow each other. The engine is chosen by the order of the known names, whichever
// folder it is in: with "quake2" and "yquake2" both present the latter wins and the former goes to
// others. Then the data folder is the first place that holds the game's base directory.
TEST(FindGame, TheFirstEngineFoundWithTheFolderOfItsData) {
    const struct {
        const char* what;
        std::vector<const char*> engines; // in PATH's first folder
        std::vector<const char*> usrGames;
        // Also the index into the base directory names below, so both have to use the same order.
        int game;
        std::vector<const char*> dataAt; // folders below the root holding the base directory
        const char* program;             // folder/name expected, "" for none
        const char* dataFolder;          // expected, "" for none
        std::vector<const char*> others;
    } cases[] = {
        {"QuakeSpasm with its data in its home folder",
         {"quakespasm"},
         {},
         0,
         {"home/.quakespasm"},
         "bin/quakespasm",
         "home/.quakespasm/",
         {}},
        {"an engine without any data", {"vkquake"}, {}, 0, {}, "bin/vkquake", "", {}},
        {"nothing installed", {}, {}, 0, {"home/.quakespasm"}, "", "", {}},
        {"the first engine by the order of the names, in any folder",
         {"darkplaces"},
         {"quakespasm"},
         0,
         {"home/.darkplaces"},
         "games/quakespasm",
         "home/.darkplaces/",
         {"bin/darkplaces"}},
        {"data beside the program comes first",
         {"ironwail"},
         {},
         0,
         {"bin", "home/.ironwail"},
         "bin/ironwail",
         "bin/",
         {}},
        {"the engine's own home folder before another engine's",
         {"darkplaces"},
         {},
         0,
         {"home/.quakespasm", "home/.darkplaces"},
         "bin/darkplaces",
         "home/.darkplaces/",
         {}},
        {"Quake II data in the shared folder",
         {"yquake2"},
         {},
         1,
         {"share/games/quake2"},
         "bin/yquake2",
         "share/games/quake2/",
         {}},
        {"Yamagi's home folder is ~/.yq2",
         {"quake2", "yquake2"},
         {},
         1,
         {"home/.yq2", "share/games/quake2"},
         "bin/yquake2",
         "home/.yq2/",
         {"bin/quake2"}},
        {"Hexen II in ~/.hexen2",
         {"uhexen2"},
         {},
         2,
         {"home/.hexen2"},
         "bin/uhexen2",
         "home/.hexen2/",
         {}},
        {"another game's data does not count",
         {"quakespasm"},
         {},
         0,
         {"home/.yq2"},
         "bin/quakespasm",
         "",
         {}},
    };
    const char* bases[] = {"id1", "baseq2", "data1"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new computer for each case, so files made for one row cannot be found by the next.
        Computer pc;
        for (const char* e : c.engines)
            pc.program("bin", e);
        for (const char* e : c.usrGames)
            pc.program("games", e);
        for (const char* d : c.dataAt)
            pc.data(d, bases[c.game]);
        const FoundGame found = FindGame(c.game, {pc.bin("bin"), pc.bin("games")}, pc.places());
        // An empty expectation has to bypass bin(), which would turn it into a path at the root.
        const QString program = *c.program ? pc.bin(c.program) : QString();
        EXPECT_EQ(found.program, program);
        EXPECT_EQ(found.dataFolder, *c.dataFolder ? pc.bin(c.dataFolder) : QString());
        QStringList others;
        for (const char* o : c.others)
            others << pc.bin(o);
        EXPECT_EQ(found.others, others);
        // Without a program there is no path to hand to GameFolder.
        if (program.isEmpty()) continue;
        // The game folder is where the data is, or else the program's own folder.
        EXPECT_EQ(GameFolder(c.game, program, pc.places()),
                  found.dataFolder.isEmpty() ? ExtractFolder(program) : found.dataFolder);
    }
}

TEST(GameFolder, AFileNamedLikeTheBaseDirectoryIsNoData) {
    Computer pc;
    const QString program = pc.program("bin", "quakespasm");
    QDir().mkpath(pc.bin("home/.quakespasm"));
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(pc.bin("home/.quakespasm/id1")).open(QIODevice::WriteOnly);
    // The name "id1" exists, but only a directory counts as data. The search therefore finds
    // nothing, and GameFolder falls back to the folder of the program.
    EXPECT_EQ(FindDataFolder(0, program, pc.places()), std::nullopt);
    EXPECT_EQ(GameFolder(0, program, pc.places()), pc.bin("bin") + "/");
    // A path without a folder has no folder of its own, and nothing is looked up for no path.
    EXPECT_EQ(GameFolder(0, "quakespasm", pc.places()), QString());
    EXPECT_EQ(GameFolder(0, "", pc.places()), QString());
}

// Only paths are put together here, so none of them needs to exist. For vkquake its own home
// folder comes before those of the other Quake engines and is not listed twice; the shared folders
// keep their given order and get the game's subfolder.
TEST(DataPlaces, TheProgramsOwnFolderTheHomeFoldersThenTheSharedOnes) {
    const GamePlaces places{"/home/u", {"/usr/local/share/games", "/usr/share/games"}};
    EXPECT_EQ(DataPlaces(0, "/usr/games/vkquake", places),
              QStringList({"/usr/games/", "/home/u/.vkquake/", "/home/u/.quakespasm/",
                           "/home/u/.ironwail/", "/home/u/.darkplaces/",
                           "/usr/local/share/games/quake/", "/usr/share/games/quake/"}));
    EXPECT_EQ(DataPlaces(2, "/opt/hexen2/glhexen2", places),
              QStringList({"/opt/hexen2/", "/home/u/.hexen2/", "/usr/local/share/games/hexen2/",
                           "/usr/share/games/hexen2/"}));
}
#endif

} // namespace
} // namespace palette

// The program finds its help beside itself in the build tree and in the data folder of an
// installation, wherever that was put.
TEST(HelpFile, BesideTheProgramFirstThenWhereTheInstallationPutsIt) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath("usr/bin");
    // cleanPath works on the text alone, so it resolves the relative part before any of the
    // folders exist. Without it the comparison with the plain path below would fail.
    const QString installed =
        QDir::cleanPath(bin + "/" + palette::kHelpFolderFromProgram) + "/lmtwin.html";
    EXPECT_EQ(installed, root.filePath("usr/share/lumatone95/lmtwin.html"));
    // Missing everywhere: the installed place, so that a failure names it.
    EXPECT_EQ(palette::FindHelpFile(bin), installed);
    // Both folders are made now, since the files created below need them.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(installed).path()) && QDir().mkpath(bin));
    QFile(installed).open(QIODevice::WriteOnly);
    EXPECT_EQ(palette::FindHelpFile(bin), installed);
    // With both files present the one beside the program has to win.
    QFile(bin + "/lmtwin.html").open(QIODevice::WriteOnly);
    EXPECT_EQ(palette::FindHelpFile(bin), bin + "/lmtwin.html");
}
