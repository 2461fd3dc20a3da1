// SPDX-License-Identifier: GPL-3.0-or-later
// A directory list in the manner of the old directory list box: the folder's parents from the
// root down, the folder itself, and its subfolders; opening an entry (double-click or Enter)
// makes it the folder.
#pragma once

#include <QListWidget>

namespace palette {

class DirectoryList : public QListWidget {
    Q_OBJECT

  public:
    explicit DirectoryList(QWidget* parent = nullptr);

    // Shows the folder (a trailing separator is dropped) without reporting a change.
    void setDirectory(const QString& folder);
    // The folder shown, with the platform's separators and no trailing one but at the root.
    QString directory() const { return directory_; }
    // Opens the entry at row as the user would.
    void openRow(int row);

  signals:
    // The user opened another folder.
    void directoryChanged();

  private:
    QString directory_;
};

} // namespace palette
