// SPDX-License-Identifier: GPL-3.0-or-later
// StatusBar: the window's status bar, whose message ends in "…" where it would run into the
// widgets on its right (the current block's time) instead of being cut off under them.
#pragma once

#include <QStatusBar>

namespace editor {

class StatusBar final : public QStatusBar {
    Q_OBJECT
  public:
    explicit StatusBar(QWidget* parent = nullptr);

    // Where the message is drawn: from the left edge to the first widget shown in the bar.
    QRect messageRect() const;
    // The message as drawn: currentMessage(), shortened to fit messageRect.
    QString shownMessage() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace editor
