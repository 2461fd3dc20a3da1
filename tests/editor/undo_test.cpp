// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and Redo in the window: the Edit menu's items and their names, the lists after each step,
// Modified following the saved state, the undo history list, and Open starting a new history.
#include <QListView>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

#include "demo/editing.h"
#include "editing_support.h"
#include "editor/fixtimedialog.h"
#include "editor/undohistorydialog.h"

using namespace editor_test;

namespace {

// The lists show the document: the block list its items, the message view the current block.
void CheckShown(Session& s) {
    // QCOMPARE returns from the function it stands in, so a failure here ends only this helper.
    // The calling test is marked failed but carries on with its next line.
    QCOMPARE(td::DocumentProblem(s.ui->doc), std::string());
    QCOMPARE(s.blockRows(), RowNames(s));
    const int current = s.ui->CurrentBlockRow();
    // The row is an index for BlockOf below, so a view without a current block has to stop here.
    QVERIFY(current >= 0);
    QStringList shown;
    for (const std::string& t : td::Texts(s.ui->doc, BlockOf(s, current)))
        shown << editor::ListText(t);
    shown << QString(); // the terminator's row
    QCOMPARE(s.messageRows(), shown);
}

// The block list of the freshly opened edit demo. Tests that undo everything compare with it
// again.
const QStringList kItems = {"block 0", "block 1", "block 2", "block 3", "block 4"};
} // namespace

