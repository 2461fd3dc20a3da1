// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/quaketext.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "demo/charset.h"

namespace editor {

namespace {
bool shown = true;

// Runs of characters of one colour, in text order.
struct Run {
    QString text;
    bool high;
};

std::vector<Run> Runs(const QString& latin1) {
    const auto& table = demo::QuakeCharset();
    std::vector<Run> runs;
    for (QChar c : latin1) {
        const demo::QuakeGlyph& g = table[c.unicode() & 0xFFu];
        const bool high = g.colour == demo::GlyphColour::High;
        if (runs.empty() || runs.back().high != high) runs.push_back({QString(), high});
        runs.back().text += QString::fromUcs4(&g.ch, 1);
    }
    return runs;
}

// The desktop's fixed-pitch font; where the platform names none (its default font stands in,
// as on Windows without a desktop theme), a monospaced family the font database has.
QFont FixedPitchFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(font).fixedPitch()) return font;
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family)) {
            font.setFamily(family);
            if (QFontInfo(font).fixedPitch()) return font;
        }
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}
} // namespace

bool QuakeCharactersShown() {
    return shown;
}

void ShowQuakeCharacters(bool on) {
    shown = on;
}

QString QuakeCharacters(const QString& latin1) {
    QString out;
    for (const Run& r : Runs(latin1))
        out += r.text;
    return out;
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor HighColour(const QColor& background) {
    const QColor dark(0x9a, 0x62, 0x00), light(0xf2, 0xc2, 0x4e);
    return ContrastRatio(dark, background) >= ContrastRatio(light, background) ? dark : light;
}

void PaintQuakeText(QPainter& painter, const QRect& rect, const QString& latin1,
                    const QColor& normal, const QColor& background) {
    const QFontMetrics fm = painter.fontMetrics();
    const QColor high = HighColour(background);
    const int ellipsis = fm.horizontalAdvance(QChar(0x2026));
    int x = rect.left();
    painter.save();
    painter.setClipRect(rect);
    const std::vector<Run> runs = Runs(latin1);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        QString text = runs[i].text;
        const int width = fm.horizontalAdvance(text);
        const bool last = i + 1 == runs.size();
        if (x + width > rect.right() + 1 || (!last && x + width + ellipsis > rect.right() + 1)) {
            // The rest does not fit: as much of this run as leaves room for the ellipsis.
            text =
                fm.elidedText(text + QString(QChar(0x2026)), Qt::ElideRight, rect.right() + 1 - x);
            if (!text.endsWith(QChar(0x2026))) text += QChar(0x2026);
            painter.setPen(runs[i].high ? high : normal);
            painter.drawText(QRect(x, rect.top(), rect.right() + 1 - x, rect.height()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            break;
        }
        painter.setPen(runs[i].high ? high : normal);
        painter.drawText(QRect(x, rect.top(), width, rect.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        x += width;
    }
    painter.restore();
}

void QuakeTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QVariant raw = index.data(kRawTextRole);
    if (!shown || !raw.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The item as the style draws it (background, selection, focus), without its text.
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    o.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &o, painter, widget);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &o, widget);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QColor normal =
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor background =
        option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
    painter->save();
    painter->setFont(option.font);
    PaintQuakeText(*painter, textRect.adjusted(2, 0, -2, 0), raw.toString(), normal, background);
    painter->restore();
}

QuakeTextView::QuakeTextView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void QuakeTextView::setText(const QString& latin1) {
    text_ = latin1;
    setToolTip(QuakeCharacters(latin1));
    update();
}

QSize QuakeTextView::sizeHint() const {
    return {200, fontMetrics().height() + 6};
}

QSize QuakeTextView::minimumSizeHint() const {
    return {50, fontMetrics().height() + 6};
}

void QuakeTextView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintQuakeText(painter, rect().adjusted(4, 0, -4, 0), text_, palette().color(QPalette::Text),
                   palette().color(QPalette::Base));
}

QuakeLineEdit::QuakeLineEdit(QWidget* parent) : QLineEdit(parent) {
    // Every character as wide as the next, as in the game: the game's character then stands
    // where the line edit has its byte, whichever the two are.
    setFont(FixedPitchFont());
    // The line edit draws the frame, the selection and the scrolling; its own characters are
    // drawn in no colour, and the game's are drawn over them.
    QPalette p = palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::HighlightedText})
            p.setColor(group, role, Qt::transparent);
    setPalette(p);
}

void QuakeLineEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                               .marginsRemoved(textMargins());
    // Where the line edit puts each character: its own layout of the same text, placed by the
    // caret, whose rectangle starts 5 pixels before the caret's position.
    const QString bytes = text();
    QTextLayout layout(bytes, font(), this);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return;
    const qreal origin = cursorRect().left() + 5 - line.cursorToX(cursorPosition());

    const QPalette colours = QApplication::palette(this);
    const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled
                                       : hasFocus() ? QPalette::Active
                                                    : QPalette::Inactive;
    const int from = selectionStart();
    const int to = from < 0 ? -1 : from + static_cast<int>(selectedText().size());
    const auto& table = demo::QuakeCharset();
    QPainter painter(this);
    painter.setClipRect(contents);
    painter.setFont(font());
    // At the line edit's own fractional places, so that a row of frame pieces joins up.
    const QFontMetricsF fm(font());
    const qreal baseline = contents.top() + (contents.height() - fm.height()) / 2 + fm.ascent();
    for (int i = 0; i < bytes.size(); ++i) {
        const demo::QuakeGlyph& g = table[bytes[i].unicode() & 0xFFu];
        const bool selected = i >= from && i < to;
        const QColor background =
            colours.color(group, selected ? QPalette::Highlight : QPalette::Base);
        const QColor normal =
            colours.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        painter.setPen(g.colour == demo::GlyphColour::High ? HighColour(background) : normal);
        painter.drawText(QPointF(origin + line.cursorToX(i), baseline),
                         QString::fromUcs4(&g.ch, 1));
    }
    // The line edit's caret went with its characters' colour.
    if (hasFocus() && !isReadOnly()) {
        const int x = qRound(origin + line.cursorToX(cursorPosition()));
        painter.setPen(colours.color(group, QPalette::Text));
        const int top = qRound(baseline - fm.ascent());
        painter.drawLine(x, top, x, top + qRound(fm.height()) - 1);
    }
}

} // namespace editor
