// SPDX-License-Identifier: GPL-3.0-or-later
// The hourglass while a long step runs, restored on every way out of the scope.
#pragma once

#include <QApplication>
#include <QCursor>

namespace platform {

class WaitCursor {
  public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace platform
