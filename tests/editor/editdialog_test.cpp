// SPDX-License-Identifier: GPL-3.0-or-later
// The message editor and its value dialog through the real window: opening, storing on OK,
// conversion errors, kinds that are not editable, and bytes 0-255 kept through the dialogs.
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTest>

#include "demo/catalogue.h"
#include "demo/codec.h"
#include "editing_support.h"

using namespace editor_test;
using Kind = platform::ScriptedBoxes::Kind;

namespace {
// Box kinds in the order shown, so one QCOMPARE checks both how many boxes appeared and which sort
// each was.
QList<Kind> Kinds(const platform::ScriptedBoxes& b) {
    QList<Kind> out;
    for (const auto& shown : b.shown())
        out << shown.kind;
    return out;
}

// Properties on the message at row of block.
std::function<void()> Properties(Session& s, int block, int row) {
    // Nothing runs until RunModal or RunEditor calls the returned function. It holds the Session
    // by reference, so the Session must outlive it; block and row are copied.
    return [&s, block, row] {
        FocusMessage(s, block, row);
        s.ui->propertiesAction->trigger();
    };
}

// The demo's bytes with one message of one block replaced.
td::Bytes DemoWith(int block, int row, const td::Bytes& message) {
    // These rows must match EditBlocks() in editing_support.h message for message. The copy exists
    // so that a test can state a whole expected file without going through the editor.
    std::vector<std::vector<td::Bytes>> messages = {
        {td::Time(0.5f), td::UpdateStat(3, 100), td::Print("hi!\n"), td::UpdateName(2, "Ren\xE9"),
         td::Nop()},
        {td::Time(1.0f), td::Serverinfo(), td::Setview(5)},
        {},
        {td::Time(1.5f), td::Print("four")},
        {td::Time(2.0f), td::Print("find me")}};
    // The indexes are not checked. Block 2 has no messages, so no row of it can be replaced, and
    // the row must already exist because nothing is appended here.
    messages[static_cast<std::size_t>(block)][static_cast<std::size_t>(row)] = message;
    std::vector<td::Bytes> out;
    for (const auto& m : messages) {
        td::Bytes body;
        for (const td::Bytes& b : m)
            body.insert(body.end(), b.begin(), b.end());
        // A block is a 4-byte length and three 4-byte floats, 16 bytes in all, followed by the
        // messages. The length counts only the messages, so a replacement of another size changes
        // it here by itself.
        out.push_back(td::Cat({td::I32(static_cast<std::int32_t>(body.size())), td::F32(1.5f),
                               td::F32(-2.25f), td::F32(90.0f), body}));
    }
    return td::Demo("2", out);
}
} // namespace

