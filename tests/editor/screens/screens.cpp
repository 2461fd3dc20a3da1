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
#include "editor/aboutdialog.h"
#include "editor/finddialog.h"
#include "editor/insertdialog.h"
#include "editor/listmodels.h"
#include "editor/mainwindow.h"
#include "editor/messageeditordialog.h"
#include "editor/progressdialog.h"
#include "editor/qtext.h"
#include "editor/settingsdialog.h"
#include "editor/startup.h"
#include "editor/timelinepanel.h"
#include "editor/undohistorydialog.h"
#include "editor/valueeditdialog.h"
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
    auto form = editor::CreateWindows(boxes);
    form->resize(760, 480);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) std::fprintf(stderr, "window not exposed\n");
    form->OpenDemo(demoPath);
    const QModelIndex block = form->blockModel->index(10, 0);
    form->blockList->setCurrentIndex(block);
    form->blockList->scrollTo(block);
    QTest::mouseClick(form->blockList->viewport(), Qt::LeftButton, {},
                      form->blockList->visualRect(block).center());
    form->messageList->setCurrentIndex(form->messageModel->index(1, 0));
    bool ok = Save(form.get(), out + "/main.png");

    // The first block: the welcome of the demo's mod, framed and gold as in the game.
    {
        const QModelIndex first = form->blockModel->index(0, 0);
        QTest::mouseClick(form->blockList->viewport(), Qt::LeftButton, {},
                          form->blockList->visualRect(first).center());
        ok = Save(form.get(), out + "/main_block0.png") && ok;
        QTest::mouseClick(form->blockList->viewport(), Qt::LeftButton, {},
                          form->blockList->visualRect(block).center());
    }

    // The timeline of the whole demo, then zoomed in around its middle by the wheel.
    {
        editor::TimelinePanel* t = form->timelinePanel;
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

    form->settingsDialog->show();
    ok = Save(form->settingsDialog, out + "/config.png") && ok;
    form->settingsDialog->hide();

    form->progressDialog->start(32000);
    form->progressDialog->update("Parsing 123456 of 270206", 14620);
    ok = Save(form->progressDialog, out + "/progress.png") && ok;
    form->progressDialog->finish();

    // The whole screen with the File menu open and a hint in the status bar.
    QMenuBar* bar = form->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(form->fileMenu->menuAction()).center());
    if (QTest::qWaitForWindowExposed(form->fileMenu)) {
        const QPoint at = form->fileMenu->actionGeometry(form->splitAction).center();
        for (int dx : {40, 20, 0})
            QTest::mouseMove(form->fileMenu, at + QPoint(dx, 0));
        QApplication::processEvents();
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        ok =
            screen.copy(form->frameGeometry().adjusted(-8, -8, 8, 8)).save(out + "/menu.png") && ok;
        form->fileMenu->hide();
    }

    form->aboutDialog->show();
    ok = Save(form->aboutDialog, out + "/about.png") && ok;
    form->aboutDialog->hide();

    // The message editor on the first sound message (five rows), its value dialog, the
    // insertion chooser and the find dialog.
    for (std::size_t b = 0; b < form->doc.blocks.size() && !form->messageEditorDialog->Msg; ++b)
        for (demo::TMsg* m = form->doc.blocks[b].block->m.get(); m && m->next; m = m->next.get())
            if (m->kind == 6 && !form->messageEditorDialog->Msg) {
                form->messageEditorDialog->Msg = m;
                form->messageEditorDialog->Block = form->doc.blocks[b].block.get();
            }
    if (form->messageEditorDialog->Msg && form->messageEditorDialog->DecodeMsg() == 0) {
        form->messageEditorDialog->fieldGrid->selectRow(3);
        form->messageEditorDialog->show();
        ok = Save(form->messageEditorDialog, out + "/edit.png") && ok;
        form->valueEditDialog->valueEdit->setText(editor::ToQt(form->messageEditorDialog->ValueText(
            form->messageEditorDialog->fieldGrid->currentRow())));
        form->valueEditDialog->show();
        ok = Save(form->valueEditDialog, out + "/editvalue.png") && ok;
        form->valueEditDialog->hide();
        form->messageEditorDialog->hide();
    }
    // A print of the demo's own 8-bit text: control bytes are drawn as their pictures.
    form->messageEditorDialog->Msg = form->doc.blocks[0].block->m->next.get();
    form->messageEditorDialog->Block = form->doc.blocks[0].block.get();
    if (form->messageEditorDialog->Msg->kind == 8 && form->messageEditorDialog->DecodeMsg() == 0) {
        form->messageEditorDialog->show();
        ok = Save(form->messageEditorDialog, out + "/edit_print.png") && ok;
        // Its value in the value dialog, with the preview in the game's characters.
        form->messageEditorDialog->fieldGrid->selectRow(0);
        form->valueEditDialog->valueEdit->setText(
            editor::ToQt(form->messageEditorDialog->ValueText(0)));
        form->valueEditDialog->show();
        ok = Save(form->valueEditDialog, out + "/editvalue_print.png") && ok;
        // A text in the game's gold with its brackets and digits, half of it selected, in the
        // value dialog made wider.
        form->valueEditDialog->valueEdit->setText(
            editor::ToQt("\xc7\xef\xec\xe4 \x10\x12\x13\x11 and white"));
        form->valueEditDialog->valueEdit->setSelection(10, 5);
        form->valueEditDialog->resize(520, form->valueEditDialog->height());
        ok = Save(form->valueEditDialog, out + "/editvalue_gold.png") && ok;
        form->valueEditDialog->hide();
        form->messageEditorDialog->hide();
    }
    // The chooser as Insert Msg shows it on the selected row: the kinds of the protocol there,
    // then scrolled to the end of the list, where the later protocols add theirs.
    if (form->doc.blocks.size() > 10) {
        demo::TMessageBlock& shownBlock = *form->doc.blocks[10].block;
        form->insertDialog->ShowKinds(demo::ProtocolAt(
            shownBlock, demo::InsertionRow(shownBlock, 1), form->doc.WorkFileName));
    }
    form->insertDialog->kindList->setCurrentRow(8);
    form->insertDialog->show();
    ok = Save(form->insertDialog, out + "/insert.png") && ok;
    form->insertDialog->kindList->scrollToBottom();
    ok = Save(form->insertDialog, out + "/insert_end.png") && ok;
    form->insertDialog->hide();
    form->findDialog->Execute();
    form->findDialog->setFindText("welcome");
    ok = Save(form->findDialog, out + "/find.png") && ok;
    form->findDialog->hide();

    // Two edits, then the Edit menu with its Undo and Redo items, and the undo history.
    auto clickRow = [](QAbstractItemView* view, int row, Qt::KeyboardModifiers mods = {}) {
        const QModelIndex i = view->model()->index(row, 0);
        view->scrollTo(i);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, view->visualRect(i).center());
        view->setFocus();
    };
    clickRow(form->blockList, 12);
    clickRow(form->blockList, 14, Qt::ShiftModifier);
    form->deleteAction->trigger();
    clickRow(form->messageList, 2);
    form->deleteAction->trigger();
    form->undoAction->trigger();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(form->editMenu->menuAction()).center());
    if (QTest::qWaitForWindowExposed(form->editMenu)) {
        QTest::mouseMove(form->editMenu, form->editMenu->actionGeometry(form->undoAction).center());
        QApplication::processEvents();
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        ok =
            screen.copy(form->frameGeometry().adjusted(-8, -8, 8, 8)).save(out + "/editmenu.png") &&
            ok;
        form->editMenu->hide();
    }
    form->undoHistoryAction->trigger();
    ok = Save(form->undoHistoryDialog, out + "/undohistory.png") && ok;
    form->undoHistoryDialog->hide();
    return ok ? 0 : 1;
}
