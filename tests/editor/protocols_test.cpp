// SPDX-License-Identifier: GPL-3.0-or-later
// Demos of protocols 15, 666 and 999 in the window: the status bar names them, the editor and
// the insert chooser list the kinds of the protocol in effect and read and write its field
// sizes, and edits that would change the protocol of later messages are refused.
#include <QAction>
#include <QListWidget>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include "demo/catalogue.h"
#include "demo/codec.h"
#include "demo/editing.h"
#include "demo/templates.h"
#include "editing_support.h"

using namespace editor_test;
using Kind = platform::ScriptedBoxes::Kind;

// QTest::addColumn and QFETCH carry test data in QVariant, so a type used as a column must be
// declared a metatype. The macro has to stand at global scope and before the first column that
// uses the type.
Q_DECLARE_METATYPE(td::Bytes)
Q_DECLARE_METATYPE(demo::Protocol)

namespace demo {
// How QCOMPARE prints a protocol.
char* toString(const Protocol& p) {
    // QCOMPARE finds this overload by argument lookup, which is why it lives in the namespace of
    // Protocol. The returned text is a heap copy that Qt Test frees, so a pointer into a local
    // string would not do here.
    return QTest::toString(QString::fromStdString(DescribeProtocol(p)));
}
} // namespace demo

