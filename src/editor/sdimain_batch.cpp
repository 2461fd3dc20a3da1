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
#include "editor/compress.h"
#include "editor/listmodels.h"
#include "editor/progress.h"
#include "editor/prompter.h"
#include "editor/qtext.h"
#include "editor/sdimain.h"
#include "editor/spltsplc.h"
#include "editor/timebase.h"
#include "platform/boxes.h"

using editor::FromLocalPath;
using editor::LocalPath;

namespace {
// Library errors carry file names in the local encoding.
QString ErrorText(const std::exception& e) {
    return FromLocalPath(e.what());
}

// File/Split of demoPath, after the open dialog or after the load of a multi-level demo.
void RunSplit(TSDIAppForm& form, const QString& demoPath) {
    form.frmSplitSplice->ListBox1->clear();
    editor::BoxesPrompter prompter(form.boxes);
    demo::SplitOptions options;
    options.progress = form.frmProgress;
    options.prompter = &prompter;
    options.chooseSaveName = [&form]() -> std::optional<std::string> {
        if (!form.SaveDialog.ExecuteSave(form.boxes)) return std::nullopt;
        return LocalPath(form.SaveDialog.FileName);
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
        form.frmSplitSplice->ListBox1->addItem(FromLocalPath(p));
    form.frmSplitSplice->setWindowTitle(demo::kSplitResultCaption);
    form.frmSplitSplice->ShowButtons(false);
    form.frmSplitSplice->exec();
}

} // namespace

void TSDIAppForm::Split1Click() {
    OpenDialog1.choice.folder = WorkDir();
    if (!OpenDialog1.ExecuteOpen(boxes)) return;
    RunSplit(*this, OpenDialog1.FileName);
}

void TSDIAppForm::MultiLevelSplit(const QString& demoPath) {
    RunSplit(*this, demoPath);
}

void TSDIAppForm::Splice1Click() {
    frmSplitSplice->ListBox1->clear();
    frmSplitSplice->setWindowTitle(demo::kSpliceCaption);
    frmSplitSplice->ShowButtons(true);
    if (frmSplitSplice->exec() != QDialog::Accepted) return;

    const QStringList files = frmSplitSplice->Lines();
    if (files.size() < 2) {
        boxes.message(demo::kSpliceTooFewText);
        return;
    }
    if (!SaveDialog.ExecuteSave(boxes)) return;

    std::vector<std::string> inputs;
    for (const QString& f : files)
        inputs.push_back(LocalPath(f));
    try {
        demo::SpliceDemos(inputs, LocalPath(SaveDialog.FileName), frmProgress);
    } catch (const demo::Interrupted&) {
        return; // the program is being ended: nothing to tell
    } catch (const std::exception& e) {
        boxes.error(ErrorText(e));
        return;
    }
    boxes.message(demo::kSplicedText);
}

void TSDIAppForm::Compress2Click() {
    if (frmCompress->exec() != QDialog::Accepted) return;
    // The settings are checked before any file is asked for.
    demo::CompressOptions options;
    try {
        options = frmCompress->Options();
    } catch (const std::exception& e) {
        boxes.error(ErrorText(e));
        return;
    }
    if (!OpenDialog1.ExecuteOpen(boxes)) return;
    if (!SaveDialog.ExecuteSave(boxes)) return;
    try {
        demo::CompressDemo(LocalPath(OpenDialog1.FileName), LocalPath(SaveDialog.FileName), options,
                           frmProgress);
    } catch (const demo::Interrupted&) {
        return; // the program is being ended: nothing to tell
    } catch (const std::exception& e) {
        boxes.error(ErrorText(e));
        return;
    }
    boxes.message(demo::kCompressedText);
}

void TSDIAppForm::FixTime1Click() {
    if (frmTimeBase->exec() != QDialog::Accepted) return;
    demo::TimeFixOptions options;
    try {
        options.step = frmTimeBase->Step();
    } catch (const std::exception& e) {
        boxes.error(ErrorText(e));
        return;
    }
    options.method = frmTimeBase->Method();
    for (int row : SelectedBlockRows())
        options.selected.push_back(static_cast<std::size_t>(row));
    options.progress = frmProgress;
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
        ListBox2Click();
        if (msgRow >= 0 && msgRow < MsgModel->rowCount()) {
            ListBox1->setCurrentIndex(MsgModel->index(msgRow, 0));
            CurMsg = msgRow;
        }
    }
    boxes.message(demo::kTimeFixedText);
}
