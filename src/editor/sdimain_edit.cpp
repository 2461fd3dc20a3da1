// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's editing commands: clipboard, deletion, insertion, the message editor and
// find, each a thin layer over one document command that takes the lists' selection.
#include "editor/sdimain.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QScreen>

#include <array>

#include "demo/editing.h"
#include "demo/errors.h"
#include "demo/find.h"
#include "editor/edit.h"
#include "editor/finddlg.h"
#include "editor/insert.h"
#include "editor/listmodels.h"
#include "editor/qtext.h"
#include "editor/undohistory.h"
#include "platform/boxes.h"
#include "platform/waitcursor.h"

namespace {

// The list the user last gave the focus to. The window keeps it while its menu is open and while
// one of its dialogs is in front, when the application's focus is elsewhere.
demo::Focus ListFocus(const TSDIAppForm& f) {
    const QWidget* w = f.focusWidget();
    if (w == f.ListBox2) return demo::Focus::BlockList;
    if (w == f.ListBox1) return demo::Focus::MessageView;
    return demo::Focus::None;
}

// The highlighted row of the message view, -1 when none is (a current row without a highlight,
// as the view sets on taking the focus, does not count).
int SelectedMsgRow(const TSDIAppForm& f) {
    const QModelIndexList rows = f.ListBox1->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

demo::Selection CurrentSelection(const TSDIAppForm& f) {
    demo::Selection sel;
    sel.focus = ListFocus(f);
    sel.currentBlock = f.CurrentBlockRow();
    sel.selectedBlocks = f.SelectedBlockRows();
    sel.messageRow = SelectedMsgRow(f);
    sel.messageRecord = f.MsgModel->msg(sel.messageRow);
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

void ShowBlockChange(TSDIAppForm& f, const demo::BlockListChange& change) {
    const auto removed = Runs(change.removed);
    const auto restored = Runs(change.restored);
    if (removed.size() > kMaxRuns || restored.size() > kMaxRuns) {
        f.BlockModel->reset();
        return;
    }
    for (const auto& [first, count] : removed) {
        f.BlockModel->beginRemove(first, count);
        f.BlockModel->endRemove();
    }
    // Restored rows are where they are after the change: the first run first.
    for (auto run = restored.rbegin(); run != restored.rend(); ++run) {
        f.BlockModel->beginInsert(run->first, run->second);
        f.BlockModel->endInsert();
    }
    if (change.insertedCount > 0) {
        f.BlockModel->beginInsert(change.insertedAt, change.insertedCount);
        f.BlockModel->endInsert();
    }
}

// Applies a command's result. The lists come first: until the message view is rebuilt it may
// still point at records the command released, and a message box would let it paint.
void ShowResult(TSDIAppForm& f, demo::EditResult& r) {
    if (r.change) f.timeline.follow(f.doc, r);
    ShowBlockChange(f, r.blocks);
    if (r.view == demo::EditResult::View::Rebuild) {
        const QModelIndex block = f.BlockModel->index(r.currentBlock, 0);
        if (!r.blocks.removed.empty() || !r.blocks.restored.empty() || r.blocks.insertedCount > 0) {
            // The selected blocks are gone; the one shown now is the one a next command takes.
            f.ListBox2->selectionModel()->setCurrentIndex(block,
                                                          QItemSelectionModel::ClearAndSelect);
            f.ListBox2->scrollTo(block);
        } else if (f.CurrentBlockRow() != r.currentBlock) {
            f.ListBox2->selectionModel()->setCurrentIndex(block, QItemSelectionModel::NoUpdate);
        }
        f.ListBox2Click();
        if (r.selectRow >= 0) {
            const QModelIndex row = f.MsgModel->index(r.selectRow, 0);
            f.ListBox1->setCurrentIndex(row);
            f.ListBox1->scrollTo(row);
        }
    } else if (r.view == demo::EditResult::View::Empty) {
        f.MsgModel->clear();
    } else if (r.change) {
        // The texts of the shown rows may have changed (a time fix).
        f.MsgModel->refreshTexts();
    }
    if (r.enablePaste) f.Paste1->setEnabled(true);
    f.Record(std::move(r.change));
    if (!r.message.empty()) f.boxes.message(editor::ToQt(r.message));
}

// An undo or redo: the lists follow the change and show its place; no box, nothing recorded.
void ShowStep(TSDIAppForm& f, demo::EditResult r) {
    f.timeline.follow(f.doc, r);
    ShowBlockChange(f, r.blocks);
    if (r.view == demo::EditResult::View::Rebuild) {
        const QModelIndex block = f.BlockModel->index(r.currentBlock, 0);
        f.ListBox2->selectionModel()->setCurrentIndex(block, QItemSelectionModel::ClearAndSelect);
        f.ListBox2->scrollTo(block);
        f.ListBox2Click();
        if (r.selectRow >= 0) {
            const QModelIndex row = f.MsgModel->index(r.selectRow, 0);
            f.ListBox1->setCurrentIndex(row);
            f.ListBox1->scrollTo(row);
            f.CurMsg = r.selectRow;
        }
    } else if (r.view == demo::EditResult::View::Empty) {
        f.MsgModel->clear();
    } else {
        // The texts of the shown rows may have changed (a time fix).
        f.MsgModel->refreshTexts();
    }
}

} // namespace

void TSDIAppForm::Record(std::unique_ptr<demo::Change> change) {
    if (!change) return;
    history.push(std::move(change));
    UpdateUndoItems();
}

void TSDIAppForm::UpdateUndoItems() {
    if (!Undo1) return; // the menu is not made yet
    const std::string undo = history.undoName(), redo = history.redoName();
    Undo1->setText(undo.empty() ? QString(kUndoText) : kUndoText + (" " + editor::ToQt(undo)));
    Redo1->setText(redo.empty() ? QString(kRedoText) : kRedoText + (" " + editor::ToQt(redo)));
    Undo1->setEnabled(history.canUndo());
    Redo1->setEnabled(history.canRedo());
    if (frmUndoHistory) frmUndoHistory->refresh();
}

void TSDIAppForm::Undo1Click() {
    if (!history.canUndo()) return;
    platform::WaitCursor hourglass;
    ShowStep(*this, history.undo(doc));
    UpdateUndoItems();
}

void TSDIAppForm::Redo1Click() {
    if (!history.canRedo()) return;
    platform::WaitCursor hourglass;
    ShowStep(*this, history.redo(doc));
    UpdateUndoItems();
}

void TSDIAppForm::GoToStep(std::size_t position) {
    platform::WaitCursor hourglass;
    while (history.position() > position && history.canUndo())
        ShowStep(*this, history.undo(doc));
    while (history.position() < position && history.canRedo())
        ShowStep(*this, history.redo(doc));
    // Chosen in the history list, not the menu: the caption and status follow here.
    Refresh();
}

void TSDIAppForm::UndoHistory1Click() {
    if (!frmUndoHistory) {
        frmUndoHistory = new TUndoHistory(history, this);
        connect(frmUndoHistory, &TUndoHistory::chosen, this, &TSDIAppForm::GoToStep);
    }
    frmUndoHistory->refresh();
    frmUndoHistory->show();
    frmUndoHistory->raise();
    frmUndoHistory->activateWindow();
}

void TSDIAppForm::ClearClipboard() {
    if (clip.ClipHoldsMsg) {
        clip.ClearClipboard();
        return;
    }
    // Blocks of a long demo take a while to release.
    platform::WaitCursor hourglass;
    clip.ClearClipboard();
}

void TSDIAppForm::Copy1Click() {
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

void TSDIAppForm::Cut1Click() {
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

void TSDIAppForm::Paste1Click() {
    demo::EditResult r = demo::PasteItems(doc, clip, CurrentSelection(*this));
    ShowResult(*this, r);
}

void TSDIAppForm::Delete1Click() {
    demo::EditResult r = demo::DeleteItems(doc, CurrentSelection(*this));
    ShowResult(*this, r);
}

void TSDIAppForm::InsertMsg1Click() {
    const demo::Selection sel = CurrentSelection(*this);
    if (!demo::BeginInsert(doc, sel)) return;
    demo::TMessageBlock& block = *doc.blocks[static_cast<std::size_t>(sel.currentBlock)].block;
    try {
        // The chooser offers the kinds of the protocol the new message will be read under.
        frmInsert->ShowKinds(
            demo::ProtocolAt(block, demo::InsertionRow(block, sel.messageRow), doc.WorkFileName));
    } catch (const demo::Error& e) {
        boxes.error(editor::FromLocalPath(e.what()));
        ListBox2Click();
        return;
    }
    frmInsert->NewMsg.reset();
    if (frmInsert->exec() != QDialog::Accepted || !frmInsert->NewMsg) {
        ListBox2Click();
        return;
    }
    demo::EditResult r = demo::InsertMessage(doc, sel, std::move(frmInsert->NewMsg));
    // The view is rebuilt before the editor opens, so the window behind it shows the new row;
    // the editor changes the record's bytes, never the chain.
    ShowResult(*this, r);
    if (!r.record) return;
    frmEdit->Block = &block;
    frmEdit->Msg = r.record;
    if (frmEdit->DecodeMsg() == 0) frmEdit->exec();
    // The new message may have got its values: its row and the block's entry are made again.
    MsgModel->refreshTexts();
    timeline.refresh(doc, static_cast<std::size_t>(sel.currentBlock));
}

void TSDIAppForm::ListBox1DblClick() {
    if (ListFocus(*this) != demo::Focus::MessageView) return;
    const int row = SelectedMsgRow(*this);
    demo::TMsg* msg = MsgModel->msg(row);
    const int block = CurrentBlockRow();
    if (!msg || msg->isTerminator() || block < 0 ||
        static_cast<std::size_t>(block) >= doc.blocks.size())
        return;
    demo::TMessageBlock* owner = doc.blocks[static_cast<std::size_t>(block)].block.get();
    // The view shows the current block's chain; a row that is not there is not edited.
    if (demo::RecordAt(*owner, row) != msg) return;
    frmEdit->Msg = msg;
    frmEdit->Block = owner;
    const bool fetched = !msg->data;
    if (frmEdit->DecodeMsg() != 0 || !msg->data) return;
    // Decoding gave the record its bytes: what undo puts back.
    demo::Bytes before = msg->data->bytes();
    if (frmEdit->exec() != QDialog::Accepted) return;
    doc.Modified = true;
    Record(demo::FieldsEdited(doc, block, row, std::move(before), fetched));
    // The row shows the message as it now is.
    MsgModel->refreshTexts();
    timeline.refresh(doc, static_cast<std::size_t>(block));
}

namespace {
// Where a modeless dialog does not hide the rows it works on: beside the main window when the
// screen has room there (right, then left, then below), else over the lower right corner of
// the message view.
QPoint BesideTheLists(const TSDIAppForm& f, const QSize& size) {
    const QRect frame = f.frameGeometry();
    const QScreen* screen = f.screen();
    const QRect free = screen ? screen->availableGeometry() : QRect();
    const std::array<QPoint, 3> tries{frame.topRight() + QPoint(1, 0),
                                      frame.topLeft() - QPoint(size.width() + 1, 0),
                                      frame.bottomLeft() + QPoint(0, 1)};
    for (const QPoint& p : tries)
        if (free.contains(QRect(p, size))) return p;
    const QRect list(f.ListBox1->mapToGlobal(QPoint(0, 0)), f.ListBox1->size());
    return list.bottomRight() - QPoint(size.width(), size.height());
}
} // namespace

void TSDIAppForm::Find1Click() {
    if (!FindDialog1->isVisible()) {
        FindDialog1->adjustSize();
        FindDialog1->move(BesideTheLists(*this, FindDialog1->frameGeometry().size()));
    }
    FindDialog1->Execute();
}

void TSDIAppForm::FindDialog1Find() {
    const QString typed = FindDialog1->FindText();
    // Display texts are 8-bit: a character beyond Latin-1 occurs in none of them.
    bool eightBit = true;
    for (QChar c : typed)
        eightBit = eightBit && c.unicode() <= 0xFF;
    const demo::FindResult f =
        demo::FindStep(doc, eightBit ? editor::FromQt(typed) : std::string(), CurBlock, CurMsg,
                       SelectedBlockRows().size(), FindDialog1->IgnoreColours->isChecked());
    if (f.deselectAll) ListBox2->clearSelection();
    if (!f.found) {
        CurBlock = f.CurBlock;
        CurMsg = f.CurMsg;
        boxes.message(editor::ToQt(f.message));
        return;
    }
    const QModelIndex block = BlockModel->index(f.block, 0);
    ListBox2->selectionModel()->setCurrentIndex(block, QItemSelectionModel::Select);
    ListBox2->scrollTo(block);
    ListBox2Click();
    const QModelIndex row = MsgModel->index(f.row, 0);
    ListBox1->setCurrentIndex(row);
    ListBox1->scrollTo(row);
    ListBox2->viewport()->repaint();
    ListBox1->viewport()->repaint();
    // After the view's rebuild and row selection, which set the position their own way.
    CurBlock = f.CurBlock;
    CurMsg = f.CurMsg;
}
