// SPDX-License-Identifier: GPL-3.0-or-later
// The map view in the window: the path of a built demo whose player walks a known line, a click
// on the path and a drag over it that move the block list and the timeline, the block list that
// moves the map's marker and entities, a deletion and its undo, a second level, the map found in
// the work directory or not found, the view's zoom and fit, View/Map kept across runs, and a
// real demo on its real map.
#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "demo/gamestate.h"
#include "editing_support.h"
#include "editor/mapcanvas.h"
#include "editor/mappanel.h"
#include "editor/timelinepanel.h"
#include "support/bsp_bytes.h"

using namespace editor_test;
namespace tb = testing_demo::bsp;
using editor::MapCanvas;

namespace {

constexpr std::uint32_t kOrigin = (1u << 1) | (1u << 2) | (1u << 3);
constexpr std::uint32_t kModel = 1u << 10;
constexpr int kPlayer = 1, kSoldier = 2;
constexpr int kFirstLevelBlocks = 6;

td::Bytes ServerinfoOf(const std::string& map) {
    td::Level level;
    level.name = map;
    level.models = {"maps/" + map + ".bsp", "progs/player.mdl", "progs/soldier.mdl"};
    return td::Serverinfo(level);
}

td::Bytes Move(int entity, td::Point at, std::uint32_t more = 0, int model = 0) {
    td::EntityFields f;
    f.origin = at;
    f.model = model;
    return td::EntityUpdate(kOrigin | more, static_cast<std::uint16_t>(entity), {}, f);
}

// Where the player is after block i of the first level: a line up and to the right.
td::Point FirstLevelPoint(int i) {
    return {i * 64, i * 32, 24};
}

// Two levels. The first (blocks 0-5): the player walks FirstLevelPoint, a soldier stands at
// (256, 256) from block 0; each block's yaw is 10 times its index. The second (blocks 6-7) on
// another map: the player at (1000, 1000), then (1064, 1000).
td::Bytes MapDemo() {
    std::vector<td::Bytes> blocks;
    for (int i = 0; i < kFirstLevelBlocks; ++i) {
        std::vector<td::Bytes> messages;
        if (i == 0) messages = {ServerinfoOf("testmap"), td::Setview(kPlayer)};
        messages.push_back(td::Time(0.5f + 0.1f * static_cast<float>(i)));
        messages.push_back(Move(kPlayer, FirstLevelPoint(i), i == 0 ? kModel : 0, 2));
        // An update's fields it does not name come from the baseline: the model each time.
        messages.push_back(Move(kSoldier, {256, 256, 24}, kModel, 3));
        blocks.push_back(td::Block(messages, 0, 10.0f * static_cast<float>(i), 0));
    }
    blocks.push_back(td::Block({ServerinfoOf("second"), td::Setview(kPlayer), td::Time(0.2f),
                                Move(kPlayer, {1000, 1000, 0}, kModel, 2)}));
    blocks.push_back(td::Block({td::Time(0.3f), Move(kPlayer, {1064, 1000, 0})}));
    return td::Demo("1", blocks);
}

MapCanvas* Canvas(Session& s) {
    return Child<MapCanvas>(s.window.get(), "mapCanvas");
}
QAction* MapAction(Session& s) {
    return Child<QAction>(s.window.get(), "mapAction");
}
editor::TimelinePanel* Timeline(Session& s) {
    return Child<editor::TimelinePanel>(s.window.get(), "timelinePanel");
}

void OpenWithMap(Session& s, const td::Bytes& demo = MapDemo()) {
    if (!MapAction(s)->isChecked()) MapAction(s)->trigger();
    s.open(s.writeDemo("map.dem", demo));
    s.script().clear();
    QApplication::processEvents();
}

QPointF PixelOf(MapCanvas* canvas, float x, float y) {
    const auto [px, py] = canvas->view().toPixel(x, y);
    return {px, py};
}

void SendMouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
// A left-button drag from one pixel to another, in steps, as a hand moves a mouse.
void Drag(QWidget* w, QPointF from, QPointF to, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(w, QEvent::MouseButtonPress, from, button, button);
    for (int step = 1; step <= 4; ++step)
        SendMouse(w, QEvent::MouseMove, from + (to - from) * step / 4.0, Qt::NoButton, button);
    SendMouse(w, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

std::vector<int> Range(int first, int last) {
    std::vector<int> rows;
    for (int r = first; r <= last; ++r)
        rows.push_back(r);
    return rows;
}

} // namespace

class MapTest : public QObject {
    Q_OBJECT
  private slots:
    void showsTheCurrentLevelsPathAndEntities() {
        Session s;
        OpenWithMap(s);
        s.clickBlock(3);
        MapCanvas* canvas = Canvas(s);
        QVERIFY(canvas->isVisible());
        const demo::map::Path* path = canvas->path();
        QVERIFY(path);
        QCOMPARE(path->map, std::string("testmap"));
        QCOMPARE(path->points.size(), std::size_t(kFirstLevelBlocks));
        for (int i = 0; i < kFirstLevelBlocks; ++i) {
            const demo::map::PathPoint& p = path->points[static_cast<std::size_t>(i)];
            QCOMPARE(p.block, std::size_t(i));
            const td::Point at = FirstLevelPoint(i);
            QCOMPARE(p.origin, (demo::map::Vec3{float(at.x), float(at.y), float(at.z)}));
            QCOMPARE(p.yaw, 10.0f * static_cast<float>(i));
        }
        QCOMPARE(Child<QLabel>(s.window.get(), "mapLevel")->text(), QString("Level 1: testmap"));
        // The current block's entities: the soldier, not the player's own entity.
        QCOMPARE(canvas->current(), std::optional<std::size_t>(3));
        QCOMPARE(canvas->entities().size(), std::size_t(1));
        QCOMPARE(canvas->entities()[0].kind, demo::map::EntityClass::Monster);
        QCOMPARE(canvas->entities()[0].origin, (demo::map::Vec3{256, 256, 24}));
        // No map in the work directory: the grid, and the note says where the view looked.
        QVERIFY(!canvas->geometry());
        QVERIFY2(canvas->note().startsWith("maps/testmap.bsp not found; looked in ") &&
                     canvas->note().contains(QDir::toNativeSeparators(s.workDir())),
                 qPrintable(canvas->note()));
        // The whole path is in view, and the tooltip names the block under the pointer.
        for (const demo::map::PathPoint& p : path->points)
            QVERIFY(canvas->rect().contains(PixelOf(canvas, p.origin[0], p.origin[1]).toPoint()));
        const QString tip = canvas->tooltipAt(PixelOf(canvas, 256, 256));
        QVERIFY2(tip.contains("progs/soldier.mdl (monster)"), qPrintable(tip));
        QVERIFY2(canvas->tooltipAt(PixelOf(canvas, 128, 64)).startsWith("Block 2, 0.70 s"),
                 qPrintable(canvas->tooltipAt(PixelOf(canvas, 128, 64))));
    }

    void clickAndDragMoveTheListsAndTheTimeline() {
        Session s;
        OpenWithMap(s);
        MapCanvas* canvas = Canvas(s);
        const td::Point four = FirstLevelPoint(4);
        QTest::mouseClick(canvas, Qt::LeftButton, {},
                          PixelOf(canvas, float(four.x), float(four.y)).toPoint() + QPoint(2, 1));
        QCOMPARE(s.ui->SelectedBlockRows(), Range(4, 4));
        QCOMPARE(Timeline(s)->current(), 4);
        QCOMPARE(canvas->current(), std::optional<std::size_t>(4));
        // Away from the path a click chooses nothing.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, PixelOf(canvas, 320, 0).toPoint());
        QCOMPARE(s.ui->SelectedBlockRows(), Range(4, 4));

        // A rectangle around the points of blocks 1 and 2 selects them, the first current.
        const td::Point one = FirstLevelPoint(1), two = FirstLevelPoint(2);
        Drag(canvas, PixelOf(canvas, float(one.x) - 8, float(two.y) + 8),
             PixelOf(canvas, float(two.x) + 8, float(one.y) - 8));
        QCOMPARE(s.ui->SelectedBlockRows(), Range(1, 2));
        QCOMPARE(Timeline(s)->current(), 1);
        // The timeline's click moves the map's marker.
        emit Timeline(s)->blockClicked(5);
        QCOMPARE(canvas->current(), std::optional<std::size_t>(5));
    }

    void followsDeleteUndoAndTheLevelOfTheCurrentBlock() {
        Session s;
        OpenWithMap(s);
        MapCanvas* canvas = Canvas(s);
        const demo::map::View before = canvas->view();
        FocusBlock(s, 2);
        s.ui->deleteAction->trigger();
        QApplication::processEvents();
        QCOMPARE(canvas->path()->points.size(), std::size_t(kFirstLevelBlocks - 1));
        // The block after the deleted one is block 2 now, at the point of the old block 3.
        QCOMPARE(canvas->path()->points[2].origin[0], float(FirstLevelPoint(3).x));
        // The same level keeps the view where it was.
        QCOMPARE(canvas->view().scale, before.scale);
        s.ui->undoAction->trigger();
        QApplication::processEvents();
        QCOMPARE(canvas->path()->points.size(), std::size_t(kFirstLevelBlocks));
        QCOMPARE(canvas->path()->points[2].origin[0], float(FirstLevelPoint(2).x));

        s.clickBlock(kFirstLevelBlocks + 1);
        QCOMPARE(canvas->path()->map, std::string("second"));
        QCOMPARE(canvas->path()->points.size(), std::size_t(2));
        QCOMPARE(canvas->path()->points[1].origin, (demo::map::Vec3{1064, 1000, 0}));
        QCOMPARE(Child<QLabel>(s.window.get(), "mapLevel")->text(), QString("Level 2: second"));
        QCOMPARE(canvas->entities().size(), std::size_t(0));
    }

    void wheelZoomsAtThePointerAndFitShowsTheLevel() {
        Session s;
        OpenWithMap(s);
        MapCanvas* canvas = Canvas(s);
        const demo::map::View fitted = canvas->view();
        const QPointF at = PixelOf(canvas, 320, 160);
        QWheelEvent wheel(at, canvas->mapToGlobal(at), {}, {0, 240}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        QVERIFY(canvas->view().scale > fitted.scale * 1.5);
        // The level's point under the pointer stays under it.
        const QPointF still = PixelOf(canvas, 320, 160);
        QVERIFY(std::abs(still.x() - at.x()) < 0.5 && std::abs(still.y() - at.y()) < 0.5);
        // A right drag moves the level with the pointer.
        Drag(canvas, at, at + QPointF(30, -20), Qt::RightButton);
        const QPointF moved = PixelOf(canvas, 320, 160);
        QVERIFY(std::abs(moved.x() - at.x() - 30) < 0.5 && std::abs(moved.y() - at.y() + 20) < 0.5);
        QTest::keyClick(canvas, Qt::Key_F);
        QCOMPARE(canvas->view().scale, fitted.scale);
        Drag(canvas, at, at + QPointF(30, -20), Qt::RightButton);
        QTest::mouseClick(Child<QToolButton>(s.window.get(), "mapFitButton"), Qt::LeftButton);
        QCOMPARE(canvas->view().centreX, fitted.centreX);
    }

    void heightsLeaveOutWhatLiesAboveOrBelow() {
        Session s;
        // A second floor: blocks 3-5 of the first level 200 units higher.
        std::vector<td::Bytes> blocks;
        for (int i = 0; i < kFirstLevelBlocks; ++i) {
            std::vector<td::Bytes> messages;
            if (i == 0) messages = {ServerinfoOf("floors"), td::Setview(kPlayer)};
            messages.push_back(td::Time(0.5f + 0.1f * static_cast<float>(i)));
            messages.push_back(Move(kPlayer, {0, i * 16, i < 3 ? 0 : 200}, i == 0 ? kModel : 0, 2));
            blocks.push_back(td::Block(messages));
        }
        OpenWithMap(s, td::Demo("1", blocks));
        MapCanvas* canvas = Canvas(s);
        auto* high = Child<QSpinBox>(s.window.get(), "mapHighHeight");
        QCOMPARE(high->maximum(), 200);
        high->setValue(100);
        QCOMPARE(canvas->heights().high, 100.0f);
        // The upper floor's points are neither drawn nor chosen, nor selected by a drag.
        QVERIFY(!canvas->blockAt(PixelOf(canvas, 0, 64)));
        QCOMPARE(canvas->blockAt(PixelOf(canvas, 0, 32)), std::optional<std::size_t>(2));
        Drag(canvas, canvas->rect().topLeft() + QPointF(1, 1),
             canvas->rect().bottomRight() - QPointF(1, 1));
        QCOMPARE(s.ui->SelectedBlockRows(), Range(0, 2));
    }

    void findsTheMapInTheWorkDirectory() {
        Session s;
        QDir(s.workDir()).mkpath("maps");
        // A room of 512 x 256 units with a pillar in it.
        td::WriteFile(QString(s.workDir() + "/maps/testmap.bsp").toStdString(),
                      tb::Bsp({{{-64, -64, 0}, {448, 192, 8}}, {{192, 0, 0}, {224, 32, 96}}}));
        OpenWithMap(s);
        MapCanvas* canvas = Canvas(s);
        QVERIFY(canvas->geometry());
        QVERIFY(!canvas->geometry()->faces.empty());
        QCOMPARE(canvas->note(),
                 "Map: " + QDir::toNativeSeparators(s.workDir() + "/maps/testmap.bsp"));
        // The view fits the map's box, which holds the path.
        const demo::map::Bounds b = canvas->levelBounds();
        QCOMPARE(b.mins[0], -64.0f);
        QCOMPARE(b.maxs[0], 448.0f);
    }

    void viewMenuShowsTheMapAndTheRunsKeepIt() {
        Session s;
        QVERIFY(!MapAction(s)->isChecked());
        QVERIFY(!Child<QDockWidget>(s.window.get(), "mapDock")->isVisible());
        MapAction(s)->trigger();
        QVERIFY(Child<QDockWidget>(s.window.get(), "mapDock")->isVisible());
        s.stop();
        s.start();
        QVERIFY(MapAction(s)->isChecked());
        QVERIFY(Child<QDockWidget>(s.window.get(), "mapDock")->isVisible());
        MapAction(s)->trigger();
        s.stop();
        s.start();
        QVERIFY(!MapAction(s)->isChecked());
    }

    void realDemoShowsItsRunOnItsMap() {
        const QString real = QString(REELWICK_SHARED_DEMOS) + "/vektar_demo1.dem";
        if (!QFile::exists(real)) QFAIL("the shared demos are not here");
        Session s;
        MapAction(s)->trigger();
        s.open(real);
        s.script().clear();
        QApplication::processEvents();
        MapCanvas* canvas = Canvas(s);
        // The demos' folder is beside the maps' one.
        QVERIFY2(canvas->geometry(), qPrintable(canvas->note()));
        QVERIFY2(canvas->note().endsWith(QDir::toNativeSeparators("/maps/bg.bsp")),
                 qPrintable(canvas->note()));
        QVERIFY(canvas->path()->points.size() > 4000);
        // A click on the path's middle point makes its block current everywhere.
        const demo::map::PathPoint& p = canvas->path()->points[2000];
        QTest::mouseClick(canvas, Qt::LeftButton, {},
                          PixelOf(canvas, p.origin[0], p.origin[1]).toPoint());
        const int chosen = s.ui->SelectedBlockRows().at(0);
        QCOMPARE(Timeline(s)->current(), chosen);
        // The block chosen is one whose point is drawn under the pointer.
        const auto& points = canvas->path()->points;
        const auto it = std::find_if(points.begin(), points.end(), [&](const auto& q) {
            return q.block == static_cast<std::size_t>(chosen);
        });
        QVERIFY(it != points.end());
        const QPointF a = PixelOf(canvas, it->origin[0], it->origin[1]);
        const QPointF b = PixelOf(canvas, p.origin[0], p.origin[1]);
        QVERIFY(QLineF(a, b).length() <= 1.5);
    }
};

QTEST_MAIN(MapTest)
#include "map_test.moc"
