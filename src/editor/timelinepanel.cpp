// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/timelinepanel.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

#include "demo/catalogue.h"
#include "demo/timeline.h"
#include "editor/qtext.h"

namespace editor {

namespace {

constexpr int kLegendHeight = 16;
constexpr int kFaultStrip = 6;
constexpr int kLane = 3; // each event kind's lane under the clock
constexpr int kMarks = static_cast<int>(demo::kEventKinds) * kLane;
constexpr int kMargin = 4;

// A colour of its own for each event kind, distinct on light and dark backgrounds.
const std::array<QColor, demo::kEventKinds> kColours{
    QColor(220, 50, 47),   // frag
    QColor(38, 139, 210),  // name
    QColor(133, 153, 0),   // print
    QColor(211, 54, 130),  // centerprint
    QColor(108, 113, 196), // stufftext
    QColor(181, 137, 0),   // pause
    QColor(203, 75, 22),   // damage
    QColor(42, 161, 152),  // killedmonster
    QColor(255, 190, 0),   // foundsecret
    QColor(120, 120, 120), // signon
    QColor(0, 170, 255),   // levelchange
    QColor(160, 90, 220),  // intermission
    QColor(90, 200, 90),   // finale
    QColor(240, 120, 190), // cutscene
    QColor(60, 60, 200),   // disconnect
};
const QColor kFault(230, 0, 0);

} // namespace

TimelinePanel::TimelinePanel(const demo::Timeline& timeline, std::function<Ranges()> selected,
                             QWidget* parent)
    : QWidget(parent), timeline_(timeline), selected_(std::move(selected)) {
    setObjectName("timelinePanel");
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

int TimelinePanel::total() const {
    return static_cast<int>(timeline_.blocks().size());
}

int TimelinePanel::countShown() const {
    return count_ > 0 ? count_ : total();
}

void TimelinePanel::showAll() {
    first_ = 0;
    count_ = 0;
    update();
}

void TimelinePanel::fit() {
    if (count_ > total()) count_ = 0;
    first_ = std::clamp(first_, 0, std::max(0, total() - countShown()));
    update();
}

void TimelinePanel::setCurrent(int block) {
    current_ = block;
    update();
}

QRect TimelinePanel::plotRect() const {
    return rect().adjusted(kMargin, kLegendHeight, -kMargin, -kMargin);
}

int TimelinePanel::blockAt(int x) const {
    const QRect plot = plotRect();
    const int n = countShown();
    if (n <= 0 || plot.width() <= 0) return -1;
    const double f = static_cast<double>(x - plot.left()) / plot.width();
    const int b = first_ + static_cast<int>(std::floor(f * n));
    return std::clamp(b, first_, first_ + n - 1);
}

int TimelinePanel::xOf(int block) const {
    const QRect plot = plotRect();
    const int n = countShown();
    if (n <= 0) return plot.left();
    return plot.left() +
           static_cast<int>((static_cast<double>(block - first_) + 0.5) * plot.width() / n);
}

const TimelinePanel::Columns& TimelinePanel::columns(int width) const {
    Columns& c = columns_;
    const int n = countShown();
    if (c.version == timeline_.version() && c.first == first_ && c.count == n && c.width == width)
        return c;
    const auto& blocks = timeline_.blocks();
    c = Columns{timeline_.version(), first_, n, width, {}, 0, 0, 0, false};
    for (const demo::TimelineBlock& b : blocks)
        c.present |= b.events;
    if (width <= 0 || n <= 0) return c;
    c.cols.assign(static_cast<std::size_t>(width), Column{});
    for (int x = 0; x < width; ++x) {
        const int b0 = first_ + static_cast<int>(static_cast<long long>(x) * n / width);
        const int b1 =
            std::max(b0 + 1, first_ + static_cast<int>(static_cast<long long>(x + 1) * n / width));
        Column& col = c.cols[static_cast<std::size_t>(x)];
        for (int b = b0; b < b1 && b < static_cast<int>(blocks.size()); ++b) {
            const demo::TimelineBlock& t = blocks[static_cast<std::size_t>(b)];
            col.events |= t.events;
            col.faults |= t.anomalies;
            if (t.hasTime) {
                col.lo = col.timed ? std::min(col.lo, t.time) : t.time;
                col.hi = col.timed ? std::max(col.hi, t.time) : t.time;
                col.timed = true;
                c.lo = c.any ? std::min(c.lo, t.time) : t.time;
                c.hi = c.any ? std::max(c.hi, t.time) : t.time;
                c.any = true;
            }
        }
    }
    return c;
}

void TimelinePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    const QRect plot = plotRect();
    const int n = countShown();
    const Columns& shown = columns(plot.width());

    // The legend: the kinds this demo has, and the faults.
    const std::uint32_t present = shown.present;
    int x = kMargin;
    QFont small = font();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
    p.setFont(small);
    const QFontMetrics fm(small);
    auto legend = [&](const QColor& c, const QString& name) {
        p.fillRect(QRect(x, 4, 8, 8), c);
        p.setPen(pal.color(QPalette::Text));
        p.drawText(QPoint(x + 11, 12), name);
        x += 11 + fm.horizontalAdvance(name) + 10;
    };
    for (std::size_t k = 0; k < demo::kEventKinds; ++k)
        if (present & (1u << k))
            legend(kColours[k], ToQt(demo::EventName(static_cast<demo::EventKind>(k))));
    legend(kFault, "clock fault");
    if (n <= 0 || plot.width() <= 0) return;

    const int width = plot.width();
    const QRect clock(plot.left(), plot.top() + kFaultStrip, width,
                      plot.height() - kFaultStrip - kMarks - 2);
    const int marksTop = plot.bottom() - kMarks + 1;

    const std::vector<Column>& cols = shown.cols;
    const float lo = shown.lo, hi = shown.hi;
    // The column of a shown block: the one whose stretch of blocks holds it.
    const auto columnOf = [&](int b) {
        for (int c = std::clamp(static_cast<int>(static_cast<long long>(b - first_) * width / n), 0,
                                width - 1);
             c >= 0; --c)
            if (first_ + static_cast<int>(static_cast<long long>(c) * n / width) <= b) return c;
        return 0;
    };

    // The selection by its ranges: the columns each one covers.
    QColor selection = pal.color(QPalette::Highlight);
    selection.setAlpha(70);
    if (selected_)
        for (const auto& [from, to] : selected_()) {
            if (to < first_ || from >= first_ + n) continue;
            const int c0 = columnOf(std::max(from, first_));
            const int c1 = to + 1 < first_ + n ? std::max(c0, columnOf(to + 1) - 1) : width - 1;
            p.fillRect(QRect(plot.left() + c0, plot.top(), c1 - c0 + 1, plot.height()), selection);
        }

    // Clock faults at the top: backwards and gaps strong, blocks without a clock faint.
    for (int c = 0; c < width; ++c) {
        const std::uint8_t f = cols[static_cast<std::size_t>(c)].faults;
        if (!f) continue;
        QColor red = kFault;
        if (!(f & (demo::kBackwards | demo::kGap))) red.setAlpha(90);
        p.fillRect(QRect(plot.left() + c, plot.top(), 1, kFaultStrip), red);
    }

    // The clock, from its lowest value at the bottom to its highest at the top.
    const double span = hi > lo ? static_cast<double>(hi) - lo : 1.0;
    auto yOf = [&](float t) {
        return clock.bottom() - static_cast<int>((t - lo) / span * (clock.height() - 1));
    };
    p.setPen(QPen(pal.color(QPalette::Text), 1));
    QPoint last;
    bool have = false;
    for (int c = 0; c < width; ++c) {
        const Column& col = cols[static_cast<std::size_t>(c)];
        if (!col.timed) continue;
        const QPoint top(plot.left() + c, yOf(col.hi)), bottom(plot.left() + c, yOf(col.lo));
        if (have) p.drawLine(last, bottom);
        p.drawLine(bottom, top);
        last = top;
        have = true;
    }

    // The events, each kind in its lane.
    for (int c = 0; c < width; ++c) {
        const std::uint32_t e = cols[static_cast<std::size_t>(c)].events;
        if (!e) continue;
        for (std::size_t k = 0; k < demo::kEventKinds; ++k)
            if (e & (1u << k))
                p.fillRect(QRect(plot.left() + c, marksTop + static_cast<int>(k) * kLane, 2, kLane),
                           kColours[k]);
    }

    // The current block over everything.
    if (current_ >= first_ && current_ < first_ + n && current_ < total())
        p.fillRect(QRect(plot.left() + columnOf(current_) - 1, plot.top(), 3, plot.height()),
                   pal.color(QPalette::Highlight));
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TimelinePanel::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    pressed_ = blockAt(static_cast<int>(e->position().x()));
    dragged_ = false;
    if (pressed_ >= 0) emit blockClicked(pressed_);
}

void TimelinePanel::mouseMoveEvent(QMouseEvent* e) {
    if (pressed_ < 0 || !(e->buttons() & Qt::LeftButton)) return;
    const int b = blockAt(static_cast<int>(e->position().x()));
    if (b < 0 || (b == pressed_ && !dragged_)) return;
    dragged_ = true;
    emit rangeSelected(std::min(pressed_, b), std::max(pressed_, b));
}

void TimelinePanel::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) pressed_ = -1;
}

