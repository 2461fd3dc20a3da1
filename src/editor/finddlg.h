// SPDX-License-Identifier: GPL-3.0-or-later
// TFindDialog: the main window's modeless find dialog (FindDialog1): a text box, Find Next and
// Close, and the usual option controls, each of which the window's options may hide.
#pragma once

#include <QDialog>
#include <QFlags>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFindDialog final : public QDialog {
    Q_OBJECT
  public:
    enum Option {
        frDown = 0x1, // search downwards (the down button checked)
        frMatchCase = 0x2,
        frWholeWord = 0x4,
        frHideMatchCase = 0x8,
        frHideWholeWord = 0x10,
        frHideUpDown = 0x20,
    };
    Q_DECLARE_FLAGS(Options, Option)

    explicit TFindDialog(QWidget* parent = nullptr);

    // The options as the controls now show them; setting them shows, hides and checks the
    // controls.
    Options options() const;
    void setOptions(Options options);

    // The text box's text, kept from one search to the next.
    QString FindText() const;
    void setFindText(const QString& text);

    // Shows the dialog, or brings it to the front when it is already open.
    void Execute();

    QLineEdit* Edit1;
    QCheckBox* MatchCase;
    QCheckBox* WholeWord;
    QCheckBox* IgnoreColours; // off at first: the search compares every byte as it is
    QRadioButton* Up;
    QRadioButton* Down;
    QWidget* Direction;
    QPushButton* FindNextBtn;
    QPushButton* CloseBtn;

  signals:
    // OnFind: the user asked for the next match.
    void find();

  private:
    Options hidden_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TFindDialog::Options)
