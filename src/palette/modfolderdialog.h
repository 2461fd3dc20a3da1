// SPDX-License-Identifier: GPL-3.0-or-later
// The mod folder dialog: the first directory the user opens below the game folder becomes the
// main window's selected mod.
#pragma once

#include <QDialog>

class QPushButton;

namespace palette {

class DirectoryList;
class MainWindow;

class ModFolderDialog : public QDialog {
    Q_OBJECT

  public:
    explicit ModFolderDialog(MainWindow* mainWindow);

    // Shows the game folder (ending in a separator) before the dialog opens.
    void start(const QString& gameFolder);

  private:
    void takeOpenedFolder();

    MainWindow* mainWindow_;
    DirectoryList* folderList_;
    QPushButton* cancelButton_;
    QString gameFolder_; // the folder the list started in, ending in a separator
};

} // namespace palette