// Each slot that drives the window builds its own Session, so no document or dialog state passes
// from one test to the next. The usual path is to open the demo, let RunEditor answer the dialogs
// through their real controls, then compare the dialog's result, the record's bytes and the
// document's modified flag. A slot ending in _data supplies the rows for the slot of the same name
// without that ending.
class EditDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { editor::SetApplicationTitle(); }

    void theDemoOfTheseTestsIsTheOneTheyRebuild() {
        // Puts the message already at block 0, row 1 back in its place, so the result must equal
        // EditDemo() byte for byte. If only one of the two message lists is changed, this fails
        // first and explains the failures of the tests that compare saved files.
        QCOMPARE(DemoWith(0, 1, td::UpdateStat(3, 100)), EditDemo());
    }

    void theDialogsAsDrawn() {
        Session s;
        editor::MessageEditorDialog& e = *s.ui->messageEditorDialog;
        QCOMPARE(e.windowTitle(), QString("Edit Message"));
        QCOMPARE(e.size(), QSize(379, 234));
        // Where it was laid out, unless the screen is too small to show it whole there.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. On an area 800
        // pixels wide starting at 0, right() is 799 and 799 + 1 - 379 = 421, so the dialog moves
        // left from 512 to 421. The vertical position works the same way with 307 and 234.
        QCOMPARE(e.pos(), QPoint(std::min(512, screen.right() + 1 - 379),
                                 std::min(307, screen.bottom() + 1 - 234)));
        const std::vector<demo::KindEntry> kinds = demo::KindList(demo::kNetQuake);
        // The count is checked before the loop, which reads entries 0 to 35 from both the box and
        // the kind list.
        QCOMPARE(Child<QComboBox>(&e, "kindBox")->count(), 36);
        for (int i = 0; i < 36; ++i)
            QCOMPARE(Child<QComboBox>(&e, "kindBox")->itemText(i),
                     editor::ToQt(kinds[static_cast<std::size_t>(i)].name));
        QCOMPARE(Child<QComboBox>(&e, "kindBox")->itemText(21), QString("Spawnbinary (obselete)"));
        QCOMPARE(Child<QComboBox>(&e, "kindBox")->itemText(34), QString("Cutscene"));
        QCOMPARE(Child<QComboBox>(&e, "kindBox")->itemText(35), QString("UpdateEntity"));
        QVERIFY(!Child<QComboBox>(&e, "kindBox")->isEditable());

        // The dialog's one grid, by its type: its name is what the tests find it by.
        QTableWidget& g = *e.findChild<QTableWidget*>();
        QCOMPARE(g.objectName(), QString("fieldGrid"));
        QCOMPARE(g.columnCount(), 3);
        // The three columns take 122 + 90 + 131 = 343 of the dialog's 379 pixels, which matters
        // because the horizontal scroll bar is switched off below.
        QCOMPARE(g.columnWidth(0), 122);
        QCOMPARE(g.columnWidth(1), 90);
        QCOMPARE(g.columnWidth(2), 131);
        QStringList header;
        for (int c = 0; c < 3; ++c)
            header << g.horizontalHeaderItem(c)->text();
        QCOMPARE(header, QStringList({"Parameter", "Type", "Value"}));
        QVERIFY(g.verticalHeader()->isHidden());
        QCOMPARE(g.editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(g.selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(g.showGrid());
        QCOMPARE(g.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(g.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(Child<QPushButton>(&e, "okButton")->text(), QString("&Ok"));
        QVERIFY(Child<QPushButton>(&e, "okButton")->isDefault());
        QCOMPARE(Child<QPushButton>(&e, "cancelButton")->text(), QString("&Cancel"));

        editor::ValueEditDialog& v = *s.ui->valueEditDialog;
        // The trailing space is part of the title; QCOMPARE would reject "Edit" without it.
        QCOMPARE(v.windowTitle(), QString("Edit "));
        // As tall as its edit and preview take, with no empty band under them.
        QCOMPARE(v.width(), 380);
        // Compared with the size hint, not a fixed number, because the height depends on the font
        // and style in use.
        QCOMPARE(v.height(), v.sizeHint().height());
        QCOMPARE(Child<QLineEdit>(&v, "valueEdit")->parentWidget(),
                 static_cast<QWidget*>(Child<QFrame>(&v, "frame")));
        QCOMPARE(Child<QPushButton>(&v, "okButton")->text(), QString("OK"));
        QVERIFY(Child<QPushButton>(&v, "okButton")->isDefault());
        QCOMPARE(Child<QPushButton>(&v, "cancelButton")->text(), QString("Cancel"));

        // Rows of 16 pixels once a message is laid out.
        OpenEditDemo(s);
        // Fills the grid directly, without showing the dialog modally. Row 3 of block 0 is the
        // updatename, whose player and name give the two rows counted next.
        QVERIFY(e.setMessage(BlockOf(s, 0), RecordOf(s, 0, 3)));
        QCOMPARE(g.rowCount(), 2);
        QCOMPARE(g.rowHeight(0), 16);
        QCOMPARE(g.rowHeight(1), 16);
    }

    // The example of the editor: 100 becomes 200 in place, same length; the row shows the new
    // value at once and after the block is shown again.
    void updatestatValueFrom100To200() {
        Session s;
        OpenEditDemo(s);
        // Taken before the edit, to show afterwards that a value of the same width leaves the
        // block's length alone.
        const std::int32_t len = BlockOf(s, 0).len;
        s.clickBlock(0);
        const QString text = s.messageRows().value(1);
        // Grid row 1 is the Value field; row 0 is the Key. RunEditor writes what it saw back into
        // this vector, which is why the answer can be read from edits[0] below.
        std::vector<RowEdit> edits{{1, {"200"}}};
        const EditorSeen seen = RunEditor(Properties(s, 0, 1), edits);

        // A null or different pointer would mean that no modal dialog came, or that it was not the
        // editor.
        QCOMPARE(seen.dialog.data(), static_cast<QWidget*>(s.ui->messageEditorDialog));
        QCOMPARE(seen.kindShown, QString("UpdateStat"));
        QVERIFY(!seen.kindEnabled);
        // The cells are captured before any edit is made, so they show the message as it was
        // opened.
        QCOMPARE(seen.cells, QStringList({"Key|Byte|3", "Value|Long|100"}));
        QVERIFY(!seen.changedAtStart);
        QVERIFY(!seen.stillOpen);
        const ValueAnswer& a = edits[0].answer;
        QCOMPARE(a.caption, QString("Edit "));
        QCOMPARE(a.shownText, QString("100"));
        // The whole old text has to be selected when the dialog opens. Typing then replaces it;
        // without the selection, "200" would be added to "100".
        QCOMPARE(a.selectedText, QString("100"));
        QVERIFY(a.editHadFocus);
        QVERIFY(!a.stillOpen);

        QCOMPARE(s.ui->messageEditorDialog->result(), int(QDialog::Accepted));
        QCOMPARE(*RecordOf(s, 0, 1).data, td::UpdateStat(3, 200));
        // One type byte, one key byte and a 4-byte value make 6, whatever the value is.
        QCOMPARE(RecordOf(s, 0, 1).len, 6);
        QCOMPARE(BlockOf(s, 0).len, len);
        QVERIFY(s.ui->doc.modified);
        QCOMPARE(s.script().messages(), QStringList());
        QCOMPARE(text, QString("updatestat 3 100"));
        QCOMPARE(s.messageRows().value(1), QString("updatestat 3 200"));
        // Going to another block and back makes the message view show block 0 afresh, so the text
        // has to come from the record and not from a row painted after the edit.
        s.clickBlock(1);
        s.clickBlock(0);
        QCOMPARE(s.messageRows().value(1), QString("updatestat 3 200"));

        Save(s, s.file("out.dem"));
        // Compares the complete file, so a stray change to any other message, block header or
        // length would show up too.
        QCOMPARE(Session::read(s.file("out.dem")), DemoWith(0, 1, td::UpdateStat(3, 200)));
    }

    // The message can be opened by a double-click as well; OK with nothing changed is a Cancel.
    void okWithoutAChangeIsACancel() {
        Session s;
        OpenEditDemo(s);
        FocusMessage(s, 0, 2);
        // A freshly loaded record holds no bytes of its own; they still lie in the work file. This
        // is the starting point for the check after the dialog that the fetched bytes are kept.
        QVERIFY(!RecordOf(s, 0, 2).data);
        std::vector<RowEdit> none;
        const EditorSeen seen = RunEditor([&] { DoubleClickMessage(s, 2); }, none);
        QCOMPARE(seen.dialog.data(), static_cast<QWidget*>(s.ui->messageEditorDialog));
        QCOMPARE(seen.kindShown, QString("Print"));
        // The newline byte is shown as two characters, a backslash and an n, so that the string
        // fits on one row.
        QCOMPARE(seen.cells, QStringList({"Text|String|hi!\\n"}));
        QCOMPARE(s.ui->messageEditorDialog->result(), int(QDialog::Rejected));
        QVERIFY(!s.ui->doc.modified);
        // The bytes fetched for the dialog stay with the record.
        QVERIFY(RecordOf(s, 0, 2).data);
        QCOMPARE(*RecordOf(s, 0, 2).data, td::Print("hi!\n"));
        // EditBlocks() returns whole blocks, so the 16 bytes of header are taken off to get the
        // length of the messages alone.
        QCOMPARE(BlockOf(s, 0).len, static_cast<std::int32_t>(EditBlocks()[0].size() - 16));
    }

    void cancelAfterAChangeKeepsTheMessage() {
        Session s;
        OpenEditDemo(s);
        // Both fields are changed, so Cancel has to drop every cell's new text and not just the
        // last one.
        std::vector<RowEdit> edits{{0, {"9"}}, {1, {"-1"}}};
        const EditorSeen seen = RunEditor(Properties(s, 0, 1), edits, "cancelButton");
        QVERIFY(seen.dialog);
        QCOMPARE(s.ui->messageEditorDialog->result(), int(QDialog::Rejected));
        // BytesOf reads the record's own bytes if it has them and the work file otherwise, so this
        // holds whether or not the dialog left fetched bytes behind.
        QCOMPARE(BytesOf(s, RecordOf(s, 0, 1)), td::UpdateStat(3, 100));
        QVERIFY(!s.ui->doc.modified);

        // The next showing starts from the record again, unchanged.
        std::vector<RowEdit> none;
        // Runs on the same Session, and so on the same dialog object, which must not carry over
        // the texts or the changed state of the cancelled showing.
        const EditorSeen again = RunEditor(Properties(s, 0, 1), none);
        QCOMPARE(again.cells, QStringList({"Key|Byte|3", "Value|Long|100"}));
        QVERIFY(!again.changedAtStart);
        QVERIFY(!s.ui->doc.modified);
    }

    // A value dialog cancelled changes no cell and does not count as a change.
    void cancelledValueIsNoChange() {
        Session s;
        OpenEditDemo(s);
        // The false makes EditRow type 555 and then press Cancel in the value dialog. The editor
        // itself is still closed with OK, and its result is Rejected because nothing counts as
        // changed.
        std::vector<RowEdit> edits{{1, {"555", false}}};
        const EditorSeen seen = RunEditor(Properties(s, 0, 1), edits);
        QVERIFY(seen.dialog);
        QCOMPARE(s.ui->messageEditorDialog->result(), int(QDialog::Rejected));
        QCOMPARE(GridCells(s.ui->messageEditorDialog),
                 QStringList({"Key|Byte|3", "Value|Long|100"}));
        QVERIFY(!s.ui->doc.modified);
    }

    void aLongerTextRaisesBothLengths() {
        Session s;
        OpenEditDemo(s);
        const std::int32_t len = BlockOf(s, 3).len;
        std::vector<RowEdit> edits{{0, {"four plus6"}}};
        RunEditor(Properties(s, 3, 1), edits);
        QCOMPARE(*RecordOf(s, 3, 1).data, td::Print("four plus6"));
        // One type byte, ten characters and the closing zero byte make 12. The old text "four"
        // took 6, so the block's length grows by the same 6.
        QCOMPARE(RecordOf(s, 3, 1).len, 12);
        QCOMPARE(BlockOf(s, 3).len, len + 6);
        QCOMPARE(td::BlockProblem(BlockOf(s, 3)), std::string());
        QVERIFY(s.ui->doc.modified);
    }

    void valuesThatDoNotConvert_data() {
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The columns are block, message row, grid row, typed text and expected message. Block 0,
        // row 1 is the updatestat, so grid row 0 is its Key byte.
        QTest::newRow("letters in a byte") << 0 << 1 << 0 << "abc"
                                           << "'abc' is not a valid integer value";
        QTest::newRow("a fraction in a long") << 0 << 1 << 1 << "1.5"
                                              << "'1.5' is not a valid integer value";
        // The largest signed 32-bit number is 2147483647, so 99999999999 fails as a number before
        // the size of the byte field matters.
        QTest::newRow("a player beyond 32 bits") << 0 << 3 << 0 << "99999999999"
                                                 << "'99999999999' is not a valid integer value";
        QTest::newRow("letters in a time") << 0 << 0 << 0 << "soon"
                                           << "'soon' is not a valid floating point value";
        // Empty typed text makes EditRow press Delete on the selected old value, so the field
        // really is emptied and OK meets an empty string.
        QTest::newRow("an empty setview") << 1 << 2 << 0 << ""
                                          << "'' is not a valid integer value";
    }

    void valuesThatDoNotConvert() {
        QFETCH(int, block);
        QFETCH(int, row);
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Session s;
        OpenEditDemo(s);
        const std::int32_t len = BlockOf(s, block).len;
        FocusMessage(s, block, row);
        // Read before the editor opens, while the record may still depend on the work file, so
        // that the later comparison has an independent copy.
        const td::Bytes before = BytesOf(s, RecordOf(s, block, row));
        std::vector<RowEdit> edits{{field, {typed}}};
        const EditorSeen seen = RunEditor([&] { s.ui->propertiesAction->trigger(); }, edits);
        QVERIFY(seen.dialog);
        // Conversion happens on the editor's OK, not in the value dialog. A failure must leave the
        // editor open, with the record, both lengths and the modified flag as they were.
        QVERIFY2(seen.stillOpen, "the editor closed on a value that does not convert");
        QCOMPARE(s.script().messages(), QStringList({message}));
        QCOMPARE(Kinds(s.script()), QList<Kind>({Kind::Error}));
        QCOMPARE(BytesOf(s, RecordOf(s, block, row)), before);
        QCOMPARE(RecordOf(s, block, row).len, static_cast<std::int32_t>(before.size()));
        QCOMPARE(BlockOf(s, block).len, len);
        QVERIFY(!s.ui->doc.modified);
    }

    // After the conversion message the user corrects the value in the same showing.
    void aCorrectedValueIsStored() {
        Session s;
        OpenEditDemo(s);
        bool openAfterError = false;
        QString messages;
        ValueAnswer wrong{"abc"};
        ValueAnswer right{"7"};
        // Uses RunModal directly because RunEditor presses its button only once, and this test
        // needs OK twice in one showing. EditRow runs a second RunModal inside this one for the
        // value dialog.
        RunModal(Properties(s, 0, 1), [&](QWidget* w) {
            auto* e = qobject_cast<editor::MessageEditorDialog*>(w);
            if (!e) return;
            EditRow(e, 0, wrong);
            QTest::mouseClick(Child<QPushButton>(e, "okButton"), Qt::LeftButton);
            openAfterError = e->isVisible();
            // Joined at this moment, before the second OK. A further message would add a slash and
            // fail the comparison below.
            messages = s.script().messages().join("/");
            EditRow(e, 0, right);
            QTest::mouseClick(Child<QPushButton>(e, "okButton"), Qt::LeftButton);
        });
        QVERIFY(openAfterError);
        QCOMPARE(messages, QString("'abc' is not a valid integer value"));
        // The rejected text stays in the grid, so the value dialog opens with "abc" again for the
        // user to correct.
        QCOMPARE(right.shownText, QString("abc"));
        QCOMPARE(s.ui->messageEditorDialog->result(), int(QDialog::Accepted));
        QCOMPARE(*RecordOf(s, 0, 1).data, td::UpdateStat(7, 100));
        QVERIFY(s.ui->doc.modified);
    }

    void aServerinfoIsRefusedWithoutADialog() {
        Session s;
        OpenEditDemo(s);
        // The answer does nothing because no dialog is expected. The refusal is a message box,
        // which the Session's script records instead of showing modally.
        const QPointer<QWidget> shown = RunModal(Properties(s, 1, 1), [](QWidget*) {});
        QVERIFY(!shown);
        QCOMPARE(s.script().messages(),
                 QStringList({"This message type is not editable. See docs for details."}));
        QCOMPARE(Kinds(s.script()), QList<Kind>({Kind::Message}));
        QVERIFY(!s.ui->doc.modified);
        // The kind list shows what was refused; the fetched bytes stay.
        QCOMPARE(Child<QComboBox>(s.ui->messageEditorDialog, "kindBox")->currentText(),
                 QString("Serverinfo"));
        QCOMPARE(*RecordOf(s, 1, 1).data, td::Serverinfo());
    }

    void nothingHappensOutsideTheMessageView_data() {
        QTest::addColumn<int>("how");
        // The number selects a case of the switch in the test. The first two separate focus from
        // selection: one has a selected message row but the focus elsewhere, the other has the
        // focus but no selected row.
        QTest::newRow("Properties with the block list focused") << 0;
        QTest::newRow("Properties with no message row selected") << 1;
        QTest::newRow("Properties on the terminator") << 2;
        QTest::newRow("double-click on the terminator") << 3;
    }

    void nothingHappensOutsideTheMessageView() {
        QFETCH(int, how);
        Session s;
        OpenEditDemo(s);
        const QPointer<QWidget> shown = RunModal(
            [&] {
                switch (how) {
                case 0:
                    FocusMessage(s, 0, 1);
                    s.ui->blockList->setFocus();
                    s.ui->propertiesAction->trigger();
                    break;
                case 1:
                    s.clickBlock(0);
                    s.ui->messageList->setFocus();
                    s.ui->propertiesAction->trigger();
                    break;
                case 2:
                    // Block 0 has five messages in rows 0 to 4, so row 5 is the terminator that
                    // ends the list.
                    FocusMessage(s, 0, 5);
                    s.ui->propertiesAction->trigger();
                    break;
                default:
                    FocusMessage(s, 0, 5);
                    DoubleClickMessage(s, 5);
                }
            },
            [](QWidget*) {});
        QVERIFY(!shown);
        QCOMPARE(s.script().messages(), QStringList());
        QVERIFY(!s.ui->doc.modified);
        // A null message shows that the editor was not even loaded, beyond not being shown.
        QCOMPARE(s.ui->messageEditorDialog->message(), nullptr);
    }

    void theKindListFollowsTheMessage() {
        Session s;
        OpenEditDemo(s);
        std::vector<RowEdit> none;
        const EditorSeen setview = RunEditor(Properties(s, 1, 2), none);
        QCOMPARE(setview.kindShown, QString("Setview"));
        QVERIFY(!setview.kindEnabled);
        QCOMPARE(setview.cells, QStringList({"Entity|Integer|5"}));
        // The same dialog now goes from a setview to a time message, so the old kind and the old
        // row must both be replaced.
        const EditorSeen time = RunEditor(Properties(s, 0, 0), none);
        QCOMPARE(time.kindShown, QString("Time"));
        QCOMPARE(time.cells, QStringList({"Time stamp|Float|0.5"}));
    }

    // A nop shows one empty row, which the value dialog does not open for.
    void theEmptyRowCannotBeEdited() {
        Session s;
        OpenEditDemo(s);
        QPointer<QWidget> valueDialog;
        // Built by hand because RunEditor discards the pointer EditRow returns, and that pointer
        // is what tells whether a value dialog came.
        const EditorSeen seen = [&] {
            EditorSeen out;
            out.dialog = RunModal(Properties(s, 0, 4), [&](QWidget* w) {
                auto* e = qobject_cast<editor::MessageEditorDialog*>(w);
                if (!e) return;
                out.kindShown = Child<QComboBox>(e, "kindBox")->currentText();
                out.cells = GridCells(e);
                ValueAnswer a{"5"};
                valueDialog = EditRow(e, 0, a);
                // Read after the double-click on the row here, unlike in RunEditor, so it shows
                // that the attempt itself did not count as a change.
                out.changedAtStart = e->changed();
                QTest::mouseClick(Child<QPushButton>(e, "okButton"), Qt::LeftButton);
            });
            return out;
        }();
        QVERIFY(seen.dialog);
        QCOMPARE(seen.kindShown, QString("Nop"));
        // Three empty cells joined by the two separators.
        QCOMPARE(seen.cells, QStringList({"||"}));
        QVERIFY(!valueDialog);
        QVERIFY(!seen.changedAtStart);
        QVERIFY(!s.ui->doc.modified);
    }

    void aWorkFileThatCannotBeReadOpensNoEditor() {
        Session s;
        OpenEditDemo(s);
        FocusMessage(s, 0, 1);
        // Cut only after the row has been focused, so that it is opening the editor that needs the
        // missing bytes. The record must not have been fetched before, or its own copy would be
        // used and no error would appear.
        QVERIFY(QFile::resize(s.workFile(), 20));
        const QPointer<QWidget> shown =
            RunModal([&] { s.ui->propertiesAction->trigger(); }, [](QWidget*) {});
        QVERIFY(!shown);
        QCOMPARE(Kinds(s.script()), QList<Kind>({Kind::Error}));
        // A failed read must leave no partial bytes on the record, because a record with data of
        // its own is no longer read from the work file.
        QVERIFY(!RecordOf(s, 0, 1).data);
        QVERIFY(!s.ui->doc.modified);
    }

    // Bytes 0-255 of a string are characters of the same codes in the grid and come back as the
    // same bytes, whether the string itself is edited or another field of its message.
    void latin1BytesSurviveEditsAndASave() {
        Session s;
        OpenEditDemo(s);
        // Edits only the player, so the name's 0xE9 byte has to survive being shown in the grid
        // and stored again without being typed.
        std::vector<RowEdit> player{{0, {"7"}}};
        const EditorSeen seen = RunEditor(Properties(s, 0, 3), player);
        QCOMPARE(seen.cells,
                 QStringList({"Player|Byte|2", QString("Name|String|Ren") + QChar(0xE9)}));
        QCOMPARE(*RecordOf(s, 0, 3).data, td::UpdateName(7, "Ren\xE9"));

        // A print typed with an e acute and kept with its control byte.
        std::vector<RowEdit> text{{0, {QString("caf") + QChar(0xE9) + QChar(0xFF) + "\\n"}}};
        RunEditor(Properties(s, 0, 2), text);
        QCOMPARE(*RecordOf(s, 0, 2).data, td::Print("caf\xE9\xFF\n"));

        // The grid draws a control byte as its picture but keeps the byte.
        editor::MessageEditorDialog& e = *s.ui->messageEditorDialog;
        // Replaces the bytes behind the editor's back without touching the record's length: this
        // print is 5 bytes, while the length still says 8 for the text stored before. The 8-byte
        // message is therefore put back before the save.
        RecordOf(s, 0, 2).data = demo::MsgBytes::Make(td::Print("a\x01z"));
        QVERIFY(e.setMessage(BlockOf(s, 0), RecordOf(s, 0, 2)));
        // The z also ends the hex escape. A letter from a to f there would be read as part of the
        // \x number.
        QCOMPARE(e.valueText(0), std::string("a\x01z"));
        // The picture of a control byte is the character at 0x2400 plus its code, so byte 1 is
        // drawn as 0x2401. Only the cell's text changes; valueText still returns the byte.
        QCOMPARE(Child<QTableWidget>(&e, "fieldGrid")->item(0, 2)->text(),
                 QString("a") + QChar(0x2401) + "z");
        RecordOf(s, 0, 2).data = demo::MsgBytes::Make(td::Print("caf\xE9\xFF\n"));

        Save(s, s.file("out.dem"));
        td::Bytes expected = DemoWith(0, 3, td::UpdateName(7, "Ren\xE9"));
        demo::Document back;
        QCOMPARE(ReadBack(s.file("out.dem"), back).end, demo::LoadEnd::Normal);
        QCOMPARE(td::DocumentProblem(back), std::string());
        const td::Bytes saved = Session::read(s.file("out.dem"));
        // Three steps along the chain from the first record reach row 3, the updatename; two steps
        // reach the print in row 2. Both are taken from the saved file's bytes, so the text has
        // gone through dialog, save and load.
        QCOMPARE(td::RecordBytes(*back.blocks[0].block->m->next->next->next, saved),
                 td::UpdateName(7, "Ren\xE9"));
        QCOMPARE(td::RecordBytes(*back.blocks[0].block->m->next->next, saved),
                 td::Print("caf\xE9\xFF\n"));
    }

    void charactersWithoutAnEightBitCodeAreRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<uint>("code");
        // The valid "5 " in front shows that the whole text is searched and that the reported code
        // is that of the offending character, not of the first one.
        QTest::newRow("euro sign") << QString("5 ") + QChar(0x20AC) << 0x20ACu;
        QTest::newRow("CJK") << QString(QChar(0x4E2D)) + "x" << 0x4E2Du;
        // This character takes two 16-bit units in a QString. The expected code is the whole
        // character's, so checking unit by unit would report the wrong number.
        QTest::newRow("beyond the first plane") << QString::fromUcs4(U"\U0001F600") << 0x1F600u;
    }

    void charactersWithoutAnEightBitCodeAreRefused() {
        QFETCH(QString, typed);
        QFETCH(uint, code);
        Session s;
        OpenEditDemo(s);
        std::vector<RowEdit> edits{{0, {typed}}};
        RunEditor(Properties(s, 3, 1), edits);
        const ValueAnswer& a = edits[0].answer;
        // The value dialog refuses the text on its own OK, before it reaches the grid, unlike a
        // number that does not convert, which is only caught by the editor's OK.
        QVERIFY2(a.stillOpen, "the value dialog took a character it cannot store");
        const QString message = s.script().messages().value(0);
        QCOMPARE(message, editor::NotEightBitText(code));
        // QString::fromUcs4 reads from a char32_t pointer, so the code is copied into a variable
        // of that type first.
        const char32_t c = code;
        QVERIFY(message.contains(QString::fromUcs4(&c, 1)));
        QVERIFY(message.contains("Latin-1"));
        // RunEditor still presses the editor's OK after the refusal. With no cell changed, that
        // must act as a Cancel and add no second message.
        QCOMPARE(s.script().messages().size(), 1);
        // Nothing changed: the cell, the message, the document.
        QCOMPARE(GridCells(s.ui->messageEditorDialog), QStringList({"Text|String|four"}));
        QCOMPARE(s.ui->messageEditorDialog->result(), int(QDialog::Rejected));
        QCOMPARE(BytesOf(s, RecordOf(s, 3, 1)), td::Print("four"));
        QVERIFY(!s.ui->doc.modified);
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it; without that include its meta-object code is missing and the test does not link.
QTEST_MAIN(EditDialogTest)
#include "editdialog_test.moc"
