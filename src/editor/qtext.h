// SPDX-License-Identifier: GPL-3.0-or-later
// Where the demo's 8-bit texts and the local file names meet Qt strings.
#pragma once

#include <QFile>
#include <QString>

#include <string>
#include <string_view>

namespace editor {

// Each byte becomes the Latin-1 character of the same code, so every value 0-255 survives a
// round trip through a widget.
inline QString ToQt(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
// Characters above 255 cannot come from a demo; they become '?'.
inline std::string FromQt(const QString& text) {
    const QByteArray b = text.toLatin1();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// A one-line list text: the bytes as Latin-1, with control bytes (a print's line feed, for
// instance) drawn as their visible control pictures instead of breaking or blanking the row.
QString ListText(std::string_view bytes);

// File names as the demo library takes them (the local 8-bit encoding) and back.
inline std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
inline QString FromLocalPath(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

} // namespace editor
