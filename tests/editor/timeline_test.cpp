// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline panel in the window: a click at a mark chooses its block, a drag selects a
// stretch, the arrows and the wheel, the picture it paints, the status bar's block time, and a
// timeline that follows a deletion and its undo.
#include <QItemSelectionModel>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

#include "editing_support.h"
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
        const int early = inked(t->xOf(10), plot.top() + 8, plot.bottom() - 48);
        const int late = inked(t->xOf(90), plot.top() + 8, plot.bottom() - 48);
        QVERIFY2(early > 0 && late > 0 && late < early, "the clock line rises");
        const int printLane = plot.bottom() - 45 + 1 + 2 * 3;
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

  private:
    std::unique_ptr<Session> s;
    editor::TimelinePanel* t = nullptr;
};

QTEST_MAIN(TimelineTest)
#include "timeline_test.moc"
