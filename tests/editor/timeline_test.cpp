// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline panel in the window: a click at a mark chooses its block, a drag selects a
// stretch, the arrows and the wheel, the picture it paints, the status bar's block time, a
// timeline that follows a deletion and its undo, its time axis, maps and tooltips, and a status
// bar whose texts stay apart in a narrow window.
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QTest>
#include <QWheelEvent>

#include "editing_support.h"
#include "editor/statusbar.h"
#include "editor/timelinepanel.h"

using namespace editor_test;

namespace {
constexpr int kBlocks = 100;
constexpr int kPrintAt = 40;

// A block every 0.1 s from 0.1 on; a print in block 40.
td::Bytes TimedDemo() {
    std::vector<td::Bytes> blocks;
    for (int i = 0; i < kBlocks; ++i)
        blocks.push_back(i == kPrintAt ? td::Block({td::Time(0.1f * (i + 1)), td::Print("here")})
                                       : td::Block({td::Time(0.1f * (i + 1))}));
    return td::Demo("1", blocks);
}

std::vector<int> Selected(Session& s) {
    return s.ui->SelectedBlockRows();
}

// A block a second from 1 s to 25 min.
td::Bytes LongDemo() {
    std::vector<td::Bytes> blocks;
    for (int i = 0; i < 1500; ++i)
        blocks.push_back(td::Block({td::Time(static_cast<float>(i + 1))}));
    return td::Demo("1", blocks);
}

// A serverinfo loading the map given, titled otherwise.
td::Bytes ServerinfoOf(const std::string& map) {
    return td::Cat({{11},
                    td::I32(15),
                    {8, 1},
                    td::Str("Level " + map),
                    td::Str("maps/" + map + ".bsp"),
                    td::Str(""),
                    td::Str("")});
}

// Two levels, the second after a reconnect; a print of the game's characters in block 2.
constexpr int kSecondLevel = 31;
td::Bytes LevelsDemo() {
    std::vector<td::Bytes> blocks{td::Block({ServerinfoOf("e1m1")})};
    for (int i = 1; i < 60; ++i) {
        if (i == kSecondLevel - 1)
            blocks.push_back(td::Block({td::Stufftext("reconnect\n")}));
        else if (i == kSecondLevel)
            blocks.push_back(td::Block({ServerinfoOf("e1m2")}));
        else if (i == 2)
            blocks.push_back(td::Block({td::Time(1.23456f), td::Print("\x04\xe7o\n")}));
        else
            blocks.push_back(td::Block({td::Time(i < kSecondLevel ? 0.5f * i : 100.0f + i)}));
    }
    return td::Demo("1", blocks);
}

void Click(editor::TimelinePanel* t, int block) {
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(t->xOf(block), t->plotRect().center().y()));
}
} // namespace

class TimelineTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { editor::SetApplicationTitle(); }

    void init() {
        s = std::make_unique<Session>();
        s->window->resize(900, 500);
        s->open(s->writeDemo("timed.dem", TimedDemo()));
        t = s->ui->timelinePanel;
        QVERIFY(t->isVisible());
        QCOMPARE(t->countShown(), kBlocks);
    }
    void cleanup() { s.reset(); }

    void aClickAtAMarkChoosesItsBlock() {
        Click(t, kPrintAt);
        QCOMPARE(s->ui->CurrentBlockRow(), kPrintAt);
        QCOMPARE(Selected(*s), std::vector<int>({kPrintAt}));
        QCOMPARE(s->messageRows().value(1), QString("print \"here\""));
        QCOMPARE(s->ui->blockInfo->text(), QString("Block 40, time 4.10, 4.00 s from the start"));
    }

    void aDragSelectsAStretch() {
        const int y = t->plotRect().center().y();
        QTest::mousePress(t, Qt::LeftButton, {}, QPoint(t->xOf(10), y));
        QMouseEvent move(QEvent::MouseMove, QPointF(t->xOf(20), y),
                         t->mapToGlobal(QPointF(t->xOf(20), y)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(t, &move);
        QTest::mouseRelease(t, Qt::LeftButton, {}, QPoint(t->xOf(20), y));
        std::vector<int> expected;
        for (int b = 10; b <= 20; ++b)
            expected.push_back(b);
        QCOMPARE(Selected(*s), expected);
        QCOMPARE(s->ui->CurrentBlockRow(), 20);
        // The selected stretch is what Delete takes.
        s->ui->blockList->setFocus();
        s->ui->deleteAction->trigger();
        QCOMPARE(s->ui->doc.blocks.size(), std::size_t(kBlocks - 11));
        QCOMPARE(t->countShown(), kBlocks - 11);
    }

    void theArrowsMoveTheCurrentBlock() {
        Click(t, 5);
        t->setFocus();
        QTest::keyClick(t, Qt::Key_Right);
        QCOMPARE(s->ui->CurrentBlockRow(), 6);
        QTest::keyClick(t, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(s->ui->CurrentBlockRow(), 0);
    }

    void theWheelZoomsAroundThePointer() {
        const QPoint at(t->xOf(70), t->plotRect().center().y());
        QWheelEvent wheel(at, t->mapToGlobal(at), QPoint(), QPoint(0, 360), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(t, &wheel);
        QVERIFY(t->countShown() < kBlocks);
        QVERIFY(std::abs(t->blockAt(at.x()) - 70) <= 1);
    }

    // The clock rises from left to right; the print's mark is at its block, in its lane.
    void thePictureHasTheClockAndTheMarks() {
        const QImage image = t->grab().toImage();
        const QColor base = t->palette().color(QPalette::Base);
        const QRect plot = t->plotRect();
        auto inked = [&](int x, int top, int bottom) {
            for (int y = top; y <= bottom; ++y)
                if (image.pixelColor(x, y) != base) return y;
            return -1;
        };
        // The marks' lanes, three pixels for each event kind, lie under the clock.
        const int marks = static_cast<int>(demo::kEventKinds) * 3;
        const int early = inked(t->xOf(10), plot.top() + 8, plot.bottom() - marks - 3);
        const int late = inked(t->xOf(90), plot.top() + 8, plot.bottom() - marks - 3);
        QVERIFY2(early > 0 && late > 0 && late < early, "the clock line rises");
        const int printLane = plot.bottom() - marks + 1 + 2 * 3;
        QCOMPARE(image.pixelColor(t->xOf(kPrintAt), printLane + 1), QColor(133, 153, 0));
        QCOMPARE(image.pixelColor(t->xOf(kPrintAt - 10), printLane + 1), base);
    }

    // Deleting the print's block takes its mark away; undo brings it back.
    void theTimelineFollowsEditsAndUndo() {
        Click(t, kPrintAt);
        s->ui->blockList->setFocus();
        s->ui->deleteAction->trigger();
        QCOMPARE(s->ui->timeline.blocks().size(), std::size_t(kBlocks - 1));
        QCOMPARE(s->ui->timeline.blocks()[kPrintAt].events, 0u);
        s->ui->undoAction->trigger();
        QCOMPARE(s->ui->timeline.blocks().size(), std::size_t(kBlocks));
        QCOMPARE(s->ui->timeline.blocks()[kPrintAt].events, demo::EventBit(demo::EventKind::Print));
    }

    void theViewToggleIsKept() {
        s->ui->timelineAction->trigger();
        QVERIFY(!t->isVisible());
        s->stop();
        s->start();
        QVERIFY(!s->ui->timelinePanel->isVisible());
        QVERIFY(!s->ui->timelineAction->isChecked());
        s->ui->timelineAction->trigger();
        QVERIFY(s->ui->timelinePanel->isVisible());
    }

    // The splitter's place between the lists and the timeline is kept from one run to the
    // next, also when the timeline was hidden at the end.
    void theSplitterIsKept() {
        auto* splitter = qobject_cast<QSplitter*>(s->window->centralWidget());
        QVERIFY(splitter);
        const int height = t->height() + 60;
        splitter->setSizes({splitter->height() - height - splitter->handleWidth(), height});
        QCOMPARE(t->height(), height);
        s->stop();
        s->start();
        QCOMPARE(s->ui->timelinePanel->height(), height);
        s->ui->timelineAction->trigger(); // hidden at the end
        s->stop();
        s->start();
        s->ui->timelineAction->trigger();
        QCOMPARE(s->ui->timelinePanel->height(), height);
    }

    // The axis' step follows the zoom: minutes over the whole 25 minutes, ten seconds over two
    // minutes of them; each mark at the block whose clock passes its time.
    void theAxisLabelsFollowTheZoom_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("whole") << 0 << 0
                               << QStringList({"5 min", "10 min", "15 min", "20 min", "25 min"});
        QStringList tens;
        for (int t = 610; t <= 720; t += 10)
            tens << QString("%1:%2").arg(t / 60).arg(t % 60, 2, 10, QChar('0'));
        QTest::newRow("two minutes") << 600 << 120 << tens;
    }
    void theAxisLabelsFollowTheZoom() {
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(QStringList, labels);
        s->open(s->writeDemo("long.dem", LongDemo()));
        t->showBlocks(first, count);
        QStringList texts;
        int left = -1;
        for (const editor::TimelinePanel::Label& l : t->axisLabels()) {
            texts << l.text;
            QVERIFY(l.x > left);
            left = l.x;
            // Block b's clock is b + 1 s; a column of the whole demo holds two blocks.
            const QStringList mmss = l.text.split(':');
            const int seconds = mmss.size() == 2 ? mmss[0].toInt() * 60 + mmss[1].toInt()
                                                 : l.text.section(' ', 0, 0).toInt() * 60;
            QVERIFY2(std::abs(t->blockAt(l.x) + 1 - seconds) <= (count ? 0 : 1),
                     qPrintable(l.text));
        }
        QCOMPARE(texts, labels);
    }

    // Each serverinfo's map is named at its block; the reconnect before the second names none.
    void theMapIsNamedAtEachLevelChange() {
        s->open(s->writeDemo("levels.dem", LevelsDemo()));
        QStringList maps;
        std::vector<int> at;
        for (const editor::TimelinePanel::Label& l : t->mapLabels()) {
            maps << l.text;
            at.push_back(t->blockAt(l.x));
        }
        QCOMPARE(maps, QStringList({"e1m1", "e1m2"}));
        QCOMPARE(at, std::vector<int>({0, kSecondLevel}));
        QVERIFY(t->tooltipFor(kSecondLevel).contains("levelchange: serverinfo (e1m2)"));
    }

    // Times to two decimals; the print's bytes as the game's characters, no control bytes.
    void theTooltipHasTwoDecimalsAndTheGamesCharacters_data() {
        QTest::addColumn<int>("block");
        QTest::addColumn<QString>("start");
        QTest::newRow("rounded down") << 2 << "Block 2, time 1.23";
        QTest::newRow("whole") << 40 << "Block 40, time 140.00";
        QTest::newRow("no clock") << kSecondLevel << "Block 31\nNo Time message.";
    }
    void theTooltipHasTwoDecimalsAndTheGamesCharacters() {
        QFETCH(int, block);
        QFETCH(QString, start);
        s->open(s->writeDemo("levels.dem", LevelsDemo()));
        const QString tip = t->tooltipFor(block);
        QVERIFY2(tip.startsWith(start), qPrintable(tip));
        for (QChar c : tip)
            QVERIFY2(c == '\n' || c.unicode() >= 0x20, qPrintable(tip));
        if (block == 2) QVERIFY2(tip.endsWith("print: print \"\u2502go\u21b5\""), qPrintable(tip));
    }

    // A panel too narrow for the legend's line puts it in more rows over the blocks, none of it
    // past the right margin.
    void theLegendWrapsInANarrowPanel() {
        const int wideTop = t->plotRect().top();
        editor::TimelinePanel narrow(s->ui->timeline, {});
        narrow.resize(80, editor::TimelinePanel::kHeight);
        QVERIFY2(narrow.plotRect().top() > wideTop,
                 qPrintable(QString("%1 after %2").arg(narrow.plotRect().top()).arg(wideTop)));
        const QImage image = narrow.grab().toImage();
        const QColor base = narrow.palette().color(QPalette::Base);
        bool inked = false;
        for (int y = 0; y < narrow.plotRect().top(); ++y) {
            for (int x = 0; x < narrow.width(); ++x)
                if (image.pixelColor(x, y) != base) {
                    inked = true;
                    QVERIFY2(x < narrow.width() - 3,
                             qPrintable(QString("ink at %1,%2").arg(x).arg(y)));
                }
        }
        QVERIFY(inked);
    }

    // At 640 pixels the status message ends before the block's time; a wide window shows it
    // whole.
    void theStatusTextsStayApart_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("640") << 640;
        QTest::newRow("1600") << 1600;
    }
    void theStatusTextsStayApart() {
        QFETCH(int, width);
        s->window->resize(width, 480);
        QTRY_COMPARE(s->window->width(), width);
        s->open(
            s->writeDemo("a-demo-of-the-first-episode-recorded-on-hard-skill.dem", TimedDemo()));
        Click(t, kPrintAt);
        auto* bar = qobject_cast<editor::StatusBar*>(s->window->statusBar());
        QVERIFY(bar);
        const QString full = bar->currentMessage(), shown = bar->shownMessage();
        QVERIFY(full.contains("blocks"));
        const QRect message = bar->messageRect();
        const QRect text(message.left(), message.top(), bar->fontMetrics().horizontalAdvance(shown),
                         message.height());
        const QRect info = s->ui->blockInfo->geometry();
        QVERIFY(!info.isEmpty());
        QVERIFY2(text.right() < info.left() && !text.intersects(info),
                 qPrintable(QString("%1 over %2").arg(text.right()).arg(info.left())));
        QVERIFY(info.right() < bar->width());
        if (width == 640) {
            QVERIFY(shown.endsWith(QChar(0x2026)));
            QVERIFY(full.startsWith(shown.chopped(1)));
        } else {
            QCOMPARE(shown, full);
        }
    }

  private:
    std::unique_ptr<Session> s;
    editor::TimelinePanel* t = nullptr;
};

QTEST_MAIN(TimelineTest)
#include "timeline_test.moc"
