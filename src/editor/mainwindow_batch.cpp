// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's batch operations: split, splice and compress from file to file, and the time
// fixing of the open demo. The dialogs gather the choices; the work is the demo library's.
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "demo/compress.h"
#include "demo/errors.h"
#include "demo/splice.h"
#include "demo/split.h"
#include "demo/timefix.h"
#include "editor/compressdialog.h"
#include "editor/filelistdialog.h"
#include "editor/fixtimedialog.h"
#include "editor/listmodels.h"
#include "editor/mainwindow.h"
#include "editor/progressdialog.h"
#include "editor/prompter.h"
#include "editor/qtext.h"
#include "platform/boxes.h"

namespace editor {

namespace {
// Library errors carry file names in the local encoding.
QString ErrorText(const std::exception& e) {
    return FromLocalPath(e.what());
}
} // namespace

void MainWindow::RunSplit(const QString& demoPath) {
    BoxesPrompter prompter(boxes_);
    demo::SplitOptions options;
    options.progress = progressDialog_;
    options.prompter = &prompter;
    options.chooseSaveName = [this]() -> std::optional<std::string> {
        const std::optional<QString> name = saveChooser_.save(boxes_);
        if (!name) return std::nullopt;
        return LocalPath(*name);
    };
    options.confirmReplace = [this](const std::string& part) {
        switch (boxes_.questionYesToAll(FromLocalPath(demo::ReplacePartQuestion(part)))) {
        case platform::Answer::Yes:
            return demo::ReplaceAnswer::Yes;
        case platform::Answer::YesToAll:
            return demo::ReplaceAnswer::YesToAll;
        default:
            return demo::ReplaceAnswer::Cancel;
        }
    };
    std::vector<std::string> parts;
    try {
        parts = demo::SplitDemo(LocalPath(demoPath), options);
    } catch (const demo::Interrupted&) {
        return; // cancelled, or the program is being ended: nothing to tell
    } catch (const std::exception& e) {
        boxes_.error(ErrorText(e));
        return;
    }
    // An empty input makes nothing and says nothing.
    if (parts.empty()) return;
    QStringList made;
    for (const std::string& p : parts)
        made << FromLocalPath(p);
    fileListDialog_->showFiles(demo::kSplitResultCaption, made);
}

void MainWindow::SplitClick() {
    openChooser_.choice.folder = WorkDir();
    if (const std::optional<QString> demoPath = openChooser_.open(boxes_)) RunSplit(*demoPath);
}

void MainWindow::MultiLevelSplit(const QString& demoPath) {
    RunSplit(demoPath);
}

void MainWindow::SpliceClick() {
    const std::optional<QStringList> files = fileListDialog_->chooseFiles(demo::kSpliceCaption);
    if (!files) return;
    if (files->size() < 2) {
        boxes_.message(demo::kSpliceTooFewText);
        return;
    }
    const std::optional<QString> output = saveChooser_.save(boxes_);
    if (!output) return;

    std::vector<std::string> inputs;
    for (const QString& f : *files)
        inputs.push_back(LocalPath(f));
    try {
        demo::SpliceDemos(inputs, LocalPath(*output), progressDialog_);
    } catch (const demo::Interrupted&) {
        return; // the program is being ended: nothing to tell
    } catch (const std::exception& e) {
        boxes_.error(ErrorText(e));
        return;
    }
    ShowNote(demo::kSplicedText);
}

void MainWindow::CompressClick() {
    if (compressDialog_->exec() != QDialog::Accepted) return;
    // The settings are checked before any file is asked for.
    demo::CompressOptions options;
    try {
        options = compressDialog_->options();
    } catch (const std::exception& e) {
        boxes_.error(ErrorText(e));
        return;
    }
    const std::optional<QString> input = openChooser_.open(boxes_);
    if (!input) return;
    const std::optional<QString> output = saveChooser_.save(boxes_);
    if (!output) return;
    try {
        demo::CompressDemo(LocalPath(*input), LocalPath(*output), options, progressDialog_);
    } catch (const demo::Interrupted&) {
        return; // the program is being ended: nothing to tell
    } catch (const std::exception& e) {
        boxes_.error(ErrorText(e));
        return;
    }
    ShowNote(demo::kCompressedText);
}

void MainWindow::FixTimeClick() {
    if (fixTimeDialog_->exec() != QDialog::Accepted) return;
    demo::TimeFixOptions options;
    try {
        options.step = fixTimeDialog_->step();
    } catch (const std::exception& e) {
        boxes_.error(ErrorText(e));
        return;
    }
    options.method = fixTimeDialog_->method();
    for (int row : SelectedBlockRows())
        options.selected.push_back(static_cast<std::size_t>(row));
    options.progress = progressDialog_;
    try {
        session_.fixTime(options);
        UpdateUndoItems();
    } catch (const std::exception& e) {
        boxes_.error(ErrorText(e));
        return;
    }
    // The shown rows are the records' texts, which now read the new values; the message the
    // user was on stays current.
    const int msgRow = CurrentMsgRow();
    if (CurrentBlockRow() >= 0) {
        BlockListClick();
        if (msgRow >= 0 && msgRow < messageModel_->rowCount()) {
            messageList_->setCurrentIndex(messageModel_->index(msgRow, 0));
            currentMessage_ = msgRow;
        }
    }
    ShowNote(demo::kTimeFixedText);
}

} // namespace editor
