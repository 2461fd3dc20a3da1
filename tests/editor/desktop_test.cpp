// SPDX-License-Identifier: GPL-3.0-or-later
// The window's desktop habits: caption and unsaved mark, status counts after edits, the desktop
// keys, recent demos, dropped demos, the window's size, divider and list columns kept, Enter on a
// message and on an editor row, and the find dialog placed beside the lists.
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

#include "editing_support.h"
#include "editor/divider.h"
#include "editor/finddialog.h"
#include "editor/listmodels.h"
#include "editor/timelinepanel.h"

using namespace editor_test;

namespace {
// Nothing pops the menu up in a test, so its signal is emitted by hand, and whatever fills the
// menu on that signal has run before the actions are read. The texts keep their ampersands.
// Separators are left out, so an index into this list matches one into actions() only as far as no
// separator stands before it.
QStringList RecentItems(Session& s) {
    emit s.ui->recentMenu->aboutToShow();
    QStringList out;
    for (QAction* a : s.ui->recentMenu->actions())
        if (!a->isSeparator()) out << a->text();
    return out;
}
} // namespace

// Qt Test runs the private slots as separate tests, and each one builds its own Session, so no
// test relies on a demo or an edit left by another. Where a test checks what survives a run, it
// calls stop() and start() on the same Session.
class DesktopTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this once before the first test, so the title is set before a window is made.
    void initTestCase() { editor::SetApplicationTitle(); }

    // windowTitle() gives the text with its [*] placeholder whether or not there are changes, so
    // the mark itself is read through isWindowModified(). Before a demo is open the caption has no
    // placeholder at all.
    void captionNamesTheDemoAndMarksUnsavedChanges() {
        Session s;
        QCOMPARE(s.window->windowTitle(), QString("Reelwick - Quake Demo Editor"));
        QVERIFY(!s.window->isWindowModified());
        OpenEditDemo(s);
        QCOMPARE(s.window->windowTitle(), QString("Reelwick - Quake Demo Editor - edit.dem[*]"));
        QVERIFY(!s.window->isWindowModified());
        FocusMessage(s, 0, 1);
        s.ui->deleteAction->trigger();
        QVERIFY(s.window->isWindowModified());
        // Undoing back to the loaded state clears the mark, so it tells whether the document
        // differs from the file and not merely that an edit was made.
        s.ui->undoAction->trigger();
        QVERIFY(!s.window->isWindowModified());
        // The redo makes the document differ again; without it the save would have no mark to
        // clear.
        s.ui->redoAction->trigger();
        Save(s, s.file("saved.dem"));
        QCOMPARE(s.window->windowTitle(), QString("Reelwick - Quake Demo Editor - saved.dem[*]"));
        QVERIFY(!s.window->isWindowModified());
    }

    // The load text stays until the document changes; then the counts follow each change.
    void statusCountsFollowTheEdits() {
        Session s;
        OpenEditDemo(s);
        const QString loaded = s.window->statusBar()->currentMessage();
        // Only this part of the load text is fixed here; the whole of it is kept in loaded to be
        // compared after the click.
        QVERIFY2(loaded.contains("loaded, 5 blocks, 12 msgs"), qPrintable(loaded));
        // Selecting a block changes nothing in the document, so the load text has to survive it.
        s.clickBlock(1);
        QCOMPARE(s.window->statusBar()->currentMessage(), loaded);
        FocusBlock(s, 1);
        s.ui->deleteAction->trigger();
        // Block 1 holds three messages, so its removal takes the counts from 5 and 12 to 4 and 9.
        QCOMPARE(s.window->statusBar()->currentMessage(),
                 s.file("edit.dem") + ": 4 blocks, 9 msgs - Protocol: 15 (NetQuake)");
        s.ui->undoAction->trigger();
        // The undo brings the old counts back in the form used after edits; the load text does not
        // return.
        QCOMPARE(s.window->statusBar()->currentMessage(),
                 s.file("edit.dem") + ": 5 blocks, 12 msgs - Protocol: 15 (NetQuake)");
    }

    // A block keeps the number it had at load on its row, in the status bar and in the
    // timeline's tip; where it now stands elsewhere, its place is given beside it.
    void blocksKeepTheirNumberWithTheirPlaceBeside() {
        Session s;
        OpenEditDemo(s);
        FocusBlock(s, 1);
        s.ui->deleteAction->trigger();
        // With block 1 gone, blocks 2 to 4 stand one row higher and each gets its place beside it.
        // Block 0 still stands at its own number, so its row has none.
        QCOMPARE(s.blockRows(),
                 QStringList({"block 0", "block 2 (at 1)", "block 3 (at 2)", "block 4 (at 3)"}));
        // The click takes a row and not a block's number: row 2 now holds block 3.
        s.clickBlock(2);
        QCOMPARE(s.ui->blockInfo->text(),
                 QString("Block 3 (at 2), time 1.50, 1.00 s from the start"));
        // Row 2, which is block 3, is copied and pasted with block 0 in focus, so the copy lands
        // at row 1. It keeps number 3, which now occurs twice. The paste also pushes the older
        // blocks down a row, back to where they were at load, and their places disappear from the
        // rows again.
        FocusBlock(s, 2);
        s.ui->copyAction->trigger();
        FocusBlock(s, 0);
        s.ui->pasteAction->trigger();
        QCOMPARE(s.blockRows(),
                 QStringList({"block 0", "block 3 (at 1)", "block 2", "block 3", "block 4"}));
        s.clickBlock(1);
        QCOMPARE(s.ui->blockInfo->text(),
                 QString("Block 3 (at 1), time 1.50, 1.00 s from the start"));
        s.clickBlock(2);
        QCOMPARE(s.ui->blockInfo->text(), QString("Block 2, no clock"));
        // The timeline's tip for the pasted block.
        editor::TimelinePanel* t = s.ui->timelinePanel;
        // The timeline's own mapping gives the x of the block at place 1, so the point stays right
        // whatever the panel's width or scale.
        const QPoint at(t->xOf(1), t->plotRect().center().y());
        // The help event is sent straight to the panel, with no pointer to move and no hover delay
        // to wait for. sendEvent() returns after the panel has handled it, so the tip's text can
        // be read at once.
        QHelpEvent tip(QEvent::ToolTip, at, t->mapToGlobal(at));
        QApplication::sendEvent(t, &tip);
        QVERIFY2(QToolTip::text().startsWith("Block 3 (at 1), time 1.5"),
                 qPrintable(QToolTip::text()));
        // The tip belongs to the whole application and not to this Session, so it is dismissed
        // before the next test.
        QToolTip::hideText();
    }

    void exitHasTheDesktopKeyToo() {
        Session s;
        QVERIFY(s.ui->exitAction->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Q)));
        QVERIFY(s.ui->exitAction->shortcuts().contains(QKeySequence(Qt::ALT | Qt::Key_X)));
    }

    // Newest first, kept for the next run, a demo opened again moves to the top, and a demo
    // that is gone is taken off the list with a message.
    void recentDemosRoundTripThroughTheSettings() {
        Session s;
        QCOMPARE(RecentItems(s), QStringList({"(none)", "&Clear List"}));
        const QString a = s.writeDemo("a.dem", SmallDemo());
        // The CD track of 3 tells this demo from the other once it is open. The ampersands in its
        // name test the menu's escaping: each is doubled there, so the two become four, or Qt
        // would read them as shortcut marks.
        const QString b = s.writeDemo("b && c.dem", td::Demo("3", {td::Block({td::Nop()})}));
        // Three opens of two files must give two entries, with a moved to the top by its second
        // open.
        s.open(a);
        s.open(b);
        s.open(a);
        QCOMPARE(s.ui->RecentFiles(), QStringList({a, b}));
        // The restart leaves the settings store as the source of the list that the menu shows
        // next.
        s.stop();
        s.start();
        QCOMPARE(RecentItems(s), QStringList({"&1 a.dem", "&2 b &&&& c.dem", "&Clear List"}));
        // Action 1 is the second entry, b, in the menu that RecentItems() has just filled. Opening
        // it swaps the two entries.
        s.ui->recentMenu->actions().at(1)->trigger();
        QCOMPARE(s.ui->doc.cdTrack, 3);
        QCOMPARE(s.ui->RecentFiles(), QStringList({b, a}));

        // The list is now b, a, so the second entry is the file removed here. The menu has to be
        // filled again before the trigger, because its actions still date from before the swap.
        QFile::remove(a);
        s.script().clear();
        emit s.ui->recentMenu->aboutToShow();
        s.ui->recentMenu->actions().at(1)->trigger();
        QCOMPARE(s.script().messages().size(), 1);
        QVERIFY(s.script().messages().first().contains("no longer exists"));
        QCOMPARE(s.ui->RecentFiles(), QStringList({b}));
        QCOMPARE(s.ui->doc.cdTrack, 3); // the open demo stays
    }

    void droppedDemosOpenAfterTheQuestion() {
        Session s;
        OpenEditDemo(s);
        FocusMessage(s, 0, 1);
        s.ui->deleteAction->trigger();
        s.script().clear();
        // The answer is set before the drop, since the question comes while the drop is being
        // handled. No discards the deletion and lets the drop go on.
        s.script().answerQuestion(platform::Answer::No);
        QVERIFY(Drop(s, s.writeDemo("dropped.dem", SmallDemo())));
        QCOMPARE(s.script().questions(), QStringList({editor::kSaveQuestion}));
        // The block count of the small demo shows that the document was replaced, not only the
        // caption.
        QCOMPARE(s.ui->doc.blocks.size(), std::size_t(kSmallBlocks));
        QCOMPARE(s.window->windowTitle(), QString("Reelwick - Quake Demo Editor - dropped.dem[*]"));
        // Only demo files are taken.
        QVERIFY(!Drop(s, s.writeDemo("notes.txt", {'x'})));
        // The right ending is not enough: a demo that does not exist is refused too.
        QVERIFY(!Drop(s, s.file("missing.dem")));
    }

    void sizePositionAndDividerAreKept() {
        Session s;
        const QRect free = s.window->screen()->availableGeometry();
        // The first size depends on the screen, so either a width of at least 520 passes or one of
        // about nine tenths of the free width, less one pixel for rounding. On a free width of 500
        // the second limit is 449.
        QVERIFY(s.window->width() > 519 || s.window->width() >= free.width() * 9 / 10 - 1);
        s.window->resize(640, 420);
        s.ui->divider->move(210, 0);
        s.stop();
        s.start();
        QCOMPARE(s.window->size(), QSize(640, 420));
        QCOMPARE(s.ui->divider->x(), 210);
        // The block list ends where the divider stands, so the kept position must reach the layout
        // as well as the divider.
        QCOMPARE(s.ui->blockList->width(), 210);
    }

    // The widths the user gave the lists' columns come back in the next window; the message
    // list keeps its text last.
    void columnWidthsAreKept() {
        using editor::BlockListModel;
        using editor::MessageListModel;
        // Widths above any style's least section width (Windows' is above 43).
        const std::pair<int, int> blockWidths[] = {{BlockListModel::NameColumn, 131},
                                                   {BlockListModel::TimeColumn, 97},
                                                   {BlockListModel::MessagesColumn, 83}};
        // The text column gets no width here; its place at the end is checked instead.
        const std::pair<int, int> messageWidths[] = {{MessageListModel::KindColumn, 151},
                                                     {MessageListModel::LengthColumn, 57}};
        Session s;
        QHeaderView* blocks = s.ui->blockList->horizontalHeader();
        QHeaderView* messages = s.ui->messageList->horizontalHeader();
        for (const auto& [column, width] : blockWidths) {
            // A width that was already the default would pass after the restart even if nothing
            // had been kept.
            QVERIFY(blocks->sectionSize(column) != width);
            blocks->resizeSection(column, width);
        }
        for (const auto& [column, width] : messageWidths) {
            QVERIFY(messages->sectionSize(column) != width);
            messages->resizeSection(column, width);
        }
        s.stop();
        s.start();
        // The headers are fetched again because the pointers above belong to the window from
        // before the restart.
        blocks = s.ui->blockList->horizontalHeader();
        messages = s.ui->messageList->horizontalHeader();
        for (const auto& [column, width] : blockWidths)
            QCOMPARE(blocks->sectionSize(column), width);
        for (const auto& [column, width] : messageWidths)
            QCOMPARE(messages->sectionSize(column), width);
        // logicalIndex() turns a position on the screen into a column, so this asks which column
        // is shown last.
        QCOMPARE(messages->logicalIndex(MessageListModel::kColumns - 1),
                 int(MessageListModel::TextColumn));

        // Widths that are not one for each column (another list's) change nothing.
        const QList<int> messageState = editor::ColumnWidths(*s.ui->messageList);
        const QList<int> blockState = editor::ColumnWidths(*s.ui->blockList);
        // The swap is tried both ways, so a state with too many widths and one with too few are
        // both turned away whole.
        editor::RestoreColumns(*s.ui->blockList, messageState);
        QCOMPARE(editor::ColumnWidths(*s.ui->blockList), blockState);
        editor::RestoreColumns(*s.ui->messageList, blockState);
        QCOMPARE(editor::ColumnWidths(*s.ui->messageList), messageState);
    }

    void enterOnAMessageOpensItsProperties() {
        Session s;
        OpenEditDemo(s);
        FocusMessage(s, 0, 1);
        // No row is edited, so the editor shows the message just as it was loaded.
        std::vector<RowEdit> none;
        const EditorSeen seen =
            RunEditor([&] { QTest::keyClick(s.ui->messageList, Qt::Key_Return); }, none);
        QCOMPARE(seen.dialog.data(), static_cast<QWidget*>(s.ui->messageEditorDialog));
        // Each text is a row's name, type and value joined by bars.
        QCOMPARE(seen.cells, QStringList({"Key|Byte|3", "Value|Long|100"}));
    }

    // F2 on a row opens its value dialog and leaves the editor open; Enter in the grid then
    // presses the editor's OK, which stores the changed value.
    void f2OpensARowsValueAndEnterAcceptsTheEditor() {
        Session s;
        OpenEditDemo(s);
        FocusMessage(s, 0, 1);
        bool editorOpen = false, closedByEnter = false;
        QString valueShown;
        // The handlers run while a dialog is open inside the trigger. A failed QVERIFY there would
        // only leave the lambda, so they note what they see in locals and the checks come after
        // both dialogs are done.
        RunModals([&] { s.ui->propertiesAction->trigger(); }, {[&](QWidget* w) {
                      auto* e = qobject_cast<editor::MessageEditorDialog*>(w);
                      if (!e) return;
                      Child<QTableWidget>(e, "fieldGrid")->setFocus();
                      // Row 1 is the Value field. F2 works on the row, so the first column will
                      // do.
                      Child<QTableWidget>(e, "fieldGrid")->setCurrentCell(1, 0);
                      RunModal(
                          [&] { QTest::keyClick(Child<QTableWidget>(e, "fieldGrid"), Qt::Key_F2); },
                          [&](QWidget* v) {
                              auto* edit = v->findChild<QLineEdit*>("valueEdit");
                              if (!edit) return;
                              valueShown = edit->text();
                              edit->setText("200");
                              QTest::keyClick(edit, Qt::Key_Return);
                          });
                      // Read between the two presses of Enter, this shows that the first one
                      // closed the value dialog alone.
                      editorOpen = e->isVisible();
                      QTest::keyClick(Child<QTableWidget>(e, "fieldGrid"), Qt::Key_Return);
                      closedByEnter = !e->isVisible();
                  }});
        QCOMPARE(valueShown, QString("100"));
        QVERIFY(editorOpen);
        QVERIFY(closedByEnter);
        QCOMPARE(s.ui->messageEditorDialog->result(), int(QDialog::Accepted));
        // The stored bytes are compared with a message built afresh, so the key of 3 must be
        // untouched while the value goes from 100 to 200.
        QCOMPARE(BytesOf(s, RecordOf(s, 0, 1)), td::UpdateStat(3, 200));
        QVERIFY(s.ui->doc.modified);
    }

    void findOpensBesideTheWindow() {
        Session s;
        OpenEditDemo(s);
        const QRect free = s.window->screen()->availableGeometry();
        // A small window in the corner of the free area leaves room beside it for the dialog.
        s.window->resize(360, 260);
        s.window->move(free.topLeft());
        s.ui->findAction->trigger();
        // The frame rectangles include title bars and borders, so these must not overlap either.
        const QRect find = s.ui->findDialog->frameGeometry();
        QVERIFY(s.ui->findDialog->isVisible());
        QVERIFY2(!find.intersects(s.window->frameGeometry()), "not over the lists");
        s.ui->findDialog->hide();
    }
};

// QTEST_MAIN supplies main() with an application object. The moc output is included below it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
