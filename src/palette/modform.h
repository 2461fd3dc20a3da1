// SPDX-License-Identifier: GPL-3.0-or-later
// TForm4, the mod chooser: the first directory the user opens below the game folder becomes
// the main window's selected mod.
#pragma once

#include <QDialog>

class QPushButton;

namespace palette {

class DirectoryList;
class TForm1;

class TForm4 : public QDialog {
    Q_OBJECT

  public:
    explicit TForm4(TForm1* mainWindow);

    // Shows the game folder (ending in a separator) before the chooser opens.
    void start(const QString& gameFolder);

    DirectoryList* DirectoryListBox1;
    QPushButton* Button2;

  public slots:
    void DirectoryListBox1Change();
    void Button2Click();

  private:
    TForm1* main_;
    QString gameFolder_; // the folder the list started in, ending in a separator
};

} // namespace palette
