// SPDX-License-Identifier: GPL-3.0-or-later
// File/Split, File/Splice, File/Compress and Edit/Fix Time driven through their menu items and
// dialogs, with the file choosers and questions answered from a script.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

#include <cstring>
#include <map>

#include "demo/catalogue.h"
#include "demo/compress.h"
#include "demo/errors.h"
#include "demo/reader.h"
#include "demo/splice.h"
#include "demo/split.h"
#include "demo/timefix.h"
#include "editor/compressdialog.h"
#include "editor/filelistdialog.h"
#include "editor/fixtimedialog.h"
#include "editor/radiogroup.h"
#include "editor_support.h"

using namespace editor_test;
using Kind = platform::ScriptedBoxes::Kind;

namespace {

// Demo blocks kept apart, so that outputs can be compared with the input's blocks one by one.
struct Blocks {
    // The text of the demo's first line, such as "-1" or "3", kept apart from the blocks so that
    // an expected output can take one input's header and only some of its blocks.
    std::string header;
    std::vector<td::Bytes> blocks;

    // Builds the whole demo anew at each call, so a change made to one entry of blocks shows up in
    // the next call. The split tests use this when they swap a block before writing the input.
    td::Bytes demo() const { return td::Demo(header, blocks); }
    // The header line and the blocks of the ranges [first, last], in order.
    td::Bytes with(const std::vector<std::pair<int, int>>& ranges) const {
        // Both ends of a range count: {{0, 2}, {6, 8}} gives the header and six blocks, 0, 1, 2,
        // 6, 7 and 8.
        return td::Excerpt(header, blocks, ranges);
    }
};

// Each block distinct: a time message of its own value and an entity of its index.
Blocks Numbered(const std::string& header, int count, float start,
                const std::map<int, td::Bytes>& extra = {}) {
    // Block i gets the time start + i / 10, so Numbered("3", 5, 1.0f) runs from 1.0 to 1.4. An
    // entry of extra takes the place of the entity in the block of that index, while the time
    // message stays. Entity numbers start again after 200 blocks, so in longer demos it is the
    // time that tells two blocks apart.
    Blocks b{header, {}};
    for (int i = 0; i < count; ++i) {
        // A key outside 0 to count - 1 is never looked up, so such an extra message would be
        // dropped without a word.
        const auto e = extra.find(i);
        b.blocks.push_back(e == extra.end()
                               ? td::Block({td::Time(start + float(i) / 10), td::Entity(i % 200)})
                               : td::Block({td::Time(start + float(i) / 10), e->second}));
    }
    return b;
}

std::size_t Count(const platform::ScriptedBoxes& script, Kind kind) {
    // Each comparison adds 0 or 1. The log also holds the file choosers, which is why callers
    // count one kind instead of taking the log's size.
    std::size_t n = 0;
    for (const auto& b : script.shown())
        n += b.kind == kind;
    return n;
}

// What the file-list dialog showed while it was up.
struct ListSeen {
    // These values are copied while the dialog is up and compared after it has closed. A failing
    // QCOMPARE returns from the function it stands in, so inside a handler lambda it would leave
    // only the lambda, with the dialog still open and the test running on.
    QString caption;
    bool addShown = false;
    bool deleteShown = false;
    QStringList lines;
};

// Call this only while the dialog is on screen: isVisible() is false for every child of a hidden
// window, so a later call would report both buttons as missing.
ListSeen Look(editor::FileListDialog* d) {
    return {d->windowTitle(), Child<QPushButton>(d, "addButton")->isVisible(),
            Child<QPushButton>(d, "deleteButton")->isVisible(), d->lines()};
}

// File/Splice with the list dialog answered: "&Add..." once (the chooser answered before),
// then OK.
ListSeen SpliceThroughDialog(Session& s) {
    // Two snapshots are needed: before shows how the dialog came up, after shows the list once Add
    // has put the chosen files in. Answers for the choosers must be queued by the caller, since
    // both the Add click and the OK click can open one.
    ListSeen before, after;
    RunModal([&] { s.ui->spliceAction->trigger(); },
             [&](QWidget* w) {
                 auto* d = qobject_cast<editor::FileListDialog*>(w);
                 // Another kind of widget is not clicked at all. The snapshots then stay empty,
                 // and the caller's comparison of the caption or the lines fails.
                 if (!d) return;
                 before = Look(d);
                 // The click returns only when the chooser has been answered and the list filled,
                 // so the next line already sees the new names.
                 QTest::mouseClick(Child<QPushButton>(d, "addButton"), Qt::LeftButton);
                 after = Look(d);
                 QTest::mouseClick(Child<QPushButton>(d, "okButton"), Qt::LeftButton);
             });
    // The result mixes the two snapshots: lines come from after the Add click, caption and buttons
    // from before it.
    after.caption = before.caption;
    after.addShown = before.addShown;
    after.deleteShown = before.deleteShown;
    // The list must have been empty when the dialog came up.
    if (!before.lines.isEmpty()) after.caption = "not empty at start: " + before.lines.join(",");
    // A list that was not empty at the start is reported through the caption, because this helper
    // cannot fail the test itself. The caller's caption check then prints the leftover lines.
    return after;
}

// The current values of the document's Time messages, in document order.
std::vector<float> Times(const demo::Document& doc) {
    // Walks each block's linked messages up to the terminator, which is itself a message and marks
    // the end. A Time message whose record holds no bytes of its own is skipped, so the result can
    // be shorter than the number of Time messages. Blocks without one add nothing, so an index
    // here is not a block index.
    std::vector<float> out;
    for (const demo::BlockItem& b : doc.blocks)
        for (const demo::Message* m = b.block->m.get(); !m->isTerminator(); m = m->next.get())
            if (m->kind == 7 && m->data) {
                // Byte 0 is the message's kind and the value fills bytes 1 to 4. That address need
                // not be aligned for a float, so the bytes are copied instead of read through a
                // cast pointer.
                float v;
                std::memcpy(&v, m->data->data() + 1, 4);
                out.push_back(v);
            }
    return out;
}

// Goes through the library's own float formatting, so an expected row is rounded in the same way
// as a row formatted by the editor, and no test has to spell out the digits.
QString TimeRow(float v) {
    return QString("time ") + QString::fromStdString(demo::FormatFloat(v));
}

// 32-bit sums, as the time fixing adds.
float Sum(float a, float b) {
    // Returning a float rounds each sum to 32 bits. Expected times must be built by adding the
    // step again and again, because a literal such as 10.2f may differ in its last bit from 10.0f
    // + 0.1f + 0.1f, and the comparisons of time vectors look at exact elements.
    return a + b;
}

} // namespace

