// The main window's editing commands: clipboard, deletion, insertion, the message editor and
// find, each a thin layer over one document command that takes the lists' selection.
#include "editor/sdimain.h"

#include <QItemSelectionModel>
#include <QListView>

#include "demo/editing.h"
#include "demo/errors.h"
#include "demo/find.h"
#include "editor/edit.h"
#include "editor/finddlg.h"
#include "editor/insert.h"
#include "editor/listmodels.h"
#include "editor/qtext.h"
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

// Beyond this many separate runs of removed rows, one reset is cheaper than a removal per run.
constexpr std::size_t kMaxRemovalRuns = 16;

void ShowBlockChange(TSDIAppForm& f, const demo::BlockListChange& change) {
    const std::vector<int>& removed = change.removed;
    std::vector<std::pair<int, int>> runs; // first row, count; from the last run back
    for (std::size_t end = removed.size(); end > 0;) {
        std::size_t begin = end - 1;
        while (begin > 0 && removed[begin - 1] == removed[begin] - 1)
            --begin;
        runs.emplace_back(removed[begin], static_cast<int>(end - begin));
        end = begin;
    }
    if (runs.size() > kMaxRemovalRuns) {
        f.BlockModel->reset();
    } else {
        for (const auto& [first, count] : runs) {
            f.BlockModel->beginRemove(first, count);
            f.BlockModel->endRemove();
        }
    }
    if (change.insertedCount > 0) {
        f.BlockModel->beginInsert(change.insertedAt, change.insertedCount);
        f.BlockModel->endInsert();
    }
}

// Applies a command's result. The lists come first: until the message view is rebuilt it may
// still point at records the command released, and a message box would let it paint.
void ShowResult(TSDIAppForm& f, const demo::EditResult& r) {
    ShowBlockChange(f, r.blocks);
    if (r.view == demo::EditResult::View::Rebuild) {
        const QModelIndex block = f.BlockModel->index(r.currentBlock, 0);
        if (!r.blocks.removed.empty()) {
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
    }
    if (r.enablePaste) f.Paste1->setEnabled(true);
    if (!r.message.empty()) f.boxes.message(editor::ToQt(r.message));
}

} // namespace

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
    ShowResult(*this, demo::PasteItems(doc, clip, CurrentSelection(*this)));
}

void TSDIAppForm::Delete1Click() {
    ShowResult(*this, demo::DeleteItems(doc, CurrentSelection(*this)));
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
    const demo::EditResult r = demo::InsertMessage(doc, sel, std::move(frmInsert->NewMsg));
    // The view is rebuilt before the editor opens, so the window behind it shows the new row;
    // the editor changes the record's bytes, never the chain.
    ShowResult(*this, r);
    if (!r.record) return;
    frmEdit->Block = &block;
    frmEdit->Msg = r.record;
    if (frmEdit->DecodeMsg() == 0) frmEdit->exec();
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
    if (frmEdit->DecodeMsg() != 0) return;
    if (frmEdit->exec() == QDialog::Accepted) doc.Modified = true;
}

void TSDIAppForm::Find1Click() {
    FindDialog1->Execute();
}

void TSDIAppForm::FindDialog1Find() {
    const QString typed = FindDialog1->FindText();
    // Display texts are 8-bit: a character beyond Latin-1 occurs in none of them.
    bool eightBit = true;
    for (QChar c : typed)
        eightBit = eightBit && c.unicode() <= 0xFF;
    const demo::FindResult f = demo::FindStep(doc, eightBit ? editor::FromQt(typed) : std::string(),
                                              CurBlock, CurMsg, SelectedBlockRows().size());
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
