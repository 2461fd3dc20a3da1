// SPDX-License-Identifier: GPL-3.0-or-later
// The Levels table and the Game State panel in the window: the table's rows of a two-level
// demo, a row that selects exactly its level's blocks (in the document's order and sorted), the
// state at the current block as the block list, the timeline, a deletion and its undo move it,
// a new open, the View menu's items kept across runs with the docks' places, and a real demo.
#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include "editing_support.h"
#include "editor/gamestatepanel.h"
#include "editor/levelspanel.h"
#include "editor/qtext.h"
#include "editor/quaketext.h"
#include "editor/timelinepanel.h"

using namespace editor_test;
using editor::GameStatePanel;
using editor::LevelsPanel;

namespace {
namespace stat = demo::game::stat;

td::Bytes ServerinfoOf(const std::string& map, const std::string& title) {
    td::Level level;
    level.name = title;
    level.models = {"maps/" + map + ".bsp", "progs/player.mdl"};
    return td::Serverinfo(level);
}
const td::Bytes kKilledMonster{27};
const td::Bytes kFoundSecret{28};
const td::Bytes kIntermission{30};
// A player's name in the game's gold letters: bytes above 127.
const std::string kGoldName = "\xf2\xe1\xee\xe7\xe5\xf2";

// Two levels. The first: three monsters and a secret, one kill in block 1 (health 80), a kill,
// the secret, two frags and the player's new name in block 2, the intermission in block 3, a
// reconnect in block 4. The second, from block 5: five monsters, one kill in block 6.
std::vector<td::Bytes> LevelBlocks() {
    return {td::Block({ServerinfoOf("e1m1", "Slipgate"), td::UpdateName(0, "ranger"),
                       td::UpdateColors(0, 0x4c), td::UpdateStat(stat::TotalMonsters, 3),
                       td::UpdateStat(stat::TotalSecrets, 1), td::UpdateStat(stat::Health, 100),
                       td::Time(1.0f)}),
            td::Block({td::Time(1.5f), kKilledMonster, td::UpdateStat(stat::Health, 80)}),
            td::Block({td::Time(2.0f), kKilledMonster, kFoundSecret, td::UpdateFrags(0, 2),
                       td::UpdateName(0, kGoldName)}),
            td::Block({td::Time(2.5f), kIntermission}),
            td::Block({td::Time(3.0f), td::Reconnect()}),
            td::Block({ServerinfoOf("e1m2", "Castle"), td::UpdateName(0, "ranger"),
                       td::UpdateStat(stat::TotalMonsters, 5), td::Time(0.5f)}),
            td::Block({td::Time(1.0f), kKilledMonster}),
            td::Block({td::Time(1.5f)})};
}
constexpr int kSecondLevel = 5;
constexpr int kBlocks = 8;

LevelsPanel* Levels(Session& s) {
    return Child<LevelsPanel>(s.window.get(), "levelsPanel");
}
GameStatePanel* State(Session& s) {
    return Child<GameStatePanel>(s.window.get(), "gameStatePanel");
}
QAction* Action(Session& s, const char* name) {
    return Child<QAction>(s.window.get(), name);
}
QDockWidget* Dock(Session& s, const char* name) {
    return Child<QDockWidget>(s.window.get(), name);
}

// Both panels shown from the View menu, then the demo opened.
void OpenWithPanels(Session& s, const td::Bytes& demo) {
    for (const char* name : {"levelsAction", "gameStateAction"})
        if (!Action(s, name)->isChecked()) Action(s, name)->trigger();
    s.open(s.writeDemo("levels.dem", demo));
    s.script().clear();
}

// The texts of a table row, column by column.
QStringList RowTexts(const QTableView* table, int row) {
    QStringList out;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        out << table->model()->index(row, c).data().toString();
    return out;
}

void ClickRow(QTableView* table, int row) {
    const QModelIndex i = table->model()->index(row, 0);
    table->scrollTo(i);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(i).center());
}

