// SPDX-License-Identifier: GPL-3.0-or-later
// Setting texts: parsing, composing and the slider/label conversions of the brightness values.
#include "palette/settingtext.h"

#include <algorithm>

namespace palette {

namespace {
struct GameInfo {
    const char* section;
    const char* baseDirectory;
    const char* defaultSetting;
};
constexpr GameInfo kGames[kGameCount] = {
    {"Quake", "id1", "1,0.9,1.5,3,1"},
    {"Quake2", "baseq2", "2,0.8,2,2,1"},
    {"Hexen2", "data1", "1,0.9,1.5,3,1"},
};

bool validGame(int game) {
    return game >= 0 && game < kGameCount;
}

// Large enough for any slider, small enough that the digit arithmetic never overflows.
constexpr int kTenthsLimit = 100'000'000;

// Cuts one field starting at *start and moves *start past its comma; the last field (or a
// text without the comma) runs to the end.
QString cutField(const QString& text, qsizetype* start, bool last) {
    if (*start >= text.size()) return {};
    const qsizetype from = *start;
    const qsizetype comma = last ? -1 : text.indexOf(QLatin1Char(','), from + 1);
    if (comma < 0) {
        *start = text.size();
        return text.mid(from);
    }
    *start = comma + 1;
    return text.mid(from, comma - from);
}
} // namespace

QString GameSection(int game) {
    return validGame(game) ? QString::fromLatin1(kGames[game].section) : QString();
}

QString BaseDirectory(int game) {
    return validGame(game) ? QString::fromLatin1(kGames[game].baseDirectory) : QString();
}

QString DefaultSetting(int game) {
    return validGame(game) ? QString::fromLatin1(kGames[game].defaultSetting) : QString();
}

ParsedSetting ParseSetting(const QString& text, bool withName) {
    ParsedSetting p;
    qsizetype at = 0;
    if (withName) p.presetName = cutField(text, &at, false);
    p.fields.intensity = cutField(text, &at, false);
    p.fields.gamma = cutField(text, &at, false);
    p.fields.modulate = cutField(text, &at, false);
    p.fields.saturation = cutField(text, &at, false);
    p.fields.fullbright = cutField(text, &at, true);
    return p;
}

QString BuildSetting(const QString& intensityLabel, const QString& gammaLabel,
                     const QString& modulateLabel, int saturation, bool fullbrights) {
    return intensityLabel + QLatin1Char(',') + gammaLabel + QLatin1Char(',') + modulateLabel +
           QLatin1Char(',') + QString::number(saturation) +
           (fullbrights ? QLatin1String(",1") : QLatin1String(",0"));
}

bool TenthsOf(const QString& text, int* tenths) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long long whole = 0;
    int firstDecimal = 0;
    bool anyDigit = false;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        whole = std::min<long long>(whole * 10 + (text[i].unicode() - '0'), kTenthsLimit);
        anyDigit = true;
    }
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        bool first = true;
        for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
            if (first) firstDecimal = text[i].unicode() - '0';
            first = false;
            anyDigit = true;
        }
    }
    if (!anyDigit || i != text.size()) return false;
    const long long value = std::min<long long>(whole * 10 + firstDecimal, kTenthsLimit);
    *tenths = static_cast<int>(negative ? -value : value);
    return true;
}

int TextToPosition(const QString& text, SliderRange range) {
    int tenths = 0;
    if (!TenthsOf(text, &tenths)) return range.min;
    return std::clamp(tenths, range.min, range.max);
}

QString PositionToLabel(int position) {
    const int magnitude = position < 0 ? -position : position;
    return QString::fromLatin1(position < 0 ? "-" : "") + QString::number(magnitude / 10) +
           QLatin1Char('.') + QString::number(magnitude % 10);
}

QString SaturationWord(int position) {
    static const char* const words[] = {"None", "Little", "Medium", "Full"};
    if (position < 1 || position > 4) return {};
    return QString::fromLatin1(words[position - 1]);
}

namespace {
// A number field: the slider takes the text's position and the label the text itself, so
// the value passes on unchanged; a text that is no number is shown as the slider's minimum.
void showNumber(const QString& text, SliderRange range, int* position, QString* label) {
    int tenths = 0;
    if (TenthsOf(text, &tenths)) {
        *position = std::clamp(tenths, range.min, range.max);
        *label = text;
    } else {
        *position = range.min;
        *label = PositionToLabel(range.min);
    }
}
} // namespace

ShownSetting ShowSetting(const SettingFields& fields, int selectedGame) {
    ShownSetting s;
    showNumber(fields.intensity, kIntensityRange, &s.intensityPosition, &s.intensityLabel);
    showNumber(fields.gamma, kGammaRange, &s.gammaPosition, &s.gammaLabel);
    const QString modulate = selectedGame == kQuake2 ? fields.modulate : QStringLiteral("0.1");
    showNumber(modulate, kModulateRange, &s.modulatePosition, &s.modulateLabel);

    bool ok = false;
    const int saturation = fields.saturation.toInt(&ok);
    s.saturationPosition = ok ? std::clamp(saturation, kSaturationRange.min, kSaturationRange.max)
                              : kSaturationRange.min;
    // The word always names the position the slider really has, so a stored "03" or "7"
    // cannot leave a word that disagrees with what will be passed on.
    s.saturationLabel = SaturationWord(s.saturationPosition);
    s.fullbrights = fields.fullbright == QLatin1String("1");
    return s;
}

} // namespace palette
