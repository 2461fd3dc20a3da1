// SPDX-License-Identifier: GPL-3.0-or-later
// The sliders, value labels and fullbrights box of one game's setting.
#include "palette/settingsgroup.h"

#include "palette/helpcontext.h"
#include "palette/widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

namespace palette {

namespace {
// Shows one game's setting as four sliders with value labels and a check box, and gives it back as
// text. A moved slider rewrites its label, and the setting is then built from the label texts, the
// saturation position and the box. Loading goes the other way, filling sliders and labels
// separately with signals blocked. The labels therefore hold state of their own and are more than
// a display of the sliders.
QLabel* label(QWidget* parent, const char* name, const char* caption, int x, int y, int w) {
    auto* l = named(new QLabel(QString::fromLatin1(caption), parent), name);
    l->setGeometry(x, y, w, 17);
    return l;
}

// Positions start at 1, not 0. The tick distance is also the page step, so on a 1 to 100 slider
// with tick 10 a page up from 1 lands on 11, and the last page stops at 100.
QSlider* slider(QWidget* parent, const char* name, int max, int tick, int x, int y, int w) {
    auto* s = named(new QSlider(Qt::Horizontal, parent), name);
    s->setRange(1, max);
    s->setValue(1);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(tick);
    s->setPageStep(tick);
    s->setGeometry(x, y, w, 32);
    return s;
}
} // namespace

// The sliders get their starting value before any handler is connected, so the label texts given
// here stand until the first move or load. They have to suit position 1.
SettingsGroup::SettingsGroup(QWidget* parent) : QGroupBox(QStringLiteral(" Settings: "), parent) {
    setObjectName(QStringLiteral("settingsGroup"));
    setGeometry(112, 48, 361, 185);
    SetHelpContext(this, help::kSettings);
    intensityCaption_ = label(this, "intensityCaption", "Intensity:", 10, 30, 86);
    intensitySlider_ = slider(this, "intensitySlider", 100, 10, 98, 22, 212);
    intensityValue_ = label(this, "intensityValue", "1", 316, 30, 40);
    gammaCaption_ = label(this, "gammaCaption", "Gamma:", 10, 70, 86);
    gammaSlider_ = slider(this, "gammaSlider", 10, 1, 98, 62, 212);
    gammaValue_ = label(this, "gammaValue", "0.1", 316, 70, 40);
    saturationCaption_ = label(this, "saturationCaption", "Saturation:", 10, 110, 86);
    saturationSlider_ = slider(this, "saturationSlider", 4, 1, 98, 102, 80);
    saturationValue_ = label(this, "saturationValue", "None", 182, 110, 50);
    // The box's state is read whenever the setting text is built; a click changes nothing else.
    fullbrightsBox_ =
        named(new QCheckBox(QStringLiteral("Modify fullbrights"), this), "fullbrightsBox");
    fullbrightsBox_->setGeometry(234, 106, 124, 24);
    modulateCaption_ = label(this, "modulateCaption", "GL_ Modulate:", 10, 150, 86);
    modulateCaption_->setStatusTip(QStringLiteral("Luminesence"));
    modulateSlider_ = slider(this, "modulateSlider", 100, 10, 98, 142, 212);
    modulateValue_ = label(this, "modulateValue", "1", 316, 150, 40);
    SetHelpContext(intensitySlider_, help::kIntensity);
    SetHelpContext(gammaSlider_, help::kGamma);
    SetHelpContext(saturationSlider_, help::kSaturation);
    SetHelpContext(fullbrightsBox_, help::kFullbrights);
    SetHelpContext(modulateSlider_, help::kModulate);

    // Moving a slider shows its value; nothing is stored at this moment.
    connect(intensitySlider_, &QSlider::valueChanged, this,
            [this](int position) { intensityValue_->setText(PositionToLabel(position)); });
    connect(gammaSlider_, &QSlider::valueChanged, this,
            [this](int position) { gammaValue_->setText(PositionToLabel(position)); });
    connect(modulateSlider_, &QSlider::valueChanged, this,
            [this](int position) { modulateValue_->setText(PositionToLabel(position)); });
    connect(saturationSlider_, &QSlider::valueChanged, this,
            [this](int position) { saturationValue_->setText(SaturationWord(position)); });
}

QString SettingsGroup::intensityText() const {
    return intensityValue_->text();
}

QString SettingsGroup::gammaText() const {
    return gammaValue_->text();
}

QString SettingsGroup::modulateText() const {
    return modulateValue_->text();
}

// Taken from the slider, unlike the three texts above, because the label shows a word rather than
// the number that BuildSetting is given.
int SettingsGroup::saturation() const {
    return saturationSlider_->value();
}

bool SettingsGroup::fullbrights() const {
    return fullbrightsBox_->isChecked();
}

// Using the label texts means that a loaded value is passed on as it was shown, even if the slider
// can't stand exactly on it. Once the user moves that slider, the text made from its position
// replaces it.
QString SettingsGroup::setting() const {
    return BuildSetting(intensityText(), gammaText(), modulateText(), saturation(), fullbrights());
}

// Replaces all five shown values. It does not enable or disable the modulate controls;
// updateModulateState does that and has to be called separately when the game changes.
void SettingsGroup::showSetting(const SettingFields& fields, int selectedGame) {
    const ShownSetting s = ShowSetting(fields, selectedGame);
    // Loading is no user move: the labels keep the stored texts.
    const QSignalBlocker b1(intensitySlider_), b2(gammaSlider_), b3(modulateSlider_),
        b4(saturationSlider_);
    // With the handlers silent, each label must be set by hand next to its slider, or it would go
    // on showing the previous setting. QSlider also limits a position to its range, which leaves
    // the label text untouched. The blockers let signals through again when the function returns.
    intensitySlider_->setValue(s.intensityPosition);
    intensityValue_->setText(s.intensityLabel);
    gammaSlider_->setValue(s.gammaPosition);
    gammaValue_->setText(s.gammaLabel);
    modulateSlider_->setValue(s.modulatePosition);
    modulateValue_->setText(s.modulateLabel);
    saturationSlider_->setValue(s.saturationPosition);
    saturationValue_->setText(s.saturationLabel);
    fullbrightsBox_->setChecked(s.fullbrights);
}

// Any game other than kQuake2, including no selection, greys out the slider with its caption and
// value. The value itself stays, and setting() still includes it.
void SettingsGroup::updateModulateState(int selectedGame) {
    const bool on = selectedGame == kQuake2;
    modulateSlider_->setEnabled(on);
    modulateCaption_->setEnabled(on);
    modulateValue_->setEnabled(on);
}

} // namespace palette
