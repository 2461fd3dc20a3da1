// SPDX-License-Identifier: GPL-3.0-or-later
// TfrmTimeBase: the method and the time step of Edit/Fix Time. Made once at program start, so
// the time step and the "Other" text stay as the user left them for the run.
#pragma once

#include <QDialog>

#include "demo/timefix.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TSDIAppForm;

namespace editor {
class RadioGroup;
}

class TfrmTimeBase final : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmTimeBase(TSDIAppForm* owner);

    // "Standardize time", "Linearize Time", "Modify time for selected blocks".
    editor::RadioGroup* RadioGroup1;
    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1; // "Internet (0.1)"
    QRadioButton* RadioButton2; // "LAN (0.05)"
    QRadioButton* RadioButton3; // "Other", with its step in Edit1
    QLineEdit* Edit1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    // Each time the dialog is shown: the selected blocks when two or more are selected in the
    // main window's block list, else the whole document.
    void FormActivate();

    demo::TimeFixMethod Method() const;
    // The chosen step; throws demo::Error when the "Other" text is not a decimal number.
    float Step() const;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void FormCreate();
    TSDIAppForm* owner_;
};
