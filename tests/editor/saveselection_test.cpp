// SPDX-License-Identifier: GPL-3.0-or-later
// File/Save Selection As: on while blocks are selected; writes the level's signon, the made
// block and the blocks from the first selected one to the last, and leaves the document as it
// is; a failed write says why and writes nothing.
#include <QFile>
#include <QStatusBar>
#include <QTest>

#include "demo/cut.h"
#include "demo/messagetexts.h"
#include "editing_support.h"

using namespace editor_test;

namespace {

// A level's signon (blocks 0-2), then blocks 3-8 at 1.0, 1.1 ... 1.5 seconds, each with a kill.
td::Bytes LevelDemo() {
    std::vector<td::Bytes> blocks{td::Block({td::Serverinfo(), td::Signon(1)}),
                                  td::Block({td::Signon(2)}),
                                  td::Block({td::UpdateName(0, "ranger"), td::Signon(3)})};
    for (int i = 0; i < 6; ++i)
        blocks.push_back(
            td::Block({td::Time(1.0f + 0.1f * static_cast<float>(i)), td::Writer(27).take(),
                       td::Print("block " + std::to_string(3 + i))}));
    return td::Demo("-1", blocks);
}

// The blocks of a saved demo, each as its messages' texts joined by " | ".
QStringList SavedBlocks(const QString& path) {
    demo::Document doc;
    ReadBack(path, doc);
    demo::MessageTexts texts(doc);
    QStringList out;
    for (const auto& item : doc.blocks) {
        QStringList messages;
        texts.forEach(*item.block, [&](const demo::Message&, std::string_view t) {
            messages << QString::fromLatin1(t.data(), static_cast<int>(t.size()));
        });
        out << messages.join(" | ");
    }
    return out;
}

} // namespace

class SaveSelectionTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { editor::SetApplicationTitle(); }

    void isOnWhileBlocksAreSelected() {
        Session s;
        QVERIFY(!s.ui->saveSelectionAction->isEnabled());
        OpenEditDemo(s, LevelDemo());
        SelectBlocks(s, {4, 6});
        QVERIFY(s.ui->saveSelectionAction->isEnabled());
        s.ui->blockList->clearSelection();
        QVERIFY(!s.ui->saveSelectionAction->isEnabled());
    }

    // Blocks 4 and 6 selected: the cut holds blocks 4 to 6, block 5 between them too, after the
    // signon and the made block with the kill of block 3.
    void writesTheSignonTheMadeBlockAndTheStretch() {
        Session s;
        OpenEditDemo(s, LevelDemo());
        SelectBlocks(s, {4, 6});
        const QString target = s.file("part.dem");
        s.script().answerFile(target);
        s.ui->saveSelectionAction->trigger();
        QCOMPARE(s.script().messages(), QStringList());
        const QString mark =
            "stufftext \"" + QString::fromLatin1(demo::kMadeMarkText.data()) + "\"";
        const QStringList whole = SavedBlocks(s.file("edit.dem"));
        QCOMPARE(SavedBlocks(target),
                 QStringList({whole[0], whole[1], whole[2], mark + " | time 1 | updatestat 14 1",
                              whole[4], whole[5], whole[6]}));
        QCOMPARE(s.window->statusBar()->currentMessage(),
                 target + " saved: block 4 to block 6 after the level's signon and 1 made block");
        // The document is the one opened, unchanged.
        QCOMPARE(s.ui->documentName, s.file("edit.dem"));
        QVERIFY(!s.ui->doc.modified);
        QCOMPARE(int(s.ui->doc.blocks.size()), 9);
    }

    // After block 4 (and its kill) is deleted, block 6 starts with the two kills left before it.
    void followsTheEditsOfTheDocument() {
        Session s;
        OpenEditDemo(s, LevelDemo());
        SelectBlocks(s, {4});
        s.ui->deleteAction->trigger();
        SelectBlocks(s, {5});
        const QString target = s.file("part.dem");
        s.script().answerFile(target);
        s.ui->saveSelectionAction->trigger();
        const QStringList cut = SavedBlocks(target);
        QCOMPARE(cut.size(), 5);
        QCOMPARE(cut[3], "stufftext \"" + QString::fromLatin1(demo::kMadeMarkText.data()) +
                             "\" | time 1.20000004768372 | updatestat 14 2");
        QVERIFY(cut[4].endsWith("print \"block 6\""));
    }

    void aFailedWriteSaysWhyAndWritesNothing() {
        Session s;
        OpenEditDemo(s, LevelDemo());
        SelectBlocks(s, {5});
        const QString target = s.file("missing folder/part.dem");
        s.script().answerFile(target);
        s.ui->saveSelectionAction->trigger();
        QCOMPARE(s.script().messages().size(), 1);
        QVERIFY(!QFile::exists(target));
        QCOMPARE(int(s.ui->doc.blocks.size()), 9);
    }
};

QTEST_MAIN(SaveSelectionTest)
#include "saveselection_test.moc"
