// SPDX-License-Identifier: GPL-3.0-or-later
// TfrmEditValue: the box in which the message editor takes one field's new value text.
#pragma once

#include <QDialog>

class QFrame;
class QLineEdit;
class QPushButton;

namespace editor {
class QuakeTextView;
}

class TSDIAppForm;

inline constexpr const char* kEditValueCaption = "Edit ";

// A value reaches the message as bytes, one per character, so only characters 0-255 fit.
QString NotEightBitText(char32_t c);

class TfrmEditValue final : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmEditValue(TSDIAppForm* owner);

    QFrame* Bevel1;
    QLineEdit* Edit1; // drawn in the game's characters
    // The text as the game will draw it, following every change of Edit1.
    editor::QuakeTextView* Preview;
    // Flips the high bit (the game's second colour) of the selected characters, or of the whole
    // text when none are selected (Alt+G, Ctrl+G).
    QPushButton* HighBitBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // Closes with OK unless Edit1 holds a character with no 8-bit code, which is refused with a
    // message; the dialog then stays open with that character selected.
    void OKBtnClick();
    void HighBitBtnClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormActivate();
    TSDIAppForm& owner_;
};
