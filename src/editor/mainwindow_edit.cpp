// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's editing commands: clipboard, deletion, insertion, the message editor and
// find, each a thin layer over one document command that takes the lists' selection.
#include "editor/mainwindow.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QScreen>

#include <array>

#include "demo/editing.h"
#include "demo/errors.h"
#include "demo/find.h"
#include "editor/finddialog.h"
#include "editor/insertdialog.h"
#include "editor/listmodels.h"
#include "editor/messageeditordialog.h"
#include "editor/qtext.h"
#include "editor/undohistorydialog.h"
#include "platform/boxes.h"
#include "platform/waitcursor.h"

namespace editor {

namespace {

// The list the user last gave the focus to. The window keeps it while its menu is open and while
// one of its dialogs is in front, when the application's focus is elsewhere.
demo::Focus ListFocus(const MainWindow& f) {
    const QWidget* w = f.focusWidget();
    if (w == f.blockList) return demo::Focus::BlockList;
    if (w == f.messageList) return demo::Focus::MessageView;
    return demo::Focus::None;
}

// The highlighted row of the message view, -1 when none is (a current row without a highlight,
// as the view sets on taking the focus, does not count).
int SelectedMsgRow(const MainWindow& f) {
    const QModelIndexList rows = f.messageList->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

demo::Selection CurrentSelection(const MainWindow& f) {
    demo::Selection sel;
    sel.focus = ListFocus(f);
    sel.currentBlock = f.CurrentBlockRow();
    sel.selectedBlocks = f.SelectedBlockRows();
    sel.messageRow = SelectedMsgRow(f);
    sel.messageRecord = f.messageModel->msg(sel.messageRow);
    return sel;
}

// Beyond this many separate runs of removed or restored rows, one reset is cheaper than a
// removal or insertion per run.
constexpr std::size_t kMaxRuns = 16;

// Runs of consecutive rows in ascending rows: first row and count, from the last run back.
std::vector<std::pair<int, int>> Runs(const std::vector<int>& rows) {
    std::vector<std::pair<int, int>> runs;
    for (std::size_t end = rows.size(); end > 0;) {
        std::size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1)
            --begin;
        runs.emplace_back(rows[begin], static_cast<int>(end - begin));
        end = begin;
    }
    return runs;
}

void ShowBlockChange(MainWindow& f, const demo::BlockListChange& change) {
    const auto removed = Runs(change.removed);
    const auto restored = Runs(change.restored);
    if (removed.size() > kMaxRuns || restored.size() > kMaxRuns) {
        f.blockModel->reset();
        return;
    }
    for (const auto& [first, count] : removed) {
        f.blockModel->beginRemove(first, count);
        f.blockModel->endRemove();
    }
    // Restored rows are where they are after the change: the first run first.
    for (auto run = restored.rbegin(); run != restored.rend(); ++run) {
        f.blockModel->beginInsert(run->first, run->second);
        f.blockModel->endInsert();
    }
    if (change.insertedCount > 0) {
        f.blockModel->beginInsert(change.insertedAt, change.insertedCount);
        f.blockModel->endInsert();
    }
}

// Applies a command's result. The lists come first: until the message view is rebuilt it may
// still point at records the command released, and a message box would let it paint.
void ShowResult(MainWindow& f, demo::EditResult& r) {
    if (r.change) f.timeline.follow(f.doc, r);
    ShowBlockChange(f, r.blocks);
    if (r.view == demo::EditResult::View::Rebuild) {
        const QModelIndex block = f.blockModel->index(r.currentBlock, 0);
        if (!r.blocks.removed.empty() || !r.blocks.restored.empty() || r.blocks.insertedCount > 0) {
            // The selected blocks are gone; the one shown now is the one a next command takes.
            f.blockList->selectionModel()->setCurrentIndex(block,
                                                           QItemSelectionModel::ClearAndSelect);
            f.blockList->scrollTo(block);
        } else if (f.CurrentBlockRow() != r.currentBlock) {
            f.blockList->selectionModel()->setCurrentIndex(block, QItemSelectionModel::NoUpdate);
        }
        f.BlockListClick();
        if (r.selectRow >= 0) {
            const QModelIndex row = f.messageModel->index(r.selectRow, 0);
            f.messageList->setCurrentIndex(row);
            f.messageList->scrollTo(row);
        }
    } else if (r.view == demo::EditResult::View::Empty) {
        f.messageModel->clear();
    } else if (r.change) {
        // The texts of the shown rows may have changed (a time fix).
        f.messageModel->refreshTexts();
    }
    if (r.enablePaste) f.pasteAction->setEnabled(true);
    f.Record(std::move(r.change));
    if (!r.message.empty()) f.boxes.message(editor::ToQt(r.message));
}

// An undo or redo: the lists follow the change and show its place; no box, nothing recorded.
void ShowStep(MainWindow& f, demo::EditResult r) {
    f.timeline.follow(f.doc, r);
    ShowBlockChange(f, r.blocks);
    if (r.view == demo::EditResult::View::Rebuild) {
        const QModelIndex block = f.blockModel->index(r.currentBlock, 0);
        f.blockList->selectionModel()->setCurrentIndex(block, QItemSelectionModel::ClearAndSelect);
        f.blockList->scrollTo(block);
        f.BlockListClick();
        if (r.selectRow >= 0) {
            const QModelIndex row = f.messageModel->index(r.selectRow, 0);
            f.messageList->setCurrentIndex(row);
            f.messageList->scrollTo(row);
            f.currentMessage = r.selectRow;
        }
    } else if (r.view == demo::EditResult::View::Empty) {
        f.messageModel->clear();
    } else {
        // The texts of the shown rows may have changed (a time fix).
        f.messageModel->refreshTexts();
    }
}

} // namespace

void MainWindow::Record(std::unique_ptr<demo::Change> change) {
    if (!change) return;
    history.push(std::move(change));
    UpdateUndoItems();
}

void MainWindow::UpdateUndoItems() {
    if (!undoAction) return; // the menu is not made yet
    const std::string undo = history.undoName(), redo = history.redoName();
    undoAction->setText(undo.empty() ? QString(kUndoText) : kUndoText + (" " + editor::ToQt(undo)));
    redoAction->setText(redo.empty() ? QString(kRedoText) : kRedoText + (" " + editor::ToQt(redo)));
    undoAction->setEnabled(history.canUndo());
    redoAction->setEnabled(history.canRedo());
    if (undoHistoryDialog) undoHistoryDialog->refresh();
}

void MainWindow::UndoClick() {
    if (!history.canUndo()) return;
    platform::WaitCursor hourglass;
    ShowStep(*this, history.undo(doc));
    UpdateUndoItems();
}

void MainWindow::RedoClick() {
    if (!history.canRedo()) return;
    platform::WaitCursor hourglass;
    ShowStep(*this, history.redo(doc));
    UpdateUndoItems();
}

void MainWindow::GoToStep(std::size_t position) {
    platform::WaitCursor hourglass;
    while (history.position() > position && history.canUndo())
        ShowStep(*this, history.undo(doc));
    while (history.position() < position && history.canRedo())
        ShowStep(*this, history.redo(doc));
    // Chosen in the history list, not the menu: the caption and status follow here.
    Refresh();
}

void MainWindow::UndoHistoryClick() {
    if (!undoHistoryDialog) {
        undoHistoryDialog = new UndoHistoryDialog(history, this);
        connect(undoHistoryDialog, &UndoHistoryDialog::chosen, this, &MainWindow::GoToStep);
    }
    undoHistoryDialog->refresh();
    undoHistoryDialog->show();
    undoHistoryDialog->raise();
    undoHistoryDialog->activateWindow();
}

void MainWindow::ClearClipboard() {
    if (clip.ClipHoldsMsg) {
        clip.ClearClipboard();
        return;
    }
    // Blocks of a long demo take a while to release.
    platform::WaitCursor hourglass;
    clip.ClearClipboard();
}

void MainWindow::CopyClick() {
    const demo::Selection sel = CurrentSelection(*this);
    ClearClipboard();
    demo::EditResult r;
    try {
        r = demo::CopyItems(doc, clip, sel);
    } catch (const demo::Error& e) {
        boxes.error(editor::FromLocalPath(e.what()));
        return;
    }
    ShowResult(*this, r);
}

void MainWindow::CutClick() {
    const demo::Selection sel = CurrentSelection(*this);
    ClearClipboard();
    demo::EditResult r;
    try {
        r = demo::CutItems(doc, clip, sel);
    } catch (const demo::Error& e) {
        boxes.error(editor::FromLocalPath(e.what()));
        return;
    }
    ShowResult(*this, r);
}

void MainWindow::PasteClick() {
    demo::EditResult r = demo::PasteItems(doc, clip, CurrentSelection(*this));
    ShowResult(*this, r);
}

void MainWindow::DeleteClick() {
    demo::EditResult r = demo::DeleteItems(doc, CurrentSelection(*this));
    ShowResult(*this, r);
}

void MainWindow::InsertClick() {
    const demo::Selection sel = CurrentSelection(*this);
    if (!demo::BeginInsert(doc, sel)) return;
    demo::TMessageBlock& block = *doc.blocks[static_cast<std::size_t>(sel.currentBlock)].block;
    try {
        // The chooser offers the kinds of the protocol the new message will be read under.
        insertDialog->ShowKinds(
            demo::ProtocolAt(block, demo::InsertionRow(block, sel.messageRow), doc.WorkFileName));
    } catch (const demo::Error& e) {
        boxes.error(editor::FromLocalPath(e.what()));
        BlockListClick();
        return;
    }
    insertDialog->newMessage.reset();
    if (insertDialog->exec() != QDialog::Accepted || !insertDialog->newMessage) {
        BlockListClick();
        return;
    }
    demo::EditResult r = demo::InsertMessage(doc, sel, std::move(insertDialog->newMessage));
    // The view is rebuilt before the editor opens, so the window behind it shows the new row;
    // the editor changes the record's bytes, never the chain.
    ShowResult(*this, r);
    if (!r.record) return;
    messageEditorDialog->Block = &block;
    messageEditorDialog->Msg = r.record;
    if (messageEditorDialog->DecodeMsg() == 0) messageEditorDialog->exec();
    // The new message may have got its values: its row and the block's entry are made again.
    messageModel->refreshTexts();
    timeline.refresh(doc, static_cast<std::size_t>(sel.currentBlock));
}

void MainWindow::EditMessage() {
    if (ListFocus(*this) != demo::Focus::MessageView) return;
    const int row = SelectedMsgRow(*this);
    demo::TMsg* msg = messageModel->msg(row);
    const int block = CurrentBlockRow();
    if (!msg || msg->isTerminator() || block < 0 ||
        static_cast<std::size_t>(block) >= doc.blocks.size())
        return;
    demo::TMessageBlock* owner = doc.blocks[static_cast<std::size_t>(block)].block.get();
    // The view shows the current block's chain; a row that is not there is not edited.
    if (demo::RecordAt(*owner, row) != msg) return;
    messageEditorDialog->Msg = msg;
    messageEditorDialog->Block = owner;
    const bool fetched = !msg->data;
    if (messageEditorDialog->DecodeMsg() != 0 || !msg->data) return;
    // Decoding gave the record its bytes: what undo puts back.
    demo::Bytes before = msg->data->bytes();
    if (messageEditorDialog->exec() != QDialog::Accepted) return;
    doc.Modified = true;
    Record(demo::FieldsEdited(doc, block, row, std::move(before), fetched));
    // The row shows the message as it now is.
    messageModel->refreshTexts();
    timeline.refresh(doc, static_cast<std::size_t>(block));
}

namespace {
// Where a modeless dialog does not hide the rows it works on: beside the main window when the
// screen has room there (right, then left, then below), else over the lower right corner of
// the message view.
QPoint BesideTheLists(const MainWindow& f, const QSize& size) {
    const QRect frame = f.frameGeometry();
    const QScreen* screen = f.screen();
    const QRect free = screen ? screen->availableGeometry() : QRect();
    const std::array<QPoint, 3> tries{frame.topRight() + QPoint(1, 0),
                                      frame.topLeft() - QPoint(size.width() + 1, 0),
                                      frame.bottomLeft() + QPoint(0, 1)};
    for (const QPoint& p : tries)
        if (free.contains(QRect(p, size))) return p;
    const QRect list(f.messageList->mapToGlobal(QPoint(0, 0)), f.messageList->size());
    return list.bottomRight() - QPoint(size.width(), size.height());
}
} // namespace

void MainWindow::FindClick() {
    if (!findDialog->isVisible()) {
        findDialog->adjustSize();
        findDialog->move(BesideTheLists(*this, findDialog->frameGeometry().size()));
    }
    findDialog->Execute();
}

void MainWindow::FindNext() {
    const QString typed = findDialog->FindText();
    // Display texts are 8-bit: a character beyond Latin-1 occurs in none of them.
    bool eightBit = true;
    for (QChar c : typed)
        eightBit = eightBit && c.unicode() <= 0xFF;
    const demo::FindResult f = demo::FindStep(
        doc, eightBit ? editor::FromQt(typed) : std::string(), currentBlock, currentMessage,
        SelectedBlockRows().size(), findDialog->ignoreColoursBox->isChecked());
    if (f.deselectAll) blockList->clearSelection();
    if (!f.found) {
        currentBlock = f.CurBlock;
        currentMessage = f.CurMsg;
        boxes.message(editor::ToQt(f.message));
        return;
    }
    const QModelIndex block = blockModel->index(f.block, 0);
    blockList->selectionModel()->setCurrentIndex(block, QItemSelectionModel::Select);
    blockList->scrollTo(block);
    BlockListClick();
    const QModelIndex row = messageModel->index(f.row, 0);
    messageList->setCurrentIndex(row);
    messageList->scrollTo(row);
    blockList->viewport()->repaint();
    messageList->viewport()->repaint();
    // After the view's rebuild and row selection, which set the position their own way.
    currentBlock = f.CurBlock;
    currentMessage = f.CurMsg;
}

} // namespace editor