void TimelinePanel::wheelEvent(QWheelEvent* e) {
    const int n = countShown();
    if (n <= 0) return;
    const int at = blockAt(static_cast<int>(e->position().x()));
    const double steps = e->angleDelta().y() / 120.0;
    int shown = static_cast<int>(std::lround(n * std::pow(0.8, steps)));
    shown = std::clamp(shown, std::min(20, total()), total());
    // The block under the pointer stays under it.
    const double f = static_cast<double>(at - first_) / n;
    first_ = std::clamp(at - static_cast<int>(std::lround(f * shown)), 0, total() - shown);
    count_ = shown == total() ? 0 : shown;
    update();
    e->accept();
}

void TimelinePanel::keyPressEvent(QKeyEvent* e) {
    const int step = (e->modifiers() & Qt::ControlModifier) ? 10 : 1;
    if (e->key() == Qt::Key_Left) {
        emit moveCurrent(-step);
    } else if (e->key() == Qt::Key_Right) {
        emit moveCurrent(step);
    } else {
        QWidget::keyPressEvent(e);
        return;
    }
    // Keep the current block in view.
    if (current_ >= 0 && (current_ < first_ || current_ >= first_ + countShown())) {
        first_ = std::clamp(current_ - countShown() / 2, 0, std::max(0, total() - countShown()));
        update();
    }
}

