// SPDX-License-Identifier: GPL-3.0-or-later
// FixTimeDialog: the method and the time step of Edit/Fix Time. Made once at program start, so
// the time step and the "Other" text stay as the user left them for the run.
#pragma once

#include <QDialog>

#include <functional>

#include "demo/timefix.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace editor {

class RadioGroup;

class FixTimeDialog final : public QDialog {
    Q_OBJECT
  public:
    // severalSelected tells, each time the dialog is shown, whether two or more blocks are selected
    // in the main window's block list.
    FixTimeDialog(std::function<bool()> severalSelected, QWidget* parent);

    demo::TimeFixMethod method() const;
    // The chosen step; throws demo::Error when the "Other" text is not a decimal number.
    float step() const;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void InternetClick();
    void LanClick();
    void OtherClick();
    // Each time the dialog is shown: the selected blocks when two or more are selected in the
    // main window's block list, else the whole document.
    void PrepareShowing();
    void SetInitialState();
    std::function<bool()> severalSelected_;

    // "Standardize time", "Linearize Time", "Modify time for selected blocks".
    RadioGroup* methodGroup_;
    QGroupBox* stepGroup_;
    QRadioButton* internetButton_; // "Internet (0.1)"
    QRadioButton* lanButton_;      // "LAN (0.05)"
    QRadioButton* otherButton_;    // "Other", with its step in otherStepEdit_
    QLineEdit* otherStepEdit_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

} // namespace editor
