// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's settings group: one game's five brightness values on the intensity, gamma
// and GL modulate sliders with their value labels, the saturation slider with its word, and
// the fullbrights box.
#pragma once

#include "palette/settingtext.h"

#include <QGroupBox>

class QCheckBox;
class QLabel;
class QSlider;

namespace palette {

class SettingsGroup : public QGroupBox {
  public:
    explicit SettingsGroup(QWidget* parent);

    // The values as the value labels, the saturation slider and the fullbrights box show them:
    // what a setting text and the tool's parameters are made of.
    QString intensityText() const;
    QString gammaText() const;
    QString modulateText() const;
    int saturation() const;
    bool fullbrights() const;
    // The setting text of the values shown.
    QString setting() const;

    // Shows the fields of a setting for the selected game, as loading does: the value labels
    // take the texts as they are stored, where a move of a slider writes its position.
    void showSetting(const SettingFields& fields, int selectedGame);
    // The GL modulate slider and its labels are enabled exactly while Quake II is selected.
    void updateModulateState(int selectedGame);

  private:
    QLabel* intensityCaption_;
    QSlider* intensitySlider_;
    QLabel* intensityValue_;
    QLabel* gammaCaption_;
    QSlider* gammaSlider_;
    QLabel* gammaValue_;
    QLabel* saturationCaption_;
    QSlider* saturationSlider_;
    QLabel* saturationValue_;
    QCheckBox* fullbrightsBox_;
    QLabel* modulateCaption_;
    QSlider* modulateSlider_;
    QLabel* modulateValue_;
};

} // namespace palette
