// SPDX-License-Identifier: GPL-3.0-or-later
// The game state dock of View/Game State.
#include "editor/gamestatepanel.h"

#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <string>

#include "editor/qtext.h"
#include "editor/quaketext.h"

namespace editor {

namespace {
namespace stat = demo::game::stat;

// Shows a game state as a two-column tree, titles on the left and values on the right. The
// constructor makes one fixed top row for each Row value; showState then rewrites the values in
// place and fits the player rows under the last one, and clear empties them. Texts that come from
// the demo are stored twice, as display text and as raw bytes under kRawTextRole, so the delegate
// can draw them in the game's characters and value() and players() can give them back unchanged.
constexpr const char* kTitles[GameStatePanel::kRows] = {
    "Block", "Time",   "Level", "Health", "Armor",   "Ammo",   "Shells", "Nails",  "Rockets",
    "Cells", "Weapon", "Items", "Kills",  "Secrets", "Screen", "Paused", "Players"};

// A row's value that is a text of the demo: its bytes, drawn in the game's characters when
// those are shown.
void SetDemoText(QTreeWidgetItem& item, int column, const std::string& bytes) {
    // Both forms are set together, because value() and players() prefer or read the raw one and a
    // stale one would give an old text.
    item.setText(column, ListText(bytes));
    item.setData(column, kRawTextRole, ToQt(bytes));
}

QString ScreenText(demo::game::Screen screen) {
    switch (screen) {
    case demo::game::Screen::Intermission:
        return "intermission";
    case demo::game::Screen::Finale:
        return "finale";
    case demo::game::Screen::Cutscene:
        return "cutscene";
    default:
        return "play";
    }
}

// A player's shirt over their pants, as a square framed in the text colour.
QIcon ColoursIcon(std::uint8_t colors, const QColor& frame) {
    // One byte carries both colours: 0x4D is shirt 4 in the high four bits and pants 13 in the low
    // four.
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.fillRect(0, 0, 12, 6, PlayerColour(colors >> 4));
    p.fillRect(0, 6, 12, 6, PlayerColour(colors & 15));
    p.setPen(frame);
    // A one-pixel pen draws the right and bottom edges at x and y plus the size, so 11 makes the
    // frame fill the 12 by 12 pixmap exactly.
    p.drawRect(0, 0, 11, 11);
    return QIcon(pixmap);
}
} // namespace

QColor PlayerColour(int colour) {
    // The game's palette at the shade it gives each of the sixteen colour ranges.
    static const QColor colours[16] = {
        {187, 187, 187}, {115, 87, 31},  {115, 115, 163}, {83, 83, 11},
        {103, 0, 0},     {139, 91, 19},  {207, 143, 43},  {183, 135, 107},
        {127, 91, 111},  {139, 79, 107}, {163, 135, 123}, {79, 99, 87},
        {187, 167, 15},  {35, 35, 191},  {227, 151, 79},  {255, 243, 147}};
    // The mask keeps the index inside the table for a number out of range: 17 gives entry 1.
    return colours[colour & 15];
}

GameStatePanel::GameStatePanel(QWidget* parent) : QWidget(parent) {
    setObjectName("gameStatePanel");
    tree_ = new QTreeWidget(this);
    tree_->setObjectName("gameStateTree");
    tree_->setColumnCount(2);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(false);
    tree_->setSelectionMode(QAbstractItemView::NoSelection);
    tree_->setFocusPolicy(Qt::NoFocus);
    tree_->setItemDelegate(new QuakeTextDelegate(0, tree_));
    tree_->setUniformRowHeights(true);
    // The row number indexes both kTitles and rows_, so the titles must stand in the order of the
    // Row enum. A title too few would compile and leave a null pointer at the end.
    for (int r = 0; r < kRows; ++r) {
        rows_[static_cast<std::size_t>(r)] =
            new QTreeWidgetItem(tree_, {title(static_cast<Row>(r)), QString()});
    }
    // The top rows have no expander to click, as the root is not decorated, so the players' row is
    // opened here.
    rows_[PlayersRow]->setExpanded(true);
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree_->header()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);
}

QSize GameStatePanel::sizeHint() const {
    // Room for a level's name and a few items beside the titles.
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    return {28 * em, QWidget::sizeHint().height()};
}

QString GameStatePanel::title(Row row) {
    return tr(kTitles[row]);
}

