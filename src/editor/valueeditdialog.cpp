// SPDX-License-Identifier: GPL-3.0-or-later
// The value dialog of the message editor.
#include "editor/valueeditdialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "demo/codec.h"
#include "editor/dialogbuttons.h"
#include "editor/dialogframe.h"
#include "editor/qtext.h"
#include "editor/quaketext.h"
#include "platform/boxes.h"

namespace editor {

QString NotEightBitText(char32_t c) {
    return QString("The character '%1' (U+%2) cannot be stored in a demo: message texts hold only "
                   "the 8-bit characters of Latin-1.")
        .arg(QString::fromUcs4(&c, 1), QString::number(c, 16).toUpper().rightJustified(4, '0'));
}

ValueEditDialog::ValueEditDialog(platform::Boxes& boxes, QWidget* parent)
    : QDialog(parent), boxes_(boxes) {
    setObjectName("ValueEditDialog");
    setWindowTitle(kEditValueCaption);

    frame_ = new QFrame(this);
    frame_->setObjectName("frame");
    frame_->setFrameShape(QFrame::StyledPanel);
    frame_->setFrameShadow(QFrame::Sunken);
    valueEdit_ = new QuakeLineEdit(frame_);
    valueEdit_->setObjectName("valueEdit");
    preview_ = new QuakeTextView(frame_);
    preview_->setObjectName("preview");
    highBitButton_ = new QPushButton("&Gold", frame_);
    highBitButton_->setObjectName("highBitButton");
    highBitButton_->setAutoDefault(false);
    // A click must not take the focus: the edit would drop its selection first.
    highBitButton_->setFocusPolicy(Qt::NoFocus);
    // Alt+G is the caption's; Ctrl+G as well, as a shortcut of the dialog.
    auto* gold = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    connect(gold, &QShortcut::activated, this, &ValueEditDialog::HighBitClick);
    highBitButton_->setToolTip("Switch the selected characters, or the whole text when none are "
                               "selected, between the game's white and gold (Alt+G, Ctrl+G)");
    auto* inside = new QGridLayout(frame_);
    inside->setContentsMargins(10, 8, 10, 8);
    inside->addWidget(valueEdit_, 0, 0);
    inside->addWidget(highBitButton_, 0, 1);
    inside->addWidget(preview_, 1, 0, 1, 2);
    inside->setRowStretch(2, 1);

    const auto buttons = MakeOkCancel(this);
    okButton_ = buttons.accept;
    cancelButton_ = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(frame_, 1);
    layout->addLayout(buttons.row);

    // Wider than the value alone needed, and as tall as the edit and the preview_ in the game's
    // characters take; it can be made wider for a long text, and the layout keeps both whole.
    FrameDialog(*this, DialogSize::Grows,
                QSize(std::max(380, sizeHint().width()), sizeHint().height()));
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    connect(okButton_, &QPushButton::clicked, this, &ValueEditDialog::OkClick);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(highBitButton_, &QPushButton::clicked, this, &ValueEditDialog::HighBitClick);
    // The preview_ shows the bytes the text becomes: \n and \r as the line feed and return.
    connect(valueEdit_, &QLineEdit::textChanged, preview_, [this](const QString& text) {
        preview_->setText(ToQt(demo::UnescapeString(FromQt(text))));
    });
}

void ValueEditDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    PrepareShowing();
}

void ValueEditDialog::PrepareShowing() {
    valueEdit_->setFocus();
    valueEdit_->selectAll();
}

void ValueEditDialog::HighBitClick() {
    if (!valueEdit_->hasSelectedText()) valueEdit_->selectAll();
    if (!valueEdit_->hasSelectedText()) return;
    const int start = valueEdit_->selectionStart();
    const int length = static_cast<int>(valueEdit_->selectedText().size());
    QString text = valueEdit_->text();
    // The edit shows a line feed and a carriage return as the escapes \n and \r: their two
    // characters stand for one byte that keeps its value.
    std::vector<bool> escape(static_cast<std::size_t>(text.size()), false);
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\') ||
            (text[i + 1] != QLatin1Char('n') && text[i + 1] != QLatin1Char('r')))
            continue;
        escape[static_cast<std::size_t>(i)] = true;
        escape[static_cast<std::size_t>(++i)] = true;
    }
    for (int i = start; i < start + length; ++i)
        if (!escape[static_cast<std::size_t>(i)] && text[i].unicode() <= 0xFF)
            text[i] = QChar(text[i].unicode() ^ 0x80u);
    // Through the edit's own undo, so Ctrl+Z takes the flip back.
    valueEdit_->setSelection(start, length);
    valueEdit_->insert(text.mid(start, length));
    valueEdit_->setSelection(start, length);
    valueEdit_->setFocus();
}

void ValueEditDialog::OkClick() {
    const QString text = valueEdit_->text();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() <= 0xFF) continue;
        // A character beyond the first plane comes as two halves; both are selected and named.
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        boxes_.message(NotEightBitText(c));
        valueEdit_->setFocus();
        valueEdit_->setSelection(static_cast<int>(i), pair ? 2 : 1);
        return;
    }
    accept();
}

QString ValueEditDialog::text() const {
    return valueEdit_->text();
}

void ValueEditDialog::setText(const QString& text) {
    valueEdit_->setText(text);
}

} // namespace editor
