// SPDX-License-Identifier: GPL-3.0-or-later
// Line breaks of the program's texts for the boxes.
#include "palette/displayboxes.h"

namespace palette {

QString DisplayText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool lone = text[i] == QLatin1Char('\r') &&
                          (i + 1 == text.size() || text[i + 1] != QLatin1Char('\n'));
        out += lone ? QChar(QLatin1Char('\n')) : text[i];
    }
    return out;
}

} // namespace palette
