// SPDX-License-Identifier: GPL-3.0-or-later
// Edit/Insert Msg through the real window: the chooser, where the new message goes, the editor
// opened on it, kinds that cannot be inserted, and demos saved after an insertion.
#include <QListWidget>
#include <QTest>

#include "demo/catalogue.h"
#include "demo/templates.h"
#include "editing_support.h"

using namespace editor_test;

// Drives the Insert Msg command as a user would and checks both the screen and the document behind
// it. A test opens a demo in its own Session, puts the focus on a message row, triggers the
// command and answers the dialogs in the order they come up: the chooser first, then the message
// editor. Afterwards it compares the block's message chain, lengths, view rows and message boxes
// with what was there before. The order matters: the answers must be ready before the trigger, and
// the expected chain must be taken before the insertion changes it. The metatype declaration lets
// byte vectors be a column of a data-driven test.
Q_DECLARE_METATYPE(td::Bytes)

namespace {
// The kind code of a print message. In the chooser it is also the row of that kind, which
// theChooserKeepsItsChoice relies on.
constexpr int kPrint = 8;

// Makes an answer for RunModals that clicks the button with this object name, and does nothing if
// the dialog has no such button. The lambda keeps only the pointer, so the name has to outlive it,
// as a string literal does.
std::function<void(QWidget*)> Press(const char* button) {
    return [button](QWidget* w) {
        if (auto* b = w->findChild<QPushButton*>(button)) QTest::mouseClick(b, Qt::LeftButton);
    };
}

// Insert Msg with the row of block selected in the message view and the dialogs answered.
std::vector<QPointer<QWidget>> Insert(Session& s, int block, int row,
                                      const std::vector<std::function<void(QWidget*)>>& answers) {
    // Focus and selection come first because the command acts only on a selected row of the
    // focused message view.
    FocusMessage(s, block, row);
    return RunModals([&] { s.ui->insertAction->trigger(); }, answers);
}

// One text for each message in chain order. The terminator row of the view is not among them, so
// the view has one row more than this list.
std::vector<std::string> ChainTexts(Session& s, int block) {
    return td::Texts(s.ui->doc, BlockOf(s, block));
}
} // namespace

