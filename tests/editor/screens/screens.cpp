// SPDX-License-Identifier: GPL-3.0-or-later
// Saves pictures of Reelwick's windows with a demo open, for a person to look at:
//   xvfb-run editor_screens OUTDIR DEMO [dark]
// With "dark" the windows get a dark palette (Fusion's colours with light text on dark grey), as
// a dark desktop gives them.
// Settings and the work copy live in a temporary folder; nothing of the user's is touched.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>
#include <QStyleFactory>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <string>

#include "demo/editing.h"
#include "editor/aboutdialog.h"
#include "editor/finddialog.h"
#include "editor/insertdialog.h"
#include "editor/listmodels.h"
#include "editor/mainwindow.h"
#include "editor/mainwindow_access.h"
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

// A dark desktop's palette.
QPalette DarkPalette() {
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 32), text(230, 230, 230);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, QColor(42, 110, 190));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(120, 120, 120));
    return p;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3 || (argc > 3 && std::string(argv[3]) != "dark")) {
        std::fprintf(stderr, "usage: editor_screens OUTDIR DEMO [dark]\n");
        return 2;
    }
    if (argc > 3) {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QApplication::setPalette(DarkPalette());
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
    auto window = editor::CreateWindows(boxes);
    editor::MainWindowTestAccess ui(*window);
    window->resize(1040, 600);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) std::fprintf(stderr, "window not exposed\n");
    window->OpenDemo(demoPath);
    const QModelIndex block = ui.blockList->model()->index(10, 0);
    ui.blockList->setCurrentIndex(block);
    ui.blockList->scrollTo(block);
    QTest::mouseClick(ui.blockList->viewport(), Qt::LeftButton, {},
                      ui.blockList->visualRect(block).center());
    ui.messageList->setCurrentIndex(ui.messageModel->index(1, 0));
    bool ok = Save(window.get(), out + "/main.png");

    // The first block: the welcome of the demo's mod, framed and gold as in the game.
    {
        const QModelIndex first = ui.blockList->model()->index(0, 0);
        QTest::mouseClick(ui.blockList->viewport(), Qt::LeftButton, {},
                          ui.blockList->visualRect(first).center());
        ok = Save(window.get(), out + "/main_block0.png") && ok;
        QTest::mouseClick(ui.blockList->viewport(), Qt::LeftButton, {},
                          ui.blockList->visualRect(block).center());
    }

    // The timeline of the whole demo, then zoomed in around its middle by the wheel.
    {
        editor::TimelinePanel* t = ui.timelinePanel;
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

    // View/Levels and View/Game State: the levels under the window, the state beside the lists,
    // near the end of the first level (its row chosen in the levels table first).
    {
        const QSize size = window->size();
        window->resize(1280, 760);
        for (const char* name : {"levelsAction", "gameStateAction"})
            if (auto* a = window->findChild<QAction*>(name); a && !a->isChecked()) a->trigger();
        int shown = ui.blockList->model()->rowCount() / 2;
        if (auto* levels = window->findChild<QTableView*>("levelsTable");
            levels && levels->model()->rowCount() > 0) {
            const QModelIndex row = levels->model()->index(0, 0);
            QTest::mouseClick(levels->viewport(), Qt::LeftButton, {},
                              levels->visualRect(row).center());
            const int last = levels->model()->index(0, 4).data().toInt();
            shown = std::max(0, last - 40);
        }
        const QModelIndex near = ui.blockList->model()->index(shown, 0);
        ui.blockList->scrollTo(near);
        QTest::mouseClick(ui.blockList->viewport(), Qt::LeftButton, {},
                          ui.blockList->visualRect(near).center());
        ok = Save(window.get(), out + "/panels.png") && ok;
        for (const char* name : {"levelsAction", "gameStateAction"})
            if (auto* a = window->findChild<QAction*>(name)) a->trigger();
        window->resize(size);
        QTest::mouseClick(ui.blockList->viewport(), Qt::LeftButton, {},
                          ui.blockList->visualRect(block).center());
    }

    // View/Map: the level from above beside the lists, a stretch of the run selected (bold) and
    // a block in it current, with the dock alone as well.
    if (auto* map = window->findChild<QAction*>("mapAction")) {
        const QSize size = window->size();
        window->resize(1400, 800);
        if (!map->isChecked()) map->trigger();
        const int rows = ui.blockList->model()->rowCount();
        const int from = rows * 2 / 5, to = rows / 2;
        QItemSelectionModel* s = ui.blockList->selectionModel();
        const QModelIndex current = ui.blockList->model()->index(to, 0);
        s->select(QItemSelection(ui.blockList->model()->index(from, 0), current),
                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        s->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        ui.blockList->scrollTo(current);
        QApplication::processEvents();
        ok = Save(window.get(), out + "/map.png") && ok;
        if (auto* dock = window->findChild<QWidget*>("mapPanel"))
            ok = Save(dock, out + "/map_dock.png") && ok;
        map->trigger();
        window->resize(size);
        QTest::mouseClick(ui.blockList->viewport(), Qt::LeftButton, {},
                          ui.blockList->visualRect(block).center());
    }

    ui.settingsDialog->show();
    ok = Save(ui.settingsDialog, out + "/config.png") && ok;
    ui.settingsDialog->hide();

    ui.progressDialog->start(32000);
    ui.progressDialog->update("Parsing 123456 of 270206", 14620);
    ok = Save(ui.progressDialog, out + "/progress.png") && ok;
    ui.progressDialog->finish();

    // The whole screen with the File menu open and a hint in the status bar.
    QMenuBar* bar = window->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(ui.fileMenu->menuAction()).center());
    if (QTest::qWaitForWindowExposed(ui.fileMenu)) {
        const QPoint at = ui.fileMenu->actionGeometry(ui.splitAction).center();
        for (int dx : {40, 20, 0})
            QTest::mouseMove(ui.fileMenu, at + QPoint(dx, 0));
        QApplication::processEvents();
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        ok = screen.copy(window->frameGeometry().adjusted(-8, -8, 8, 8)).save(out + "/menu.png") &&
             ok;
        ui.fileMenu->hide();
    }

    ui.aboutDialog->show();
    ok = Save(ui.aboutDialog, out + "/about.png") && ok;
    ui.aboutDialog->hide();

    // The message editor on the first sound message (five rows), its value dialog, the
    // insertion chooser and the find dialog.
    demo::MessageBlock* soundBlock = nullptr;
    demo::Message* sound = nullptr;
    for (std::size_t b = 0; b < ui.doc.blocks.size() && !sound; ++b)
        for (demo::Message* m = ui.doc.blocks[b].block->m.get(); m && m->next; m = m->next.get())
            if (m->kind == 6 && !sound) {
                sound = m;
                soundBlock = ui.doc.blocks[b].block.get();
            }
    if (sound && ui.messageEditorDialog->setMessage(*soundBlock, *sound)) {
        ui.messageEditorDialog->findChild<QTableWidget*>("fieldGrid")->selectRow(3);
        ui.messageEditorDialog->show();
        ok = Save(ui.messageEditorDialog, out + "/edit.png") && ok;
        ui.valueEditDialog->findChild<QLineEdit*>("valueEdit")
            ->setText(editor::ToQt(ui.messageEditorDialog->valueText(
                ui.messageEditorDialog->findChild<QTableWidget*>("fieldGrid")->currentRow())));
        ui.valueEditDialog->show();
        ok = Save(ui.valueEditDialog, out + "/editvalue.png") && ok;
        ui.valueEditDialog->hide();
        ui.messageEditorDialog->hide();
    }
    // A print of the demo's own 8-bit text: control bytes are drawn as their pictures.
    demo::Message& print = *ui.doc.blocks[0].block->m->next;
    if (print.kind == 8 && ui.messageEditorDialog->setMessage(*ui.doc.blocks[0].block, print)) {
        ui.messageEditorDialog->show();
        ok = Save(ui.messageEditorDialog, out + "/edit_print.png") && ok;
        // Its value in the value dialog, with the preview in the game's characters.
        ui.messageEditorDialog->findChild<QTableWidget*>("fieldGrid")->selectRow(0);
        ui.valueEditDialog->findChild<QLineEdit*>("valueEdit")
            ->setText(editor::ToQt(ui.messageEditorDialog->valueText(0)));
        ui.valueEditDialog->show();
        ok = Save(ui.valueEditDialog, out + "/editvalue_print.png") && ok;
        // A text in the game's gold with its brackets and digits, half of it selected, in the
        // value dialog made wider.
        ui.valueEditDialog->findChild<QLineEdit*>("valueEdit")
            ->setText(editor::ToQt("\xc7\xef\xec\xe4 \x10\x12\x13\x11 and white"));
        ui.valueEditDialog->findChild<QLineEdit*>("valueEdit")->setSelection(10, 5);
        ui.valueEditDialog->resize(520, ui.valueEditDialog->height());
        ok = Save(ui.valueEditDialog, out + "/editvalue_gold.png") && ok;
        ui.valueEditDialog->hide();
        ui.messageEditorDialog->hide();
    }
    // The chooser as Insert Msg shows it on the selected row: the kinds of the protocol there,
    // then scrolled to the end of the list, where the later protocols add theirs.
    if (ui.doc.blocks.size() > 10) {
        demo::MessageBlock& shownBlock = *ui.doc.blocks[10].block;
        ui.insertDialog->showKinds(
            demo::ProtocolAt(shownBlock, demo::InsertionRow(shownBlock, 1), ui.doc.workFile));
    }
    ui.insertDialog->findChild<QListWidget*>("kindList")->setCurrentRow(8);
    ui.insertDialog->show();
    ok = Save(ui.insertDialog, out + "/insert.png") && ok;
    ui.insertDialog->findChild<QListWidget*>("kindList")->scrollToBottom();
    ok = Save(ui.insertDialog, out + "/insert_end.png") && ok;
    ui.insertDialog->hide();
    ui.findDialog->showAndRaise();
    ui.findDialog->setFindText("welcome");
    ok = Save(ui.findDialog, out + "/find.png") && ok;
    ui.findDialog->hide();

    // Two edits, then the Edit menu with its Undo and Redo items, and the undo history.
    auto clickRow = [](QAbstractItemView* view, int row, Qt::KeyboardModifiers mods = {}) {
        const QModelIndex i = view->model()->index(row, 0);
        view->scrollTo(i);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, view->visualRect(i).center());
        view->setFocus();
    };
    clickRow(ui.blockList, 12);
    clickRow(ui.blockList, 14, Qt::ShiftModifier);
    ui.deleteAction->trigger();
    clickRow(ui.messageList, 2);
    ui.deleteAction->trigger();
    ui.undoAction->trigger();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(ui.editMenu->menuAction()).center());
    if (QTest::qWaitForWindowExposed(ui.editMenu)) {
        QTest::mouseMove(ui.editMenu, ui.editMenu->actionGeometry(ui.undoAction).center());
        QApplication::processEvents();
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        ok = screen.copy(window->frameGeometry().adjusted(-8, -8, 8, 8))
                 .save(out + "/editmenu.png") &&
             ok;
        ui.editMenu->hide();
    }
    ui.undoHistoryAction->trigger();
    ok = Save(ui.undoHistoryDialog, out + "/undohistory.png") && ok;
    ui.undoHistoryDialog->hide();
    return ok ? 0 : 1;
}
