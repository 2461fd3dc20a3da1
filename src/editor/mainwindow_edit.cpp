// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's editing commands: clipboard, deletion, insertion, the message editor and
// find, each a thin layer over one document command that takes the lists' selection.
#include "editor/mainwindow.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QScreen>
#include <QTableView>

#include <array>
#include <optional>

#include "demo/editing.h"
#include "demo/errors.h"
#include "demo/find.h"
#include "editor/finddialog.h"
#include "editor/insertdialog.h"
#include "editor/levelspanel.h"
#include "editor/listmodels.h"
#include "editor/messageeditordialog.h"
#include "editor/qtext.h"
#include "editor/undohistorydialog.h"
#include "platform/boxes.h"
#include "platform/waitcursor.h"

namespace editor {

namespace {

// Beyond this many separate runs of removed or restored rows, one reset is cheaper than a
// removal or insertion per run.
constexpr std::size_t kMaxRuns = 16;

} // namespace

demo::Scope MainWindow::ListFocus() const {
    const QWidget* w = focusWidget();
    // A level's row chose its blocks: the commands take them.
    if (w == blockList_ || w == levelsPanel_->table()) return demo::Scope::Blocks;
    if (w == messageList_) return demo::Scope::Message;
    return demo::Scope::None;
}

int MainWindow::SelectedMsgRow() const {
    const QModelIndexList rows = messageList_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

demo::Selection MainWindow::CurrentSelection() const {
    demo::Selection sel;
    sel.scope = ListFocus();
    sel.currentBlock = CurrentBlockRow();
    sel.selectedBlocks = SelectedBlockRows();
    sel.messageRow = SelectedMsgRow();
    sel.messageRecord = messageModel_->msg(sel.messageRow);
    return sel;
}

void MainWindow::ShowBlockChange(const demo::BlockListChange& change) {
    const auto removed = RowRuns(change.removed);
    const auto restored = RowRuns(change.restored);
    if (removed.size() > kMaxRuns || restored.size() > kMaxRuns) {
        blockModel_->reset();
        return;
    }
    for (const auto& [first, count] : removed) {
        blockModel_->beginRemove(first, count);
        blockModel_->endRemove();
    }
    // Restored rows are where they are after the change: the first run first.
    for (auto run = restored.rbegin(); run != restored.rend(); ++run) {
        blockModel_->beginInsert(run->first, run->second);
        blockModel_->endInsert();
    }
    if (change.insertedCount > 0) {
        blockModel_->beginInsert(change.insertedAt, change.insertedCount);
        blockModel_->endInsert();
    }
}

void MainWindow::ShowResult(const demo::EditResult& r) {
    ShowBlockChange(r.blocks);
    const bool listChanged =
        !r.blocks.removed.empty() || !r.blocks.restored.empty() || r.blocks.insertedCount > 0;
    if (r.block >= 0) {
        const QModelIndex block = BlockIndex(r.block);
        if (listChanged) {
            // The selected blocks are gone; the one shown now is the one a next command takes.
            blockList_->selectionModel()->setCurrentIndex(
                block, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            blockList_->scrollTo(block);
        } else if (CurrentBlockRow() != r.block) {
            blockList_->selectionModel()->setCurrentIndex(block, QItemSelectionModel::NoUpdate);
        }
        BlockListClick();
        if (r.row >= 0) {
            const QModelIndex row = messageModel_->index(r.row, 0);
            messageList_->setCurrentIndex(row);
            messageList_->scrollTo(row);
        }
    } else if (!r.blocks.removed.empty()) {
        messageModel_->clear(); // no block is left where the shown one was
    } else if (r.modified) {
        // The texts of the shown rows may have changed.
        messageModel_->refreshTexts();
    }
    // The store never empties once it held something: Paste stays on.
    if (!session_.clipboard().empty()) pasteAction_->setEnabled(true);
    UpdateUndoItems();
    if (!r.message.empty()) boxes_.message(ToQt(r.message));
}

void MainWindow::ShowStep(const demo::EditResult& r) {
    ShowBlockChange(r.blocks);
    if (r.block >= 0) {
        const QModelIndex block = BlockIndex(r.block);
        blockList_->selectionModel()->setCurrentIndex(block, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
        blockList_->scrollTo(block);
        BlockListClick();
        if (r.row >= 0) {
            const QModelIndex row = messageModel_->index(r.row, 0);
            messageList_->setCurrentIndex(row);
            messageList_->scrollTo(row);
            currentMessage_ = r.row;
        }
    } else if (!r.blocks.removed.empty()) {
        messageModel_->clear();
    } else {
        // The texts of the shown rows may have changed (a time fix).
        messageModel_->refreshTexts();
    }
}

void MainWindow::UpdateUndoItems() {
    if (!undoAction_) return; // the menu is not made yet
    const std::string undo = session_.history().undoName(), redo = session_.history().redoName();
    undoAction_->setText(undo.empty() ? QString(kUndoText) : kUndoText + (" " + ToQt(undo)));
    redoAction_->setText(redo.empty() ? QString(kRedoText) : kRedoText + (" " + ToQt(redo)));
    undoAction_->setEnabled(session_.history().canUndo());
    redoAction_->setEnabled(session_.history().canRedo());
    if (undoHistoryDialog_) undoHistoryDialog_->refresh();
}

void MainWindow::UndoClick() {
    if (!session_.history().canUndo()) return;
    platform::WaitCursor hourglass;
    ShowStep(session_.undo());
    UpdateUndoItems();
}

void MainWindow::RedoClick() {
    if (!session_.history().canRedo()) return;
    platform::WaitCursor hourglass;
    ShowStep(session_.redo());
    UpdateUndoItems();
}

void MainWindow::GoToStep(std::size_t position) {
    platform::WaitCursor hourglass;
    while (session_.history().position() > position && session_.history().canUndo())
        ShowStep(session_.undo());
    while (session_.history().position() < position && session_.history().canRedo())
        ShowStep(session_.redo());
    // Chosen in the session_.history() list, not the menu: the caption and status follow here.
    Refresh();
}

void MainWindow::UndoHistoryClick() {
    if (!undoHistoryDialog_) {
        undoHistoryDialog_ = new UndoHistoryDialog(session_.history(), this);
        connect(undoHistoryDialog_, &UndoHistoryDialog::chosen, this, &MainWindow::GoToStep);
    }
    undoHistoryDialog_->refresh();
    undoHistoryDialog_->show();
    undoHistoryDialog_->raise();
    undoHistoryDialog_->activateWindow();
}

void MainWindow::ClearClipboard() {
    // Blocks of a long demo take a while to release.
    std::optional<platform::WaitCursor> hourglass;
    if (!session_.clipboard().holdsMessage) hourglass.emplace();
    session_.clearClipboard();
}

void MainWindow::CopyClick() {
    const demo::Selection sel = CurrentSelection();
    ClearClipboard();
    demo::EditResult r;
    try {
        r = session_.copy(sel);
    } catch (const demo::Error& e) {
        boxes_.error(FromLocalPath(e.what()));
        return;
    }
    ShowResult(r);
}

void MainWindow::CutClick() {
    const demo::Selection sel = CurrentSelection();
    ClearClipboard();
    demo::EditResult r;
    try {
        r = session_.cut(sel);
    } catch (const demo::Error& e) {
        boxes_.error(FromLocalPath(e.what()));
        return;
    }
    ShowResult(r);
}

void MainWindow::PasteClick() {
    ShowResult(session_.paste(CurrentSelection()));
}

void MainWindow::DeleteClick() {
    ShowResult(session_.remove(CurrentSelection()));
}

void MainWindow::InsertClick() {
    const demo::Selection sel = CurrentSelection();
    if (!session_.beginInsert(sel)) return;
    demo::MessageBlock& block = *doc().blocks[static_cast<std::size_t>(sel.currentBlock)].block;
    demo::Protocol protocol;
    try {
        // The chooser offers the kinds of the protocol the new message will be read under.
        protocol =
            demo::ProtocolAt(block, demo::InsertionRow(block, sel.messageRow), session_.workFile());
    } catch (const demo::Error& e) {
        boxes_.error(FromLocalPath(e.what()));
        BlockListClick();
        return;
    }
    std::unique_ptr<demo::Message> inserted = insertDialog_->choose(protocol);
    if (!inserted) {
        BlockListClick();
        return;
    }
    const demo::EditResult r = session_.insert(sel, std::move(inserted));
    // The view is rebuilt before the editor opens, so the window behind it shows the new row;
    // the editor changes the record's bytes, never the chain.
    ShowResult(r);
    if (!r.record) return;
    if (messageEditorDialog_->setMessage(block, *r.record)) messageEditorDialog_->exec();
    // The new message may have got its values: its row and the block's entry are made again.
    messageModel_->refreshTexts();
    session_.valuesSet(sel.currentBlock);
    // The history has not changed since the panels were made, the message's values have.
    GameValuesChanged();
}

void MainWindow::EditMessage() {
    if (ListFocus() != demo::Scope::Message) return;
    const int row = SelectedMsgRow();
    demo::Message* msg = messageModel_->msg(row);
    const int block = CurrentBlockRow();
    if (!msg || msg->isTerminator() || block < 0 ||
        static_cast<std::size_t>(block) >= doc().blocks.size())
        return;
    demo::MessageBlock* owner = doc().blocks[static_cast<std::size_t>(block)].block.get();
    // The view shows the current block's chain; a row that is not there is not edited.
    if (demo::RecordAt(*owner, row) != msg) return;
    const bool fetched = !msg->data;
    if (!messageEditorDialog_->setMessage(*owner, *msg) || !msg->data) return;
    // Decoding gave the record its bytes: what undo puts back.
    demo::Bytes before = msg->data->bytes();
    if (messageEditorDialog_->exec() != QDialog::Accepted) return;
    session_.fieldsEdited(block, row, std::move(before), fetched);
    UpdateUndoItems();
    // The row shows the message as it now is.
    messageModel_->refreshTexts();
}

QPoint MainWindow::BesideTheLists(const QSize& size) const {
    const QRect frame = frameGeometry();
    const QScreen* shownOn = screen();
    const QRect free = shownOn ? shownOn->availableGeometry() : QRect();
    const std::array<QPoint, 3> tries{frame.topRight() + QPoint(1, 0),
                                      frame.topLeft() - QPoint(size.width() + 1, 0),
                                      frame.bottomLeft() + QPoint(0, 1)};
    for (const QPoint& p : tries)
        if (free.contains(QRect(p, size))) return p;
    const QRect list(messageList_->mapToGlobal(QPoint(0, 0)), messageList_->size());
    return list.bottomRight() - QPoint(size.width(), size.height());
}

void MainWindow::FindClick() {
    if (!findDialog_->isVisible()) {
        findDialog_->adjustSize();
        findDialog_->move(BesideTheLists(findDialog_->frameGeometry().size()));
    }
    findDialog_->showAndRaise();
}

void MainWindow::FindNext() {
    const QString typed = findDialog_->findText();
    // Display texts are 8-bit: a character beyond Latin-1 occurs in none of them.
    bool eightBit = true;
    for (QChar c : typed)
        eightBit = eightBit && c.unicode() <= 0xFF;
    const demo::FindResult f =
        demo::FindStep(doc(), eightBit ? FromQt(typed) : std::string(), currentBlock_,
                       currentMessage_, SelectedBlockRows().size(), findDialog_->ignoreColours());
    if (f.replacesSelection) blockList_->clearSelection();
    if (!f.found) {
        currentBlock_ = f.nextBlock;
        currentMessage_ = f.nextRow;
        boxes_.message(ToQt(f.message));
        return;
    }
    const QModelIndex block = BlockIndex(f.block);
    blockList_->selectionModel()->setCurrentIndex(block, QItemSelectionModel::Select |
                                                             QItemSelectionModel::Rows);
    blockList_->scrollTo(block);
    BlockListClick();
    const QModelIndex row = messageModel_->index(f.row, 0);
    messageList_->setCurrentIndex(row);
    messageList_->scrollTo(row);
    blockList_->viewport()->repaint();
    messageList_->viewport()->repaint();
    // After the view's rebuild and row selection, which set the position their own way.
    currentBlock_ = f.nextBlock;
    currentMessage_ = f.nextRow;
}

} // namespace editor
