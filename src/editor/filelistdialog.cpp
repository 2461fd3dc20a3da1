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
#include "editor/dialogframe.h"

namespace editor {

// Runs one list dialog in two ways: to collect files, or just to show some. The controls are built
// once, and Prepare resets the list, the caption and the side buttons before each modal run, so
// nothing is carried over from the last use. The list widget is the only holder of the paths: Add
// and Delete change it directly, and lines reads it back after the dialog is accepted.
FileListDialog::FileListDialog(platform::Boxes& boxes, QWidget* parent)
    : QDialog(parent), boxes_(boxes) {
    setObjectName("FileListDialog");
    setWindowTitle(demo::kSpliceCaption);

    fileList_ = new QListWidget(this);
    fileList_->setObjectName("fileList");
    fileList_->setSelectionMode(QAbstractItemView::SingleSelection);

    addButton_ = new QPushButton("&Add...", this);
    addButton_->setObjectName("addButton");
    deleteButton_ = new QPushButton("&Delete", this);
    deleteButton_->setObjectName("deleteButton");
    const auto buttons = MakeOkCancel(this);
    okButton_ = buttons.accept;
    cancelButton_ = buttons.cancel;
    // Without this, Add or Delete would become the default button on getting the focus, and Enter
    // would press it.
    for (QPushButton* b : {addButton_, deleteButton_})
        b->setAutoDefault(false);
    connect(addButton_, &QPushButton::clicked, this, &FileListDialog::AddClick);
    connect(deleteButton_, &QPushButton::clicked, this, &FileListDialog::DeleteClick);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(addButton_);
    side->addWidget(deleteButton_);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(fileList_, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(top, 1);
    layout->addLayout(buttons.row);
    SetInitialState();
    // Long paths can use more room.
    FrameDialog(*this, DialogSize::Grows, QSize(460, 280));
}

void FileListDialog::SetInitialState() {
    // Several files at once and nothing else: no filter, any file may be listed.
    addChooser_.choice.caption = "Open";
}

void FileListDialog::AddClick() {
    const QStringList files = addChooser_.openMany(boxes_);
    // Walks backwards: a choice reported as a, b, c is appended as c, b, a. A cancelled chooser
    // returns no files and adds nothing.
    for (auto it = files.crbegin(); it != files.crend(); ++it)
        fileList_->addItem(*it);
}

void FileListDialog::DeleteClick() {
    const QList<QListWidgetItem*> selected = fileList_->selectedItems();
    if (selected.isEmpty()) return;
    // takeItem hands the item over to the caller, so the unique_ptr is what deletes it. The list
    // allows a single selection, so the first item is the only one.
    std::unique_ptr<QListWidgetItem> removed(fileList_->takeItem(fileList_->row(selected.first())));
}

void FileListDialog::Prepare(const QString& caption, bool buttonsShown) {
    fileList_->clear();
    setWindowTitle(caption);
    addButton_->setVisible(buttonsShown);
    deleteButton_->setVisible(buttonsShown);
}

std::optional<QStringList> FileListDialog::chooseFiles(const QString& caption) {
    Prepare(caption, true);
    // Cancel gives nullopt, which differs from the empty list that OK gives when no file was
    // added.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return lines();
}

void FileListDialog::showFiles(const QString& caption, const QStringList& files) {
    Prepare(caption, false);
    // Filled after Prepare, which clears the list.
    fileList_->addItems(files);
    exec();
}

QStringList FileListDialog::lines() const {
    QStringList lines;
    for (int r = 0; r < fileList_->count(); ++r)
        lines << fileList_->item(r)->text();
    return lines;
}

} // namespace editor
