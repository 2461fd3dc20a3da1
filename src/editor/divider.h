// SPDX-License-Identifier: GPL-3.0-or-later
// The draggable bar between the block list and the message view: dragging it moves its left
// edge, and the main window lays the two lists out around it.
#pragma once

#include <QFrame>

namespace editor {

class Divider final : public QFrame {
    Q_OBJECT
  public:
    explicit Divider(QWidget* parent);

  signals:
    void moved();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int grab_ = -1; // where in the bar it was taken hold of; -1 while not dragged
};

} // namespace editor
