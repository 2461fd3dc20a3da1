// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a user meets it: its controls, menu, hints, shortcuts, layout and divider,
// and the two lists after a demo was opened.
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "demo/reader.h"
#include "demo/timeline.h"
#include "editor/aboutdialog.h"
#include "editor/commandicons.h"
#include "editor/divider.h"
#include "editor/eventcolours.h"
#include "editor/listmodels.h"
#include "editor/progressdialog.h"
#include "editor/qtext.h"
#include "editor/settingsdialog.h"
#include "editor/timelinepanel.h"
#include "editor_support.h"
#include "support/doc_builder.h"

using namespace editor_test;

namespace {
struct MenuRow {
    const char* menu;
    const char* name;
    const char* caption;
    QKeySequence shortcut;
    const char* hint;
};
const MenuRow kMenu[] = {
    // The desktop's keys for Open, Save and Exit, beside the design's Alt+X.
    {"&File", "openAction", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), "Open a file"},
    {"&File", "saveAction", "&Save...", QKeySequence(Qt::CTRL | Qt::Key_S), "Save current file"},
    {"&File", "saveAsAction", "Save &As...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
     "Save the demo under another name"},
    {"&File",
     "saveSelectionAction",
     "Save Selec&tion As...",
     {},
     "Save the selected blocks as a demo that starts with the game's state there"},
    {"&File", "splitAction", "S&plit...", {}, "Split a demo into smaller chunks"},
    {"&File", "spliceAction", "Sp&lice...", {}, "Combine multiple files"},
    {"&File", "compressAction", "&Compress...", {}, ""},
    {"&File", "optionsAction", "&Options...", {}, ""},
    {"&File", "exitAction", "E&xit", QKeySequence(Qt::ALT | Qt::Key_X), "Exit application"},
    {"&Edit", "copyAction", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), ""},
    {"&Edit", "cutAction", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), ""},
    {"&Edit", "pasteAction", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), ""},
    {"&Edit", "insertAction", "&Insert Msg", QKeySequence(Qt::Key_Insert), ""},
    {"&Edit", "deleteAction", "&Delete", QKeySequence(Qt::Key_Delete), ""},
    {"&Edit", "propertiesAction", "P&roperties", {}, ""},
    {"&Edit", "findAction", "&Find", QKeySequence(Qt::CTRL | Qt::Key_F), ""},
    {"&Edit", "fixTimeAction", "F&ix Time", QKeySequence(Qt::CTRL | Qt::Key_T), ""},
    {"&View",
     "toolbarAction",
     "Tool&bar",
     {},
     "Show the everyday commands as buttons under the menu"},
    {"&Help", "aboutAction", "&About...", {}, ""},
};
} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { editor::SetApplicationTitle(); }

    void windowsAreMadeOnceInTheirOrder() {
        Session s;
        QCOMPARE(QApplication::applicationName(), QString("Reelwick"));
        QCOMPARE(s.window->objectName(), QString("MainWindow"));
        QCOMPARE(s.window->windowTitle(), QString("Reelwick - Quake Demo Editor"));
        QStringList dialogs;
        for (QDialog* d : s.window->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
            dialogs << d->objectName();
        QCOMPARE(dialogs, QStringList({"AboutDialog", "ProgressDialog", "CompressDialog",
                                       "FileListDialog", "SettingsDialog", "FixTimeDialog",
                                       "MessageEditorDialog", "ValueEditDialog", "InsertDialog"}));
        QCOMPARE(static_cast<QObject*>(s.ui->settingsDialog),
                 s.window->findChild<QObject*>("SettingsDialog"));
        QCOMPARE(s.ui->versionText, QString("Version 0.92"));
        QVERIFY(!s.ui->doc.modified);
    }

    void controlsCarryTheirNames() {
        Session s;
        editor::MainWindow& f = *s.window;
        QCOMPARE(f.findChild<QStatusBar*>("statusBar"), f.statusBar());
        QCOMPARE(f.findChild<QTableView*>("blockList"), s.ui->blockList);
        QCOMPARE(f.findChild<QTableView*>("messageList"), s.ui->messageList);
        QCOMPARE(f.findChild<QWidget*>("divider"), static_cast<QWidget*>(s.ui->divider));
        QCOMPARE(f.findChild<QMenuBar*>("mainMenu"), f.menuBar());
        QCOMPARE(s.ui->blockList->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(s.ui->messageList->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(s.ui->divider->width(), 4);
        // A first start shows the block list's columns, as far as half the window holds them:
        // here (an 800-pixel screen) the name, time, size and message count.
        const QHeaderView& header = *s.ui->blockList->horizontalHeader();
        const int messages = editor::BlockListModel::MessagesColumn;
        QCOMPARE(header.count(), editor::BlockListModel::EventsColumn + 1);
        QVERIFY(header.sectionPosition(messages) + header.sectionSize(messages) <=
                s.ui->blockList->viewport()->width());
        QVERIFY(s.ui->divider->x() <= s.window->width() / 2);
        QCOMPARE(s.ui->divider->cursor().shape(), Qt::SplitHCursor);
    }

    void menuItems_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<QString>("hint");
        for (const MenuRow& r : kMenu)
            QTest::newRow(r.name) << QString(r.menu) << QString(r.name) << QString(r.caption)
                                  << r.shortcut << QString(r.hint);
    }

    void menuItems() {
        QFETCH(QString, menu);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        QFETCH(QString, hint);
        Session s;
        auto* a = s.window->findChild<QAction*>(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->shortcut(), shortcut);
        QCOMPARE(a->statusTip(), hint);
        QMenu* owner = nullptr;
        for (QAction* top : s.window->menuBar()->actions())
            if (top->menu() && top->menu()->actions().contains(a)) owner = top->menu();
        QVERIFY(owner);
        QCOMPARE(owner->title(), menu);
        // Paste waits for something copied, Save Selection As for blocks selected.
        QCOMPARE(a->isEnabled(), name != "pasteAction" && name != "saveSelectionAction");
    }

    void menuOrderWithSeparators() {
        Session s;
        QStringList tops;
        for (QAction* top : s.window->menuBar()->actions())
            tops << top->text();
        QCOMPARE(tops, QStringList({"&File", "&Edit", "&View", "&Help"}));
        QStringList file;
        for (QAction* a : s.ui->fileMenu->actions())
            file << (a->isSeparator() ? QString("-") : a->objectName());
        QCOMPARE(file, QStringList({"openAction", "openRecentMenu", "saveAction", "saveAsAction",
                                    "saveSelectionAction", "playAction", "-", "splitAction",
                                    "spliceAction", "compressAction", "-", "optionsAction", "-",
                                    "exitAction"}));
        QStringList edit;
        for (QAction* a : s.ui->editMenu->actions())
            edit << (a->isSeparator() ? QString("-") : a->objectName());
        QCOMPARE(edit,
                 QStringList({"undoAction", "redoAction", "undoHistoryAction", "-", "copyAction",
                              "cutAction", "pasteAction", "insertAction", "deleteAction",
                              "propertiesAction", "-", "findAction", "fixTimeAction"}));
    }

    // The toolbar holds the menu's own actions, in groups, each with an icon; its buttons are
    // enabled exactly as the menu items are, as the document and the clipboard change.
    void toolbarButtonsAreTheMenusItems() {
        Session s;
        QStringList order;
        for (QAction* a : s.ui->toolBar->actions())
            order << (a->isSeparator() ? QString("-") : a->objectName());
        QCOMPARE(order, QStringList({"openAction", "saveAction", "-", "undoAction", "redoAction",
                                     "-", "cutAction", "copyAction", "pasteAction", "deleteAction",
                                     "-", "findAction", "fixTimeAction", "playAction"}));
        const auto enabledAsTheMenu = [&](const char* state) {
            for (QAction* a : s.ui->toolBar->actions()) {
                if (a->isSeparator()) continue;
                QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
                bool inMenu = false;
                for (QMenu* m : {s.ui->fileMenu, s.ui->editMenu})
                    inMenu = inMenu || m->actions().contains(a);
                QVERIFY2(inMenu, qPrintable(a->objectName()));
                QWidget* button = s.ui->toolBar->widgetForAction(a);
                QVERIFY(button);
                QVERIFY2(button->isEnabled() == a->isEnabled(),
                         qPrintable(QString(state) + ": " + a->objectName()));
            }
        };
        const auto buttonOn = [&](QAction* a) {
            return s.ui->toolBar->widgetForAction(a)->isEnabled();
        };
        enabledAsTheMenu("at the start");
        QVERIFY(!buttonOn(s.ui->pasteAction) && !buttonOn(s.ui->undoAction));

        s.open(s.writeDemo("t.dem", SmallDemo()));
        s.clickBlock(1);
        s.ui->copyAction->trigger();
        enabledAsTheMenu("after a copy");
        QVERIFY(buttonOn(s.ui->pasteAction) && !buttonOn(s.ui->undoAction));

        const qsizetype blocks = s.blockRows().size();
        QTest::mouseClick(s.ui->toolBar->widgetForAction(s.ui->deleteAction), Qt::LeftButton);
        enabledAsTheMenu("after a delete from the toolbar");
        QCOMPARE(s.blockRows().size(), blocks - 1);
        QVERIFY(buttonOn(s.ui->undoAction) && !buttonOn(s.ui->redoAction));
    }

    // View/Toolbar hides and shows the toolbar; a new window starts as the last one was left.
    void theToolbarsStateIsKeptForTheNextWindow() {
        Session s;
        QVERIFY(s.ui->toolBar->isVisible());
        QVERIFY(s.ui->toolbarAction->isChecked());
        for (const bool shown : {false, true}) {
            s.ui->toolbarAction->trigger();
            QCOMPARE(s.ui->toolBar->isVisible(), shown);
            s.stop();
            s.start();
            QCOMPARE(s.ui->toolBar->isVisible(), shown);
            QCOMPARE(s.ui->toolbarAction->isChecked(), shown);
            // The right-click menu of the toolbar and dock areas has the same items.
            std::unique_ptr<QMenu> popup(s.window->createPopupMenu());
            QCOMPARE(
                popup->actions(),
                QList<QAction*>({s.ui->toolbarAction, s.window->findChild<QAction*>("levelsAction"),
                                 s.window->findChild<QAction*>("gameStateAction"),
                                 s.window->findChild<QAction*>("mapAction")}));
        }
    }

    // Without an icon theme each command has a drawn icon of its own, filled at every size.
    void drawnIconsDifferAndFillTheirSquare() {
        const std::vector<editor::Command> commands{
            editor::Command::Open,    editor::Command::Save,   editor::Command::Undo,
            editor::Command::Redo,    editor::Command::Cut,    editor::Command::Copy,
            editor::Command::Paste,   editor::Command::Delete, editor::Command::Find,
            editor::Command::FixTime, editor::Command::Play};
        for (const int size : {16, 24, 48}) {
            std::vector<QImage> drawn;
            for (const editor::Command c : commands) {
                const QImage image = editor::DrawnCommandPixmap(c, size, Qt::black).toImage();
                QCOMPARE(image.size(), QSize(size, size));
                int opaque = 0;
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x)
                        opaque += qAlpha(image.pixel(x, y)) > 128;
                // At least a tenth of the square, so that the mark reads at 16 pixels.
                QVERIFY2(opaque * 10 >= size * size, qPrintable(QString::number(int(c))));
                for (const QImage& other : drawn)
                    QVERIFY(other != image);
                drawn.push_back(image);
            }
        }
    }

    // Hovering a menu item puts its hint into the status bar; an item without one empties it.
    void hintsShowInTheStatusBar() {
        Session s;
        s.window->statusBar()->showMessage("before");
        QMenuBar* bar = s.window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(s.ui->fileMenu->menuAction()).center());
        QVERIFY(QTest::qWaitForWindowExposed(s.ui->fileMenu));
        const QRect open = s.ui->fileMenu->actionGeometry(s.ui->openAction);
        // A menu takes the pointer's first small moves for a jitter of the click that opened it.
        for (int dx : {40, 20, 0})
            QTest::mouseMove(s.ui->fileMenu, open.center() + QPoint(dx, 0));
        QTRY_COMPARE(s.window->statusBar()->currentMessage(), QString("Open a file"));
        s.ui->splitAction->showStatusText(s.window.get());
        QCOMPARE(s.window->statusBar()->currentMessage(),
                 QString("Split a demo into smaller chunks"));
        s.ui->optionsAction->showStatusText(s.window.get());
        QCOMPARE(s.window->statusBar()->currentMessage(), QString());
        s.ui->fileMenu->hide();
    }

    // The lists have keys of their own (Ctrl+C copies a row); the menu's shortcuts win.
    void shortcutsReachTheMenuFromBothLists_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::newRow("Copy") << "copyAction" << int(Qt::Key_C) << int(Qt::ControlModifier);
        QTest::newRow("Cut") << "cutAction" << int(Qt::Key_X) << int(Qt::ControlModifier);
        QTest::newRow("Insert") << "insertAction" << int(Qt::Key_Insert) << 0;
        QTest::newRow("Delete") << "deleteAction" << int(Qt::Key_Delete) << 0;
        QTest::newRow("Find") << "findAction" << int(Qt::Key_F) << int(Qt::ControlModifier);
        QTest::newRow("FixTime") << "fixTimeAction" << int(Qt::Key_T) << int(Qt::ControlModifier);
    }

    void shortcutsReachTheMenuFromBothLists() {
        QFETCH(QString, name);
        QFETCH(int, key);
        QFETCH(int, mods);
        Session s;
        s.open(s.writeDemo("a.dem", SmallDemo()));
        s.clickBlock(0);
        auto* a = s.window->findChild<QAction*>(name);
        QSignalSpy spy(a, &QAction::triggered);
        for (QAbstractItemView* list : {static_cast<QAbstractItemView*>(s.ui->blockList),
                                        static_cast<QAbstractItemView*>(s.ui->messageList)}) {
            // Shortcuts reach only the active window, which a closed dialog may have left none;
            // the platform hands the activation back later than the dialog closes.
            QTRY_VERIFY(!QApplication::activeModalWidget());
            s.window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(s.window.get()));
            list->setFocus();
            // A command that opens a modal dialog gets it closed again.
            RunModal([&] { QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(mods)); },
                     [](QWidget*) {});
        }
        QCOMPARE(spy.count(), 2);
    }

    void altXExits() {
        Session s;
        QTest::keyClick(s.window.get(), Qt::Key_X, Qt::AltModifier);
        QTRY_VERIFY(!s.window->isVisible());
    }

    void layoutFillsTheAreaAboveTheStatusBar() {
        Session s;
        s.window->resize(700, 420);
        QTRY_COMPARE(s.window->width(), 700);
        // The lists' area over the timeline, in the splitter that fills the window's area.
        auto* area = qobject_cast<QSplitter*>(s.window->centralWidget());
        QVERIFY(area);
        const int w = area->width();
        const int h = area->height();
        QVERIFY(area->geometry().bottom() < s.window->statusBar()->geometry().top());
        // The timeline below the lists, the width of the area.
        const int lists = h - area->handleWidth() - editor::TimelinePanel::kHeight;
        const int d = s.ui->divider->x();
        QCOMPARE(s.ui->blockList->geometry(), QRect(0, 0, d, lists));
        QCOMPARE(s.ui->divider->geometry(), QRect(d, 0, 4, lists));
        QCOMPARE(s.ui->messageList->geometry(), QRect(d + 4, 0, w - d - 4, lists));
        QCOMPARE(s.ui->timelinePanel->geometry(),
                 QRect(0, lists + area->handleWidth(), w, editor::TimelinePanel::kHeight));
        // Without it the lists fill the area, as they were laid out.
        s.ui->timelineAction->trigger();
        QCOMPARE(s.ui->blockList->geometry(), QRect(0, 0, d, h));
        QCOMPARE(s.ui->divider->geometry(), QRect(d, 0, 4, h));
        QCOMPARE(s.ui->messageList->geometry(), QRect(d + 4, 0, w - d - 4, h));
        QVERIFY(!s.ui->timelinePanel->isVisible());
    }

    void draggingTheDividerResizesBothLists() {
        Session s;
        s.window->resize(700, 420);
        QTRY_COMPARE(s.window->width(), 700);
        const int w = s.window->centralWidget()->width();
        const int d = s.ui->divider->x() + 100;
        QTest::mousePress(s.ui->divider, Qt::LeftButton, {}, QPoint(2, 40));
        QTest::mouseMove(s.ui->divider, QPoint(2 + 100, 40));
        QTest::mouseRelease(s.ui->divider, Qt::LeftButton, {}, QPoint(2, 40));
        QCOMPARE(s.ui->divider->x(), d);
        QCOMPARE(s.ui->blockList->width(), d);
        QCOMPARE(s.ui->messageList->x(), d + 4);
        QCOMPARE(s.ui->messageList->width(), w - d - 4);
        // Dragged past the left edge it stops there.
        QTest::mousePress(s.ui->divider, Qt::LeftButton, {}, QPoint(2, 40));
        QTest::mouseMove(s.ui->divider, QPoint(-500, 40));
        QTest::mouseRelease(s.ui->divider, Qt::LeftButton, {}, QPoint(2, 40));
        QCOMPARE(s.ui->divider->x(), 0);
        QCOMPARE(s.ui->blockList->width(), 0);
        QCOMPARE(s.ui->messageList->geometry().left(), 4);
        // A move without a press does nothing.
        QTest::mouseMove(s.ui->divider, QPoint(300, 40));
        QCOMPARE(s.ui->divider->x(), 0);
    }

    // Also with the block list holding the focus, as it does when the window starts (a demo
    // on the command line), and when the focus comes back to it: focus alone shows no block.
    void messageViewIsEmptyAfterOpenWithTheFocusOnTheBlockList() {
        Session s;
        s.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
        s.ui->blockList->setFocus(Qt::OtherFocusReason);
        s.window->OpenDemo(s.writeDemo("a.dem", SmallDemo()));
        QApplication::processEvents();
        QVERIFY(s.messageRows().isEmpty());
        // Sent as well as asked for: the offscreen platform gives no window the focus.
        s.ui->blockList->setFocus(Qt::TabFocusReason);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(s.ui->blockList, &in);
        QApplication::processEvents();
        QVERIFY(s.messageRows().isEmpty());
        QCOMPARE(s.ui->CurrentBlockRow(), -1);
        // The keys that move the current row are clicks.
        QTest::keyClick(s.ui->blockList, Qt::Key_Down);
        QVERIFY(!s.messageRows().isEmpty());
    }

    void messageViewIsEmptyUntilABlockIsClicked() {
        Session s;
        s.open(s.writeDemo("a.dem", SmallDemo()));
        QCOMPARE(s.blockRows(), QStringList({"block 0", "block 1", "block 2", "block 3"}));
        QVERIFY(s.messageRows().isEmpty());

        s.clickBlock(1);
        const demo::MessageBlock& b1 = *s.ui->doc.blocks[1].block;
        QStringList expected;
        for (const std::string& t : td::Texts(s.ui->doc, b1))
            expected << editor::ListText(t);
        expected << QString();
        QCOMPARE(expected.size(), 3);
        QCOMPARE(s.messageRows(), expected);
        QVERIFY(!expected[0].isEmpty());
        QCOMPARE(s.ui->messageModel->msg(0), b1.m.get());
        QCOMPARE(s.ui->messageModel->msg(2), b1.m->next->next.get());
        QCOMPARE(s.ui->currentBlock, 1);
        QCOMPARE(s.ui->currentMessage, 0);

        s.clickMessage(1);
        QCOMPARE(s.ui->currentMessage, 1);

        // A block without messages shows the terminator's empty row alone.
        s.clickBlock(2);
        QCOMPARE(s.messageRows(), QStringList({QString()}));
        QCOMPARE(s.ui->currentBlock, 2);
        QCOMPARE(s.ui->currentMessage, 0);
    }

    void severalSelectedShowTheFocusedBlock() {
        Session s;
        s.open(s.writeDemo("a.dem", SmallDemo()));
        s.clickBlock(0);
        s.clickBlock(3, Qt::ControlModifier);
        QCOMPARE(s.ui->SelectedBlockRows(), std::vector<int>({0, 3}));
        QCOMPARE(s.ui->currentBlock, 3);
        QCOMPARE(s.messageRows().size(), 3);
        s.clickBlock(1, Qt::ControlModifier);
        QCOMPARE(s.ui->SelectedBlockRows(), std::vector<int>({0, 1, 3}));
        QCOMPARE(s.ui->CurrentBlockRow(), 1);
        QCOMPARE(s.messageRows().size(), 3);
        QCOMPARE(s.messageRows()[1],
                 editor::ListText(td::Texts(s.ui->doc, *s.ui->doc.blocks[1].block).at(1)));
        // The keyboard moves the focused block, and the view follows it.
        s.ui->blockList->setFocus();
        QTest::keyClick(s.ui->blockList, Qt::Key_Down);
        QCOMPARE(s.ui->currentBlock, 2);
        QCOMPARE(s.messageRows(), QStringList({QString()}));
    }

    // Bytes of a text are Latin-1 characters in the lists; control bytes are drawn visibly.
    void messageTextsAreBytesShownAsLatin1() {
        Session s;
        s.open(s.writeDemo("a.dem", td::Demo("0", {td::Block({td::Print("caf\xE9\xFF\n")})})));
        s.clickBlock(0);
        const QString row = s.messageRows().value(0);
        const QString shown = QString("caf") + QChar(0xE9) + QChar(0xFF) + QChar(0x240A);
        QVERIFY2(row.contains(shown), qPrintable(row));
        QCOMPARE(editor::ToQt("\xE9\x01"), QString(QChar(0xE9)) + QChar(0x01));
        QCOMPARE(editor::FromQt(QString(QChar(0xE9)) + QChar(0x01)), std::string("\xE9\x01"));
    }

    // The block list's columns: the name as before, the clock, the size in the file with the
    // header, the number of messages and the events, whose marks are drawn in the timeline's
    // colours on a light and on a dark palette. The message list: kind, length and text.
    // A click on a column's header sorts the block list by it, a second the other way round, a
    // third goes back to the document's order; the commands still act on the blocks chosen, and
    // the document keeps its order through them.
    void sortingTheBlockListKeepsTheDocumentsOrder() {
        using editor::BlockListModel;
        Session s;
        s.open(s.writeDemo(
            "a.dem",
            td::Demo("-1", {td::Block({td::Print("twenty chars long..\n")}), td::Block({td::Nop()}),
                            td::Block({td::Print(std::string(50, 'x'))}),
                            td::Block({td::Print("five")}), td::Block({td::Time(1)})})));
        QHeaderView& header = *s.ui->blockList->horizontalHeader();
        const auto clickHeader = [&](int column) {
            QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                              QPoint(header.sectionViewportPosition(column) + 5, 5));
        };
        const auto shown = [&] {
            QStringList names;
            const QAbstractItemModel& m = *s.ui->blockList->model();
            for (int r = 0; r < m.rowCount(); ++r)
                names << m.index(r, BlockListModel::NameColumn).data().toString();
            return names;
        };
        const auto documentOrder = [&] {
            std::vector<int> numbers;
            for (const demo::BlockItem& item : s.ui->doc.blocks)
                numbers.push_back(item.number);
            return numbers;
        };
        header.resizeSection(BlockListModel::TimeColumn, 77);
        clickHeader(BlockListModel::SizeColumn);
        QCOMPARE(shown(), QStringList({"block 1", "block 4", "block 3", "block 0", "block 2"}));
        clickHeader(BlockListModel::SizeColumn);
        QCOMPARE(shown(), QStringList({"block 2", "block 0", "block 3", "block 4", "block 1"}));
        QCOMPARE(documentOrder(), std::vector<int>({0, 1, 2, 3, 4}));

        // The first row is the largest block: it is current, and Delete takes it alone.
        s.clickBlock(0);
        QCOMPARE(s.ui->CurrentBlockRow(), 2);
        QCOMPARE(s.ui->SelectedBlockRows(), std::vector<int>({2}));
        s.ui->blockList->setFocus();
        s.ui->deleteAction->trigger();
        QCOMPARE(documentOrder(), std::vector<int>({0, 1, 3, 4}));
        QCOMPARE(shown(), QStringList({"block 0", "block 3 (at 2)", "block 4 (at 3)", "block 1"}));
        s.ui->undoAction->trigger();
        QCOMPARE(documentOrder(), std::vector<int>({0, 1, 2, 3, 4}));
        QCOMPARE(shown().first(), QString("block 2"));

        // A stretch chosen on the timeline is a stretch of the document.
        emit s.ui->timelinePanel->rangeSelected(1, 3);
        QCOMPARE(s.ui->SelectedBlockRows(), std::vector<int>({1, 2, 3}));
        QCOMPARE(s.ui->CurrentBlockRow(), 3);

        clickHeader(BlockListModel::SizeColumn);
        QCOMPARE(shown(), QStringList({"block 0", "block 1", "block 2", "block 3", "block 4"}));
        QCOMPARE(s.ui->SelectedBlockRows(), std::vector<int>({1, 2, 3}));
        QCOMPARE(s.ui->CurrentBlockRow(), 3);
        QCOMPARE(header.sectionSize(BlockListModel::TimeColumn), 77);
        // Sorted again, the list goes on following the commands.
        clickHeader(BlockListModel::MessagesColumn);
        s.ui->blockList->setFocus();
        s.ui->deleteAction->trigger();
        QCOMPARE(documentOrder(), std::vector<int>({0, 4}));
        QCOMPARE(s.ui->blockList->model()->rowCount(), 2);
    }

    void theListsShowEachRowsColumns() {
        using editor::BlockListModel;
        const std::vector<td::Bytes> blocks{
            td::Block({td::Time(1.5f), td::Print("hi\n")}),
            td::Block({td::UpdateFrags(0, 3), td::UpdateName(1, "x")}),
            td::Block({}),
            td::Block({td::Time(12.125f), td::Stufftext("echo\n"), td::Nop()}),
        };
        struct Row {
            int block;
            QString name, time;
            int messages;
            std::uint32_t events;
        };
        const Row rows[] = {
            {0, "block 0", "1.50", 2, demo::EventBit(demo::EventKind::Print)},
            {1, "block 1", "", 2,
             demo::EventBit(demo::EventKind::Frag) | demo::EventBit(demo::EventKind::Name)},
            {2, "block 2", "", 0, 0},
            {3, "block 3", "12.13", 3, demo::EventBit(demo::EventKind::Stufftext)},
        };
        Session s;
        s.open(s.writeDemo("a.dem", td::Demo("-1", blocks)));
        s.ui->blockList->resize(800, 300);
        const QAbstractItemModel& m = *s.ui->blockList->model();
        QCOMPARE(m.columnCount(), 5);
        QStringList headers;
        for (int c = 0; c < m.columnCount(); ++c)
            headers << m.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"Block", "Time", "Size", "Messages", "Events"}));
        for (const Row& r : rows) {
            const auto cell = [&](int column, int role = Qt::DisplayRole) {
                return m.index(r.block, column).data(role);
            };
            QCOMPARE(cell(BlockListModel::NameColumn).toString(), r.name);
            QCOMPARE(cell(BlockListModel::TimeColumn).toString(), r.time);
            QCOMPARE(cell(BlockListModel::SizeColumn).toLongLong(),
                     static_cast<qlonglong>(blocks[static_cast<std::size_t>(r.block)].size()));
            QCOMPARE(cell(BlockListModel::MessagesColumn).toInt(), r.messages);
            QCOMPARE(cell(BlockListModel::EventsColumn, editor::kEventsRole).toUInt(), r.events);
        }

        // Each event's mark in its colour, in its row's event cell, whatever the palette.
        for (const QColor& base : {QColor(Qt::white), QColor(30, 30, 30)}) {
            QPalette palette = s.ui->blockList->palette();
            palette.setColor(QPalette::Base, base);
            palette.setColor(QPalette::Text, base.lightness() > 128 ? Qt::black : Qt::white);
            s.ui->blockList->setPalette(palette);
            const QImage shown = s.ui->blockList->viewport()->grab().toImage();
            for (const Row& r : rows) {
                const QRect cell =
                    s.ui->blockList->visualRect(m.index(r.block, BlockListModel::EventsColumn));
                for (std::size_t k = 0; k < demo::kEventKinds; ++k) {
                    const auto kind = static_cast<demo::EventKind>(k);
                    const QRgb colour = editor::EventColour(kind).rgb();
                    bool found = false;
                    for (int y = cell.top(); y <= cell.bottom() && !found; ++y)
                        for (int x = cell.left(); x <= cell.right() && !found; ++x)
                            found = shown.pixel(x, y) == colour;
                    QVERIFY2(found == bool(r.events & demo::EventBit(kind)),
                             qPrintable(QString("block %1, event %2").arg(r.block).arg(k)));
                }
            }
        }

        // The keys that move between the columns choose no other block or message.
        s.clickBlock(3);
        s.clickMessage(1);
        for (QTableView* list : {s.ui->blockList, s.ui->messageList}) {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Right);
            QTest::keyClick(list, Qt::Key_End);
            QTest::keyClick(list, Qt::Key_Left);
        }
        QCOMPARE(s.ui->currentBlock, 3);
        QCOMPARE(s.ui->CurrentMsgRow(), 1);
        QCOMPARE(s.ui->currentMessage, 1);
        const QAbstractItemModel& messages = *s.ui->messageList->model();
        QStringList seen;
        for (int row = 0; row < messages.rowCount(); ++row)
            seen << messages.index(row, editor::MessageListModel::KindColumn).data().toString() +
                        "|" +
                        messages.index(row, editor::MessageListModel::LengthColumn)
                            .data()
                            .toString();
        QCOMPARE(seen, QStringList({"Time|5", "Stufftext|7", "Nop|1", "|"}));
        // The text stays the first column, shown last, in the header's order kind, length, text.
        QCOMPARE(s.messageRows().first(), QString("time 12.125"));
        const QHeaderView& header = *s.ui->messageList->horizontalHeader();
        QCOMPARE(header.logicalIndex(0), int(editor::MessageListModel::KindColumn));
        QCOMPARE(header.logicalIndex(1), int(editor::MessageListModel::LengthColumn));
        QCOMPARE(header.logicalIndex(2), int(editor::MessageListModel::TextColumn));
    }

    void aLongDemoIsListedWhole() {
        constexpr int kBlocks = 120000;
        std::vector<td::Bytes> blocks;
        for (int i = 0; i < kBlocks; ++i)
            blocks.push_back(td::Block({td::Time(static_cast<float>(i) / 10)}));
        Session s;
        const QString path = s.writeDemo("big.dem", td::Demo("-1", blocks));
        s.open(path);
        QCOMPARE(s.ui->blockList->model()->rowCount(), kBlocks);
        QCOMPARE(s.script().messages(), QStringList());
        QCOMPARE(s.window->statusBar()->currentMessage(),
                 path + " loaded, 120000 blocks, 120000 msgs - Protocol: 15 (NetQuake)");
        s.clickBlock(kBlocks - 1);
        QCOMPARE(s.ui->currentBlock, kBlocks - 1);
        QCOMPARE(s.ui->blockList->model()->index(kBlocks - 1, 0).data().toString(),
                 QString("block 119999"));
        QCOMPARE(s.messageRows().size(), 2);
    }
};

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
