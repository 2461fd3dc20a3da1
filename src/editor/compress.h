// SPDX-License-Identifier: GPL-3.0-or-later
// TfrmCompress: the settings of File/Compress, which blocks around which events are kept. Made
// once at program start, so the settings stay as the user left them for the run.
#pragma once

#include <QDialog>

#include <array>

#include "demo/compress.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class TSDIAppForm;

namespace editor {
class RadioGroup;
}

class TfrmCompress final : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmCompress(TSDIAppForm* owner);

    editor::RadioGroup* RadioGroup1; // "Internet" (item 0) or "LAN"
    QLineEdit* Edit1;                // seconds before an event
    QLineEdit* Edit2;                // seconds after an event
    // CheckBox1 to CheckBox10, in the order of demo::kCompressEvents.
    std::array<QCheckBox*, demo::kCompressEvents.size()> CheckBoxes{};
    QPushButton* Button1; // "&Ok"
    QPushButton* Button2; // "&Cancel"

    // The shown settings; throws demo::Error when a time is not a whole number or is negative.
    demo::CompressOptions Options() const;
};
