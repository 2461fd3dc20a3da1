// SPDX-License-Identifier: GPL-3.0-or-later
// The mod chooser.
#include "palette/modform.h"

#include "palette/dirlist.h"
#include "palette/fit.h"
#include "palette/launch.h"
#include "palette/mainform.h"
#include "palette/mods.h"

#include <QPushButton>

#include <algorithm>

namespace palette {

TForm4::TForm4(TForm1* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      main_(mainWindow) {
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Select mod dir"));
    UseDesignFont(this);
    // The outer 167 by 267 less the borders and caption; wider where the window manager's
    // title bar needs more for "Select mod dir", with the list and the button in the middle.
    const int width = std::max(159, TitleWidth(windowTitle(), this));
    setFixedSize(width, 240);
    DirectoryListBox1 = new DirectoryList(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setGeometry((width - 145) / 2, 8, 145, 193);
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry((width - 75) / 2, 208, 75, 25);
    Button2->setAutoDefault(false);
    connect(DirectoryListBox1, &DirectoryList::directoryChanged, this,
            &TForm4::DirectoryListBox1Change);
    connect(Button2, &QPushButton::clicked, this, &TForm4::Button2Click);
}

void TForm4::start(const QString& gameFolder) {
    DirectoryListBox1->setDirectory(gameFolder);
    // Names are cut from the list's own spelling of the folder, so a relative or untidy game
    // path still yields the bare directory name.
    gameFolder_ = DirectoryListBox1->directory();
    if (!gameFolder_.endsWith(PathSeparator())) gameFolder_ += PathSeparator();
}

void TForm4::DirectoryListBox1Change() {
    const QString name = ChosenModName(DirectoryListBox1->directory(), gameFolder_);
    main_->setModList(InsertChosenMod(main_->modList(), name), 1);
    accept();
}

void TForm4::Button2Click() {
    reject();
}

} // namespace palette
