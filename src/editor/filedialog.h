// SPDX-License-Identifier: GPL-3.0-or-later
// A file chooser that belongs to a window: its settings (caption, folder, filter, name) stay
// from one use to the next; each use returns what the user chose.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "platform/boxes.h"

namespace editor {

struct FileDialog {
    platform::FileChoice choice; // caption, initial folder, filter, default suffix, overwrite

    // The file chosen; nothing when the user cancels.
    std::optional<QString> open(platform::Boxes& boxes) const { return boxes.openFile(choice); }
    std::optional<QString> save(platform::Boxes& boxes) const { return boxes.saveFile(choice); }
    // The files chosen in a several-files chooser, empty when the user cancels.
    QStringList openMany(platform::Boxes& boxes) const { return boxes.openFiles(choice); }
};

} // namespace editor
