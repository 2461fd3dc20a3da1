// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/quaketext.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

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

QColor HighColour(const QColor& background) {
    return background.lightness() > 128 ? QColor(0x9a, 0x62, 0x00) : QColor(0xf2, 0xc2, 0x4e);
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

void QuakeTextView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintQuakeText(painter, rect().adjusted(4, 0, -4, 0), text_, palette().color(QPalette::Text),
                   palette().color(QPalette::Base));
}

} // namespace editor
