// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging the divider between the two lists.
#include "editor/divider.h"

#include <QMouseEvent>

#include <algorithm>

namespace editor {

// Lets the user drag the bar sideways: a left press keeps the grip offset in grab_, each move
// places the bar within its parent and emits moved() if it shifted, and the release ends the drag.
Divider::Divider(QWidget* parent) : QFrame(parent) {
    setCursor(Qt::SplitHCursor);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
}

void Divider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QFrame::mousePressEvent(event);
    grab_ = static_cast<int>(event->position().x());
    event->accept();
}

void Divider::mouseMoveEvent(QMouseEvent* event) {
    if (grab_ < 0 || !parentWidget()) return QFrame::mouseMoveEvent(event);
    const int inParent = mapToParent(event->position().toPoint()).x();
    const int maxLeft = std::max(0, parentWidget()->width() - width());
    // Gripped at 2 with the pointer at 150, the bar goes to 148; 6 wide in a parent of 400, it
    // stops at 394.
    const int left = std::clamp(inParent - grab_, 0, maxLeft);
    if (left != x()) {
        move(left, y());
        emit moved();
    }
    event->accept();
}

void Divider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) grab_ = -1;
    QFrame::mouseReleaseEvent(event);
}

} // namespace editor
