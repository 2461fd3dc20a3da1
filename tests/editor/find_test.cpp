// SPDX-License-Identifier: GPL-3.0-or-later
// Edit/Find through the real window: the modeless find dialog, steps over the display texts of
// every block, the position they resume from, "Text not found" and the start again.
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

#include "editing_support.h"
#include "editor/finddialog.h"

using namespace editor_test;

namespace {
// Where a step left the window: the hit's block and row as the lists show them, and the
// position.
struct Place {
    int block;
    int row;
    int currentBlock;
    int currentMessage;
    friend bool operator==(const Place&, const Place&) = default;
};

char* toString(const Place& p) {
    return qstrdup(QString("block %1 row %2 (currentBlock %3, currentMessage %4)")
                       .arg(p.block)
                       .arg(p.row)
                       .arg(p.currentBlock)
                       .arg(p.currentMessage)
                       .toLatin1());
}

Place Where(Session& s) {
    return {s.ui->CurrentBlockRow(), s.ui->CurrentMsgRow(), s.ui->currentBlock,
            s.ui->currentMessage};
}

// Edit/Find, the text typed into the dialog's box, and Find Next pressed.
void Find(Session& s, const QString& text) {
    s.ui->findAction->trigger();
    editor::FindDialog* d = s.ui->findDialog;
    Child<QLineEdit>(d, "findTextEdit")->clear();
    Type(Child<QLineEdit>(d, "findTextEdit"), text);
    QTest::mouseClick(Child<QPushButton>(d, "findNextButton"), Qt::LeftButton);
}
void FindNext(Session& s) {
    QTest::mouseClick(Child<QPushButton>(s.ui->findDialog, "findNextButton"), Qt::LeftButton);
}

const QString kNotFound = "Text not found";
} // namespace

Q_DECLARE_METATYPE(Place)

class FindTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { editor::SetApplicationTitle(); }

    // Only the text box and the two buttons are shown; the dialog does not block the window.
    void theDialogIsModelessWithATextBoxAndTwoButtons() {
        Session s;
        editor::FindDialog* d = s.ui->findDialog;
        QCOMPARE(d->objectName(), QString("FindDialog"));
        QCOMPARE(d->options(), editor::FindDialog::SearchDown | editor::FindDialog::HideMatchCase |
                                   editor::FindDialog::HideWholeWord |
                                   editor::FindDialog::HideUpDown);
        QVERIFY(!d->isVisible());
        s.ui->findAction->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QVERIFY(!d->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(Child<QLineEdit>(d, "findTextEdit")->isVisible());
        QVERIFY(Child<QPushButton>(d, "findNextButton")->isVisible());
        QVERIFY(Child<QPushButton>(d, "closeButton")->isVisible());
        QVERIFY(!Child<QCheckBox>(d, "matchCaseBox")->isVisible());
        QVERIFY(!Child<QCheckBox>(d, "wholeWordBox")->isVisible());
        QVERIFY(!Child<QWidget>(d, "directionGroup")->isVisible());
        QVERIFY(Child<QRadioButton>(d, "downButton")->isChecked());

        // The window goes on working while the dialog is open.
        OpenEditDemo(s);
        s.clickBlock(3);
        QCOMPARE(s.ui->currentBlock, 3);
        QVERIFY(d->isVisible());
        QTest::mouseClick(Child<QPushButton>(d, "closeButton"), Qt::LeftButton);
        QVERIFY(!d->isVisible());
    }

    void theOptionsShowTheirControls() {
        editor::FindDialog d;
        d.setOptions(editor::FindDialog::MatchCase | editor::FindDialog::HideWholeWord);
        QVERIFY(!Child<QCheckBox>(&d, "matchCaseBox")->isHidden());
        QVERIFY(Child<QCheckBox>(&d, "matchCaseBox")->isChecked());
        QVERIFY(Child<QCheckBox>(&d, "wholeWordBox")->isHidden());
        QVERIFY(!Child<QWidget>(&d, "directionGroup")->isHidden());
        QVERIFY(Child<QRadioButton>(&d, "upButton")->isChecked());
        QCOMPARE(d.options(), editor::FindDialog::MatchCase | editor::FindDialog::HideWholeWord);
    }

    // Every match in turn, block after block, then "Text not found" and the first one again.
    void findsEveryMatchAcrossBlocksThenStartsAgain() {
        Session s;
        OpenEditDemo(s);
        Find(s, "PRINT");
        QCOMPARE(Where(s), (Place{0, 2, 0, 3}));
        QCOMPARE(s.ui->SelectedBlockRows(), std::vector<int>({0}));
        QCOMPARE(s.messageRows().value(2), QString("print \"hi!") + QChar(0x240A) + "\"");
        FindNext(s);
        QCOMPARE(Where(s), (Place{3, 1, 3, 2}));
        QCOMPARE(s.ui->SelectedBlockRows(), std::vector<int>({0, 3}));
        FindNext(s);
        QCOMPARE(Where(s), (Place{4, 1, 4, 2}));
        QCOMPARE(s.script().messages(), QStringList());
        FindNext(s);
        QCOMPARE(s.script().messages(), QStringList({kNotFound}));
        QCOMPARE(s.ui->currentBlock, 0);
        QCOMPARE(s.ui->currentMessage, 0);
        // The lists are as the last hit left them.
        QCOMPARE(s.ui->CurrentBlockRow(), 4);
        FindNext(s);
        QCOMPARE(Where(s), (Place{0, 2, 0, 3}));
        // The text box keeps its text between steps.
        QCOMPARE(s.ui->findDialog->findText(), QString("PRINT"));
    }

    void lettersAToZMatchWithoutCaseOnly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("row");
        QTest::newRow("upper case") << "UpDaTeStAt" << 0 << 1;
        QTest::newRow("digits") << "3 100" << 0 << 1;
        QTest::newRow("a quoted text") << "\"FIND me\"" << 4 << 1;
        QTest::newRow("e acute") << QString("REN") + QChar(0xE9) << 0 << 3;
        QTest::newRow("E acute is not e acute") << QString("ren") + QChar(0xC9) << -1 << -1;
        QTest::newRow("empty") << "" << -1 << -1;
        QTest::newRow("a character beyond Latin-1") << QString(QChar(0x20AC)) << -1 << -1;
    }

    void lettersAToZMatchWithoutCaseOnly() {
        QFETCH(QString, text);
        QFETCH(int, block);
        QFETCH(int, row);
        Session s;
        OpenEditDemo(s);
        Find(s, text);
        if (block < 0) {
            QCOMPARE(s.script().messages(), QStringList({kNotFound}));
            QCOMPARE(s.ui->SelectedBlockRows(), std::vector<int>());
            // Every further step says the same.
            FindNext(s);
            QCOMPARE(s.script().messages(), QStringList({kNotFound, kNotFound}));
        } else {
            QCOMPARE(s.script().messages(), QStringList());
            QCOMPARE(Where(s), (Place{block, row, block, row + 1}));
        }
    }

    // A click on a block starts the next step at its first message; a click on a row at that
    // row; a start past the last message goes on with the next block.
    void clicksSetWhereTheNextStepStarts() {
        Session s;
        OpenEditDemo(s);
        s.clickBlock(3);
        Find(s, "time");
        QCOMPARE(Where(s), (Place{3, 0, 3, 1}));
        // From row 2 of block 0 the next time message is the first one of block 1.
        s.clickBlock(0);
        s.clickMessage(2);
        FindNext(s);
        QCOMPARE(Where(s), (Place{1, 0, 1, 1}));
        // A clicked row is itself looked at.
        s.clickBlock(0);
        s.clickMessage(0);
        FindNext(s);
        QCOMPARE(Where(s), (Place{0, 0, 0, 1}));
        s.clickBlock(1);
        s.clickMessage(1);
        Find(s, "four");
        QCOMPARE(Where(s), (Place{3, 1, 3, 2}));
        // The resume row lies past the block's last message: on with the next block.
        Find(s, "time");
        QCOMPARE(Where(s), (Place{4, 0, 4, 1}));
    }

    void severalSelectedBlocksAreDeselectedFirst() {
        Session s;
        OpenEditDemo(s);
        s.clickBlock(0);
        s.clickBlock(1, Qt::ControlModifier);
        s.clickBlock(2, Qt::ControlModifier);
        QCOMPARE(s.ui->SelectedBlockRows(), std::vector<int>({0, 1, 2}));
        Find(s, "find me");
        QCOMPARE(s.ui->SelectedBlockRows(), std::vector<int>({4}));
        QCOMPARE(Where(s), (Place{4, 1, 4, 2}));
        QCOMPARE(s.messageRows().value(1), QString("print \"find me\""));
    }

    // The search reads the display texts of the bytes as they are: an edited value is found
    // under its new text only.
    void anEditedValueIsFoundByItsNewText() {
        Session s;
        OpenEditDemo(s);
        std::vector<RowEdit> edits{{1, {"200"}}};
        RunEditor(
            [&] {
                FocusMessage(s, 0, 1);
                s.ui->propertiesAction->trigger();
            },
            edits);
        QVERIFY(s.ui->doc.modified);
        s.clickBlock(0);
        Find(s, "100");
        QCOMPARE(s.script().messages(), QStringList({kNotFound}));
        s.clickBlock(0);
        Find(s, "200");
        QCOMPARE(Where(s), (Place{0, 1, 0, 2}));
    }

    // An edit, an insert and a paste each give the list a text that Find finds where the change
    // put it; their undo takes it away again.
    void aChangedTextIsFoundAndItsUndoTakesItAway_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Place>("hit");
        QTest::addColumn<Place>("afterUndo"); // block -1: "Text not found"
        const Place none{-1, -1, 0, 0};
        QTest::newRow("edit") << "edit"
                              << "updatestat 3 200" << Place{0, 1, 0, 2} << none;
        QTest::newRow("insert") << "insert"
                                << "updatestat 0 777" << Place{3, 1, 3, 2} << none;
        QTest::newRow("paste") << "paste"
                               << "find me" << Place{0, 1, 0, 2} << Place{4, 1, 4, 2};
    }

    void aChangedTextIsFoundAndItsUndoTakesItAway() {
        QFETCH(QString, change);
        QFETCH(QString, text);
        QFETCH(Place, hit);
        QFETCH(Place, afterUndo);
        Session s;
        OpenEditDemo(s);
        const std::vector<std::string> before = td::Texts(s.ui->doc, BlockOf(s, hit.block));
        if (change == "edit") {
            std::vector<RowEdit> edits{{1, {"200"}}};
            RunEditor(
                [&] {
                    FocusMessage(s, 0, 1);
                    s.ui->propertiesAction->trigger();
                },
                edits);
        } else if (change == "insert") {
            std::vector<RowEdit> edits{{1, {"777"}}};
            FocusMessage(s, 3, 1);
            RunModals([&] { s.ui->insertAction->trigger(); },
                      {Choose(3), [&](QWidget* w) {
                           auto* e = qobject_cast<editor::MessageEditorDialog*>(w);
                           if (!e) return;
                           for (RowEdit& edit : edits)
                               EditRow(e, edit.row, edit.answer);
                           QTest::mouseClick(Child<QPushButton>(e, "okButton"), Qt::LeftButton);
                       }});
        } else {
            FocusMessage(s, 4, 1);
            s.ui->copyAction->trigger();
            FocusMessage(s, 0, 0);
            s.ui->pasteAction->trigger();
        }
        QVERIFY(s.ui->doc.modified);
        s.clickBlock(0);
        Find(s, text);
        QCOMPARE(s.script().messages(), QStringList());
        QCOMPARE(Where(s), hit);
        QVERIFY2(s.messageRows().value(hit.row).contains(text),
                 qPrintable(s.messageRows().value(hit.row)));

        s.ui->undoAction->trigger();
        QVERIFY(!s.ui->doc.modified);
        QCOMPARE(td::Texts(s.ui->doc, BlockOf(s, hit.block)), before);
        s.clickBlock(0);
        FindNext(s);
        if (afterUndo.block < 0) {
            QCOMPARE(s.script().messages(), QStringList({kNotFound}));
        } else {
            QCOMPARE(s.script().messages(), QStringList());
            QCOMPARE(Where(s), afterUndo);
        }
        s.ui->findDialog->hide();
    }

    // Enter in the text box is Find Next.
    void enterFindsTheNextMatch() {
        Session s;
        OpenEditDemo(s);
        s.ui->findAction->trigger();
        editor::FindDialog* d = s.ui->findDialog;
        QVERIFY(QTest::qWaitForWindowExposed(d));
        Type(Child<QLineEdit>(d, "findTextEdit"), "nop");
        QTest::keyClick(Child<QLineEdit>(d, "findTextEdit"), Qt::Key_Return);
        QCOMPARE(Where(s), (Place{0, 4, 0, 5}));
    }

    // After blocks were removed the position may lie past the end: nothing is found there, and
    // the next step starts at the beginning.
    void aPositionPastTheEndFindsNothing() {
        Session s;
        OpenEditDemo(s);
        Find(s, "find me");
        QCOMPARE(s.ui->currentBlock, 4);
        s.ui->blockList->setFocus();
        s.ui->deleteAction->trigger();
        QCOMPARE(s.ui->doc.blocks.size(), std::size_t(4));
        s.ui->currentBlock = 4;
        s.ui->currentMessage = 0;
        Find(s, "time");
        QCOMPARE(s.script().messages(), QStringList({kNotFound}));
        QCOMPARE(s.ui->currentBlock, 0);
        FindNext(s);
        QCOMPARE(Where(s), (Place{0, 0, 0, 1}));
    }
};

QTEST_MAIN(FindTest)
#include "find_test.moc"
