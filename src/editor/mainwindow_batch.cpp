// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's batch operations: split, splice and compress from file to file, and the time
// fixing of the open demo. The forms gather the choices; the work is the demo library's.
#include <QListView>
#include <QListWidget>
#include <QPushButton>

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

// File/Split of demoPath, after the open dialog or after the load of a multi-level demo.
void RunSplit(MainWindow& form, const QString& demoPath) {
    form.fileListDialog->fileList->clear();
    editor::BoxesPrompter prompter(form.boxes);
    demo::SplitOptions options;
    options.progress = form.progressDialog;
    options.prompter = &prompter;
    options.chooseSaveName = [&form]() -> std::optional<std::string> {
        if (!form.saveChooser.ExecuteSave(form.boxes)) return std::nullopt;
        return LocalPath(form.saveChooser.FileName);
    };
    options.confirmReplace = [&form](const std::string& part) {
        switch (form.boxes.questionYesToAll(FromLocalPath(demo::ReplacePartQuestion(part)))) {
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
        form.boxes.error(ErrorText(e));
        return;
    }
    // An empty input makes nothing and says nothing.
    if (parts.empty()) return;
    for (const std::string& p : parts)
        form.fileListDialog->fileList->addItem(FromLocalPath(p));
    form.fileListDialog->setWindowTitle(demo::kSplitResultCaption);
    form.fileListDialog->ShowButtons(false);
    form.fileListDialog->exec();
}

} // namespace

void MainWindow::SplitClick() {
    openChooser.choice.folder = WorkDir();
    if (!openChooser.ExecuteOpen(boxes)) return;
    RunSplit(*this, openChooser.FileName);
}

void MainWindow::MultiLevelSplit(const QString& demoPath) {
    RunSplit(*this, demoPath);
}

void MainWindow::SpliceClick() {
    fileListDialog->fileList->clear();
    fileListDialog->setWindowTitle(demo::kSpliceCaption);
    fileListDialog->ShowButtons(true);
    if (fileListDialog->exec() != QDialog::Accepted) return;

    const QStringList files = fileListDialog->Lines();
    if (files.size() < 2) {
        boxes.message(demo::kSpliceTooFewText);
        return;
    }
    if (!saveChooser.ExecuteSave(boxes)) return;

    std::vector<std::string> inputs;
    for (const QString& f : files)
        inputs.push_back(LocalPath(f));
    try {
        demo::SpliceDemos(inputs, LocalPath(saveChooser.FileName), progressDialog);
    } catch (const demo::Interrupted&) {
        return; // the program is being ended: nothing to tell
    } catch (const std::exception& e) {
        boxes.error(ErrorText(e));
        return;
    }
    boxes.message(demo::kSplicedText);
}

void MainWindow::CompressClick() {
    if (compressDialog->exec() != QDialog::Accepted) return;
    // The settings are checked before any file is asked for.
    demo::CompressOptions options;
    try {
        options = compressDialog->Options();
    } catch (const std::exception& e) {
        boxes.error(ErrorText(e));
        return;
    }
    if (!openChooser.ExecuteOpen(boxes)) return;
    if (!saveChooser.ExecuteSave(boxes)) return;
    try {
        demo::CompressDemo(LocalPath(openChooser.FileName), LocalPath(saveChooser.FileName),
                           options, progressDialog);
    } catch (const demo::Interrupted&) {
        return; // the program is being ended: nothing to tell
    } catch (const std::exception& e) {
        boxes.error(ErrorText(e));
        return;
    }
    boxes.message(demo::kCompressedText);
}

void MainWindow::FixTimeClick() {
    if (fixTimeDialog->exec() != QDialog::Accepted) return;
    demo::TimeFixOptions options;
    try {
        options.step = fixTimeDialog->Step();
    } catch (const std::exception& e) {
        boxes.error(ErrorText(e));
        return;
    }
    options.method = fixTimeDialog->Method();
    for (int row : SelectedBlockRows())
        options.selected.push_back(static_cast<std::size_t>(row));
    options.progress = progressDialog;
    try {
        Record(demo::FixTime(doc, options));
        timeline.build(doc); // every clock may have moved
    } catch (const std::exception& e) {
        boxes.error(ErrorText(e));
        return;
    }
    // The shown rows are the records' texts, which now read the new values; the message the
    // user was on stays current.
    const int msgRow = CurrentMsgRow();
    if (CurrentBlockRow() >= 0) {
        BlockListClick();
        if (msgRow >= 0 && msgRow < messageModel->rowCount()) {
            messageList->setCurrentIndex(messageModel->index(msgRow, 0));
            currentMessage = msgRow;
        }
    }
    boxes.message(demo::kTimeFixedText);
}

} // namespace editor