// Insert Msg of an updatestat after the first message of block, its values given in the editor.
void InsertUpdateStat(Session& s, int block, std::vector<RowEdit> edits) {
    FocusMessage(s, block, 1);
    RunModals([&] { s.ui->insertAction->trigger(); },
              {Choose(demo::kind::UpdateStat), [&](QWidget* w) {
                   auto* e = qobject_cast<editor::MessageEditorDialog*>(w);
                   if (!e) return;
                   for (RowEdit& edit : edits)
                       EditRow(e, edit.row, edit.answer);
                   QTest::mouseClick(Child<QPushButton>(e, "okButton"), Qt::LeftButton);
               }});
}

std::vector<int> Range(int first, int last) {
    std::vector<int> rows;
    for (int r = first; r <= last; ++r)
        rows.push_back(r);
    return rows;
}

// What the panel shows of the rows a test looks at.
struct Shown {
    QString health, kills, secrets, screen;
    QStringList players;
    friend bool operator==(const Shown&, const Shown&) = default;
};
Shown ShownBy(GameStatePanel* p) {
    return {p->value(GameStatePanel::HealthRow), p->value(GameStatePanel::KillsRow),
            p->value(GameStatePanel::SecretsRow), p->value(GameStatePanel::ScreenRow),
            p->players()};
}
char* toString(const Shown& s) {
    return QTest::toString(QStringList{s.health, s.kills, s.secrets, s.screen}.join(" | ") + " | " +
                           s.players.join("; "));
}
} // namespace

class GamePanelsTest : public QObject {
    Q_OBJECT
  private slots:
    void levelsTableListsEachLevel() {
        Session s;
        OpenWithPanels(s, td::Demo("2", LevelBlocks()));
        const QTableView* table = Levels(s)->table();
        QCOMPARE(table->model()->rowCount(), 2);
        QCOMPARE(RowTexts(table, 0),
                 QStringList({"1", "e1m1", "Slipgate", "0", "4", "1.00", "3.00", "0:02", "2/3",
                              "1/1", "ranger, " + editor::ListText(kGoldName)}));
        QCOMPARE(RowTexts(table, 1), QStringList({"2", "e1m2", "Castle", "5", "7", "0.50", "1.50",
                                                  "", "1/5", "0/0", "ranger"}));
        // The names are the demo's bytes, for the game's characters to draw.
        QCOMPARE(table->model()->index(0, LevelsPanel::PlayersColumn).data(editor::kRawTextRole),
                 QVariant(editor::ToQt("ranger, " + kGoldName)));
    }

    void aRowSelectsItsLevelsBlocks() {
        Session s;
        OpenWithPanels(s, td::Demo("2", LevelBlocks()));
        QTableView* table = Levels(s)->table();
        ClickRow(table, 1);
        QCOMPARE(s.ui->SelectedBlockRows(), Range(kSecondLevel, kBlocks - 1));
        QCOMPARE(s.ui->CurrentBlockRow(), kSecondLevel);
        // A key moves to the other level, and selects its blocks.
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Up);
        QCOMPARE(s.ui->SelectedBlockRows(), Range(0, kSecondLevel - 1));
        QCOMPARE(s.ui->CurrentBlockRow(), 0);
        // The same row again, after another block was chosen: its level again.
        s.clickBlock(6);
        ClickRow(table, 0);
        QCOMPARE(s.ui->SelectedBlockRows(), Range(0, kSecondLevel - 1));