namespace {
// With both flags an angle takes two bytes and a coordinate three. The status bar prints this pair
// as "flags 10". The real 999 demo further down has flags 0, so it does not compare equal to this
// constant.
constexpr demo::Protocol kRmq{demo::protocol::RMQ,
                              demo::protocol::ShortAngle | demo::protocol::Coord24};
// Compared as a whole with what the message box says, so a change of wording in the editor has to
// be made here too.
constexpr const char* kNotEditable = "This message type is not editable. See docs for details.";

// A serverinfo that sets the protocol.
td::Bytes ServerinfoFor(const demo::Protocol& p) {
    return td::Serverinfo({.protocol = p});
}

// Sounds of entity 27 on channel 3 playing sound 7; the coordinates 1, 2, 3 ... in as many bytes
// as the protocol gives them.
td::Bytes Coordinates(int bytes) {
    // Counting up from 1 makes each byte differ from its neighbours, so a coordinate that is
    // shifted, cut short or rewritten by an edit shows up in the comparison. Three coordinates
    // take 9 bytes at 24 bits and 6 bytes at 16 bits.
    td::Bytes b;
    for (int i = 1; i <= bytes; ++i)
        b.push_back(static_cast<std::uint8_t>(i));
    return b;
}
// Mask 1 says that a volume byte follows. Entity and channel share a little-endian short: 27 * 8 +
// 3 = 219 = 0x00DB, stored as 0xDB, 0. The 7 is the sound number.
td::Bytes RmqSound(std::uint8_t volume) {
    return td::Cat({{6, 1, volume, 0xDB, 0, 7}, Coordinates(9)});
}
// With mask 0 neither volume nor attenuation is in the record, and the entity short comes right
// after the mask. The record is 5 + 6 = 11 bytes long, one less than either of its large forms.
td::Bytes FitzSound() {
    return td::Cat({{6, 0, 0xDB, 0, 7}, Coordinates(6)});
}
// The large entity form of 666: entity 9000 as a short, the channel in a byte of its own.
td::Bytes FitzLargeSound() {
    // Mask 8 marks the large entity form: 0x28, 0x23 is 0x2328 = 9000. The packed short leaves 13
    // bits for the entity, at most 8191, so this number cannot be written in the small form.
    return td::Cat({{6, 8, 0x28, 0x23, 3, 7}, Coordinates(6)});
}
// Seven bytes in all, against four for a setangle of byte angles. The editor shows the first angle
// alone; -20 and 7 are there so that an edit which disturbs the other two is noticed.
td::Bytes ShortSetangle(std::int16_t first) {
    return td::Cat({{10}, td::I16(first), td::I16(-20), td::I16(7)});
}

// Block 0: under 15 up to its 999 serverinfo (short angles, 24-bit coordinates), then a setangle.
// Block 1: a sound and an entity update under 999. Block 2: a 666 serverinfo and a large-entity
// sound. Block 3: fog, a sound and a print under 666. Block 4: a serverinfo of 15, then a
// setangle, a cutscene and an entity update under it. 19 messages.
std::vector<td::Bytes> ProtocolBlocks() {
    // The test tables below address these messages by block and row, both counted from 0, so
    // adding or moving a message shifts their targets. For example block 0 row 2 is the 999
    // serverinfo and row 3 the setangle that it governs.
    return {
        td::Block({td::Time(0.5f), td::Entity(5), ServerinfoFor(kRmq), ShortSetangle(300)}),
        td::Block({td::Time(1.0f), RmqSound(200), td::Entity(6)}),
        td::Block({td::Time(1.5f), ServerinfoFor(demo::kFitzQuake), FitzLargeSound()}),
        td::Block({td::Time(2.0f), td::Fog(10, 20, 30, 40, 5), FitzSound(), td::Print("after")}),
        td::Block({ServerinfoFor(demo::kNetQuake), td::Time(2.5f), td::Bytes{10, 64, 0, 0},
                   td::Cutscene(""), td::Entity(7)})};
}
td::Bytes ProtocolDemo() {
    return td::Demo("2", ProtocolBlocks());
}

// The expected lists come from KindList itself, so the tests check that the window shows the list
// of the right protocol in the right order, not what the list holds. Names and Codes walk it
// alike, so equal indexes mean the same kind.
QStringList Names(const demo::Protocol& p) {
    QStringList out;
    for (const demo::KindEntry& e : demo::KindList(p))
        out << editor::ToQt(e.name);
    return out;
}
QList<int> Codes(const demo::Protocol& p) {
    QList<int> out;
    for (const demo::KindEntry& e : demo::KindList(p))
        out << e.code;
    return out;
}

// Properties on the message at row of block.
std::function<void()> Properties(Session& s, int block, int row) {
    // The session is captured by reference and must outlive the returned function, while block and
    // row are copied. The message is focused first because the action works on the message that
    // has the focus.
    return [&s, block, row] {
        FocusMessage(s, block, row);
        s.ui->propertiesAction->trigger();
    };
}

// What the editor's kind list held after it was opened on a message (and cancelled).
struct KindsSeen {
    // False when the message is of a kind that cannot be edited. The names, codes, current kind
    // and protocol are filled in even then; the cells stay empty.
    bool dialog = false;
    QStringList names;
    QList<int> codes;
    QString current;
    QStringList cells;
    // The protocol the dialog says it works under, checked apart from the list so that a right
    // list with a wrong protocol is still caught.
    demo::Protocol protocol;
};

KindsSeen OpenEditor(Session& s, int block, int row) {
    KindsSeen seen;
    std::vector<RowEdit> none;
    // No edits are passed and the dialog is left by Cancel, so looking at a message does not
    // change the document.
    const EditorSeen e = RunEditor(Properties(s, block, row), none, "cancelButton");
    // The dialog object belongs to the window and outlives its closing, so its list can be read
    // afterwards. That also works for a kind that cannot be edited, where a message box comes in
    // place of the dialog.
    const editor::MessageEditorDialog& editor = *s.ui->messageEditorDialog;
    seen.dialog = e.dialog;
    seen.cells = e.cells;
    for (int i = 0; i < Child<QComboBox>(&editor, "kindBox")->count(); ++i) {
        seen.names << Child<QComboBox>(&editor, "kindBox")->itemText(i);
        seen.codes << Child<QComboBox>(&editor, "kindBox")->itemData(i).toInt();
    }
    seen.current = Child<QComboBox>(&editor, "kindBox")->currentText();
    seen.protocol = editor.protocol();
    return seen;
}

// The chooser's entry of kind code clicked, then OK.
std::function<void(QWidget*)> ChooseCode(int code) {
    return [code](QWidget* w) {
        auto* c = qobject_cast<editor::InsertDialog*>(w);
        // RunModals hands over whatever dialog is up. If it is not the chooser, nothing is clicked
        // here.
        if (!c) return;
        for (int i = 0; i < Child<QListWidget>(c, "kindList")->count(); ++i) {
            QListWidgetItem* item = Child<QListWidget>(c, "kindList")->item(i);
            // The match is by the code stored with the item, since the row of a kind differs from
            // protocol to protocol. If no item has the code, the loop ends without a click and OK
            // is pressed on the selection as it stands.
            if (item->data(Qt::UserRole).toInt() != code) continue;
            // A row outside the visible part has a rectangle outside the viewport, and a click
            // there would miss it. Scrolling has to come before visualItemRect is asked, because
            // the rectangle moves with the scroll position.
            Child<QListWidget>(c, "kindList")->scrollToItem(item);
            QTest::mouseClick(Child<QListWidget>(c, "kindList")->viewport(), Qt::LeftButton, {},
                              Child<QListWidget>(c, "kindList")->visualItemRect(item).center());
            break;
        }
        QTest::mouseClick(Child<QPushButton>(c, "okButton"), Qt::LeftButton);
    };
}

// The new message's editor: its cells noted, then Cancel.
std::function<void(QWidget*)> NoteCells(QStringList& cells) {
    // The list is captured by reference and has to live until RunModals returns. Cancel here
    // closes the editor but does not take back the insertion: callers find the new message, with
    // its template values, in the document afterwards.
    return [&cells](QWidget* w) {
        auto* e = qobject_cast<editor::MessageEditorDialog*>(w);
        if (!e) return;
        cells = GridCells(e);
        QTest::mouseClick(Child<QPushButton>(e, "cancelButton"), Qt::LeftButton);
    };
}

std::vector<QPointer<QWidget>> Insert(Session& s, int block, int row,
                                      const std::vector<std::function<void(QWidget*)>>& answers) {
    // The new message takes the place of the focused one, which moves down a row, so RecordOf with
    // the same block and row is the new message afterwards. With row 0 focused it goes second
    // instead.
    FocusMessage(s, block, row);
    // The answers are used in the order the dialogs come: the chooser first, then the new
    // message's editor. The size of the result tells how many dialogs were shown, 2 for an
    // insertion that went through and 1 when it ended at the chooser.
    return RunModals([&] { s.ui->insertAction->trigger(); }, answers);
}

// Every block's len and message count, the shape a save must keep.
std::vector<std::pair<std::int32_t, std::size_t>> Shape(const demo::Document& doc) {
    // Taken before a save and compared with the document read back. It does not see a changed byte
    // inside a message of the same length, so tests that need that compare records or texts as
    // well.
    std::vector<std::pair<std::int32_t, std::size_t>> out;
    for (const demo::BlockItem& item : doc.blocks)
        out.emplace_back(item.block->len, demo::MessageCount(*item.block));
    return out;
}

// Block and row of the first message of the kinds chosen, or {-1, -1}.
std::pair<int, int> Find(Session& s, const std::function<bool(int)>& kind) {
    const demo::BlockList& blocks = s.ui->doc.blocks;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        int row = 0;
        // The chain ends in a node without a successor that stands for no message, so the loop
        // stops in front of it. The row starts at 0 again in each block, as FocusMessage and
        // RecordOf count it.
        for (const demo::Message* m = blocks[b].block->m.get(); m->next; m = m->next.get(), ++row)
            if (kind(m->kind)) return {static_cast<int>(b), row};
    }
    // Callers must check for a negative block before they use the pair as an index.
    return {-1, -1};
}

QString SharedDemo(const char* name) {
    return QString(REELWICK_SHARED_DEMOS) + "/" + name;
}
} // namespace