// Runs each batch command from its menu action to the files it writes. Qt Test calls every private
// slot as a test, and each test builds its own Session. The order within a test matters: answers
// for choosers and questions are queued first, then RunModal triggers the action and its handler
// works the dialog, and last the log of shown boxes, the status bar and the bytes on disk are
// compared.
class BatchTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this slot by its name, once, before the first test.
    void initTestCase() { editor::SetApplicationTitle(); }

    // Five blocks of a and six of b become eight: the first file gives its header and all its
    // blocks, the second loses its header and its first three blocks.
    void spliceJoinsTheListedFilesInListOrder() {
        Session s;
        const Blocks a = Numbered("3", 5, 1.0f);
        const Blocks b = Numbered("7", 6, 50.0f);
        const QString pa = s.writeDemo("a.dem", a.demo());
        const QString pb = s.writeDemo("b.dem", b.demo());
        const QString out = s.file("joined.dem");
        // The dialog puts the chooser's names in reverse order, so answering b before a lists a
        // first, and a's header "3" leads the result.
        s.script().answerFiles({pb, pa}); // the chooser reports b first
        s.script().answerFile(out);

        const ListSeen seen = SpliceThroughDialog(s);
        QCOMPARE(seen.caption, QString("Select files to splice"));
        QVERIFY(seen.addShown && seen.deleteShown);
        QCOMPARE(seen.lines, QStringList({pa, pb}));
        // The dialog object outlives its closing, so its result can still be asked for here.
        QCOMPARE(s.ui->fileListDialog->result(), int(QDialog::Accepted));

        const auto& shown = s.script().shown();
        // The two choosers and no box after them: the success is a note in the status bar.
        QCOMPARE(shown.size(), std::size_t(2));
        QCOMPARE(shown[0].kind, Kind::OpenFiles);
        QCOMPARE(shown[0].choice.folder, s.workDir());
        QCOMPARE(shown[1].kind, Kind::SaveFile);
        QCOMPARE(s.window->statusBar()->currentMessage(), QString("Successfully spliced"));

        // Starting from the whole of a gives the expected header and blocks 0 to 4. The loop then
        // appends blocks 3, 4 and 5 of b.
        td::Bytes expected = a.demo();
        for (std::size_t i = 3; i < b.blocks.size(); ++i)
            expected.insert(expected.end(), b.blocks[i].begin(), b.blocks[i].end());
        QVERIFY(Session::read(out) == expected);
        QVERIFY(Session::read(pa) == a.demo());
        QVERIFY(Session::read(pb) == b.demo());
        // Splicing works from file to file, so the document in the editor must not count as
        // changed.
        QVERIFY(!s.ui->doc.modified);

        s.open(out);
        // Opening the result shows that it is a demo the reader accepts to its end, beyond having
        // the expected bytes.
        QCOMPARE(s.blockRows().size(), qsizetype(5 + 3));
    }

    void theListDialogAddsInReverseAndDeletesTheSelectedLine() {
        Session s;
        // These paths need not exist: the list takes names only, and the dialog is cancelled
        // before anything would read them.
        s.script().answerFiles({"/d/x.dem", "/d/y.dem", "/d/z.dem"});
        QStringList added, unselectedDelete, deleted;
        RunModal([&] { s.ui->spliceAction->trigger(); },
                 [&](QWidget* w) {
                     auto* d = qobject_cast<editor::FileListDialog*>(w);
                     if (!d) return;
                     QTest::mouseClick(Child<QPushButton>(d, "addButton"), Qt::LeftButton);
                     added = d->lines();
                     // Makes sure that no line is selected, so that the Delete click that follows
                     // must leave the list alone.
                     Child<QListWidget>(d, "fileList")->clearSelection();
                     QTest::mouseClick(Child<QPushButton>(d, "deleteButton"), Qt::LeftButton);
                     unselectedDelete = d->lines();
                     Child<QListWidget>(d, "fileList")->item(1)->setSelected(true);
                     QTest::mouseClick(Child<QPushButton>(d, "deleteButton"), Qt::LeftButton);
                     deleted = d->lines();
                     QTest::mouseClick(Child<QPushButton>(d, "cancelButton"), Qt::LeftButton);
                 });
        QCOMPARE(added, QStringList({"/d/z.dem", "/d/y.dem", "/d/x.dem"}));
        QCOMPARE(unselectedDelete, added);
        QCOMPARE(deleted, QStringList({"/d/z.dem", "/d/x.dem"}));
        // Cancelled: no save chooser, no message.
        QCOMPARE(Count(s.script(), Kind::SaveFile), std::size_t(0));
        QCOMPARE(s.script().messages(), QStringList());
    }

    void spliceNeedsTwoFiles() {
        // Covers both counts below two: no name at all, where no chooser answer is queued, and a
        // single one. A fresh Session for each keeps the first round's list and log out of the
        // second.
        for (const QStringList& chosen : {QStringList(), QStringList({"/d/only.dem"})}) {
            Session s;
            if (!chosen.isEmpty()) s.script().answerFiles(chosen);
            const ListSeen seen = SpliceThroughDialog(s);
            QCOMPARE(seen.lines, chosen);
            QCOMPARE(s.script().messages(),
                     QStringList({"You must select 2 or more files to splice"}));
            // Too few files is told as a plain message and not as an error, and it must come
            // before any save chooser.
            QCOMPARE(s.script().shown().back().kind, Kind::Message);
            QCOMPARE(Count(s.script(), Kind::SaveFile), std::size_t(0));
        }
    }

    void splitAtAnAcceptedLevelChangeListsTheParts() {
        Session s;
        const Blocks d = Numbered("-1", 9, 1.0f);
        Blocks withReconnect = d;
        // Block 5 carries the level change. It ends the first part and belongs to it, so the
        // second part goes on with block 6.
        withReconnect.blocks[5] = td::Block({td::Stufftext("reconnect\n"), td::Time(9.5f)});
        const QString in = s.writeDemo("demo1.dem", withReconnect.demo());
        const QString level2 = s.file("level2.dem");
        // The three answers serve three steps in turn: the demo to split, whether to cut at the
        // level change, and the name for the next level's parts.
        s.script().answerFile(in);
        s.script().answerQuestion(platform::Answer::Yes);
        s.script().answerFile(level2);

        ListSeen seen;
        RunModal([&] { s.ui->splitAction->trigger(); },
                 [&](QWidget* w) {
                     if (auto* l = qobject_cast<editor::FileListDialog*>(w)) seen = Look(l);
                 });
        QCOMPARE(seen.caption, QString("These files were created"));
        // Here the list only reports what was made, so the buttons that edit it are hidden. They
        // must be back when the same dialog serves Splice further down.
        QVERIFY(!seen.addShown && !seen.deleteShown);
        const QString part0 = s.file("demo1.0");
        const QString level0 = s.file("level2.0");
        // Part names take the chosen name with its extension replaced by a number: demo1.dem gives
        // demo1.0, and level2.dem gives level2.0, counting from 0 again for the new level.
        QCOMPARE(seen.lines, QStringList({part0, level0}));
        QCOMPARE(s.script().questions(), QStringList({QString(demo::kLevelChangeQuestion)}));
        const auto& shown = s.script().shown();
        QCOMPARE(shown[0].kind, Kind::OpenFile);
        QCOMPARE(shown[0].choice.folder, s.workDir());
        QCOMPARE(shown[2].kind, Kind::SaveFile);

        QVERIFY(Session::read(part0) == withReconnect.with({{0, 5}}));
        // A part that starts in the middle needs the demo's first three blocks before its own, so
        // it holds 0 to 2 and then 6 to 8, six blocks in all.
        QVERIFY(Session::read(level0) == withReconnect.with({{0, 2}, {6, 8}}));
        QVERIFY(Session::read(in) == withReconnect.demo());

        // The same dialog starts Splice with an empty list and its buttons back.
        const ListSeen splice = SpliceThroughDialog(s);
        QCOMPARE(splice.caption, QString("Select files to splice"));
        QVERIFY(splice.addShown && splice.deleteShown);

        s.open(level0);
        QCOMPARE(s.blockRows().size(), qsizetype(3 + 3));
    }

    // A part that would replace a file this split did not make is asked about first: Cancel
    // ends the split with every file as it was and nothing to tell, Yes to All replaces it.
    void splitAsksBeforeItReplacesAFileItDidNotMake() {
        Session s;
        // With five blocks and no reconnect the split makes one part, demo1.0, which is the very
        // file put there beforehand.
        const Blocks d = Numbered("-1", 5, 1.0f);
        const QString in = s.writeDemo("demo1.dem", d.demo());
        const QString part = s.file("demo1.0");
        const td::Bytes old = {'o', 'l', 'd'};
        td::WriteFile(part.toStdString(), old);
        const QString question = QString("The file \"%1\" already exists and was not made by "
                                         "this split. Replace it?")
                                     .arg(part);

        s.script().answerFile(in);
        s.script().answerQuestion(platform::Answer::Cancel);
        const QPointer<QWidget> list =
            RunModal([&] { s.ui->splitAction->trigger(); }, [](QWidget*) {});
        // One question and no error box: a cancelled split is the user's choice and is not
        // reported as a failure.
        QCOMPARE(s.script().questions(), QStringList({question}));
        QCOMPARE(Count(s.script(), Kind::Error), std::size_t(0));
        QVERIFY(list.isNull());
        QVERIFY(Session::read(part) == old);

        // Empties the log as well. Without this, questions() would still hold the question of the
        // cancelled run and the comparison below would see two.
        s.script().clear();
        s.script().answerFile(in);
        s.script().answerQuestion(platform::Answer::YesToAll);
        ListSeen seen;
        RunModal([&] { s.ui->splitAction->trigger(); },
                 [&](QWidget* w) {
                     if (auto* l = qobject_cast<editor::FileListDialog*>(w)) seen = Look(l);
                 });
        QCOMPARE(s.script().questions(), QStringList({question}));
        QCOMPARE(seen.lines, QStringList({part}));
        // After Yes to All the part holds the entire demo, as nothing divides it.
        QVERIFY(Session::read(part) == d.demo());
    }

    void aMultiLevelDemoIsSplitFromTheOpenedFile() {
        Session s;
        Blocks d = Numbered("0", 6, 1.0f);
        d.blocks[4] = td::Block({td::Stufftext("reconnect\n")});
        const QString in = s.writeDemo("ml.dem", d.demo());
        // The order of these two answers matters. Yes to the first starts the split while the demo
        // is being opened, and No to the second keeps the reconnect from cutting it, so a single
        // part with all six blocks results.
        s.script().answerQuestion(platform::Answer::Yes); // the load's multi-level question
        s.script().answerQuestion(platform::Answer::No);  // the split's level change

        ListSeen seen;
        RunModal([&] { s.open(in); },
                 [&](QWidget* w) {
                     if (auto* l = qobject_cast<editor::FileListDialog*>(w)) seen = Look(l);
                 });
        QCOMPARE(s.script().questions(), QStringList({QString(demo::kMultiLevelQuestion),
                                                      QString(demo::kLevelChangeQuestion)}));
        QCOMPARE(seen.caption, QString("These files were created"));
        QCOMPARE(seen.lines, QStringList({s.file("ml.0")}));
        QVERIFY(Session::read(s.file("ml.0")) == d.demo());
        // The editor reads a work copy, but the parts must be named after the file the user
        // opened: ml.0 and not workfile.0.
        QVERIFY(!QFile::exists(s.workDir() + "/workfile.0"));
        // Splitting on the way does not stop the load, and the whole demo is in the editor
        // afterwards.
        QCOMPARE(s.blockRows().size(), qsizetype(6));
    }

    void failuresShowTheLibrarysTextAndDamageNothing() {
        Session s;
        const Blocks d = Numbered("4", 8, 1.0f);
        const QString a = s.writeDemo("a.dem", d.demo());
        const QString b = s.writeDemo("b.dem", d.demo());
        td::Bytes cut = d.demo();
        // Taking three bytes off the end leaves the last block shorter than its own length says,
        // while the seven blocks before it stay whole.
        cut.erase(cut.end() - 3, cut.end());
        const QString broken = s.writeDemo("broken.dem", cut);

        // Splice into one of its inputs.
        s.script().answerFiles({b, a});
        // The list reads a, b after the reversal, so the chosen target is the second input.
        s.script().answerFile(b);
        SpliceThroughDialog(s);
        // Compress onto its input.
        s.script().answerFile(a);
        s.script().answerFile(a);
        RunModal([&] { s.ui->compressAction->trigger(); },
                 [](QWidget* w) {
                     if (auto* c = qobject_cast<editor::CompressDialog*>(w))
                         QTest::mouseClick(Child<QPushButton>(c, "okButton"), Qt::LeftButton);
                 });
        // Split of a demo whose last block is cut short.
        s.script().answerFile(broken);
        const QPointer<QWidget> list =
            RunModal([&] { s.ui->splitAction->trigger(); }, [](QWidget*) {});

        // One error for each of the three commands. A command that failed silently or reported
        // twice would change the count.
        QCOMPARE(Count(s.script(), Kind::Error), std::size_t(3));
        for (const auto& shown : s.script().shown())
            if (shown.kind == Kind::Error) QVERIFY2(!shown.text.isEmpty(), "an error without text");
        QCOMPARE(Count(s.script(), Kind::Message), std::size_t(0));
        QVERIFY(list.isNull());
        QVERIFY(Session::read(a) == d.demo());
        QVERIFY(Session::read(b) == d.demo());
        QVERIFY(Session::read(broken) == cut);
        // The failed split must also take back the part it had begun.
        QVERIFY(!QFile::exists(s.file("broken.0")));
    }

    void compressWithTheDefaultsAndWithLanAndStufftext() {
        Session s;
        // Frags at 100, a stufftext at 500, a sound at 800: by default only the frag counts.
        const Blocks d = Numbered(
            "2", 1000, 0.0f,
            {{100, td::UpdateFrags(1, 5)}, {500, td::Stufftext("echo hi\n")}, {800, td::Sound()}});
        const QString in = s.writeDemo("long.dem", d.demo());
        const QString out1 = s.file("short1.dem");
        const QString out2 = s.file("short2.dem");

        // Filled by the handler and compared once the dialog is closed. The start values differ
        // from the expected ones, such as -1 for the item, so a dialog that never came up cannot
        // pass.
        struct Defaults {
            QString caption, group, keep, events, before, after, ok, cancel;
            QStringList items, boxes;
            std::vector<bool> ticked;
            int item = -1;
            QString edit1, edit2;
            bool okDefault = false;
        } seen;
        s.script().answerFile(in);
        s.script().answerFile(out1);
        RunModal(
            [&] { s.ui->compressAction->trigger(); },
            [&](QWidget* w) {
                auto* c = qobject_cast<editor::CompressDialog*>(w);
                if (!c) return;
                seen.caption = c->windowTitle();
                seen.group = Child<editor::RadioGroup>(c, "connectionGroup")->title();
                for (int i = 0; i < Child<editor::RadioGroup>(c, "connectionGroup")->count(); ++i)
                    seen.items << Child<editor::RadioGroup>(c, "connectionGroup")->item(i)->text();
                seen.item = Child<editor::RadioGroup>(c, "connectionGroup")->currentIndex();
                seen.keep = c->findChild<QGroupBox*>("keepGroup")->title();
                seen.events = c->findChild<QGroupBox*>("eventsGroup")->title();
                seen.before = c->findChild<QLabel*>("beforeLabel")->text();
                seen.after = c->findChild<QLabel*>("afterLabel")->text();
                seen.edit1 = c->findChild<QLineEdit*>("beforeEdit")->text();
                seen.edit2 = c->findChild<QLineEdit*>("afterEdit")->text();
                for (int i = 1; i <= 10; ++i) {
                    // Looked up without the Child helper so that a box that is not there gives
                    // "missing" in the list of captions, and the comparison shows which one is
                    // absent.
                    auto* box = c->findChild<QCheckBox*>("eventBox" + QString::number(i));
                    seen.boxes << (box ? box->text() : QString("missing"));
                    seen.ticked.push_back(box && box->isChecked());
                }
                seen.ok = Child<QPushButton>(c, "okButton")->text();
                seen.okDefault = Child<QPushButton>(c, "okButton")->isDefault();
                seen.cancel = Child<QPushButton>(c, "cancelButton")->text();
                QTest::mouseClick(Child<QPushButton>(c, "okButton"), Qt::LeftButton);
            });
        QCOMPARE(seen.caption, QString("Demo Compression settings"));
        QCOMPARE(seen.group, QString("Recorded on..."));
        QCOMPARE(seen.items, QStringList({"Internet", "LAN"}));
        QCOMPARE(seen.item, 0);
        QCOMPARE(seen.keep, QString("Time to keep..."));
        QCOMPARE(seen.before, QString("Before event"));
        QCOMPARE(seen.after, QString("after event"));
        QCOMPARE(seen.edit1, QString("6"));
        QCOMPARE(seen.edit2, QString("3"));
        QCOMPARE(seen.events, QString("Important Events"));
        QCOMPARE(seen.boxes, QStringList({"Frag", "Player connect/disconnect", "Centerprint",
                                          "Pause/unpause", "Print", "Stufftext", "Updatecolors",
                                          "Damage", "Killed monstser", "Found secret"}));
        // Frag, connect/disconnect, Centerprint and Pause are on by default. Of the three events
        // in this demo only the frag is among them.
        QCOMPARE(seen.ticked, std::vector<bool>({true, true, true, true, false, false, false, false,
                                                 false, false}));
        QCOMPARE(seen.ok, QString("&Ok"));
        QVERIFY(seen.okDefault);
        QCOMPARE(seen.cancel, QString("&Cancel"));
        QVERIFY(s.script().messages().isEmpty()); // a note, not a box
        QCOMPARE(s.window->statusBar()->currentMessage(), QString("Successfully compressed"));
        // On Internet a second is ten blocks, so 6 seconds before and 3 after make 60 and 30
        // blocks: the frag at 100 keeps 40 to 130. Blocks 0 to 33 are the start of the demo, kept
        // although no event lies there.
        QVERIFY(Session::read(out1) == d.with({{0, 33}, {40, 130}}));

        // LAN (B = 120, A = 60) and the "Stufftext" box, which adds stufftext, not sound.
        s.script().clear();
        // Both runs end with the same note, so the first one is cleared away. Otherwise it could
        // pass for the note of the second run.
        s.window->statusBar()->clearMessage();
        s.script().answerFile(in);
        s.script().answerFile(out2);
        RunModal([&] { s.ui->compressAction->trigger(); },
                 [&](QWidget* w) {
                     auto* c = qobject_cast<editor::CompressDialog*>(w);
                     if (!c) return;
                     QTest::mouseClick(Child<editor::RadioGroup>(c, "connectionGroup")->item(1),
                                       Qt::LeftButton);
                     // Box 6 is Stufftext. The frag box is still ticked from the first run, so now
                     // two events count.
                     QTest::mouseClick(Child<QCheckBox>(c, "eventBox6"), Qt::LeftButton);
                     QTest::mouseClick(Child<QPushButton>(c, "okButton"), Qt::LeftButton);
                 });
        QVERIFY(s.script().messages().isEmpty()); // a note, not a box
        QCOMPARE(s.window->statusBar()->currentMessage(), QString("Successfully compressed"));
        // LAN takes 20 blocks to a second, whatever the times in the demo say. The frag's range
        // 100 - 120 to 100 + 60 is cut off at block 0 and gives 0 to 160, which swallows the kept
        // start. The stufftext gives 500 - 120 = 380 to 500 + 60 = 560. The sound at 800 has no
        // box and keeps nothing.
        QVERIFY(Session::read(out2) == d.with({{0, 160}, {380, 560}}));
        QVERIFY(Session::read(in) == d.demo());

        // The settings stay for the run; Cancel asks for no file.
        s.script().clear();
        int item = -1;
        bool stufftext = false;
        RunModal([&] { s.ui->compressAction->trigger(); },
                 [&](QWidget* w) {
                     auto* c = qobject_cast<editor::CompressDialog*>(w);
                     if (!c) return;
                     item = Child<editor::RadioGroup>(c, "connectionGroup")->currentIndex();
                     stufftext = Child<QCheckBox>(c, "eventBox6")->isChecked();
                     QTest::mouseClick(Child<QPushButton>(c, "cancelButton"), Qt::LeftButton);
                 });
        QCOMPARE(item, 1);
        QVERIFY(stufftext);
        // An empty log proves that the settings are asked for before the files, so Cancel leaves
        // without any chooser.
        QVERIFY(s.script().shown().empty());

        s.open(out2);
        // Both ends of a range are kept, so 0 to 160 is 161 blocks and 380 to 560 is 181.
        QCOMPARE(s.blockRows().size(), qsizetype(161 + 181));
    }

    void compressRefusesTimesThatAreNoWholeNumbersBeforeAnyFile() {
        struct Case {
            QString before, after, error;
        };
        // The first three fail as integers. The last one, -1, is a valid integer and is refused by
        // a rule of its own, hence the different text.
        const std::vector<Case> cases{
            {"abc", "3", "'abc' is not a valid integer value"},
            {"6", "1.5", "'1.5' is not a valid integer value"},
            {"", "3", "'' is not a valid integer value"},
            {"-1", "3", demo::kNegativeTimesText},
        };
        Session s;
        for (const Case& c : cases) {
            s.script().clear();
            RunModal([&] { s.ui->compressAction->trigger(); },
                     [&](QWidget* w) {
                         auto* d = qobject_cast<editor::CompressDialog*>(w);
                         if (!d) return;
                         // Both fields are set in every case, because the Session is shared by all
                         // four and the dialog may still show the values of the case before.
                         Child<QLineEdit>(d, "beforeEdit")->setText(c.before);
                         Child<QLineEdit>(d, "afterEdit")->setText(c.after);
                         QTest::mouseClick(Child<QPushButton>(d, "okButton"), Qt::LeftButton);
                     });
            QCOMPARE(s.script().messages(), QStringList({c.error}));
            // The error is the only thing shown, so no file chooser came up before the times were
            // checked.
            QCOMPARE(s.script().shown().size(), std::size_t(1));
            QCOMPARE(s.script().shown()[0].kind, Kind::Error);
        }
    }

    void standardizeRewritesTheTimesOfTheOpenDemo() {
        Session s;
        const QString in =
            s.writeDemo("t.dem", td::Demo("1", {td::Block({td::Time(5.3f), td::Print("a\n")}),
                                                td::Block({td::Time(5.4f)}), td::Block({}),
                                                td::Block({td::Print("b\n"), td::Time(9.0f)})}));
        s.open(in);
        // With a single block selected the dialog offers Standardize first, and block 0 is the one
        // whose messages are on view when the times change.
        s.clickBlock(0);

        // The flags start as the opposite of what is expected, so each check fails if the handler
        // never met the dialog.
        struct Seen {
            QString caption, method, base, b1, b2, b3, edit;
            QStringList items;
            int item = -1;
            bool internet = false, editEnabled = true, editOnOther = false, editOffAgain = true;
        } seen;
        RunModal([&] { s.ui->fixTimeAction->trigger(); },
                 [&](QWidget* w) {
                     auto* t = qobject_cast<editor::FixTimeDialog*>(w);
                     if (!t) return;
                     seen.caption = t->windowTitle();
                     seen.method = Child<editor::RadioGroup>(t, "methodGroup")->title();
                     for (int i = 0; i < Child<editor::RadioGroup>(t, "methodGroup")->count(); ++i)
                         seen.items << Child<editor::RadioGroup>(t, "methodGroup")->item(i)->text();
                     seen.item = Child<editor::RadioGroup>(t, "methodGroup")->currentIndex();
                     seen.base = Child<QGroupBox>(t, "stepGroup")->title();
                     seen.b1 = Child<QRadioButton>(t, "internetButton")->text();
                     seen.b2 = Child<QRadioButton>(t, "lanButton")->text();
                     seen.b3 = Child<QRadioButton>(t, "otherButton")->text();
                     seen.internet = Child<QRadioButton>(t, "internetButton")->isChecked();
                     seen.edit = Child<QLineEdit>(t, "otherStepEdit")->text();
                     seen.editEnabled = Child<QLineEdit>(t, "otherStepEdit")->isEnabled();
                     // The step field follows the radio buttons: usable with Other, disabled again
                     // with Internet. The last click must go back to Internet, since OK then runs
                     // with its step of 0.1.
                     QTest::mouseClick(Child<QRadioButton>(t, "otherButton"), Qt::LeftButton);
                     seen.editOnOther = Child<QLineEdit>(t, "otherStepEdit")->isEnabled();
                     QTest::mouseClick(Child<QRadioButton>(t, "internetButton"), Qt::LeftButton);
                     seen.editOffAgain = Child<QLineEdit>(t, "otherStepEdit")->isEnabled();
                     QTest::mouseClick(Child<QPushButton>(t, "okButton"), Qt::LeftButton);
                 });
        QCOMPARE(seen.caption, QString("Modify time"));
        QCOMPARE(seen.method, QString("Adjustment method"));
        QCOMPARE(seen.items, QStringList({"Standardize time", "Linearize Time",
                                          "Modify time for selected blocks"}));
        QCOMPARE(seen.item, 0);
        QCOMPARE(seen.base, QString("Time base"));
        QCOMPARE(seen.b1, QString("Internet (0.1)"));
        QCOMPARE(seen.b2, QString("LAN (0.05)"));
        QCOMPARE(seen.b3, QString("Other"));
        QVERIFY(seen.internet);
        QCOMPARE(seen.edit, QString("0.05"));
        QVERIFY(!seen.editEnabled);
        QVERIFY(seen.editOnOther);
        QVERIFY(!seen.editOffAgain);

        const float step = 0.1f;
        // Time messages are counted, not blocks. Block 2 has none and uses up no step, so the one
        // in block 3 gets the third value, 0.2, and not 0.3.
        const std::vector<float> expected{0.0f, step, Sum(step, step)};
        QCOMPARE(Times(s.ui->doc), expected);
        QVERIFY(s.script().messages().isEmpty()); // a note, not a box
        QCOMPARE(s.window->statusBar()->currentMessage(), QString("Successfully fixed time!"));
        QVERIFY(s.ui->doc.modified);
        // Nothing is clicked between OK and this line, so the message list must have refreshed
        // itself.
        QCOMPARE(s.messageRows().value(0), TimeRow(0.0f));
        s.clickBlock(3);
        // In block 3 the print comes first, so its time is row 1.
        QCOMPARE(s.messageRows().value(1), TimeRow(expected[2]));

        // Saved and opened again, the new values are the demo's.
        const QString out = s.file("t2.dem");
        s.script().answerFile(out);
        s.ui->saveAsAction->trigger();
        s.open(out);
        QCOMPARE(Times(s.ui->doc), expected);
        s.clickBlock(1);
        QCOMPARE(s.messageRows().value(0), TimeRow(step));
    }

    void anOtherStepThatIsNoNumberChangesNothing() {
        Session s;
        s.open(s.writeDemo(
            "t.dem", td::Demo("1", {td::Block({td::Time(5.3f)}), td::Block({td::Time(5.4f)})})));
        RunModal([&] { s.ui->fixTimeAction->trigger(); },
                 [&](QWidget* w) {
                     auto* t = qobject_cast<editor::FixTimeDialog*>(w);
                     if (!t) return;
                     QTest::mouseClick(Child<QRadioButton>(t, "otherButton"), Qt::LeftButton);
                     Child<QLineEdit>(t, "otherStepEdit")->setText("fast");
                     QTest::mouseClick(Child<QPushButton>(t, "okButton"), Qt::LeftButton);
                 });
        // The box must carry the library's own text for the bad number. The times below are
        // compared exactly, which works because a float goes through the file as its four bytes
        // unchanged.
        QCOMPARE(s.script().messages(),
                 QStringList({QString::fromStdString(demo::InvalidFloat("fast"))}));
        QCOMPARE(s.script().shown()[1].kind, Kind::Error);
        QCOMPARE(Times(s.ui->doc), std::vector<float>({5.3f, 5.4f}));
        QVERIFY(!s.ui->doc.modified);
    }

    void twoSelectedBlocksChooseTheSelectedBlocksMethod() {
        Session s;
        s.open(s.writeDemo(
            "sel.dem",
            td::Demo("1", {td::Block({td::Time(10.0f)}), td::Block({td::Time(50.0f)}),
                           td::Block({td::Time(50.1f)}), td::Block({td::Time(50.2f)})})));
        s.clickBlock(1);
        // Control adds block 2 to the selection and leaves it as the focused one, which decides
        // whose messages are shown at the end.
        s.clickBlock(2, Qt::ControlModifier);
        QCOMPARE(s.ui->SelectedBlockRows(), std::vector<int>({1, 2}));

        int item = -1;
        RunModal([&] { s.ui->fixTimeAction->trigger(); },
                 [&](QWidget* w) {
                     auto* t = qobject_cast<editor::FixTimeDialog*>(w);
                     if (!t) return;
                     item = Child<editor::RadioGroup>(t, "methodGroup")->currentIndex();
                     QTest::mouseClick(Child<QPushButton>(t, "okButton"), Qt::LeftButton);
                 });
        // Index 2 is "Modify time for selected blocks", chosen by the dialog itself because more
        // than one block is selected.
        QCOMPARE(item, 2);
        // The clock goes on from the block before the selection: 10.0 in block 0 makes the
        // selected blocks about 10.1 and 10.2 instead of 50.0 and 50.1. Block 3 lies outside the
        // selection and keeps 50.2.
        const float first = Sum(10.0f, 0.1f);
        QCOMPARE(Times(s.ui->doc), std::vector<float>({10.0f, first, Sum(first, 0.1f), 50.2f}));
        QVERIFY(s.ui->doc.modified);
        // The view of the focused block shows its new value.
        QCOMPARE(s.messageRows().value(0), TimeRow(Sum(first, 0.1f)));

        // One block selected: Standardize, whatever was chosen before; Cancel changes nothing.
        s.clickBlock(0);
        const std::vector<float> before = Times(s.ui->doc);
        RunModal([&] { s.ui->fixTimeAction->trigger(); },
                 [&](QWidget* w) {
                     auto* t = qobject_cast<editor::FixTimeDialog*>(w);
                     if (!t) return;
                     item = Child<editor::RadioGroup>(t, "methodGroup")->currentIndex();
                     QTest::mouseClick(Child<QPushButton>(t, "cancelButton"), Qt::LeftButton);
                 });
        QCOMPARE(item, 0);
        QCOMPARE(Times(s.ui->doc), before);
    }

    void theRealDemoGoesThroughEveryOperationAndReadsBack() {
        const QString real = QString(REELWICK_SHARED_DEMOS) + "/vektar_demo1.dem";
        // An absent demo fails this test and does not skip it.
        if (!QFile::exists(real)) QFAIL("the shared demo folder is absent");
        Session s;
        const QString in = s.file("vektar.dem");
        // All steps run on a copy in the Session's folder, so neither the shared demo nor its
        // folder is written to.
        QVERIFY(QFile::copy(real, in));
        const td::Bytes original = Session::read(in);

        // Split gives one part equal to the input (it is shorter than a part).
        s.script().answerFile(in);
        RunModal([&] { s.ui->splitAction->trigger(); }, [](QWidget*) {});
        QVERIFY(Session::read(s.file("vektar.0")) == original);

        // Splice of the demo with itself, then the compress of the result.
        const QString joined = s.file("joined.dem");
        // The same file may be listed twice, and each entry is then read as a file of its own.
        s.script().answerFiles({in, in});
        s.script().answerFile(joined);
        SpliceThroughDialog(s);
        QCOMPARE(s.window->statusBar()->currentMessage(), QString("Successfully spliced"));
        const QString small = s.file("small.dem");
        // The file just spliced is the input here, so this step depends on the one before.
        s.script().answerFile(joined);
        s.script().answerFile(small);
        RunModal([&] { s.ui->compressAction->trigger(); },
                 [](QWidget* w) {
                     if (auto* c = qobject_cast<editor::CompressDialog*>(w))
                         QTest::mouseClick(Child<QPushButton>(c, "okButton"), Qt::LeftButton);
                 });
        QVERIFY(s.script().messages().isEmpty()); // a note, not a box
        QCOMPARE(s.window->statusBar()->currentMessage(), QString("Successfully compressed"));

        s.open(joined);
        const qsizetype blocks = s.blockRows().size();
        // The demo has 4788 blocks. The second copy loses its first three, which gives 2 * 4788 -
        // 3 = 9573.
        QCOMPARE(blocks, qsizetype(2 * 4788 - 3));
        s.open(small);
        // The exact count depends on the events in the recording, so only the limits are checked:
        // more than three blocks are left, and fewer than went in.
        QVERIFY(s.blockRows().size() > 3 && s.blockRows().size() < blocks);

        // Standardize the compressed demo and save it: it reads back with the new clock.
        s.script().clear();
        RunModal([&] { s.ui->fixTimeAction->trigger(); },
                 [](QWidget* w) {
                     if (auto* t = qobject_cast<editor::FixTimeDialog*>(w))
                         QTest::mouseClick(Child<QPushButton>(t, "okButton"), Qt::LeftButton);
                 });
        const std::vector<float> fixed = Times(s.ui->doc);
        QVERIFY(fixed.size() > 2);
        // Standardize starts the clock at 0, and 0 + 0.1f is exactly 0.1f, so the second time can
        // be compared with the literal.
        QCOMPARE(fixed[1], 0.1f);
        const QString timed = s.file("timed.dem");
        s.script().answerFile(timed);
        s.ui->saveAsAction->trigger();
        s.open(timed);
        QCOMPARE(Times(s.ui->doc), fixed);
    }
};

// Makes the main function with a QApplication, which the widgets need. The include below it brings
// in the meta-object code that moc writes for a Q_OBJECT class defined in a .cpp file. Without it
// the test would not link.
QTEST_MAIN(BatchTest)
#include "batch_test.moc"
