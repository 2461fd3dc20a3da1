// SPDX-License-Identifier: GPL-3.0-or-later
// The value dialog of the message editor.
#include "editor/editvalu.h"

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
#include "editor/qtext.h"
#include "editor/quaketext.h"
#include "editor/sdimain.h"
#include "platform/boxes.h"

QString NotEightBitText(char32_t c) {
    return QString("The character '%1' (U+%2) cannot be stored in a demo: message texts hold only "
                   "the 8-bit characters of Latin-1.")
        .arg(QString::fromUcs4(&c, 1), QString::number(c, 16).toUpper().rightJustified(4, '0'));
}

TfrmEditValue::TfrmEditValue(TSDIAppForm* owner) : QDialog(owner), owner_(*owner) {
    setObjectName("TfrmEditValue");
    setWindowTitle(kEditValueCaption);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::StyledPanel);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Edit1 = new editor::QuakeLineEdit(Bevel1);
    Edit1->setObjectName("Edit1");
    Preview = new editor::QuakeTextView(Bevel1);
    Preview->setObjectName("Preview");
    HighBitBtn = new QPushButton("&Gold", Bevel1);
    HighBitBtn->setObjectName("HighBitBtn");
    HighBitBtn->setAutoDefault(false);
    // A click must not take the focus: the edit would drop its selection first.
    HighBitBtn->setFocusPolicy(Qt::NoFocus);
    // Alt+G is the caption's; Ctrl+G as well, as a shortcut of the dialog.
    auto* gold = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    connect(gold, &QShortcut::activated, this, &TfrmEditValue::HighBitBtnClick);
    HighBitBtn->setToolTip("Switch the selected characters, or the whole text when none are "
                           "selected, between the game's white and gold (Alt+G, Ctrl+G)");
    auto* inside = new QGridLayout(Bevel1);
    inside->setContentsMargins(10, 8, 10, 8);
    inside->addWidget(Edit1, 0, 0);
    inside->addWidget(HighBitBtn, 0, 1);
    inside->addWidget(Preview, 1, 0, 1, 2);
    inside->setRowStretch(2, 1);

    const auto buttons = editor::MakeOkCancel(this);
    OKBtn = buttons.accept;
    CancelBtn = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Bevel1, 1);
    layout->addLayout(buttons.row);

    // Wider than the value alone needed, and as tall as the edit and the preview in the game's
    // characters take; it can be made wider for a long text, and the layout keeps both whole.
    resize(std::max(380, sizeHint().width()), sizeHint().height());
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    connect(OKBtn, &QPushButton::clicked, this, &TfrmEditValue::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HighBitBtn, &QPushButton::clicked, this, &TfrmEditValue::HighBitBtnClick);
    // The preview shows the bytes the text becomes: \n and \r as the line feed and return.
    connect(Edit1, &QLineEdit::textChanged, Preview, [this](const QString& text) {
        Preview->setText(editor::ToQt(demo::UnescapeString(editor::FromQt(text))));
    });
}

void TfrmEditValue::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TfrmEditValue::FormActivate() {
    Edit1->setFocus();
    Edit1->selectAll();
}

void TfrmEditValue::HighBitBtnClick() {
    if (!Edit1->hasSelectedText()) Edit1->selectAll();
    if (!Edit1->hasSelectedText()) return;
    const int start = Edit1->selectionStart();
    const int length = static_cast<int>(Edit1->selectedText().size());
    QString text = Edit1->text();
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
    Edit1->setSelection(start, length);
    Edit1->insert(text.mid(start, length));
    Edit1->setSelection(start, length);
    Edit1->setFocus();
}

void TfrmEditValue::OKBtnClick() {
    const QString text = Edit1->text();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() <= 0xFF) continue;
        // A character beyond the first plane comes as two halves; both are selected and named.
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        owner_.boxes.message(NotEightBitText(c));
        Edit1->setFocus();
        Edit1->setSelection(static_cast<int>(i), pair ? 2 : 1);
        return;
    }
    accept();
}
