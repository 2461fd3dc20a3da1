// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline panel's mouse, wheel and keys, and its tooltips.
#include "editor/timelinepanel.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "demo/timeline.h"
#include "editor/qtext.h"
#include "editor/quaketext.h"

namespace editor {

// Turns pointer, wheel and key input into signals and a changed view of the timeline, and builds
// the tooltip of a block. A left press keeps the block under the pointer in pressed_; moves
// measure a range from it, and the release sets it back to -1. The wheel and the arrow keys shift
// the window held in first_ and count_, where a count_ of 0 stands for the whole timeline. The
// arrow keys ask for another current block by signal and then read current_ to decide whether the
// window must follow.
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
    // Nothing is reported until the pointer reaches another block; after that, coming back to the
    // pressed block reports a range of that one block, so a drag can shrink again.
    if (b < 0 || (b == pressed_ && !dragged_)) return;
    dragged_ = true;
    // Ordered for drags to the left: a press on 7 dragged to 3 gives 3 to 7.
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
    // One wheel notch is 120 units: up turns 100 shown blocks into 80, down into 125.
    int shown = static_cast<int>(std::lround(n * std::pow(0.8, steps)));
    // The lower limit follows total() on short timelines, since std::clamp needs its low bound no
    // higher than its high one.
    shown = std::clamp(shown, std::min(20, total()), total());
    // The block under the pointer stays under it.
    const double f = static_cast<double>(at - first_) / n;
    // With 100 blocks shown from 100 and the pointer on 150, f is 0.5; zooming to 80 starts the
    // window at 150 - 40 = 110.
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
        // Centres the window on the block: 100 blocks shown from 0 with block 120 current start at
        // 70, if the timeline is long enough.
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
    if (b.hasTime) text += QString(", time %1").arg(b.time, 0, 'f', 2);
    if (b.anomalies & demo::kBackwards) text += "\nThe clock runs backwards here.";
    if (b.anomalies & demo::kGap) text += "\nThe clock jumps here.";
    if (b.anomalies & demo::kNoTime) text += "\nNo Time message.";
    int shown = 0;
    for (const demo::TimelineEvent& ev : b.list) {
        // Counted before the test, so 11 events list eight and the ninth pass adds "3 more".
        if (++shown > 8) {
            text += QString("\n… %1 more").arg(b.list.size() - 8);
            break;
        }
        text += "\n" + ToQt(demo::EventName(ev.kind)) + ": " + QuakeCharacters(ToQt(ev.text));
        if (!ev.map.empty()) text += " (" + ToQt(ev.map) + ")";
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
