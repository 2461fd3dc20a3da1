// SPDX-License-Identifier: GPL-3.0-or-later
// FileListDialog: the file list of File/Splice, in splice order, which File/Split also uses to
// show the part files it made.
#pragma once

#include <QDialog>
#include <QStringList>

#include "editor/filedialog.h"

class QListWidget;
class QPushButton;

namespace editor {

class FileListDialog final : public QDialog {
    Q_OBJECT
  public:
    // The chooser of "&Add..." asks through boxes.
    FileListDialog(platform::Boxes& boxes, QWidget* parent);

    // The lines of the list, top to bottom; emptying it and adding one at the bottom.
    QStringList Lines() const;
    void ClearLines();
    void AddLine(const QString& line);
    // The folder the chooser of "&Add..." starts in; the main window points it at the work
    // directory whenever the main window becomes active.
    void SetAddFolder(const QString& folder) { addChooser_.choice.folder = folder; }
    // The splice list (Add and Delete shown) or the result list of a split (both hidden).
    void ShowButtons(bool shown);

  private:
    // Appends the chosen files, the last one the chooser reports first.
    void AddClick();
    // Removes the selected line, if there is one.
    void DeleteClick();
    void SetInitialState();
    platform::Boxes& boxes_;

    QListWidget* fileList_;     // one full path per line
    QPushButton* addButton_;    // "&Add..."
    QPushButton* deleteButton_; // "&Delete"
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    FileDialog addChooser_; // the chooser of "&Add..."
};

} // namespace editor