// Each test that needs a window makes its own Session, so no insertion carries over into the next
// test's document.
class InsertTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs this once, before the first test.
    void initTestCase() { editor::SetApplicationTitle(); }

    void theChooserAsDrawn() {
        Session s;
        editor::InsertDialog& c = *s.ui->insertDialog;
        QCOMPARE(c.windowTitle(), QString("Choose message to insert"));
        QCOMPARE(c.size(), QSize(313, 214));
        // Until an insertion point says otherwise, the kinds of protocol 15, as the editor's.
        const std::vector<demo::KindEntry> kinds = demo::KindList(demo::kNetQuake);
        // A failed QCOMPARE leaves the test function, so this check also ensures that item(i)
        // below exists for every i in the loop.
        QCOMPARE(Child<QListWidget>(&c, "kindList")->count(), 36);
        for (int i = 0; i < 36; ++i) {
            const demo::KindEntry& e = kinds[static_cast<std::size_t>(i)];
            QCOMPARE(Child<QListWidget>(&c, "kindList")->item(i)->text(), editor::ToQt(e.name));
            QCOMPARE(Child<QListWidget>(&c, "kindList")->item(i)->data(Qt::UserRole).toInt(),
                     e.code);
            // The chooser and the editor's kind box must list the kinds in the same order, row for
            // row.
            QCOMPARE(Child<QListWidget>(&c, "kindList")->item(i)->text(),
                     Child<QComboBox>(s.ui->messageEditorDialog, "kindBox")->itemText(i));
        }
        QCOMPARE(Child<QListWidget>(&c, "kindList")->item(34)->text(), QString("Cutscene"));
        QCOMPARE(Child<QListWidget>(&c, "kindList")->item(35)->text(), QString("UpdateEntity"));
        QCOMPARE(Child<QListWidget>(&c, "kindList")->selectionMode(),
                 QAbstractItemView::SingleSelection);
        QCOMPARE(Child<QPushButton>(&c, "okButton")->text(), QString("OK"));
        QVERIFY(Child<QPushButton>(&c, "okButton")->isDefault());
        QCOMPARE(Child<QPushButton>(&c, "cancelButton")->text(), QString("Cancel"));
    }

    // The new message goes in front of the selected row, except that a selected first message
    // stays first: row 2 gives place 2, but row 0 gives place 1. Block 0 has five messages, so its
    // row 5 is the terminator and the new message becomes the last. In an empty block row 0 is
    // itself the terminator, which gives place 0.
    void whereTheNewMessageGoes_data() {
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("at");
        QTest::newRow("third row: in front of it") << 0 << 2 << 2;
        QTest::newRow("first row: second place") << 0 << 0 << 1;
        QTest::newRow("the terminator: last") << 0 << 5 << 5;
        QTest::newRow("a block without messages: first and only") << 2 << 0 << 0;
    }

    void whereTheNewMessageGoes() {
        QFETCH(int, block);
        QFETCH(int, row);
        QFETCH(int, at);
        Session s;
        OpenEditDemo(s);
        const std::int32_t len = BlockOf(s, block).len;
        std::vector<std::string> expected = ChainTexts(s, block);
        // This text holds a real line feed, as ChainTexts gives it. The editor's grid shows the
        // same character as a backslash and an n, and the list draws it through ListText, hence
        // the three spellings in this test.
        expected.insert(expected.begin() + at, "print \"sample string \n\"");
        EditorSeen editor;
        const auto shown =
            Insert(s, block, row,
                   {Choose(kPrint), [&](QWidget* w) {
                        auto* e = qobject_cast<editor::MessageEditorDialog*>(w);
                        if (!e) return;
                        // Read while the editor is open; the checks on these values wait until
                        // RunModals has returned.
                        editor.kindShown = Child<QComboBox>(e, "kindBox")->currentText();
                        editor.cells = GridCells(e);
                        QTest::mouseClick(Child<QPushButton>(e, "cancelButton"), Qt::LeftButton);
                    }});
        QCOMPARE(shown.size(), std::size_t(2));
        QCOMPARE(shown[0].data(), static_cast<QWidget*>(s.ui->insertDialog));
        QCOMPARE(shown[1].data(), static_cast<QWidget*>(s.ui->messageEditorDialog));
        // The editor opened on the new message, which keeps its template when it is cancelled.
        QCOMPARE(editor.kindShown, QString("Print"));
        QCOMPARE(editor.cells, QStringList({"Text|String|sample string \\n"}));
        // The editor works on the record inside the document, at the expected place, and not on a
        // copy of it.
        QCOMPARE(s.ui->messageEditorDialog->message(), &RecordOf(s, block, at));

        QCOMPARE(ChainTexts(s, block), expected);
        QCOMPARE(*RecordOf(s, block, at).data, td::Print("sample string \n"));
        // One byte of kind, 15 characters with the line feed, and the closing zero: 1 + 15 + 1 =
        // 17. The block's length must grow by the same amount.
        QCOMPARE(RecordOf(s, block, at).len, 17);
        QCOMPARE(BlockOf(s, block).len, len + 17);
        QCOMPARE(td::DocumentProblem(s.ui->doc), std::string());
        QVERIFY(s.ui->doc.modified);
        // The view is rebuilt as a click on the block: the new row shows the template's text
        // (its line feed as the list draws it), no row is selected and currentMessage is 0.
        QCOMPARE(s.messageRows().value(at), editor::ListText("print \"sample string \n\""));
        // One row more than the messages, for the terminator.
        QCOMPARE(s.messageRows().size(), int(expected.size()) + 1);
        QVERIFY(s.ui->messageList->selectionModel()->selectedRows().isEmpty());
        QCOMPARE(s.ui->currentMessage, 0);
        QCOMPARE(s.script().messages(), QStringList());
    }

    // The editor that opens on the new message stores its values, and its row shows them.
    void valuesGivenInTheEditorAreStored() {
        Session s;
        OpenEditDemo(s);
        // Row 1 of the grid is the stat's value; row 0, its index, keeps the template's 0. The
        // stored bytes are then the kind 3, the index 0 and 7 as four bytes, lowest first.
        std::vector<RowEdit> edits{{1, {"7"}}};
        Insert(s, 3, 1, {Choose(3), [&](QWidget* w) {
                             auto* e = qobject_cast<editor::MessageEditorDialog*>(w);
                             if (!e) return;
                             for (RowEdit& edit : edits)
                                 EditRow(e, edit.row, edit.answer);
                             QTest::mouseClick(Child<QPushButton>(e, "okButton"), Qt::LeftButton);
                         }});
        QCOMPARE(*RecordOf(s, 3, 1).data, td::Bytes({3, 0, 7, 0, 0, 0}));
        QCOMPARE(s.messageRows().value(1), QString("updatestat 0 7"));
        QCOMPARE(td::DocumentProblem(s.ui->doc), std::string());
    }

    // A new message that would make its block larger than engines take is refused in a message
    // box; the block stays as it was and no editor opens.
    void aMessageThatWouldMakeItsBlockTooLargeIsRefused() {
        // Fills the block exactly to the limit. A print takes its text plus 2 bytes, so four
        // fillers give 4 * 1998 = 7992 and "abcdef" adds 8, which makes 8000. The print template's
        // 17 bytes would bring it to 8017, the number in the message.
        const std::string filler(1996, 'f');
        const td::Bytes big = td::Block({td::Print(filler), td::Print(filler), td::Print(filler),
                                         td::Print(filler), td::Print("abcdef")});
        Session s;
        s.open(s.writeDemo("big.dem", td::Demo("0", {td::Block({td::Nop()}), big})));
        QCOMPARE(BlockOf(s, 1).len, 8000);
        const auto shown = Insert(s, 1, 1, {Choose(kPrint)});
        // Only the chooser came up: the refusal comes before the editor would open.
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(s.script().messages(),
                 QStringList({"The block would hold 8017 bytes, more than the 8000 that engines "
                              "take under protocol 15 (NetQuake) (the original Quake stops the "
                              "demo there). Nothing was changed."}));
        QCOMPARE(BlockOf(s, 1).len, 8000);
        QCOMPARE(ChainTexts(s, 1).size(), std::size_t(5));
    }

    void aKindThatCannotBeInserted() {
        Session s;
        OpenEditDemo(s);
        const std::vector<std::string> before = ChainTexts(s, 0);
        const auto shown = Insert(s, 0, 1, {Choose(11)});
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(s.script().messages(),
                 QStringList({"This msg type cannot be inserted. See docs for details."}));
        // The chooser ends as rejected although a kind was chosen, and the chain is left as it
        // was.
        QCOMPARE(s.ui->insertDialog->result(), int(QDialog::Rejected));
        QCOMPARE(ChainTexts(s, 0), before);
        // Marked modified before the choice, and it stays so.
        QVERIFY(s.ui->doc.modified);
    }

    void aCancelledOrEmptyChoiceInsertsNothing_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("Cancel") << true;
        QTest::newRow("OK with no kind chosen") << false;
    }

    void aCancelledOrEmptyChoiceInsertsNothing() {
        QFETCH(bool, cancel);
        Session s;
        OpenEditDemo(s);
        const std::vector<std::string> before = ChainTexts(s, 0);
        const std::int32_t len = BlockOf(s, 0).len;
        // One answer is enough, since without an inserted message no editor follows the chooser.
        const auto shown = Insert(s, 0, 1, {Press(cancel ? "cancelButton" : "okButton")});
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(ChainTexts(s, 0), before);
        QCOMPARE(BlockOf(s, 0).len, len);
        QCOMPARE(s.script().messages(), QStringList());
        // Opening the chooser is enough to mark the document modified, even when nothing is
        // inserted.
        QVERIFY(s.ui->doc.modified);
        // The view was rebuilt all the same.
        QCOMPARE(s.messageRows().size(), 6);
        // The five messages and the terminator fill the six rows, and currentMessage is back at 0
        // although row 1 was selected before.
        QCOMPARE(s.ui->currentMessage, 0);
    }

    void nothingWithoutASelectedRowInTheFocusedMessageView_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("the block list has the focus") << 0;
        QTest::newRow("no row selected") << 1;
    }

    void nothingWithoutASelectedRowInTheFocusedMessageView() {
        QFETCH(int, how);
        Session s;
        OpenEditDemo(s);
        const auto shown = RunModals(
            [&] {
                // The first case selects a message and then moves the focus away. The second has
                // the focus in the message view, but a click on the block leaves no row selected.
                if (how == 0) {
                    FocusMessage(s, 0, 1);
                    s.ui->blockList->setFocus();
                } else {
                    s.clickBlock(0);
                    s.ui->messageList->setFocus();
                }
                s.ui->insertAction->trigger();
            },
            {});
        // No chooser appears, and so, unlike after a cancelled choice, the document is not marked
        // modified.
        QVERIFY(shown.empty());
        QVERIFY(!s.ui->doc.modified);
        QCOMPARE(ChainTexts(s, 0).size(), std::size_t(5));
    }

    // The chooser keeps its choice for the next use; a double-click on a kind is OK.
    void theChooserKeepsItsChoice() {
        Session s;
        OpenEditDemo(s);
        Insert(s, 0, 1, {Choose(kPrint, true), Press("cancelButton")});
        QCOMPARE(RecordOf(s, 0, 1).kind, 8);
        int selected = -1;
        // The first answer only reads the row the chooser opened with and presses OK without
        // choosing, so the print inserted in block 3 can come only from the choice kept from block
        // 0.
        Insert(s, 3, 1,
               {[&](QWidget* w) {
                    auto* c = qobject_cast<editor::InsertDialog*>(w);
                    if (!c) return;
                    selected = Child<QListWidget>(c, "kindList")->currentRow();
                    QTest::mouseClick(Child<QPushButton>(c, "okButton"), Qt::LeftButton);
                },
                Press("cancelButton")});
        QCOMPARE(selected, kPrint);
        QCOMPARE(RecordOf(s, 3, 1).kind, 8);
    }

    // The expected bytes include the leading kind byte. Texts are written with td::Str after the
    // fixed fields, as in lightstyle, where a zero byte stands between the kind and the text.
    void templatesAreSavedAsTheyAre_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<td::Bytes>("bytes");
        QTest::newRow("sound") << 6 << td::Bytes({6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        QTest::newRow("stufftext") << 9 << td::Cat({{9}, td::Str("sample string \n")});
        QTest::newRow("lightstyle") << 12 << td::Cat({{12, 0}, td::Str("sample string \n")});
        QTest::newRow("cdtrack") << 32 << td::Bytes({32, 0, 0});
    }

    // The saved demo holds the template bytes and reads back with the same boundaries.
    void templatesAreSavedAsTheyAre() {
        QFETCH(int, kind);
        QFETCH(td::Bytes, bytes);
        Session s;
        OpenEditDemo(s);
        // Cancelling the editor leaves the template's values untouched, so the saved bytes are the
        // template's own.
        Insert(s, 3, 1, {Choose(kind), Press("cancelButton")});
        Save(s, s.file("out.dem"));
        QVERIFY(!s.ui->doc.modified);

        std::vector<td::Bytes> blocks = EditBlocks();
        // Row 1 of block 3 is the print "four", so the new message lands between it and the time.
        // The whole file is compared, which also shows that the other blocks were saved unchanged.
        blocks[3] = td::Block({td::Time(1.5f), bytes, td::Print("four")});
        QCOMPARE(Session::read(s.file("out.dem")), td::Demo("2", blocks));
        demo::Document back;
        QCOMPARE(ReadBack(s.file("out.dem"), back).end, demo::LoadEnd::Normal);
        QCOMPARE(back.blocks.size(), std::size_t(5));
        // The second message of block 3, reached through the first one's next pointer. Its kind
        // and length show that the reader finds the same boundaries in the saved bytes.
        const demo::Message& inserted = *back.blocks[3].block->m->next;
        QCOMPARE(inserted.kind, kind);
        QCOMPARE(inserted.len, static_cast<std::int32_t>(bytes.size()));
        QCOMPARE(td::DocumentProblem(back), std::string());
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(InsertTest)
#include "insert_test.moc"
