// SPDX-License-Identifier: GPL-3.0-or-later
// Copy, Cut, Paste and Delete through the Edit menu on either list: refusals, the terminator left
// alone, and a store that stays good when another demo is opened.
#include <QTest>

#include "demo/editing.h"
#include "editing_support.h"

using namespace editor_test;

namespace {

std::vector<std::string> ChainTexts(Session& s, int block) {
    return td::Texts(s.ui->doc, BlockOf(s, block));
}

// The document and both lists agree, and every block keeps its invariants.
void CheckConsistent(Session& s) {
    QCOMPARE(td::DocumentProblem(s.ui->doc), std::string());
    QCOMPARE(td::StoreProblem(s.ui->clip), std::string());
    QCOMPARE(s.blockRows(), RowNames(s));
    const int current = s.ui->CurrentBlockRow();
    if (current >= 0) {
        QStringList shown;
        for (const std::string& t : td::Texts(s.ui->doc, BlockOf(s, current)))
            shown << editor::ListText(t);
        shown << QString(); // the terminator's row
        QCOMPARE(s.messageRows(), shown);
    }
}

const QStringList kItems = {"block 0", "block 1", "block 2", "block 3", "block 4"};
} // namespace

class ClipboardTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { editor::SetApplicationTitle(); }

    void pasteIsEnabledByCopyAndCut_data() {
        QTest::addColumn<bool>("blocks");
        QTest::addColumn<bool>("cut");
        QTest::newRow("copy a block") << true << false;
        QTest::newRow("cut a block") << true << true;
        QTest::newRow("copy a message") << false << false;
        QTest::newRow("cut a message") << false << true;
    }

    void pasteIsEnabledByCopyAndCut() {
        QFETCH(bool, blocks);
        QFETCH(bool, cut);
        Session s;
        OpenEditDemo(s);
        QVERIFY(!s.ui->pasteAction->isEnabled());
        if (blocks)
            FocusBlock(s, 1);
        else
            FocusMessage(s, 0, 1);
        (cut ? s.ui->cutAction : s.ui->copyAction)->trigger();
        QVERIFY(s.ui->pasteAction->isEnabled());
        QCOMPARE(s.ui->clip.holdsMessage, !blocks);
        QCOMPARE(s.ui->clip.entries.size(), std::size_t(1));
        QCOMPARE(s.ui->doc.modified, cut);
        QCOMPARE(s.script().messages(), QStringList());
        CheckConsistent(s);
        // Nothing disables it again, not even a Copy that finds nothing to copy.
        s.ui->messageList->clearSelection();
        s.ui->messageList->setFocus();
        s.ui->copyAction->trigger();
        QVERIFY(s.ui->clip.empty());
        QVERIFY(s.ui->pasteAction->isEnabled());
    }

    void aCopyThatFindsNothingEmptiesTheStore() {
        Session s;
        OpenEditDemo(s);
        s.clickBlock(0);
        s.ui->messageList->setFocus();
        s.ui->copyAction->trigger();
        QVERIFY(s.ui->clip.empty());
        QVERIFY(!s.ui->pasteAction->isEnabled());
        FocusMessage(s, 0, 1);
        s.ui->copyAction->trigger();
        QCOMPARE(s.ui->clip.entries.size(), std::size_t(1));
        s.ui->messageList->clearSelection();
        s.ui->copyAction->trigger();
        QVERIFY(s.ui->clip.empty());
        QVERIFY(s.ui->clip.holdsMessage);
    }

    void threeBlocksCopiedArePastedTwiceAfterTheCurrentOne() {
        Session s;
        OpenEditDemo(s);
        SelectBlocks(s, {1, 2, 3});
        s.ui->copyAction->trigger();
        QVERIFY(!s.ui->doc.modified);
        QCOMPARE(s.ui->clip.entries.size(), std::size_t(3));
        FocusBlock(s, 0);
        s.ui->pasteAction->trigger();
        QCOMPARE(Items(s), QStringList({"block 0", "block 1", "block 2", "block 3", "block 1",
                                        "block 2", "block 3", "block 4"}));
        s.ui->pasteAction->trigger();
        QCOMPARE(Items(s),
                 QStringList({"block 0", "block 1", "block 2", "block 3", "block 1", "block 2",
                              "block 3", "block 1", "block 2", "block 3", "block 4"}));
        QVERIFY(s.ui->doc.modified);
        for (int copy : {1, 4, 7}) {
            QCOMPARE(ChainTexts(s, copy), ChainTexts(s, 7));
            QCOMPARE(ChainTexts(s, copy + 2), ChainTexts(s, 9));
            QCOMPARE(BlockOf(s, copy).len, BlockOf(s, 7).len);
            QCOMPARE(BlockOf(s, copy).angles, BlockOf(s, 7).angles);
        }
        QVERIFY(BlockOf(s, 1).m.get() != BlockOf(s, 4).m.get());
        QCOMPARE(s.ui->clip.entries.size(), std::size_t(3));
        QCOMPARE(s.ui->CurrentBlockRow(), 0);
        CheckConsistent(s);
    }

    // A cut block leaves the list and the view; pasted elsewhere it comes back as a copy and the
    // store keeps it.
    void aCutBlockIsPastedElsewhere() {
        Session s;
        OpenEditDemo(s);
        const std::vector<std::string> cut = ChainTexts(s, 1);
        FocusBlock(s, 1);
        s.ui->cutAction->trigger();
        QCOMPARE(Items(s), QStringList({"block 0", "block 2", "block 3", "block 4"}));
        QVERIFY(s.ui->doc.modified);
        // The block that took its place is current and shown.
        QCOMPARE(s.ui->CurrentBlockRow(), 1);
        QCOMPARE(s.ui->currentBlock, 1);
        QCOMPARE(s.messageRows(), QStringList({QString()}));
        CheckConsistent(s);

        FocusBlock(s, 3);
        s.ui->pasteAction->trigger();
        QCOMPARE(Items(s), QStringList({"block 0", "block 2", "block 3", "block 4", "block 1"}));
        QCOMPARE(ChainTexts(s, 4), cut);
        QCOMPARE(s.ui->clip.entries.size(), std::size_t(1));
        QCOMPARE(td::Texts(*s.ui->clip.entries[0].block), cut);
        CheckConsistent(s);
    }

    void removingSelectedBlocks_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<std::vector<int>>("selected");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("current");
        QTest::newRow("delete two of five") << "deleteAction" << std::vector<int>{1, 3}
                                            << QStringList({"block 0", "block 2", "block 4"}) << 2;
        QTest::newRow("delete the last one")
            << "deleteAction" << std::vector<int>{4} << kItems.mid(0, 4) << 3;
        QTest::newRow("cut the last one")
            << "cutAction" << std::vector<int>{4} << kItems.mid(0, 4) << 3;
        QTest::newRow("cut the first and the last")
            << "cutAction" << std::vector<int>{0, 4} << kItems.mid(1, 3) << 2;
        QTest::newRow("delete them all")
            << "deleteAction" << std::vector<int>{0, 1, 2, 3, 4} << QStringList() << -1;
    }

    void removingSelectedBlocks() {
        QFETCH(QString, command);
        QFETCH(std::vector<int>, selected);
        QFETCH(QStringList, left);
        QFETCH(int, current);
        Session s;
        OpenEditDemo(s);
        // A message in the store that a Delete must leave there.
        FocusMessage(s, 0, 2);
        s.ui->copyAction->trigger();
        SelectBlocks(s, selected);
        s.window->findChild<QAction*>(command)->trigger();
        QCOMPARE(Items(s), left);
        QVERIFY(s.ui->doc.modified);
        QCOMPARE(s.ui->CurrentBlockRow(), current);
        if (current < 0) QVERIFY(s.messageRows().isEmpty());
        if (command == "deleteAction") {
            QVERIFY(s.ui->clip.holdsMessage);
            QCOMPARE(s.ui->clip.entries[0].text, std::string("print \"hi!\n\""));
        } else {
            QCOMPARE(s.ui->clip.entries.size(), selected.size());
        }
        CheckConsistent(s);
    }

    // Del with one block selected removes the current block, and the next one becomes the
    // selected current block, so that Del again goes on with it.
    void deleteGoesOnWithTheNextBlock() {
        Session s;
        OpenEditDemo(s);
        FocusBlock(s, 1);
        QTest::keyClick(s.ui->blockList, Qt::Key_Delete);
        QTest::keyClick(s.ui->blockList, Qt::Key_Delete);
        QCOMPARE(Items(s), QStringList({"block 0", "block 3", "block 4"}));
        QCOMPARE(s.ui->SelectedBlockRows(), std::vector<int>({1}));
        CheckConsistent(s);
    }

    // The cut first message moves the chain head; pasted after the last message the length is
    // back.
    void theFirstMessageCutAndPastedAtTheEnd() {
        Session s;
        OpenEditDemo(s);
        demo::Message* second = BlockOf(s, 0).m->next.get();
        const std::int32_t len = BlockOf(s, 0).len;
        FocusMessage(s, 0, 0);
        s.ui->cutAction->trigger();
        QCOMPARE(BlockOf(s, 0).m.get(), second);
        QCOMPARE(BlockOf(s, 0).len, len - 5);
        QVERIFY(s.ui->doc.modified);
        QCOMPARE(s.messageRows().size(), 5);
        QCOMPARE(s.ui->clip.entries[0].text, std::string("time 0.5"));
        CheckConsistent(s);

        FocusMessage(s, 0, 3); // the nop, the last message
        s.ui->pasteAction->trigger();
        QCOMPARE(ChainTexts(s, 0),
                 std::vector<std::string>({"updatestat 3 100", "print \"hi!\n\"",
                                           "updatename \"Ren\xE9\"", "NOP", "time 0.5"}));
        QCOMPARE(BlockOf(s, 0).len, len);
        QVERIFY(s.ui->messageList->selectionModel()->selectedRows().isEmpty());
        QCOMPARE(s.ui->currentMessage, 0);
        CheckConsistent(s);
    }

    // A copied time message pasted on the terminator of an empty block: the same bytes in a
    // buffer of its own, as the block's last (and only) message.
    void aTimeMessageCopiedIntoAnotherBlock() {
        Session s;
        OpenEditDemo(s);
        FocusMessage(s, 0, 0);
        s.ui->copyAction->trigger();
        FocusMessage(s, 2, 0);
        s.ui->pasteAction->trigger();
        const demo::Message& pasted = RecordOf(s, 2, 0);
        QCOMPARE(*pasted.data, td::Time(0.5f));
        QVERIFY(pasted.data.get() != RecordOf(s, 0, 0).data.get());
        QCOMPARE(BlockOf(s, 2).len, 5);
        QCOMPARE(s.messageRows(), QStringList({"time 0.5", QString()}));
        QVERIFY(s.ui->doc.modified);
        CheckConsistent(s);
    }

    // A message deleted is gone for good; the store still pastes what was copied before.
    void deleteDiscardsAMessageAndLeavesTheStore() {
        Session s;
        OpenEditDemo(s);
        FocusMessage(s, 0, 1);
        s.ui->copyAction->trigger();
        FocusMessage(s, 3, 1);
        QTest::keyClick(s.ui->messageList, Qt::Key_Delete);
        QCOMPARE(ChainTexts(s, 3), std::vector<std::string>({"time 1.5"}));
        QCOMPARE(BlockOf(s, 3).len, 5);
        QVERIFY(s.ui->doc.modified);
        QCOMPARE(s.ui->CurrentMsgRow(), -1);
        FocusMessage(s, 3, 0);
        s.ui->pasteAction->trigger();
        QCOMPARE(ChainTexts(s, 3), std::vector<std::string>({"time 1.5", "updatestat 3 100"}));
        QCOMPARE(*RecordOf(s, 3, 1).data, td::UpdateStat(3, 100));
        CheckConsistent(s);
    }

    void theTerminatorIsNeverCopiedCutOrDeleted_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("copy") << "copyAction";
        QTest::newRow("cut") << "cutAction";
        QTest::newRow("delete") << "deleteAction";
    }

    void theTerminatorIsNeverCopiedCutOrDeleted() {
        QFETCH(QString, command);
        Session s;
        OpenEditDemo(s);
        const std::vector<std::string> before = ChainTexts(s, 0);
        FocusMessage(s, 0, 5);
        s.window->findChild<QAction*>(command)->trigger();
        QCOMPARE(ChainTexts(s, 0), before);
        QVERIFY(s.ui->clip.empty());
        QVERIFY(!s.ui->pasteAction->isEnabled());
        QVERIFY(!s.ui->doc.modified);
        QCOMPARE(s.script().messages(), QStringList());
        CheckConsistent(s);
    }

    void pastesThatAreRefused_data() {
        QTest::addColumn<bool>("storeMessage");
        QTest::addColumn<bool>("emptied");
        QTest::addColumn<bool>("intoBlocks");
        QTest::addColumn<QString>("message");
        const QString intoBlocks = demo::kMsgsIntoBlocksText;
        const QString intoMessages = demo::kBlocksIntoMsgsText;
        QTest::newRow("a message into the blocks") << true << false << true << intoBlocks;
        QTest::newRow("blocks into the messages") << false << false << false << intoMessages;
        QTest::newRow("an emptied message store into the blocks")
            << true << true << true << intoBlocks;
        QTest::newRow("an emptied message store into the messages")
            << true << true << false << QString();
        QTest::newRow("an emptied block store into the messages")
            << false << true << false << intoMessages;
        QTest::newRow("an emptied block store into the blocks")
            << false << true << true << QString();
    }

    void pastesThatAreRefused() {
        QFETCH(bool, storeMessage);
        QFETCH(bool, emptied);
        QFETCH(bool, intoBlocks);
        QFETCH(QString, message);
        Session s;
        OpenEditDemo(s);
        if (storeMessage)
            FocusMessage(s, 0, 1);
        else
            FocusBlock(s, 1);
        s.ui->copyAction->trigger();
        if (emptied) {
            // A Copy that stops early keeps the flag: no message row, or no selected block.
            if (storeMessage) {
                s.ui->messageList->clearSelection();
                s.ui->messageList->setFocus();
            } else {
                s.ui->blockList->clearSelection();
                s.ui->blockList->setFocus();
            }
            s.ui->copyAction->trigger();
            QVERIFY(s.ui->clip.empty());
        }
        if (intoBlocks)
            FocusBlock(s, 3);
        else
            FocusMessage(s, 3, 1);
        s.ui->pasteAction->trigger();
        QCOMPARE(s.script().messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(Items(s), kItems);
        QCOMPARE(ChainTexts(s, 3), std::vector<std::string>({"time 1.5", "print \"four\""}));
        // Only the emptied block store pasted into the blocks runs through: nothing is pasted,
        // but the document counts as modified, as after any paste into the list.
        QCOMPARE(s.ui->doc.modified, !storeMessage && emptied && intoBlocks);
        QVERIFY(!s.ui->undoAction->isEnabled());
        CheckConsistent(s);
    }

    // A view whose rows are not the current block's records: Copy and Paste look the record up
    // and say so.
    void aRowOutsideTheCurrentBlock() {
        Session s;
        OpenEditDemo(s);
        FocusMessage(s, 0, 1);
        s.ui->copyAction->trigger();
        s.clickBlock(0);
        s.ui->messageModel->setBlock(s.ui->doc, BlockOf(s, 3));
        s.clickMessage(1);
        s.ui->messageList->setFocus();
        s.ui->pasteAction->trigger();
        s.ui->copyAction->trigger();
        QCOMPARE(s.script().messages(), QStringList({"Could not paste message to block",
                                                     "Could not copy message to clipboard"}));
        QVERIFY(s.ui->clip.empty());
        QCOMPARE(ChainTexts(s, 0).size(), std::size_t(5));
        QCOMPARE(ChainTexts(s, 3).size(), std::size_t(2));
        QVERIFY(!s.ui->doc.modified);
    }

    // What the store holds carries its own bytes: after another demo was opened, pasting gives
    // the bytes of the demo they were copied from, not those at the same place of the new one.
    void theStoreOutlivesItsDemo() {
        Session s;
        OpenEditDemo(s);
        FocusMessage(s, 0, 1); // updatestat 3 100, without data of its own
        QVERIFY(!RecordOf(s, 0, 1).data);
        s.ui->copyAction->trigger();
        // The same layout with other values: the old offset now holds updatestat 9 -7.
        std::vector<td::Bytes> other = EditBlocks();
        other[0] = td::Block({td::Time(0.5f), td::UpdateStat(9, -7), td::Print("hi!\n"),
                              td::UpdateName(2, "Ren\xE9"), td::Nop()});
        s.open(s.writeDemo("other.dem", td::Demo("2", other)));
        QCOMPARE(BytesOf(s, RecordOf(s, 0, 1)), td::UpdateStat(9, -7));
        FocusMessage(s, 4, 1);
        s.ui->pasteAction->trigger();
        QCOMPARE(*RecordOf(s, 4, 2).data, td::UpdateStat(3, 100));
        Save(s, s.file("out.dem"));
        other[4] = td::Block({td::Time(2.0f), td::Print("find me"), td::UpdateStat(3, 100)});
        QCOMPARE(Session::read(s.file("out.dem")), td::Demo("2", other));
    }
};

QTEST_MAIN(ClipboardTest)
#include "clipboard_test.moc"
