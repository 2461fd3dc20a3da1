// SPDX-License-Identifier: GPL-3.0-or-later
// A file chooser that belongs to a window: its settings stay from one use to the next and it keeps
// the name last chosen, as handlers that share the main window's choosers expect.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/boxes.h"

namespace editor {

struct FileDialog {
    platform::FileChoice choice; // caption, initial folder, filter, default suffix, overwrite
    QString FileName;            // the last chosen file
    QStringList Files;           // the last chosen files of a several-files chooser

    // Each returns false when the user cancels; the names chosen before stay then.
    bool ExecuteOpen(platform::Boxes& boxes) { return take(boxes.openFile(choice)); }
    bool ExecuteSave(platform::Boxes& boxes) { return take(boxes.saveFile(choice)); }
    bool ExecuteOpenMany(platform::Boxes& boxes) {
        QStringList chosen = boxes.openFiles(choice);
        if (chosen.isEmpty()) return false;
        Files = std::move(chosen);
        FileName = Files.first();
        return true;
    }

  private:
    bool take(const std::optional<QString>& chosen) {
        if (!chosen) return false;
        FileName = *chosen;
        Files = QStringList{*chosen};
        return true;
    }
};

} // namespace editor