// Each test opens a Session of its own, so edits, the chosen kind and the messages shown in one
// test do not reach the next. A function whose name ends in _data supplies the rows for the test
// of the same name.
class ProtocolsTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs this once before the first test, so the title is set before any window exists.
    void initTestCase() { editor::SetApplicationTitle(); }

    void theStatusBarNamesTheProtocols_data() {
        QTest::addColumn<td::Bytes>("demo");
        QTest::addColumn<QString>("status");
        // A demo without a serverinfo counts as protocol 15. The %1 takes the note that the small
        // demo's status carries between the message count and the protocol.
        QTest::newRow("no serverinfo")
            << SmallDemo()
            << QString("4 blocks, 7 msgs%1 - Protocol: 15 (NetQuake)").arg(kSmallEmptyNote);
        QTest::newRow("666") << td::Demo("0", {td::Block({ServerinfoFor(demo::kFitzQuake)}),
                                               td::Block({td::Time(1.0f)})})
                             << "2 blocks, 2 msgs - Protocol: 666 (FitzQuake)";
        QTest::newRow("999 with flags") << td::Demo("0", {td::Block({ServerinfoFor(kRmq)})})
                                        << "1 blocks, 1 msgs - Protocol: 999 (RMQ, flags 10)";
        // A protocol is named with the block where it takes over, in file order. The return to 15
        // is listed although block 0 starts under 15 too: the serverinfo in block 0 makes 999 the
        // protocol named for that block.
        QTest::newRow("one protocol after another")
            << ProtocolDemo()
            << "5 blocks, 19 msgs - Protocol: 999 (RMQ, flags 10) from block 0, 666 (FitzQuake) "
               "from block 2, 15 (NetQuake) from block 4";
    }

    void theStatusBarNamesTheProtocols() {
        QFETCH(td::Bytes, demo);
        QFETCH(QString, status);
        Session s;
        const QString path = s.writeDemo("p.dem", demo);
        s.open(path);
        QCOMPARE(s.window->statusBar()->currentMessage(), path + " loaded, " + status);
    }

    void theEditorListsTheKindsOfTheProtocolAtItsMessage_data() {
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("row");
        QTest::addColumn<demo::Protocol>("protocol");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("cells"); // empty: not editable
        QTest::newRow("an entity update under 15")
            << 0 << 1 << demo::kNetQuake << "UpdateEntity" << QStringList();
        // A serverinfo takes effect from the very next message, within its own block. It sits at
        // row 2, so the setangle at row 3 already has short angles.
        QTest::newRow("a setangle after the serverinfo of its block")
            << 0 << 3 << kRmq << "Setangle" << QStringList({"Angle|Short|300"});
        // The volume comes from the record, while the mask has no attenuation and 64 is shown in
        // its place. The coordinates get no cell; they have to come through an edit unseen.
        QTest::newRow("a sound with 24-bit coordinates")
            << 1 << 1 << kRmq << "Sound"
            << QStringList({"Volume|Byte|200", "Attenuation|Byte|64", "Channel|Byte|3",
                            "Entity|Byte|27", "Sound|Byte|7"});
        QTest::newRow("an entity update under 999")
            << 1 << 2 << kRmq << "UpdateEntity" << QStringList();
        // A serverinfo governs what follows it, not itself, so the one for 666 is still listed
        // under 999.
        QTest::newRow("a serverinfo read under the protocol before it")
            << 2 << 1 << kRmq << "Serverinfo" << QStringList();
        // The entity is a Short here and a Byte for 27: the type named in the cell follows from
        // the value's size. Volume and attenuation are both absent from the record and shown as
        // 255 and 64.
        QTest::newRow("the large entity form of 666")
            << 2 << 2 << demo::kFitzQuake << "Sound"
            << QStringList({"Volume|Byte|255", "Attenuation|Byte|64", "Channel|Byte|3",
                            "Entity|Short|9000", "Sound|Byte|7"});
        QTest::newRow("fog under 666") << 3 << 1 << demo::kFitzQuake << "Fog" << QStringList();
        QTest::newRow("a byte angle under 15 again")
            << 4 << 2 << demo::kNetQuake << "Setangle" << QStringList({"Angle|Byte|64"});
        QTest::newRow("a cutscene under 15")
            << 4 << 3 << demo::kNetQuake << "Cutscene" << QStringList();
    }

    void theEditorListsTheKindsOfTheProtocolAtItsMessage() {
        QFETCH(int, block);
        QFETCH(int, row);
        QFETCH(demo::Protocol, protocol);
        QFETCH(QString, kind);
        QFETCH(QStringList, cells);
        Session s;
        OpenEditDemo(s, ProtocolDemo());
        // From a message of another protocol first, so that the list has to change.
        OpenEditor(s, protocol == kRmq ? 3 : 1, 1);
        // The first opening may land on the fog message, which is not editable and leaves a
        // message behind. Without this the count of messages below would include it.
        s.script().clear();
        const KindsSeen seen = OpenEditor(s, block, row);
        QCOMPARE(seen.protocol, protocol);
        QCOMPARE(seen.names, Names(protocol));
        QCOMPARE(seen.codes, Codes(protocol));
        QCOMPARE(seen.current, kind);
        QCOMPARE(seen.dialog, !cells.isEmpty());
        QCOMPARE(seen.cells, cells);
        // A kind that cannot be edited gives exactly one message and no dialog; an editable one
        // gives a dialog and no message.
        QCOMPARE(s.script().messages(),
                 cells.isEmpty() ? QStringList({kNotEditable}) : QStringList());
        QVERIFY(!s.ui->doc.modified);
    }

    // The list is rebuilt when the protocol changes, and only then.
    void theKindListIsRefilledOnlyForAnotherProtocol() {
        Session s;
        OpenEditDemo(s, ProtocolDemo());
        // A refill may reach the model as a reset, as inserted rows or as both, so two spies watch
        // it. Only whether their sum grows during a step matters, not by how much.
        QSignalSpy refills(Child<QComboBox>(s.ui->messageEditorDialog, "kindBox")->model(),
                           &QAbstractItemModel::modelReset);
        QSignalSpy inserted(Child<QComboBox>(s.ui->messageEditorDialog, "kindBox")->model(),
                            &QAbstractItemModel::rowsInserted);
        // Each step depends on the one before it, since the list stays as the last opening left
        // it. The first step expects no refill because the dialog starts out with the list of 15.
        // Reordering the steps changes the expected flags.
        const std::vector<std::pair<std::pair<int, int>, bool>> steps{
            {{0, 1}, false}, // 15, as listed from the start
            {{4, 2}, false}, // 15
            {{0, 3}, true},  // 999
            {{1, 1}, false}, // 999
            {{2, 2}, true},  // 666
            {{3, 2}, false}, // 666
            {{4, 3}, true},  // 15
        };
        for (const auto& [at, refilled] : steps) {
            const qsizetype before = refills.size() + inserted.size();
            OpenEditor(s, at.first, at.second);
            QVERIFY2((refills.size() + inserted.size() > before) == refilled,
                     qPrintable(QString("block %1 row %2").arg(at.first).arg(at.second)));
        }
        // The last step went back to 15, whose list has 36 entries. A refill that appended to the
        // old entries would give more.
        QCOMPARE(Child<QComboBox>(s.ui->messageEditorDialog, "kindBox")->count(), 36);
    }

    // The field column is the row in the editor's grid. For a sound 0 is the volume, 3 the entity
    // and 4 the sound number.
    void editsAreWrittenForTheProtocolAtTheMessage_data() {
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<td::Bytes>("bytes");
        QTest::newRow("a short angle of 999") << 0 << 3 << 0 << "-1000" << ShortSetangle(-1000);
        QTest::newRow("the volume of a sound with 24-bit coordinates")
            << 1 << 1 << 0 << "100" << RmqSound(100);
        // The small form holds entity and channel in one short and ends at 8191. Typing 9000 makes
        // the record one byte longer, 12 in place of 11, with channel 3 moved to its own byte.
        QTest::newRow("an entity beyond 8191 takes the large form of 666")
            << 3 << 2 << 3 << "9000" << FitzLargeSound();
        // Mask 16 widens the sound number alone: 300 = 0x012C is stored as 0x2C, 0x01. Entity 27
        // still fits the packed short, so that part stays 0xDB, 0.
        QTest::newRow("a sound number beyond 255 takes the large form of 666")
            << 3 << 2 << 4 << "300" << td::Cat({{6, 16, 0xDB, 0, 0x2C, 0x01}, Coordinates(6)});
        QTest::newRow("a byte angle of 15") << 4 << 2 << 0 << "200" << td::Bytes{10, 200, 0, 0};
    }

    // The message takes the new bytes, its block the new length, and the saved demo reads back
    // with the same blocks, messages and protocols.
    void editsAreWrittenForTheProtocolAtTheMessage() {
        QFETCH(int, block);
        QFETCH(int, row);
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(td::Bytes, bytes);
        Session s;
        OpenEditDemo(s, ProtocolDemo());
        // Both lengths are noted before the edit replaces the record. The block must then grow by
        // the difference: for the 9000 entity that is 12 - 11 = 1 byte.
        const std::int32_t len = BlockOf(s, block).len;
        const std::int32_t was = RecordOf(s, block, row).len;
        std::vector<RowEdit> edits{{field, {typed}}};
        const EditorSeen seen = RunEditor(Properties(s, block, row), edits);
        QVERIFY(seen.dialog);
        QVERIFY(!seen.stillOpen);
        QCOMPARE(s.script().messages(), QStringList());
        QCOMPARE(*RecordOf(s, block, row).data, bytes);
        QCOMPARE(RecordOf(s, block, row).len, static_cast<std::int32_t>(bytes.size()));
        QCOMPARE(BlockOf(s, block).len, len + static_cast<std::int32_t>(bytes.size()) - was);
        QCOMPARE(td::DocumentProblem(s.ui->doc), std::string());
        QVERIFY(s.ui->doc.modified);

        // Taken after the edit, so the file is held to the edited document and not to the demo as
        // first opened.
        const auto shape = Shape(s.ui->doc);
        Save(s, s.file("out.dem"));
        demo::Document back;
        const demo::LoadResult r = ReadBack(s.file("out.dem"), back);
        QCOMPARE(r.end, demo::LoadEnd::Normal);
        QCOMPARE(td::DocumentProblem(back), std::string());
        QCOMPARE(Shape(back), shape);
        // An edit must leave the serverinfos working: the reloaded file has to change protocol at
        // the same blocks as before.
        QCOMPARE(demo::DescribeProtocols(r.protocols),
                 std::string("999 (RMQ, flags 10) from block 0, 666 (FitzQuake) from block 2, "
                             "15 (NetQuake) from block 4"));
        // The row is reached by following the links from the block's first message, since the
        // chain has no index. The equal shapes checked above make sure that the row exists.
        const demo::Message* m = back.blocks[static_cast<std::size_t>(block)].block->m.get();
        for (int i = 0; i < row; ++i)
            m = m->next.get();
        const td::Bytes saved = td::RecordBytes(*m, Session::read(s.file("out.dem")));
        QCOMPARE(saved, bytes);
        // The bytes alone do not tell their field sizes, so they are decoded under the protocol in
        // effect at that very message in the saved file. Getting the typed text back closes the
        // circle from cell to file to cell.
        const auto fields =
            demo::DecodeFields(saved, '.',
                               demo::ProtocolAt(*back.blocks[static_cast<std::size_t>(block)].block,
                                                row, s.file("out.dem").toStdString()));
        QVERIFY(fields);
        QCOMPARE(QString::fromStdString((*fields)[static_cast<std::size_t>(field)].value), typed);
    }

    void theChooserListsTheKindsOfTheInsertionPoint_data() {
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("row");
        QTest::addColumn<demo::Protocol>("protocol");
        // Rows 2 and 3 of block 0 lie on either side of the serverinfo's effect: in front of it 15
        // still holds, right behind it 999 does.
        QTest::newRow("in front of the 999 serverinfo") << 0 << 2 << demo::kNetQuake;
        QTest::newRow("after it, in front of the setangle") << 0 << 3 << kRmq;
        QTest::newRow("in front of the 666 serverinfo") << 2 << 1 << kRmq;
        QTest::newRow("after it") << 2 << 2 << demo::kFitzQuake;
        QTest::newRow("second in a block of 666") << 3 << 0 << demo::kFitzQuake;
        // With row 0 focused the insertion point is the second place, behind the serverinfo that
        // opens the block. That is why 15 is expected and not the 666 of the block before.
        QTest::newRow("second, after a serverinfo of 15") << 4 << 0 << demo::kNetQuake;
    }

    void theChooserListsTheKindsOfTheInsertionPoint() {
        QFETCH(int, block);
        QFETCH(int, row);
        QFETCH(demo::Protocol, protocol);
        Session s;
        OpenEditDemo(s, ProtocolDemo());
        QStringList names;
        QList<int> codes;
        const auto shown = Insert(
            s, block, row, {[&](QWidget* w) {
                auto* c = qobject_cast<editor::InsertDialog*>(w);
                if (!c) return;
                for (int i = 0; i < Child<QListWidget>(c, "kindList")->count(); ++i) {
                    names << Child<QListWidget>(c, "kindList")->item(i)->text();
                    codes << Child<QListWidget>(c, "kindList")->item(i)->data(Qt::UserRole).toInt();
                }
                QTest::mouseClick(Child<QPushButton>(c, "cancelButton"), Qt::LeftButton);
            }});
        // Cancel in the chooser ends the insertion, so no editor may follow.
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(names, Names(protocol));
        QCOMPARE(codes, Codes(protocol));
        QCOMPARE(s.script().messages(), QStringList());
    }

    void templatesTakeTheFieldSizesOfTheInsertionPoint_data() {
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("kind");
        QTest::addColumn<td::Bytes>("bytes");
        QTest::addColumn<QStringList>("cells");
        // The kind byte and three shorts make seven bytes. Under 666, two rows below, the same
        // template is four bytes.
        QTest::newRow("a setangle of short angles")
            << 1 << 1 << 10 << td::Bytes{10, 0, 0, 0, 0, 0, 0} << QStringList({"Angle|Short|0"});
        // The record is zero after its kind, yet the cells show 255 and 64: mask 0 means that
        // volume and attenuation are absent, and the editor shows their defaults. The nine zeros
        // are three coordinates of three bytes.
        QTest::newRow("a sound of 24-bit coordinates")
            << 1 << 1 << 6 << td::Cat({{6, 0, 0, 0, 0}, td::Bytes(9, 0)})
            << QStringList({"Volume|Byte|255", "Attenuation|Byte|64", "Channel|Byte|0",
                            "Entity|Byte|0", "Sound|Byte|0"});
        QTest::newRow("a setangle under 666")
            << 3 << 1 << 10 << td::Bytes{10, 0, 0, 0} << QStringList({"Angle|Byte|0"});
        QTest::newRow("a sound under 15")
            << 4 << 2 << 6 << td::Cat({{6, 0, 0, 0, 0}, td::Bytes(6, 0)})
            << QStringList({"Volume|Byte|255", "Attenuation|Byte|64", "Channel|Byte|0",
                            "Entity|Byte|0", "Sound|Byte|0"});
    }

    // The new message is made, shown and saved as the protocol where it goes reads it.
    void templatesTakeTheFieldSizesOfTheInsertionPoint() {
        QFETCH(int, block);
        QFETCH(int, row);
        QFETCH(int, kind);
        QFETCH(td::Bytes, bytes);
        QFETCH(QStringList, cells);
        Session s;
        OpenEditDemo(s, ProtocolDemo());
        const std::int32_t len = BlockOf(s, block).len;
        QStringList shownCells;
        const auto shown = Insert(s, block, row, {ChooseCode(kind), NoteCells(shownCells)});
        // The chooser and then the editor of the new message, which is cancelled. The checks that
        // follow show that the message is in the document all the same.
        QCOMPARE(shown.size(), std::size_t(2));
        QCOMPARE(shownCells, cells);
        QCOMPARE(*RecordOf(s, block, row).data, bytes);
        QCOMPARE(BlockOf(s, block).len, len + static_cast<std::int32_t>(bytes.size()));
        QCOMPARE(td::DocumentProblem(s.ui->doc), std::string());

        const auto shape = Shape(s.ui->doc);
        Save(s, s.file("out.dem"));
        demo::Document back;
        QCOMPARE(ReadBack(s.file("out.dem"), back).end, demo::LoadEnd::Normal);
        QCOMPARE(td::DocumentProblem(back), std::string());
        QCOMPARE(Shape(back), shape);
        const demo::Message* m = back.blocks[static_cast<std::size_t>(block)].block->m.get();
        for (int i = 0; i < row; ++i)
            m = m->next.get();
        QCOMPARE(td::RecordBytes(*m, Session::read(s.file("out.dem"))), bytes);
    }

    // A kind chosen in one list stays chosen in another that has it, though at another row; a
    // kind the other list lacks leaves nothing chosen.
    void theChoiceFollowsItsKindFromListToList() {
        Session s;
        OpenEditDemo(s, ProtocolDemo());
        QStringList cells;
        // This choice is made under 15 and is what the next chooser, opened under 999, has to
        // start with.
        Insert(s, 0, 1, {ChooseCode(demo::kind::Centerprint), NoteCells(cells)});
        QCOMPARE(RecordOf(s, 0, 1).kind, demo::kind::Centerprint);

        QString chosen;
        int chosenRow = -1;
        Insert(s, 1, 1,
               {[&](QWidget* w) {
                    auto* c = qobject_cast<editor::InsertDialog*>(w);
                    // OK is pressed only when exactly one entry is selected, since the choice
                    // carried over from the other list is what is under test and nothing is
                    // clicked in the list.
                    if (!c || Child<QListWidget>(c, "kindList")->selectedItems().size() != 1)
                        return;
                    chosen = Child<QListWidget>(c, "kindList")->selectedItems()[0]->text();
                    chosenRow = Child<QListWidget>(c, "kindList")->currentRow();
                    QTest::mouseClick(Child<QPushButton>(c, "okButton"), Qt::LeftButton);
                },
                NoteCells(cells)});
        QCOMPARE(chosen, QString("Centerprint"));
        QCOMPARE(chosenRow, 25); // 999 has no kind 21
        QCOMPARE(RecordOf(s, 1, 1).kind, demo::kind::Centerprint);

        // Fog is in the list of 999 but cannot be inserted, so a message comes instead of an
        // editor and one answer is enough. The choice stays on Fog, which the list of 15 opened
        // next does not have.
        Insert(s, 1, 1, {ChooseCode(demo::kind::Fog)});
        QCOMPARE(s.script().messages(),
                 QStringList({"This msg type cannot be inserted. See docs for details."}));
        int selectedUnder15 = -1;
        const auto shown =
            Insert(s, 0, 1, {[&](QWidget* w) {
                       auto* c = qobject_cast<editor::InsertDialog*>(w);
                       if (!c) return;
                       selectedUnder15 = static_cast<int>(
                           Child<QListWidget>(c, "kindList")->selectedItems().size());
                       QTest::mouseClick(Child<QPushButton>(c, "okButton"), Qt::LeftButton);
                   }});
        // OK with nothing chosen ends the insertion without an editor. The block then has five
        // messages: its first four and the Centerprint from the start of this test.
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(selectedUnder15, 0);
        QCOMPARE(td::Texts(s.ui->doc, BlockOf(s, 0)).size(), std::size_t(5));
        QCOMPARE(td::DocumentProblem(s.ui->doc), std::string());
    }

    void editsThatWouldChangeLaterProtocolsAreRefused_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("row");       // -1: the block itself, in the block list
        QTest::addColumn<int>("copyBlock"); // first copied: -1 nothing
        QTest::addColumn<int>("copyRow");   // -1: the block
        QTest::addColumn<QString>("message");
        // The first protocol is the one the affected messages were read under, the second the one
        // they would fall to. Swapping them gives a wrong text.
        const auto refusal = [](const demo::Protocol& was, const demo::Protocol& wouldBe) {
            return QString::fromStdString(demo::ProtocolRefusal(was, wouldBe));
        };
        // Spelled out in full so that the wording itself is tested once. Rows that take their text
        // from ProtocolRefusal would follow any change made to it.
        QTest::newRow("delete the block of the 666 serverinfo")
            << "deleteAction" << 2 << -1 << -1 << -1
            << "This edit would have later messages, read under protocol 666 (FitzQuake), read "
               "under protocol 999 (RMQ, flags 10), which would make the demo unplayable. A "
               "serverinfo sets the protocol of the messages after it. Nothing was changed.";
        QTest::newRow("cut that block")
            << "cutAction" << 2 << -1 << -1 << -1 << refusal(demo::kFitzQuake, kRmq);
        QTest::newRow("delete the 666 serverinfo")
            << "deleteAction" << 2 << 1 << -1 << -1 << refusal(demo::kFitzQuake, kRmq);
        // Without this serverinfo the setangle after it would be read under 15, with byte angles:
        // four of its seven bytes would be taken and the other three read as messages.
        QTest::newRow("cut the 999 serverinfo")
            << "cutAction" << 0 << 2 << -1 << -1 << refusal(kRmq, demo::kNetQuake);
        // The copied block 0 opens with messages read under 15. At the place of the paste 666 is
        // in effect, so the pasted messages themselves would be misread, and the refusal names 15
        // first.
        QTest::newRow("paste a block of 15 in front of a block of 666")
            << "pasteAction" << 2 << -1 << 0 << -1 << refusal(demo::kNetQuake, demo::kFitzQuake);
        // A message on the clipboard keeps the protocol it was read under. Nothing later changes
        // protocol here; it is the seven-byte record that does not fit, hence a text of its own.
        QTest::newRow("paste a setangle of short angles where 15 holds")
            << "pasteAction" << 4 << 2 << 0 << 3
            << "The message in the clipboard was read under protocol 999 (RMQ, flags 10) and "
               "reads otherwise under protocol 15 (NetQuake), which is in effect here. Nothing "
               "was changed.";
    }

    // The refusal comes in a message box, and the document stays as it was.
    void editsThatWouldChangeLaterProtocolsAreRefused() {
        QFETCH(QString, command);
        QFETCH(int, block);
        QFETCH(int, row);
        QFETCH(int, copyBlock);
        QFETCH(int, copyRow);
        QFETCH(QString, message);
        Session s;
        OpenEditDemo(s, ProtocolDemo());
        // The copy comes before the state is noted and the script cleared, so that only the effect
        // of the command itself is judged below.
        if (copyBlock >= 0) {
            if (copyRow < 0)
                FocusBlock(s, copyBlock);
            else
                FocusMessage(s, copyBlock, copyRow);
            s.ui->copyAction->trigger();
        }
        const QStringList items = Items(s);
        std::vector<std::vector<std::string>> chains;
        // The texts of each block's messages are kept besides the shape, because a refused command
        // might have left equal counts and lengths with other contents.
        for (const demo::BlockItem& item : s.ui->doc.blocks)
            chains.push_back(td::Texts(s.ui->doc, *item.block));
        const auto shape = Shape(s.ui->doc);
        s.script().clear();

        if (row < 0)
            FocusBlock(s, block);
        else
            FocusMessage(s, block, row);
        // The action is looked up by its object name, so the command column has to match the names
        // set in the window. A wrong name gives a null pointer here.
        s.window->findChild<QAction*>(command)->trigger();

        QCOMPARE(s.script().messages(), QStringList({message}));
        QCOMPARE(s.script().shown().size(), std::size_t(1));
        QCOMPARE(s.script().shown()[0].kind, Kind::Message);
        QCOMPARE(Items(s), items);
        for (std::size_t b = 0; b < chains.size(); ++b)
            QCOMPARE(td::Texts(s.ui->doc, *s.ui->doc.blocks[b].block), chains[b]);
        QCOMPARE(Shape(s.ui->doc), shape);
        // A command that changed the document and then undid it would pass the comparisons above
        // but could leave this flag set.
        QVERIFY(!s.ui->doc.modified);
        QCOMPARE(td::DocumentProblem(s.ui->doc), std::string());
        QCOMPARE(s.blockRows(), items);
    }

    // A block that would grow past what engines take under its protocol: the message editor
    // keeps its values and says why, a Paste of a message is refused in a message box, and a
    // demo already past a limit says so in the status bar.
    void blocksPastWhatEnginesTakeAreRefusedAndShown() {
        // Block 1 holds 8000 bytes under 15: four prints of 1998 bytes and one of 8.
        const std::string filler(1996, 'f');
        // A print is its kind byte, the text and a closing NUL, so 1996 letters make 1998 bytes
        // and "abcdef" makes 8.
        const td::Bytes big = td::Block({td::Print(filler), td::Print(filler), td::Print(filler),
                                         td::Print(filler), td::Print("abcdef")});
        const td::Bytes demoBytes = td::Demo("0", {td::Block({td::Nop()}), big});
        // One text serves both refusals below: a seventh letter in the last print and a pasted nop
        // of one byte each bring the block from 8000 to 8001 bytes.
        const QString refusal =
            "The block would hold 8001 bytes, more than the 8000 that engines take under "
            "protocol 15 (NetQuake) (the original Quake stops the demo there). Nothing was "
            "changed.";
        Session s;
        const QString path = s.writeDemo("big.dem", demoBytes);
        s.open(path);
        // Exactly 8000 bytes is still allowed, so the status carries no remark on the block.
        QCOMPARE(s.window->statusBar()->currentMessage(),
                 path + " loaded, 2 blocks, 6 msgs - Protocol: 15 (NetQuake)");
        QCOMPARE(BlockOf(s, 1).len, 8000);

        FocusMessage(s, 1, 4);
        std::vector<RowEdit> edits{{0, {"abcdefg"}}};
        const EditorSeen seen = RunEditor([&] { s.ui->propertiesAction->trigger(); }, edits);
        QVERIFY(seen.dialog);
        // The dialog must stay open so that the typed text is not lost and can be shortened.
        QVERIFY2(seen.stillOpen, "the editor closed on a text that makes the block too large");
        QCOMPARE(s.script().messages(), QStringList({refusal}));
        QCOMPARE(BlockOf(s, 1).len, 8000);

        // Cleared so that the same refusal, now from the paste, is counted afresh and not taken
        // for the editor's.
        s.script().clear();
        FocusMessage(s, 0, 0);
        s.ui->copyAction->trigger();
        FocusMessage(s, 1, 0);
        s.ui->pasteAction->trigger();
        QCOMPARE(s.script().messages(), QStringList({refusal}));
        QCOMPARE(s.script().shown()[0].kind, Kind::Message);
        QCOMPARE(BlockOf(s, 1).len, 8000);
        QVERIFY(!s.ui->doc.modified);

        // The same block one byte larger, in a file.
        td::Bytes past = demoBytes;
        // The sum is the track line of two bytes, block 0 with its 16-byte header and its nop, the
        // header of block 1, four prints, then the kind byte and six letters of the last one:
        // 8034. The next line makes sure that a NUL is there.
        const std::size_t at = 2 + 16 + 1 + 16 + 4 * 1998 + 7; // the last print's NUL
        QCOMPARE(past[at], std::uint8_t(0));
        past.insert(past.begin() + static_cast<long>(at), 'g');
        const td::Bytes len = td::I32(8001);
        // The length field opens the header of block 1, right after block 0. It must count the
        // added byte, or the loader would cut the block one byte early. It lies in front of the
        // inserted letter, so the insertion has not moved it.
        std::copy(len.begin(), len.end(), past.begin() + 2 + 16 + 1);
        const QString pastPath = s.writeDemo("past.dem", past);
        s.open(pastPath);
        // Size limits refuse edits, not loading: the larger demo opens with its blocks and
        // messages as before, and the status names the block and its size.
        QCOMPARE(s.window->statusBar()->currentMessage(),
                 pastPath + " loaded, 2 blocks, 6 msgs; block 1 holds 8001 bytes, above the 8000 "
                            "that engines take under protocol 15 - Protocol: 15 (NetQuake)");
    }

    // The RMQ demo in the window: the status, the kinds, a sound's volume and a setangle's angle
    // edited, saved and opened again.
    void aRealDemoOf999() {
        const QString real = SharedDemo("modern/libre_demo3_2024a.dem");
        if (!QFile::exists(real)) QFAIL("the shared modern demos are not here");
        Session s;
        s.open(real);
        // The counts belong to this very file, so replacing the shared demo means changing them
        // too.
        QCOMPARE(s.window->statusBar()->currentMessage(),
                 real + " loaded, 4568 blocks, 175581 msgs - Protocol: 999 (RMQ, flags 0)");
        // Without flags 999 has byte angles and 16-bit coordinates, which is why the cells below
        // say Byte for an angle.
        const demo::Protocol rmq{demo::protocol::RMQ, 0};

        // Kinds from 128 up are entity updates, shown in the list as one entry.
        const auto [entityBlock, entityRow] = Find(s, [](int k) { return k >= 128; });
        QVERIFY(entityBlock >= 0);
        const KindsSeen entity = OpenEditor(s, entityBlock, entityRow);
        QCOMPARE(entity.current, QString("UpdateEntity"));
        QCOMPARE(entity.protocol, rmq);
        QCOMPARE(entity.names, Names(rmq));
        QVERIFY(entity.names.contains("Fog"));
        // The spelling is that of the kind's name in the catalogue. With it corrected here alone,
        // this check would pass whatever the list held.
        QVERIFY(!entity.names.contains("Spawnbinary (obselete)"));

        const auto [soundBlock, soundRow] = Find(s, [](int k) { return k == demo::kind::Sound; });
        QVERIFY(soundBlock >= 0);
        const KindsSeen sound = OpenEditor(s, soundBlock, soundRow);
        QCOMPARE(sound.current, QString("Sound"));
        QCOMPARE(sound.cells.size(), 5);
        // The new value has to differ from the recorded one, or the edit would change nothing and
        // the comparison after the reload would prove nothing.
        const QString volume = sound.cells[0] == "Volume|Byte|100" ? "101" : "100";
        std::vector<RowEdit> soundEdit{{0, {volume}}};
        RunEditor(Properties(s, soundBlock, soundRow), soundEdit);
        // Opening the entity update above already left the message that it is not editable. The
        // filter passes over that one and looks for complaints about the typed value.
        QCOMPARE(s.script().messages().filter("valid"), QStringList());

        auto [angleBlock, angleRow] = Find(s, [](int k) { return k == demo::kind::Setangle; });
        if (angleBlock < 0) {
            // None recorded: one inserted right after the serverinfo's block.
            const auto [infoBlock, infoRow] =
                Find(s, [](int k) { return k == demo::kind::Serverinfo; });
            QVERIFY(infoBlock >= 0);
            // The block after the serverinfo's is the first one wholly under 999. From here on the
            // pair points to the inserted message, as if it had been found in the demo.
            angleBlock = infoBlock + 1;
            angleRow = 1;
            QStringList cells;
            Insert(s, angleBlock, angleRow, {ChooseCode(demo::kind::Setangle), NoteCells(cells)});
            QCOMPARE(cells, QStringList({"Angle|Byte|0"}));
        }
        const KindsSeen angle = OpenEditor(s, angleBlock, angleRow);
        QCOMPARE(angle.current, QString("Setangle"));
        QCOMPARE(angle.cells.value(0).section('|', 0, 1), QString("Angle|Byte"));
        const QString typedAngle = angle.cells.value(0) == "Angle|Byte|123" ? "124" : "123";
        std::vector<RowEdit> angleEdit{{0, {typedAngle}}};
        RunEditor(Properties(s, angleBlock, angleRow), angleEdit);
        QVERIFY(s.ui->doc.modified);
        QCOMPARE(td::DocumentProblem(s.ui->doc), std::string());
        const auto shape = Shape(s.ui->doc);

        const QString out = s.file("out.dem");
        Save(s, out);
        s.open(out);
        // Only the end is compared, because the message count in front of it depends on whether a
        // setangle had to be inserted.
        QVERIFY(
            s.window->statusBar()->currentMessage().endsWith(" - Protocol: 999 (RMQ, flags 0)"));
        QCOMPARE(Shape(s.ui->doc), shape);
        QCOMPARE(td::DocumentProblem(s.ui->doc), std::string());
        QCOMPARE(OpenEditor(s, soundBlock, soundRow).cells.value(0), "Volume|Byte|" + volume);
        QCOMPARE(OpenEditor(s, angleBlock, angleRow).cells.value(0), "Angle|Byte|" + typedAngle);
    }

    // A NetQuake demo lists its kinds as before: up to the cutscene, then the entity updates.
    void aRealDemoOf15() {
        const QString real = SharedDemo("vektar_demo1.dem");
        if (!QFile::exists(real)) QFAIL("the shared demos are not here");
        Session s;
        s.open(real);
        const auto [block, row] = Find(s, [](int k) { return k >= 128; });
        QVERIFY(block >= 0);
        const KindsSeen seen = OpenEditor(s, block, row);
        QCOMPARE(seen.protocol, demo::kNetQuake);
        QCOMPARE(seen.names.size(), 36);
        // The last two of the 36 entries: the codes run up to the cutscene, and the one entry for
        // entity updates closes the list.
        QCOMPARE(seen.names[34], QString("Cutscene"));
        QCOMPARE(seen.names[35], QString("UpdateEntity"));
        QCOMPARE(seen.current, QString("UpdateEntity"));
    }

    // The block of a FitzQuake demo's serverinfo cannot be deleted: the blocks after it would
    // be read under 15.
    void theServerinfoBlockOfARealDemoOf666Stays() {
        const QString real = SharedDemo("modern/libre_swampy.dem");
        if (!QFile::exists(real)) QFAIL("the shared modern demos are not here");
        Session s;
        s.open(real);
        // The first serverinfo of the demo. With nothing in front of it to set a protocol,
        // removing it would leave 15 in effect, which is the second protocol named in the refusal.
        const auto [block, row] = Find(s, [](int k) { return k == demo::kind::Serverinfo; });
        QVERIFY(block >= 0);
        const auto shape = Shape(s.ui->doc);
        const std::vector<std::string> chain = td::Texts(s.ui->doc, BlockOf(s, block));
        s.script().clear();
        FocusBlock(s, block);
        s.ui->deleteAction->trigger();
        QCOMPARE(s.script().messages(), QStringList({QString::fromStdString(demo::ProtocolRefusal(
                                            demo::kFitzQuake, demo::kNetQuake))}));
        QCOMPARE(Shape(s.ui->doc), shape);
        QCOMPARE(td::Texts(s.ui->doc, BlockOf(s, block)), chain);
        // The list in the window must still have a row for each block, so a row taken out before
        // the refusal would be noticed.
        QCOMPARE(s.blockRows().size(), static_cast<int>(shape.size()));
        QVERIFY(!s.ui->doc.modified);
    }
};

// These tests need real widgets and thus an application with a GUI, which this macro creates. The
// generated moc code is included after it because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(ProtocolsTest)
#include "protocols_test.moc"
