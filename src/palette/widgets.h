// SPDX-License-Identifier: GPL-3.0-or-later
// Building the windows' controls: each control carries an object name after what it is, by
// which tests and tools find it.
#pragma once

#include <QString>

namespace palette {

template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace palette
