// SPDX-License-Identifier: GPL-3.0-or-later
// Message texts drawn as the game draws them: each byte as the character of the game's table
// (demo/charset.h), the high-colour ones in a gold that reads on light and dark themes. Only
// the drawing changes; models and widgets keep the bytes (as Latin-1 characters).
#pragma once

#include <QColor>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QWidget>

#include "editor/listmodels.h"

class QPainter;

namespace editor {

// The item data role under which a model gives the raw bytes of a text, as Latin-1 characters.
inline constexpr int kRawTextRole = Qt::UserRole + 7;

// Whether the lists draw the game's characters (View/Quake characters) or the raw texts.
bool QuakeCharactersShown();
void ShowQuakeCharacters(bool shown);

// The text of the game's characters for a Latin-1 text, colours left out (for tooltips, tests).
QString QuakeCharacters(const QString& latin1);

// The contrast of two colours as the accessibility guidelines measure it: the ratio of their
// relative luminances (each plus 0.05), from 1 (the same) to 21 (black and white).
double ContrastRatio(const QColor& a, const QColor& b);

// The gold of the high colour: of a dark and a light gold, the one of more contrast with the
// background (the dark on a light list, the light on a dark one or on a mid-tone selection).
QColor HighColour(const QColor& background);

// Draws latin1 in the game's characters into rect, left aligned and vertically centred, elided
// with "…" when it does not fit. normal is the colour of the normal characters.
void PaintQuakeText(QPainter& painter, const QRect& rect, const QString& latin1,
                    const QColor& normal, const QColor& background);

// A list or table delegate: rows of a fixed height (0: the style's), and the text of
// kRawTextRole drawn in the game's characters while they are shown; other items, and all of
// them while raw texts are shown, are drawn as usual.
class QuakeTextDelegate final : public FixedRowDelegate {
    Q_OBJECT
  public:
    QuakeTextDelegate(int rowHeight, QObject* parent) : FixedRowDelegate(rowHeight, parent) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// A line of text in the game's characters, always (the value dialog's preview).
class QuakeTextView final : public QWidget {
    Q_OBJECT
  public:
    explicit QuakeTextView(QWidget* parent = nullptr);
    void setText(const QString& latin1);
    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
};

// A line edit whose text (bytes, as Latin-1 characters) is drawn in the game's characters and
// colours. Typing, the selection, the caret and the clipboard are the line edit's own and work
// on the bytes; only the drawing of the characters changes, each over its place in the line.
class QuakeLineEdit final : public QLineEdit {
    Q_OBJECT
  public:
    explicit QuakeLineEdit(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace editor
