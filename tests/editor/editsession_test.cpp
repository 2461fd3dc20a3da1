// SPDX-License-Identifier: GPL-3.0-or-later
// Mixed edits through the window, saved and read back with the document's boundaries and bytes,
// on a built demo and on the real one (REELWICK_EDITED_DEMO: where to keep that result).
#include <QFile>
#include <QListWidget>
#include <QTest>

#include "editing_support.h"
#include "editor/finddialog.h"

using namespace editor_test;

namespace {
// Every message of every block as bytes, and each block's header values.
struct Shape {
    std::int32_t cdTrack = 0;
    std::vector<std::int32_t> lens;
    std::vector<std::array<float, 3>> angles;
    std::vector<std::vector<td::Bytes>> messages;
    friend bool operator==(const Shape&, const Shape&) = default;
};

Shape ShapeOf(const demo::Document& doc, const td::Bytes& file) {
    Shape s;
    s.cdTrack = doc.cdTrack;
    for (const demo::BlockItem& item : doc.blocks) {
        s.lens.push_back(item.block->len);
        s.angles.push_back(item.block->angles);
        std::vector<td::Bytes> ms;
        for (const demo::Message* m = item.block->m.get(); m && m->next; m = m->next.get())
            ms.push_back(td::RecordBytes(*m, file));
        s.messages.push_back(std::move(ms));
    }
    return s;
}

// Where the first difference lies, for a readable failure.
std::string Difference(const Shape& a, const Shape& b) {
    if (a.cdTrack != b.cdTrack) return "CD track";
    if (a.messages.size() != b.messages.size())
        return "block count " + std::to_string(a.messages.size()) + " / " +
               std::to_string(b.messages.size());
    for (std::size_t i = 0; i < a.messages.size(); ++i) {
        if (a.lens[i] != b.lens[i] || a.angles[i] != b.angles[i])
            return "header of block " + std::to_string(i);
        if (a.messages[i] != b.messages[i]) return "messages of block " + std::to_string(i);
    }
    return "";
}

// Saves, reads the file back and compares it with the document.
void SaveAndCompare(Session& s, const QString& path) {
    Save(s, path);
    QVERIFY(!s.ui->doc.modified);
    QCOMPARE(td::DocumentProblem(s.ui->doc), std::string());
    demo::Document back;
    const demo::LoadResult r = ReadBack(path, back);
    QCOMPARE(r.end, demo::LoadEnd::Normal);
    QCOMPARE(td::DocumentProblem(back), std::string());
    const Shape saved = ShapeOf(back, Session::read(path));
    const Shape shown = ShapeOf(s.ui->doc, Session::read(s.workFile()));
    QCOMPARE(Difference(saved, shown), std::string());
    QVERIFY(saved == shown);
}

// Properties on a message with one value dialog answered by change(old text) and OK.
void EditValue(Session& s, int block, int row, int field,
               const std::function<QString(const QString&)>& change) {
    RunModal(
        [&] {
            FocusMessage(s, block, row);
            s.ui->propertiesAction->trigger();
        },
        [&](QWidget* w) {
            auto* e = qobject_cast<editor::MessageEditorDialog*>(w);
            if (!e) return;
            QTableWidget* grid = Child<QTableWidget>(e, "fieldGrid");
            const QRect cell = grid->visualRect(grid->model()->index(field, 0));
            RunModal(
                [&] {
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                },
                [&](QWidget* v) {
                    auto* edit = v->findChild<QLineEdit*>("valueEdit");
                    if (!edit) return;
                    edit->setText(change(edit->text()));
                    QTest::mouseClick(v->findChild<QPushButton*>("okButton"), Qt::LeftButton);
                });
            QTest::mouseClick(Child<QPushButton>(e, "okButton"), Qt::LeftButton);
        });
}
std::function<QString(const QString&)> To(const QString& text) {
    return [text](const QString&) { return text; };
}

// Insert Msg of kind at the row of block, the editor that follows answered by OK after one
// value was given (or Cancel when field < 0).
void InsertKind(Session& s, int block, int row, int kind, int field = -1,
                const QString& value = {}) {
    FocusMessage(s, block, row);
    RunModals([&] { s.ui->insertAction->trigger(); },
              {[&](QWidget* w) {
                   auto* c = qobject_cast<editor::InsertDialog*>(w);
                   if (!c) return;
                   Child<QListWidget>(c, "kindList")->setCurrentRow(kind);
                   QTest::mouseClick(Child<QPushButton>(c, "okButton"), Qt::LeftButton);
               },
               [&](QWidget* w) {
                   auto* e = qobject_cast<editor::MessageEditorDialog*>(w);
                   if (!e || field < 0) return;
                   ValueAnswer a(value);
                   EditRow(e, field, a);
                   QTest::mouseClick(Child<QPushButton>(e, "okButton"), Qt::LeftButton);
               }});
}

void SelectBlocks(Session& s, int first, int last) {
    s.clickBlock(first);
    s.clickBlock(last, Qt::ShiftModifier);
    s.ui->blockList->setFocus();
}
} // namespace

class EditSessionTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { editor::SetApplicationTitle(); }

    void aMixOfEditsSavesAndReadsBack() {
        Session s;
        OpenEditDemo(s);
        EditValue(s, 0, 1, 1, To("200"));
        EditValue(s, 0, 3, 1, To(QString("Ren") + QChar(0xE9) + " the 2nd"));
        InsertKind(s, 3, 1, 6, 0, "200");            // a sound with a volume byte
        InsertKind(s, 2, 0, 26, 0, "hello\\nthere"); // a centerprint into the empty block
        // The time of block 0 moved behind the nop, a copy of the serverinfo block's setview
        // into block 4, blocks 3 and 4 copied after block 0, then the serverinfo block deleted.
        FocusMessage(s, 0, 0);
        s.ui->cutAction->trigger();
        FocusMessage(s, 0, 3);
        s.ui->pasteAction->trigger();
        FocusMessage(s, 1, 2);
        s.ui->copyAction->trigger();
        FocusMessage(s, 4, 2);
        s.ui->pasteAction->trigger();
        SelectBlocks(s, 3, 4);
        s.ui->copyAction->trigger();
        FocusBlock(s, 0);
        s.ui->pasteAction->trigger();
        FocusBlock(s, 3);
        s.ui->deleteAction->trigger();
        QVERIFY(s.ui->doc.modified);
        QCOMPARE(td::ItemTexts(s.ui->doc.blocks),
                 std::vector<std::string>(
                     {"block 0", "block 3", "block 4", "block 2", "block 3", "block 4"}));

        SaveAndCompare(s, s.file("out.dem"));
        demo::Document back;
        ReadBack(s.file("out.dem"), back);
        const td::Bytes saved = Session::read(s.file("out.dem"));
        const Shape shape = ShapeOf(back, saved);
        QCOMPARE(shape.messages[0],
                 std::vector<td::Bytes>({td::UpdateStat(3, 200), td::Print("hi!\n"),
                                         td::UpdateName(2, "Ren\xE9 the 2nd"), td::Nop(),
                                         td::Time(0.5f)}));
        QCOMPARE(shape.messages[3], std::vector<td::Bytes>({td::Centerprint("hello\nthere")}));
        td::Bytes sound(12, 0);
        sound[0] = 6;
        sound[1] = 1;
        sound[2] = 200;
        QCOMPARE(shape.messages[4],
                 std::vector<td::Bytes>({td::Time(1.5f), sound, td::Print("four")}));
        QCOMPARE(shape.messages[1], shape.messages[4]);
        QCOMPARE(shape.messages[5], std::vector<td::Bytes>({td::Time(2.0f), td::Print("find me"),
                                                            td::Cat({{5}, td::I16(5)})}));

        // Saved over the file it came from, the demo opens again with the same shape.
        SaveAndCompare(s, s.file("edit.dem"));
        s.open(s.file("edit.dem"));
        QCOMPARE(ShapeOf(s.ui->doc, Session::read(s.workFile())), shape);
    }

    void editsOfTheRealDemoReadBack() {
        const QString real = QString(REELWICK_SHARED_DEMOS) + "/vektar_demo1.dem";
        if (!QFile::exists(real)) QFAIL("the shared demos are not here");
        Session s;
        s.open(real);
        s.script().clear();
        QCOMPARE(s.ui->doc.blocks.size(), std::size_t(4788));

        // The welcome text, found by its words, keeps its control bytes around the new name.
        s.ui->findAction->trigger();
        Type(Child<QLineEdit>(s.ui->findDialog, "findTextEdit"), "welcome to");
        QTest::mouseClick(Child<QPushButton>(s.ui->findDialog, "findNextButton"), Qt::LeftButton);
        s.ui->findDialog->hide();
        const int welcomeBlock = s.ui->CurrentBlockRow();
        const int welcomeRow = s.ui->CurrentMsgRow();
        QVERIFY(welcomeRow >= 0);
        const td::Bytes welcome = BytesOf(s, RecordOf(s, welcomeBlock, welcomeRow));
        EditValue(s, welcomeBlock, welcomeRow, 0, [](const QString& old) {
            return QString(old).replace("QUAKE mod", "Reelwick edit");
        });
        td::Bytes expected = welcome;
        const std::string from = "QUAKE mod", to = "Reelwick edit";
        auto at = std::search(expected.begin(), expected.end(), from.begin(), from.end());
        QVERIFY(at != expected.end());
        at = expected.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
        expected.insert(at, to.begin(), to.end());
        QCOMPARE(*RecordOf(s, welcomeBlock, welcomeRow).data, expected);

        // The player's name, a centerprint and a sound inserted, frames moved and removed.
        s.clickBlock(2);
        int nameRow = -1;
        for (int r = 0; r < s.messageRows().size(); ++r)
            if (s.messageRows()[r] == "updatename \"eukos\"") nameRow = r;
        QVERIFY(nameRow >= 0);
        EditValue(s, 2, nameRow, 1, To(QString("Ren") + QChar(0xE9)));
        InsertKind(s, 100, 1, 26, 0, "edited by Reelwick");
        InsertKind(s, 120, 1, 6);
        FocusBlock(s, 400);
        s.ui->cutAction->trigger();
        FocusBlock(s, 400);
        s.ui->pasteAction->trigger();
        SelectBlocks(s, 500, 509);
        s.ui->deleteAction->trigger();
        FocusMessage(s, 150, 1);
        s.ui->copyAction->trigger();
        FocusMessage(s, 151, 1);
        s.ui->pasteAction->trigger();
        QCOMPARE(s.script().messages(), QStringList());
        QCOMPARE(s.ui->doc.blocks.size(), std::size_t(4778));

        SaveAndCompare(s, s.file("edited.dem"));
        const QString keep = qEnvironmentVariable("REELWICK_EDITED_DEMO");
        if (!keep.isEmpty()) {
            QFile::remove(keep);
            QVERIFY(QFile::copy(s.file("edited.dem"), keep));
        }
    }
};

QTEST_MAIN(EditSessionTest)
#include "editsession_test.moc"
