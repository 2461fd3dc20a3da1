// SPDX-License-Identifier: GPL-3.0-or-later
// FindDialog: the main window's modeless find dialog (findDialog): a text box, Find Next and
// Close, and the usual option controls, each of which the window's options may hide.
#pragma once

#include <QDialog>
#include <QFlags>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace editor {

class FindDialog final : public QDialog {
    Q_OBJECT
  public:
    enum Option {
        SearchDown = 0x1, // search downwards (the down button checked)
        MatchCase = 0x2,
        WholeWord = 0x4,
        HideMatchCase = 0x8,
        HideWholeWord = 0x10,
        HideUpDown = 0x20,
    };
    Q_DECLARE_FLAGS(Options, Option)

    explicit FindDialog(QWidget* parent = nullptr);

    // The options as the controls now show them; setting them shows, hides and checks the
    // controls.
    Options options() const;
    void setOptions(Options options);

    // The text box's text, kept from one search to the next.
    QString findText() const;
    void setFindText(const QString& text);

    // Whether the search is to take a gold character for its plain one.
    bool ignoreColours() const;

    // Shows the dialog, or brings it to the front when it is already open.
    void showAndRaise();

  signals:
    // The user asked for the next match.
    void find();

  private:
    Options hidden_;

    QLineEdit* findTextEdit_;
    QCheckBox* matchCaseBox_;
    QCheckBox* wholeWordBox_;
    QCheckBox* ignoreColoursBox_; // off at first: the search compares every byte as it is
    QRadioButton* upButton_;
    QRadioButton* downButton_;
    QWidget* directionGroup_;
    QPushButton* findNextButton_;
    QPushButton* closeButton_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(FindDialog::Options)

} // namespace editor
