// SPDX-License-Identifier: GPL-3.0-or-later
// The mod folder dialog.
#include "palette/modfolderdialog.h"

#include "palette/dirlist.h"
#include "palette/fit.h"
#include "palette/launch.h"
#include "palette/mainwindow.h"
#include "palette/mods.h"
#include "palette/widgets.h"

#include <QPushButton>

#include <algorithm>

namespace palette {

ModFolderDialog::ModFolderDialog(MainWindow* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("ModFolderDialog"));
    setWindowTitle(QStringLiteral("Select mod dir"));
    UseDesignFont(this);
    // The outer 167 by 267 less the borders and caption; wider where the window manager's
    // title bar needs more for "Select mod dir", with the list and the button in the middle.
    const int width = std::max(159, TitleWidth(windowTitle(), this));
    setFixedSize(width, 240);
    folderList_ = named(new DirectoryList(this), "folderList");
    folderList_->setGeometry((width - 145) / 2, 8, 145, 193);
    cancelButton_ = Button(this, "cancelButton", "&Cancel", (width - 75) / 2, 208, 75);
    connect(folderList_, &DirectoryList::directoryChanged, this,
            &ModFolderDialog::takeOpenedFolder);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void ModFolderDialog::start(const QString& gameFolder) {
    folderList_->setDirectory(gameFolder);
    // Names are cut from the list's own spelling of the folder, so a relative or untidy game
    // path still yields the bare directory name.
    gameFolder_ = folderList_->directory();
    if (!gameFolder_.endsWith(PathSeparator())) gameFolder_ += PathSeparator();
}

void ModFolderDialog::takeOpenedFolder() {
    const QString name = ChosenModName(folderList_->directory(), gameFolder_);
    mainWindow_->setModList(InsertChosenMod(mainWindow_->modList(), name), 1);
    accept();
}

} // namespace palette
