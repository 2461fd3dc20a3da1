// SPDX-License-Identifier: GPL-3.0-or-later
// One game's five brightness values as the comma-separated setting text, and how its fields
// map onto the sliders, value labels and check box of the main window and back.
#pragma once

#include <QString>

namespace palette {

// The three games by their index in the game selection.
inline constexpr int kGameCount = 3;
inline constexpr int kQuake2 = 1; // the only game whose GL modulate value is used

// "Quake", "Quake2", "Hexen2"; empty for an index outside 0..2 (no game selected).
QString GameSection(int game);
// The game's own directory below its folder: "id1", "baseq2", "data1".
QString BaseDirectory(int game);
// The values the Default button loads.
QString DefaultSetting(int game);
// Written as every game's last setting when no configuration exists yet.
inline constexpr const char* kFirstRunSetting = "2,0.8,2,1,1";

struct SettingFields {
    QString intensity;
    QString gamma;
    QString modulate;
    QString saturation;
    QString fullbright;
};

struct ParsedSetting {
    QString presetName; // only when the text starts with a description
    SettingFields fields;
};

// Cuts the text left to right; every field but the last ends at the first comma after its
// first character, so a field is never empty while text remains. A text short of commas
// gives empty texts for the fields it lacks.
ParsedSetting ParseSetting(const QString& text, bool withName);

// Intensity, gamma and GL modulate as their labels show them, the saturation slider's
// position and the fullbrights box.
QString BuildSetting(const QString& intensityLabel, const QString& gammaLabel,
                     const QString& modulateLabel, int saturation, bool fullbrights);

struct SliderRange {
    int min;
    int max;
};
inline constexpr SliderRange kIntensityRange{1, 100};
inline constexpr SliderRange kGammaRange{1, 10};
inline constexpr SliderRange kModulateRange{1, 100};
inline constexpr SliderRange kSaturationRange{1, 4};

// Ten times a plain decimal number ("2", "0.85", "-1.5", ".5"), truncated toward zero and
// computed on the digits, so one-decimal values are exact. Nothing for any other text.
bool TenthsOf(const QString& text, int* tenths);
// The slider position of a number field, limited to the range; a text that is no number
// gives the minimum.
int TextToPosition(const QString& text, SliderRange range);
// Position times 0.1 with exactly one decimal: 8 -> "0.8", 20 -> "2.0", 100 -> "10.0".
QString PositionToLabel(int position);
// "None", "Little", "Medium", "Full" for positions 1 to 4.
QString SaturationWord(int position);

// What the sliders, labels and check box show for a parsed setting of the selected game.
struct ShownSetting {
    int intensityPosition = 1;
    int gammaPosition = 1;
    int modulatePosition = 1;
    int saturationPosition = 1;
    QString intensityLabel;
    QString gammaLabel;
    QString modulateLabel;
    QString saturationLabel;
    bool fullbrights = false;
};
ShownSetting ShowSetting(const SettingFields& fields, int selectedGame);

} // namespace palette
