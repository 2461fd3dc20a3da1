// SPDX-License-Identifier: GPL-3.0-or-later
// The file-list dialog of Splice and Split.
#include "editor/filelistdialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "demo/splice.h"
#include "editor/dialogbuttons.h"

namespace editor {

FileListDialog::FileListDialog(platform::Boxes& boxes, QWidget* parent)
    : QDialog(parent), boxes_(boxes) {
    setObjectName("FileListDialog");
    setWindowTitle(demo::kSpliceCaption);
    setFixedSize(460, 280);

    fileList = new QListWidget(this);
    fileList->setObjectName("fileList");
    fileList->setSelectionMode(QAbstractItemView::SingleSelection);

    addButton = new QPushButton("&Add...", this);
    addButton->setObjectName("addButton");
    deleteButton = new QPushButton("&Delete", this);
    deleteButton->setObjectName("deleteButton");
    const auto buttons = editor::MakeOkCancel(this);
    okButton = buttons.accept;
    cancelButton = buttons.cancel;
    for (QPushButton* b : {addButton, deleteButton})
        b->setAutoDefault(false);
    connect(addButton, &QPushButton::clicked, this, &FileListDialog::AddClick);
    connect(deleteButton, &QPushButton::clicked, this, &FileListDialog::DeleteClick);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(addButton);
    side->addWidget(deleteButton);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(fileList, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(top, 1);
    layout->addLayout(buttons.row);
    SetInitialState();
}

void FileListDialog::SetInitialState() {
    // Several files at once and nothing else: no filter, any file may be listed.
    addChooser.choice.caption = "Open";
}

void FileListDialog::AddClick() {
    if (!addChooser.ExecuteOpenMany(boxes_)) return;
    for (auto it = addChooser.Files.crbegin(); it != addChooser.Files.crend(); ++it)
        fileList->addItem(*it);
}

void FileListDialog::DeleteClick() {
    const QList<QListWidgetItem*> selected = fileList->selectedItems();
    if (selected.isEmpty()) return;
    std::unique_ptr<QListWidgetItem> removed(fileList->takeItem(fileList->row(selected.first())));
}

QStringList FileListDialog::Lines() const {
    QStringList lines;
    for (int r = 0; r < fileList->count(); ++r)
        lines << fileList->item(r)->text();
    return lines;
}

void FileListDialog::ShowButtons(bool shown) {
    addButton->setVisible(shown);
    deleteButton->setVisible(shown);
}

} // namespace editor
