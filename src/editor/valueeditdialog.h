// SPDX-License-Identifier: GPL-3.0-or-later
// ValueEditDialog: the box in which the message editor takes one field's new value text.
#pragma once

#include <QDialog>

class QFrame;
class QLineEdit;
class QPushButton;

namespace platform {
class Boxes;
}

namespace editor {

class QuakeTextView;

inline constexpr const char* kEditValueCaption = "Edit ";

// A value reaches the message as bytes, one per character, so only characters 0-255 fit.
QString NotEightBitText(char32_t c);

class ValueEditDialog final : public QDialog {
    Q_OBJECT
  public:
    // A character with no 8-bit code is refused through boxes.
    ValueEditDialog(platform::Boxes& boxes, QWidget* parent);

    // The value text the dialog shows and edits.
    QString text() const;
    void setText(const QString& text);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Closes with OK unless valueEdit_ holds a character with no 8-bit code, which is refused with
    // a message; the dialog then stays open with that character selected.
    void OkClick();
    void HighBitClick();
    void PrepareShowing();
    platform::Boxes& boxes_;

    QFrame* frame_;
    QLineEdit* valueEdit_; // drawn in the game's characters
    // The text as the game will draw it, following every change of valueEdit_.
    QuakeTextView* preview_;
    // Flips the high bit (the game's second colour) of the selected characters, or of the whole
    // text when none are selected (Alt+G, Ctrl+G).
    QPushButton* highBitButton_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

} // namespace editor