QString TimelinePanel::tooltipFor(int block) const {
    const auto& blocks = timeline_.blocks();
    if (block < 0 || static_cast<std::size_t>(block) >= blocks.size()) return {};
    const demo::TimelineBlock& b = blocks[static_cast<std::size_t>(block)];
    QString text = blockName ? blockName(block) : QString();
    if (text.isEmpty())
        text = QString("Block %1").arg(block);
    else
        text[0] = text[0].toUpper();
    if (b.hasTime) text += QString(", time %1").arg(ToQt(demo::FormatFloat(b.time)));
    if (b.anomalies & demo::kBackwards) text += "\nThe clock runs backwards here.";
    if (b.anomalies & demo::kGap) text += "\nThe clock jumps here.";
    if (b.anomalies & demo::kNoTime) text += "\nNo Time message.";
    int shown = 0;
    for (const demo::TimelineEvent& ev : b.list) {
        if (++shown > 8) {
            text += QString("\n… %1 more").arg(b.list.size() - 8);
            break;
        }
        text += "\n" + ToQt(demo::EventName(ev.kind)) + ": " + ListText(ev.text);
    }
    return text;
}

bool TimelinePanel::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString text = tooltipFor(blockAt(help->pos().x()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(e);
}

} // namespace editor

namespace editor {

QColor EventColour(demo::EventKind kind) {
    return kColours[static_cast<std::size_t>(kind)];
}

} // namespace editor
