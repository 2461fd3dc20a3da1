// SPDX-License-Identifier: GPL-3.0-or-later
// FileListDialog: the file list of File/Splice, in splice order, which File/Split also uses to
// show the part files it made.
#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

#include "editor/filedialog.h"

class QListWidget;
class QPushButton;

namespace editor {

class FileListDialog final : public QDialog {
    Q_OBJECT
  public:
    // The chooser of "&Add..." asks through boxes.
    FileListDialog(platform::Boxes& boxes, QWidget* parent);

    // The splice list under caption, empty at first, with Add and Delete: the files listed,
    // top to bottom, after OK; none after Cancel.
    std::optional<QStringList> chooseFiles(const QString& caption);
    // The result list of a split under caption: files, without Add and Delete, until closed.
    void showFiles(const QString& caption, const QStringList& files);

    // The lines of the list, top to bottom.
    QStringList lines() const;
    // The folder the chooser of "&Add..." starts in; the main window points it at the work
    // directory whenever the main window becomes active.
    void setAddFolder(const QString& folder) { addChooser_.choice.folder = folder; }

  private:
    // Appends the chosen files, the last one the chooser reports first.
    void AddClick();
    // Removes the selected line, if there is one.
    void DeleteClick();
    void SetInitialState();
    // Empties the list and gives the dialog caption, with Add and Delete shown or hidden.
    void Prepare(const QString& caption, bool buttonsShown);
    platform::Boxes& boxes_;

    QListWidget* fileList_;     // one full path per line
    QPushButton* addButton_;    // "&Add..."
    QPushButton* deleteButton_; // "&Delete"
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    FileDialog addChooser_; // the chooser of "&Add..."
};

} // namespace editor