// Qt Test runs the private slots in the order they are declared. Each test builds its own Session,
// so no history, clip or selection passes from one to the next.
class UndoTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls a slot of this name once, before the first test.
    void initTestCase() { editor::SetApplicationTitle(); }

    void itemsAreOnTopOfTheEditMenuWithTheirKeys() {
        Session s;
        QCOMPARE(s.ui->editMenu->actions().at(0), s.ui->undoAction);
        QCOMPARE(s.ui->editMenu->actions().at(1), s.ui->redoAction);
        QCOMPARE(s.ui->undoAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        // The order counts: Qt treats the first key sequence of an action as its primary one, so
        // Ctrl+Shift+Z stands before Ctrl+Y.
        QCOMPARE(s.ui->redoAction->shortcuts(),
                 QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                      QKeySequence(Qt::CTRL | Qt::Key_Y)}));
        // No demo has been opened, so the history is empty: both items are disabled and carry no
        // step's name.
        QCOMPARE(s.ui->undoAction->text(), QString("&Undo"));
        QCOMPARE(s.ui->redoAction->text(), QString("&Redo"));
        QVERIFY(!s.ui->undoAction->isEnabled());
        QVERIFY(!s.ui->redoAction->isEnabled());
    }

    void deletedBlocksComeBackAndGoAgain() {
        Session s;
        OpenEditDemo(s);
        // The address is kept, not a copy. Comparing it after the undo shows that the very same
        // block object returns to row 3.
        const demo::MessageBlock* three = &BlockOf(s, 3);
        // Two rows that do not touch, so undo has to put each block back at its own place and not
        // insert them as one run.
        SelectBlocks(s, {1, 3});
        s.ui->deleteAction->trigger();
        QCOMPARE(Items(s), QStringList({"block 0", "block 2", "block 4"}));
        QVERIFY(s.ui->doc.modified);
        QVERIFY(s.ui->undoAction->isEnabled());
        QCOMPARE(s.ui->undoAction->text(), QString("&Undo Delete 2 blocks"));
        QVERIFY(!s.ui->redoAction->isEnabled());

        s.ui->undoAction->trigger();
        QCOMPARE(Items(s), kItems);
        QCOMPARE(&BlockOf(s, 3), three);
        QVERIFY(!s.ui->doc.modified);
        // Row 1 is the first of the two restored blocks. After the redo the current row is 1
        // again, but by then it holds "block 2", which moved up.
        QCOMPARE(s.ui->CurrentBlockRow(), 1);
        QCOMPARE(s.ui->currentBlock, 1);
        CheckShown(s);
        QVERIFY(!s.ui->undoAction->isEnabled());
        QCOMPARE(s.ui->redoAction->text(), QString("&Redo Delete 2 blocks"));

        s.ui->redoAction->trigger();
        QCOMPARE(Items(s), QStringList({"block 0", "block 2", "block 4"}));
        QVERIFY(s.ui->doc.modified);
        QCOMPARE(s.ui->CurrentBlockRow(), 1);
        CheckShown(s);
        QCOMPARE(s.script().messages(), QStringList());
    }

    // A message deleted and pasted elsewhere, then both undone: the selected row is where each
    // change was.
    void messageStepsShowTheirPlace() {
        Session s;
        OpenEditDemo(s);
        const demo::Message* hi = &RecordOf(s, 0, 2);
        FocusMessage(s, 0, 2);
        s.ui->cutAction->trigger();
        FocusMessage(s, 4, 0);
        // Taken before the paste, as this is the list the first undo has to bring back.
        const QStringList four = s.messageRows();
        s.ui->pasteAction->trigger();
        QCOMPARE(s.ui->undoAction->text(), QString("&Undo Paste message"));
        // Moves the selection away from block 4, so that finding it there again is the work of
        // undo.
        FocusBlock(s, 2);

        s.ui->undoAction->trigger();
        QCOMPARE(s.ui->CurrentBlockRow(), 4);
        QCOMPARE(s.messageRows(), four);
        CheckShown(s);
        s.ui->undoAction->trigger();
        QCOMPARE(s.ui->CurrentBlockRow(), 0);
        QCOMPARE(s.ui->CurrentMsgRow(), 2);
        QCOMPARE(&RecordOf(s, 0, 2), hi);
        CheckShown(s);
        QVERIFY(!s.ui->doc.modified);
        // The store keeps what was cut.
        QCOMPARE(s.ui->clip.entries.size(), std::size_t(1));
        QVERIFY(s.ui->clip.holdsMessage);
    }

    // Back at the saved state Modified is clear, and neither Open nor Exit asks to save.
    void undoToTheSavedStateClearsModified() {
        Session s;
        OpenEditDemo(s);
        FocusMessage(s, 0, 1);
        s.ui->deleteAction->trigger();
        // Saving moves the clean state one step past the opened demo. Counting steps, the demo is
        // opened at 0, saved at 1 and changed again at 2.
        Save(s, s.file("saved.dem"));
        QVERIFY(!s.ui->doc.modified);
        FocusMessage(s, 3, 1);
        s.ui->deleteAction->trigger();
        QVERIFY(s.ui->doc.modified);

        s.ui->undoAction->trigger();
        QVERIFY(!s.ui->doc.modified);
        // From step 1 to step 0. Nothing is left to undo, yet the document differs from the file,
        // so Modified is set in this direction too.
        s.ui->undoAction->trigger();
        QVERIFY2(s.ui->doc.modified, "the opened demo is not the saved one");
        s.ui->redoAction->trigger();
        QVERIFY(!s.ui->doc.modified);

        // Drops what was recorded so far, so that the check below sees only questions asked by
        // this Open.
        s.script().clear();
        s.open(s.file("saved.dem"));
        QCOMPARE(s.script().questions(), QStringList());
        QVERIFY2(!s.ui->undoAction->isEnabled(), "Open starts a new history");
        QVERIFY(!s.ui->redoAction->isEnabled());
        QCOMPARE(s.ui->history.count(), std::size_t(0));
    }

    void fixTimeIsUndone() {
        Session s;
        OpenEditDemo(s);
        s.clickBlock(3);
        const QStringList before = s.messageRows();
        // The first function opens the dialog, the second presses its OK button. The cast leaves a
        // widget of another type alone.
        RunModal([&] { s.ui->fixTimeAction->trigger(); },
                 [&](QWidget* w) {
                     if (auto* t = qobject_cast<editor::FixTimeDialog*>(w))
                         QTest::mouseClick(Child<QPushButton>(t, "okButton"), Qt::LeftButton);
                 });
        // Without a visible change here, getting the old list back after the undo would prove
        // nothing.
        QVERIFY(s.messageRows() != before);
        QCOMPARE(s.ui->undoAction->text(), QString("&Undo Fix Time"));
        s.ui->undoAction->trigger();
        QCOMPARE(s.messageRows(), before);
        QCOMPARE(s.ui->CurrentBlockRow(), 3);
        QVERIFY(!s.ui->doc.modified);
    }

    // An edit of a message's fields; an inserted message edited at once is one step.
    void editsAreUndone() {
        Session s;
        OpenEditDemo(s);
        const td::Bytes before = BytesOf(s, RecordOf(s, 3, 1));
        FocusMessage(s, 3, 1);
        std::vector<RowEdit> edits{{0, {"five!"}}};
        RunEditor([&] { DoubleClickMessage(s, 1); }, edits);
        QCOMPARE(s.ui->undoAction->text(), QString("&Undo Edit message"));
        QCOMPARE(BytesOf(s, RecordOf(s, 3, 1)), td::Print("five!"));
        s.ui->undoAction->trigger();
        QCOMPARE(BytesOf(s, RecordOf(s, 3, 1)), before);
        // The block's length has to follow the message's size back as well, not only the bytes of
        // the message.
        QCOMPARE(BlockOf(s, 3).len, static_cast<std::int32_t>(5 + before.size()));
        QVERIFY(!s.ui->doc.modified);
        s.ui->redoAction->trigger();
        QCOMPARE(BytesOf(s, RecordOf(s, 3, 1)), td::Print("five!"));
    }

    // The history list: one row per step under the opened demo; choosing a row goes there.
    void historyListGoesToTheChosenStep() {
        Session s;
        OpenEditDemo(s);
        FocusBlock(s, 2);
        s.ui->deleteAction->trigger();
        FocusMessage(s, 0, 1);
        s.ui->deleteAction->trigger();
        s.ui->undoHistoryAction->trigger();
        editor::UndoHistoryDialog* list = s.ui->undoHistoryDialog;
        QVERIFY(list && list->isVisible());
        QCOMPARE(s.rows(Child<QListView>(list, "stepList")),
                 QStringList({"<opened demo>", "Delete 1 block", "Delete message"}));
        // A row's number is the number of steps done: row 0 is the opened demo, row 2 the state
        // after both deletions.
        QCOMPARE(Child<QListView>(list, "stepList")->currentIndex().row(), 2);

        // The caption's mark, the counts and the timeline follow each jump as they follow the
        // menu's Undo and Redo.
        const QString status =
            s.file("edit.dem") + ": %1 blocks, %2 msgs - Protocol: 15 (NetQuake)";
        QVERIFY(s.window->isWindowModified());
        // The opened demo counts 5 blocks and 12 messages. The two deletions leave 4 and 11, so
        // the single deleted message accounts for the whole difference and block 2 added none.
        QCOMPARE(s.window->statusBar()->currentMessage(), status.arg(4).arg(11));
        // One click goes back over both steps at once. Redo then names the first of them, the
        // block's deletion.
        s.click(Child<QListView>(list, "stepList"), 0);
        QCOMPARE(Items(s), kItems);
        QVERIFY(!s.ui->doc.modified);
        QVERIFY(!s.window->isWindowModified());
        QCOMPARE(s.window->statusBar()->currentMessage(), status.arg(5).arg(12));
        QCOMPARE(s.ui->timeline.blocks().size(), std::size_t(5));
        QCOMPARE(s.ui->redoAction->text(), QString("&Redo Delete 1 block"));
        QCOMPARE(Child<QListView>(list, "stepList")->currentIndex().row(), 0);
        s.click(Child<QListView>(list, "stepList"), 2);
        QCOMPARE(Items(s), QStringList({"block 0", "block 1", "block 3", "block 4"}));
        QCOMPARE(td::Texts(s.ui->doc, BlockOf(s, 0)).size(), std::size_t(4));
        QVERIFY(!s.ui->redoAction->isEnabled());
        QVERIFY(s.window->isWindowModified());
        QCOMPARE(s.window->statusBar()->currentMessage(), status.arg(4).arg(11));
        QCOMPARE(s.ui->timeline.blocks().size(), std::size_t(4));
        CheckShown(s);
    }
};

// The main function made here sets up the application object that widgets need. The moc file is
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(UndoTest)
#include "undo_test.moc"
