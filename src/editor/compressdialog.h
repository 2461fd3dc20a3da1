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

    // The shown settings; throws demo::Error when a time is not a whole number or is negative.
    demo::CompressOptions options() const;

  private:
    RadioGroup* connectionGroup_; // "Internet" (item 0) or "LAN"
    QLineEdit* beforeEdit_;       // seconds before an event
    QLineEdit* afterEdit_;        // seconds after an event
    // One box per event, in the order of demo::kCompressEvents.
    std::array<QCheckBox*, demo::kCompressEvents.size()> eventBoxes_{};
    QPushButton* okButton_;     // "&Ok"
    QPushButton* cancelButton_; // "&Cancel"
};

} // namespace editor
