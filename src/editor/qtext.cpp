// SPDX-License-Identifier: GPL-3.0-or-later
// Display mapping of message texts for the lists.
#include "editor/qtext.h"

namespace editor {

QString ListText(std::string_view bytes) {
    QString out = ToQt(bytes);
    for (QChar& c : out) {
        const ushort u = c.unicode();
        if (u < 0x20)
            c = QChar(static_cast<ushort>(0x2400 + u));
        else if (u == 0x7F)
            c = QChar(static_cast<ushort>(0x2421));
    }
    return out;
}

} // namespace editor
