// SPDX-License-Identifier: GPL-3.0-or-later
// Saves pictures of Reelwick's windows with a demo open, for a person to look at:
//   xvfb-run editor_screens OUTDIR DEMO
// Settings and the work copy live in a temporary folder; nothing of the user's is touched.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <cstdio>

#include "demo/editing.h"
#include "editor/about.h"
#include "editor/config.h"
#include "editor/edit.h"
#include "editor/editvalu.h"
#include "editor/finddlg.h"
#include "editor/forms.h"
#include "editor/insert.h"
#include "editor/listmodels.h"
#include "editor/progress.h"
#include "editor/qtext.h"
#include "editor/sdimain.h"
#include "editor/timelinepanel.h"
#include "editor/undohistory.h"
#include "platform/boxes.h"
#include "platform/inistore.h"

namespace {
bool Save(QWidget* w, const QString& path) {
    QApplication::processEvents();
    const bool ok = w->grab().save(path);
    std::fprintf(stderr, "%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: editor_screens OUTDIR DEMO\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString demoPath = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    QTemporaryDir temp;
    platform::IniStore::setFolder(temp.filePath("settings"));
    {
        platform::IniStore store("Software\\Reelwick");
        store.writeString("Config", "WorkDir", temp.path());
    }
    editor::SetApplicationTitle();
    platform::ScriptedBoxes boxes;
    auto form = editor::CreateForms(boxes);
    form->resize(760, 480);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) std::fprintf(stderr, "window not exposed\n");
    form->OpenDemo(demoPath);
    const QModelIndex block = form->BlockModel->index(10, 0);
    form->ListBox2->setCurrentIndex(block);
    form->ListBox2->scrollTo(block);
    QTest::mouseClick(form->ListBox2->viewport(), Qt::LeftButton, {},
                      form->ListBox2->visualRect(block).center());
    form->ListBox1->setCurrentIndex(form->MsgModel->index(1, 0));
    bool ok = Save(form.get(), out + "/main.png");

    // The first block: the welcome of the demo's mod, framed and gold as in the game.
    {
        const QModelIndex first = form->BlockModel->index(0, 0);
        QTest::mouseClick(form->ListBox2->viewport(), Qt::LeftButton, {},
                          form->ListBox2->visualRect(first).center());
        ok = Save(form.get(), out + "/main_block0.png") && ok;
        QTest::mouseClick(form->ListBox2->viewport(), Qt::LeftButton, {},
                          form->ListBox2->visualRect(block).center());
    }

    // The timeline of the whole demo, then zoomed in around its middle by the wheel.
    {
        TTimelinePanel* t = form->TimelinePanel;
        ok = Save(t, out + "/timeline_full.png") && ok;
        const QPoint middle = t->plotRect().center();
        for (int i = 0; i < 6; ++i) {
            QWheelEvent wheel(middle, t->mapToGlobal(middle), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(t, &wheel);
        }
        ok = Save(t, out + "/timeline_zoomed.png") && ok;
        t->showAll();
    }

    form->frmConfig->show();
    ok = Save(form->frmConfig, out + "/config.png") && ok;
    form->frmConfig->hide();

    form->frmProgress->start(32000);
    form->frmProgress->update("Parsing 123456 of 270206", 14620);
    ok = Save(form->frmProgress, out + "/progress.png") && ok;
    form->frmProgress->finish();

    // The whole screen with the File menu open and a hint in the status bar.
    QMenuBar* bar = form->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(form->FileMenu->menuAction()).center());
    if (QTest::qWaitForWindowExposed(form->FileMenu)) {
        const QPoint at = form->FileMenu->actionGeometry(form->Split1).center();
        for (int dx : {40, 20, 0})
            QTest::mouseMove(form->FileMenu, at + QPoint(dx, 0));
        QApplication::processEvents();
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        ok =
            screen.copy(form->frameGeometry().adjusted(-8, -8, 8, 8)).save(out + "/menu.png") && ok;
        form->FileMenu->hide();
    }

    form->AboutBox->show();
    ok = Save(form->AboutBox, out + "/about.png") && ok;
    form->AboutBox->hide();

    // The message editor on the first sound message (five rows), its value dialog, the
    // insertion chooser and the find dialog.
    for (std::size_t b = 0; b < form->doc.blocks.size() && !form->frmEdit->Msg; ++b)
        for (demo::TMsg* m = form->doc.blocks[b].block->m.get(); m && m->next; m = m->next.get())
            if (m->kind == 6 && !form->frmEdit->Msg) {
                form->frmEdit->Msg = m;
                form->frmEdit->Block = form->doc.blocks[b].block.get();
            }
    if (form->frmEdit->Msg && form->frmEdit->DecodeMsg() == 0) {
        form->frmEdit->StringGrid1->selectRow(3);
        form->frmEdit->show();
        ok = Save(form->frmEdit, out + "/edit.png") && ok;
        form->frmEditValue->Edit1->setText(
            editor::ToQt(form->frmEdit->ValueText(form->frmEdit->StringGrid1->currentRow())));
        form->frmEditValue->show();
        ok = Save(form->frmEditValue, out + "/editvalue.png") && ok;
        form->frmEditValue->hide();
        form->frmEdit->hide();
    }
    // A print of the demo's own 8-bit text: control bytes are drawn as their pictures.
    form->frmEdit->Msg = form->doc.blocks[0].block->m->next.get();
    form->frmEdit->Block = form->doc.blocks[0].block.get();
    if (form->frmEdit->Msg->kind == 8 && form->frmEdit->DecodeMsg() == 0) {
        form->frmEdit->show();
        ok = Save(form->frmEdit, out + "/edit_print.png") && ok;
        // Its value in the value dialog, with the preview in the game's characters.
        form->frmEdit->StringGrid1->selectRow(0);
        form->frmEditValue->Edit1->setText(editor::ToQt(form->frmEdit->ValueText(0)));
        form->frmEditValue->show();
        ok = Save(form->frmEditValue, out + "/editvalue_print.png") && ok;
        // A text in the game's gold with its brackets and digits, half of it selected, in the
        // value dialog made wider.
        form->frmEditValue->Edit1->setText(
            editor::ToQt("\xc7\xef\xec\xe4 \x10\x12\x13\x11 and white"));
        form->frmEditValue->Edit1->setSelection(10, 5);
        form->frmEditValue->resize(520, form->frmEditValue->height());
        ok = Save(form->frmEditValue, out + "/editvalue_gold.png") && ok;
        form->frmEditValue->hide();
        form->frmEdit->hide();
    }
    // The chooser as Insert Msg shows it on the selected row: the kinds of the protocol there,
    // then scrolled to the end of the list, where the later protocols add theirs.
    if (form->doc.blocks.size() > 10) {
        demo::TMessageBlock& shownBlock = *form->doc.blocks[10].block;
        form->frmInsert->ShowKinds(demo::ProtocolAt(shownBlock, demo::InsertionRow(shownBlock, 1),
                                                    form->doc.WorkFileName));
    }
    form->frmInsert->ListBox1->setCurrentRow(8);
    form->frmInsert->show();
    ok = Save(form->frmInsert, out + "/insert.png") && ok;
    form->frmInsert->ListBox1->scrollToBottom();
    ok = Save(form->frmInsert, out + "/insert_end.png") && ok;
    form->frmInsert->hide();
    form->FindDialog1->Execute();
    form->FindDialog1->setFindText("welcome");
    ok = Save(form->FindDialog1, out + "/find.png") && ok;
    form->FindDialog1->hide();

    // Two edits, then the Edit menu with its Undo and Redo items, and the undo history.
    auto clickRow = [](QAbstractItemView* view, int row, Qt::KeyboardModifiers mods = {}) {
        const QModelIndex i = view->model()->index(row, 0);
        view->scrollTo(i);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, view->visualRect(i).center());
        view->setFocus();
    };
    clickRow(form->ListBox2, 12);
    clickRow(form->ListBox2, 14, Qt::ShiftModifier);
    form->Delete1->trigger();
    clickRow(form->ListBox1, 2);
    form->Delete1->trigger();
    form->Undo1->trigger();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(form->EditMenu->menuAction()).center());
    if (QTest::qWaitForWindowExposed(form->EditMenu)) {
        QTest::mouseMove(form->EditMenu, form->EditMenu->actionGeometry(form->Undo1).center());
        QApplication::processEvents();
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        ok =
            screen.copy(form->frameGeometry().adjusted(-8, -8, 8, 8)).save(out + "/editmenu.png") &&
            ok;
        form->EditMenu->hide();
    }
    form->UndoHistory1->trigger();
    ok = Save(form->frmUndoHistory, out + "/undohistory.png") && ok;
    form->frmUndoHistory->hide();
    return ok ? 0 : 1;
}
