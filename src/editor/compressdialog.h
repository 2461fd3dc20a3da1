// SPDX-License-Identifier: GPL-3.0-or-later
// CompressDialog: the settings of File/Compress, which blocks around which events are kept. Made
// once at program start, so the settings stay as the user left them for the run.
#pragma once

#include <QDialog>

#include <array>

#include "demo/compress.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace editor {

class RadioGroup;

class CompressDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit CompressDialog(QWidget* parent);

    editor::RadioGroup* connectionGroup; // "Internet" (item 0) or "LAN"
    QLineEdit* beforeEdit;               // seconds before an event
    QLineEdit* afterEdit;                // seconds after an event
    // One box per event, in the order of demo::kCompressEvents.
    std::array<QCheckBox*, demo::kCompressEvents.size()> eventBoxes{};
    QPushButton* okButton;     // "&Ok"
    QPushButton* cancelButton; // "&Cancel"

    // The shown settings; throws demo::Error when a time is not a whole number or is negative.
    demo::CompressOptions Options() const;
};

} // namespace editor