void GameStatePanel::showState(const demo::game::GameState& s, const QString& blockName) {
    // Writes a plain value and wipes the raw text and tooltip left by the state before. A row that
    // wants either must therefore add it after this call, as the items and screen rows do. The
    // text is compared first to spare the tree a change when it is the same.
    auto set = [this](Row row, const QString& text) {
        QTreeWidgetItem* item = rows_[row];
        if (item->text(1) != text) item->setText(1, text);
        item->setData(1, kRawTextRole, QVariant());
        item->setToolTip(1, QString());
    };
    const auto& st = s.stats;
    set(BlockRow, blockName);
    set(TimeRow, QString::number(s.time, 'f', 2));
    // Level number 0 counts as no level even when a level is there.
    if (!s.level || s.levelNumber == 0) {
        set(LevelRow, "none");
    } else {
        // Gives "3: e1m2, Title", or "3: e1m2" when the title is empty. This branch does not go
        // through set, so it writes text, raw bytes and tooltip itself.
        std::string level = std::to_string(s.levelNumber) + ": " + s.level->map();
        if (!s.level->title.empty()) level += ", " + s.level->title;
        SetDemoText(*rows_[LevelRow], 1, level);
        rows_[LevelRow]->setToolTip(1, QuakeCharacters(ToQt(level)));
    }
    set(HealthRow, QString::number(st[stat::Health]));
    set(ArmorRow, QString::number(st[stat::Armor]));
    set(AmmoRow, QString::number(st[stat::Ammo]));
    set(ShellsRow, QString::number(st[stat::Shells]));
    set(NailsRow, QString::number(st[stat::Nails]));
    set(RocketsRow, QString::number(st[stat::Rockets]));
    set(CellsRow, QString::number(st[stat::Cells]));
    const std::string weapon = demo::game::WeaponName(st[stat::ActiveWeapon]);
    set(WeaponRow, weapon.empty() ? QString("none") : ToQt(weapon));
    QStringList items;
    for (const std::string& name : demo::game::ItemNames(s.items))
        items << ToQt(name);
    set(ItemsRow, items.isEmpty() ? QString("none") : items.join(", "));
    // The same names one under the other, for when the row is too narrow; no items leave the
    // tooltip empty.
    rows_[ItemsRow]->setToolTip(1, items.join("\n"));
    set(KillsRow, QStringLiteral("%1/%2").arg(st[stat::Monsters]).arg(st[stat::TotalMonsters]));
    set(SecretsRow, QStringLiteral("%1/%2").arg(st[stat::Secrets]).arg(st[stat::TotalSecrets]));
    // A finale's or cutscene's text in the tooltip.
    set(ScreenRow, ScreenText(s.screen));
    if (!s.screenText.empty() && s.screen != demo::game::Screen::Play)
        rows_[ScreenRow]->setToolTip(1, QuakeCharacters(ToQt(s.screenText)));
    set(PausedRow, s.paused ? "yes" : "no");

    // The players in slot order, the free slots left out.
    QTreeWidgetItem* players = rows_[PlayersRow];
    // Counts the players put in the tree so far, which is also the index of the next child row to
    // use. It falls behind the slot number as soon as a free slot is skipped.
    int shown = 0;
    const QColor frame = tree_->palette().color(QPalette::Text);
    for (const demo::game::Player& p : s.players) {
        if (p.name.empty()) continue;
        // Rows from the last call are used again in order, and a new one is made only when they
        // run out; a row is thus tied to a position and not to a player, so everything in it is
        // rewritten.
        QTreeWidgetItem* item =
            shown < players->childCount() ? players->child(shown) : new QTreeWidgetItem(players);
        SetDemoText(*item, 0, p.name);
        item->setText(1, QStringLiteral("%1 frags, shirt %2, pants %3")
                             .arg(p.frags)
                             .arg(p.colors >> 4)
                             .arg(p.colors & 15));
        item->setIcon(1, ColoursIcon(p.colors, frame));
        ++shown;
    }
    // Drops the rows left over from a state with more players: with 5 rows and 3 players, the last
    // two go. takeChild hands the item over to the caller, hence the delete.
    while (players->childCount() > shown)
        delete players->takeChild(players->childCount() - 1);
    set(PlayersRow, QStringLiteral("%1 of %2").arg(shown).arg(s.players.size()));
}

void GameStatePanel::clear() {
    // The top rows themselves stay, since rows_ keeps pointing at them; only the player rows are
    // deleted.
    for (QTreeWidgetItem* item : rows_) {
        item->setText(1, QString());
        item->setData(1, kRawTextRole, QVariant());
        item->setToolTip(1, QString());
    }
    QTreeWidgetItem* players = rows_[PlayersRow];
    while (players->childCount() > 0)
        delete players->takeChild(0);
}

QString GameStatePanel::value(Row row) const {
    const QTreeWidgetItem* item = rows_[row];
    const QVariant raw = item->data(1, kRawTextRole);
    // A valid raw text wins, as the displayed one may have been changed for drawing. Plain rows
    // have an invalid one and give their text.
    return raw.isValid() ? raw.toString() : item->text(1);
}

QStringList GameStatePanel::players() const {
    QStringList out;
    const QTreeWidgetItem* players = rows_[PlayersRow];
    for (int i = 0; i < players->childCount(); ++i) {
        const QTreeWidgetItem* p = players->child(i);
        // The name comes from the raw text that SetDemoText put in column 0, the rest from the
        // text showState composed.
        out << p->data(0, kRawTextRole).toString() + ": " + p->text(1);
    }
    return out;
}

} // namespace editor