        // Sorted by time the levels' blocks are mixed in the list; a row still selects its own.
        QHeaderView* header = s.ui->blockList->horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(editor::BlockListModel::TimeColumn) +
                       header->sectionSize(editor::BlockListModel::TimeColumn) / 2,
                   header->height() / 2));
        QVERIFY(s.ui->blockList->model() != s.ui->blockModel);
        ClickRow(table, 1);
        QCOMPARE(s.ui->SelectedBlockRows(), Range(kSecondLevel, kBlocks - 1));
        QCOMPARE(s.ui->CurrentBlockRow(), kSecondLevel);
        ClickRow(table, 0);
        QCOMPARE(s.ui->SelectedBlockRows(), Range(0, kSecondLevel - 1));
    }

    void aChosenLevelIsWhatTheCommandsTake() {
        Session s;
        OpenWithPanels(s, td::Demo("2", LevelBlocks()));
        QTableView* table = Levels(s)->table();
        ClickRow(table, 1);
        QCOMPARE(QApplication::focusWidget(), table);
        s.ui->deleteAction->trigger();
        QCOMPARE(s.ui->doc.blocks.size(), std::size_t(kSecondLevel));
        QCOMPARE(table->model()->rowCount(), 1);
        s.ui->undoAction->trigger();
        QCOMPARE(table->model()->rowCount(), 2);
    }

    void stateFollowsTheCurrentBlock() {
        Session s;
        OpenWithPanels(s, td::Demo("2", LevelBlocks()));
        GameStatePanel* panel = State(s);
        s.clickBlock(1);
        QCOMPARE(panel->value(GameStatePanel::BlockRow), QString("block 1"));
        QCOMPARE(panel->value(GameStatePanel::TimeRow), QString("1.50"));
        QCOMPARE(panel->value(GameStatePanel::LevelRow), QString("1: e1m1, Slipgate"));
        QCOMPARE(ShownBy(panel),
                 Shown({"80", "1/3", "0/1", "play", {"ranger: 0 frags, shirt 4, pants 12"}}));
        s.clickBlock(3);
        QCOMPARE(ShownBy(panel),
                 Shown({"80",
                        "2/3",
                        "1/1",
                        "intermission",
                        {editor::ToQt(kGoldName) + ": 2 frags, shirt 4, pants 12"}}));
        // The timeline's arrow moves the current block, and the panel with it.
        editor::TimelinePanel* timeline = s.ui->timelinePanel;
        timeline->setFocus();
        QTest::keyClick(timeline, Qt::Key_Right);
        QCOMPARE(s.ui->CurrentBlockRow(), 4);
        QCOMPARE(panel->value(GameStatePanel::BlockRow), QString("block 4"));
        QCOMPARE(panel->value(GameStatePanel::TimeRow), QString("3.00"));
        QTest::keyClick(timeline, Qt::Key_Right);
        QCOMPARE(panel->value(GameStatePanel::LevelRow), QString("2: e1m2, Castle"));
        QCOMPARE(ShownBy(panel),
                 Shown({"0", "0/5", "0/0", "play", {"ranger: 0 frags, shirt 0, pants 0"}}));
    }

    void stateAndLevelsFollowDeleteAndUndo() {
        Session s;
        OpenWithPanels(s, td::Demo("2", LevelBlocks()));
        GameStatePanel* panel = State(s);
        const QTableView* table = Levels(s)->table();
        s.clickBlock(1);
        const Shown before = ShownBy(panel);
        // Block 1 goes with its kill and its health: the block now current is the old block 2.
        FocusBlock(s, 1);
        s.ui->deleteAction->trigger();
        QCOMPARE(s.ui->CurrentBlockRow(), 1);
        QCOMPARE(ShownBy(panel),
                 Shown({"100",
                        "1/3",
                        "1/1",
                        "play",
                        {editor::ToQt(kGoldName) + ": 2 frags, shirt 4, pants 12"}}));
        QCOMPARE(RowTexts(table, 0)[LevelsPanel::LastColumn], QString("3"));
        QCOMPARE(RowTexts(table, 0)[LevelsPanel::KillsColumn], QString("1/3"));
        QCOMPARE(RowTexts(table, 1)[LevelsPanel::FirstColumn], QString("4"));
        s.ui->undoAction->trigger();
        QCOMPARE(s.ui->CurrentBlockRow(), 1);
        QCOMPARE(ShownBy(panel), before);
        QCOMPARE(RowTexts(table, 0)[LevelsPanel::KillsColumn], QString("2/3"));
        QCOMPARE(RowTexts(table, 1)[LevelsPanel::FirstColumn], QString::number(kSecondLevel));
        s.ui->redoAction->trigger();
        QCOMPARE(ShownBy(panel).health, QString("100"));
    }

    void stateFollowsAMessagesNewValue() {
        Session s;
        OpenWithPanels(s, td::Demo("2", LevelBlocks()));
        GameStatePanel* panel = State(s);
        // Block 1's updatestat (its third message) gives the health 80 from there on.
        std::vector<RowEdit> edits{{1, {"55"}}};
        const EditorSeen seen = RunEditor(
            [&] {
                FocusMessage(s, 1, 2);
                s.ui->propertiesAction->trigger();
            },
            edits);
        QCOMPARE(seen.kindShown, QString("UpdateStat"));
        QCOMPARE(panel->value(GameStatePanel::BlockRow), QString("block 1"));
        QCOMPARE(panel->value(GameStatePanel::HealthRow), QString("55"));
        s.clickBlock(3);
        QCOMPARE(panel->value(GameStatePanel::HealthRow), QString("55"));
        s.ui->undoAction->trigger();
        QCOMPARE(panel->value(GameStatePanel::HealthRow), QString("80"));
    }

    // An inserted message counts with the values its editor gave it.
    void stateFollowsAnInsertedMessage() {
        Session s;
        OpenWithPanels(s, td::Demo("2", LevelBlocks()));
        GameStatePanel* panel = State(s);
        // An updatestat of the health (its first value) after block 3's time.
        InsertUpdateStat(s, 3, {{1, {"33"}}});
        QCOMPARE(*RecordOf(s, 3, 1).data, td::UpdateStat(stat::Health, 33));
        QCOMPARE(panel->value(GameStatePanel::BlockRow), QString("block 3"));
        QCOMPARE(panel->value(GameStatePanel::HealthRow), QString("33"));
        // The count of kills after block 6's time: its level's row takes it, and the kill after.
        InsertUpdateStat(s, 6, {{0, {"14"}}, {1, {"4"}}});
        QCOMPARE(*RecordOf(s, 6, 1).data, td::UpdateStat(stat::Monsters, 4));
        QCOMPARE(RowTexts(Levels(s)->table(), 1)[LevelsPanel::KillsColumn], QString("5/5"));
    }

    // The window makes the game's checkpoints while it is idle, after the open and again after
    // an edit near the start: then the state at the last block is had from the checkpoint
    // before it.
    void checkpointsAreMadeWhileTheWindowIsIdle() {
        Session s;
        constexpr std::size_t kSpacing = demo::game::GameStates::kSpacing;
        std::vector<td::Bytes> blocks = LevelBlocks();
        for (std::size_t i = 0; i < 3 * kSpacing; ++i)
            blocks.push_back(td::Block({td::Time(2.0f + static_cast<float>(i) / 64)}));
        s.open(s.writeDemo("long.dem", td::Demo("2", blocks)));
        demo::game::GameStates& game = s.ui->game;
        QVERIFY(!game.complete(s.ui->doc));
        QTRY_VERIFY(game.complete(s.ui->doc));
        const std::size_t last = s.ui->doc.blocks.size() - 1;
        std::size_t before = game.replayed();
        game.at(s.ui->doc, last);
        QVERIFY(game.replayed() - before < kSpacing);

        s.clickBlock(1);
        s.ui->deleteAction->trigger();
        QVERIFY(!game.complete(s.ui->doc));
        QTRY_VERIFY(game.complete(s.ui->doc));
        before = game.replayed();
        game.at(s.ui->doc, last - 1);
        QVERIFY(game.replayed() - before < kSpacing);
    }

    void aNewOpenShowsTheNewDemo() {
        Session s;
        OpenWithPanels(s, td::Demo("2", LevelBlocks()));
        s.clickBlock(2);
        s.open(s.writeDemo(
            "other.dem",
            td::Demo("2", {td::Block({ServerinfoOf("e2m1", "Installation"), td::Time(0.25f)}),
                           td::Block({td::Time(0.5f)})})));
        const QTableView* table = Levels(s)->table();
        QCOMPARE(table->model()->rowCount(), 1);
        QCOMPARE(RowTexts(table, 0)[LevelsPanel::MapColumn], QString("e2m1"));
        // No block is current after the open: nothing of the other demo is left in the panel.
        QCOMPARE(s.ui->CurrentBlockRow(), -1);
        QCOMPARE(State(s)->value(GameStatePanel::LevelRow), QString());
        s.clickBlock(1);
        QCOMPARE(State(s)->value(GameStatePanel::LevelRow), QString("1: e2m1, Installation"));
    }

    void aDemoCutShortShowsWhatWasRead() {
        Session s;
        td::Bytes demo = td::Demo("2", LevelBlocks());
        demo.resize(demo.size() - 3); // into the last block's time
        OpenWithPanels(s, demo);
        QVERIFY(s.window->statusBar()->currentMessage().endsWith(
            "block 7: the file ends inside the block (5 bytes announced, 2 present)"));
        QCOMPARE(Levels(s)->table()->model()->rowCount(), 2);
        s.clickBlock(static_cast<int>(s.ui->doc.blocks.size()) - 1);
        QCOMPARE(State(s)->value(GameStatePanel::KillsRow), QString("1/5"));
    }

    void viewMenuShowsThePanelsAndTheRunsKeepThem() {
        Session s;
        QVERIFY(!Dock(s, "levelsDock")->isVisible());
        QVERIFY(!Dock(s, "gameStateDock")->isVisible());
        QVERIFY(s.ui->viewMenu->actions().contains(Action(s, "levelsAction")));
        QVERIFY(s.ui->viewMenu->actions().contains(Action(s, "gameStateAction")));
        Action(s, "levelsAction")->trigger();
        Action(s, "gameStateAction")->trigger();
        QVERIFY(Dock(s, "levelsDock")->isVisible());
        QVERIFY(Dock(s, "gameStateDock")->isVisible());
        // The game state moved to the left; the levels closed by the dock's own button.
        s.window->addDockWidget(Qt::LeftDockWidgetArea, Dock(s, "gameStateDock"));
        Dock(s, "levelsDock")->close();
        QVERIFY(!Action(s, "levelsAction")->isChecked());
        s.stop();
        s.start();
        QVERIFY(!Dock(s, "levelsDock")->isVisible());
        QVERIFY(!Action(s, "levelsAction")->isChecked());
        QVERIFY(Dock(s, "gameStateDock")->isVisible());
        QVERIFY(Action(s, "gameStateAction")->isChecked());
        QCOMPARE(s.window->dockWidgetArea(Dock(s, "gameStateDock")), Qt::LeftDockWidgetArea);
        Action(s, "gameStateAction")->trigger();
        s.stop();
        s.start();
        QVERIFY(!Dock(s, "gameStateDock")->isVisible());
    }

    void realDemoOpensWithBothPanels() {
        const QString real = QString(REELWICK_SHARED_DEMOS) + "/modern/libre_medsr.dem";
        if (!QFile::exists(real)) QFAIL("the shared demos are not here");
        Session s;
        for (const char* name : {"levelsAction", "gameStateAction"})
            Action(s, name)->trigger();
        s.open(real);
        s.script().clear();
        const QTableView* table = Levels(s)->table();
        QCOMPARE(table->model()->rowCount(), 2);
        QCOMPARE(RowTexts(table, 0)[LevelsPanel::MapColumn], QString("medusa"));
        QCOMPARE(RowTexts(table, 1)[LevelsPanel::MapColumn], QString("start"));
        QCOMPARE(RowTexts(table, 1)[LevelsPanel::FirstColumn], QString("3424"));
        ClickRow(Levels(s)->table(), 0);
        QCOMPARE(s.ui->SelectedBlockRows(), Range(0, 3423));
        const int last = static_cast<int>(s.ui->doc.blocks.size()) - 1;
        // Its two levels have no titles: the map names them.
        s.clickBlock(3000);
        GameStatePanel* panel = State(s);
        QCOMPARE(panel->value(GameStatePanel::LevelRow), QString("1: medusa"));
        QVERIFY(panel->value(GameStatePanel::HealthRow).toInt() > 0);
        QCOMPARE(panel->players().size(), 1);
        s.clickBlock(last);
        QCOMPARE(panel->value(GameStatePanel::LevelRow), QString("2: start"));
    }
};

QTEST_MAIN(GamePanelsTest)
#include "gamepanels_test.moc"
