// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its controls, menu, layout, events and the window's own settings.
#include "editor/mainwindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSessionManager>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStatusTipEvent>

#include <algorithm>

#include "editor/aboutdialog.h"
#include "editor/compressdialog.h"
#include "editor/divider.h"
#include "editor/filelistdialog.h"
#include "editor/finddialog.h"
#include "editor/fixtimedialog.h"
#include "editor/icon.h"
#include "editor/insertdialog.h"
#include "editor/listmodels.h"
#include "editor/mappanel.h"
#include "editor/messageeditordialog.h"
#include "editor/play.h"
#include "editor/progressdialog.h"
#include "editor/quaketext.h"
#include "editor/settingsdialog.h"
#include "editor/statusbar.h"
#include "editor/timelinepanel.h"
#include "editor/valueeditdialog.h"
#include "platform/boxes.h"

namespace editor {

namespace {
// Shared by both lists and the delegates of their cells, so that rows and marks agree in height.
constexpr int kRowHeight = 16;
constexpr int kDividerLeft = 136;
constexpr int kDividerWidth = 4;
} // namespace

// The order matters: RestoreWindow() sets the lists, the timeline and the checks of the menu's
// actions, and SetInitialState() sets up the find dialog, so both come after the calls that make
// these. The size set here is a fallback which RestoreWindow() replaces.
MainWindow::MainWindow(platform::Boxes& boxes, QWidget* parent)
    : QMainWindow(parent), boxes_(boxes), settings_(EditorSettings::load()) {
    setObjectName("MainWindow");
    setWindowTitle(kMainCaption);
    setWindowIcon(ProgramIcon());
    resize(519, 299);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    CreateControls();
    CreateMenu();
    CreateToolBar();
    CreateGamePanels();
    RestoreWindow();
    setAcceptDrops(true);
    SetInitialState();
    Refresh();
#ifndef QT_NO_SESSIONMANAGER
    // A logout asks about unsaved changes as a close does; Cancel keeps the session.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        // Questions may be asked only if the session manager allows them; MayEndSession() is told
        // which case it is. The permission is given back before the answer, so that other programs
        // can ask theirs.
        const bool interactive = manager.allowsInteraction();
        const bool go = MayEndSession(interactive);
        if (interactive) manager.release();
        if (!go) manager.cancel();
    });
#endif
}

// Needs SetInitialState() to have run, as the about box is given versionText_. The dialogs are
// children of the window, which deletes them.
void MainWindow::CreateDialogs() {
    aboutDialog_ = new AboutDialog(versionText_, this);
    progressDialog_ = new ProgressDialog(this);
    compressDialog_ = new CompressDialog(this);
    fileListDialog_ = new FileListDialog(boxes_, this);
    settingsDialog_ = new SettingsDialog(settings_, boxes_, this);
    // The condition is a function, so it reads the selection when the dialog asks, not the one at
    // its creation.
    fixTimeDialog_ = new FixTimeDialog([this] { return SelectedBlockRows().size() >= 2; }, this);
    messageEditorDialog_ = new MessageEditorDialog(doc(), boxes_, this);
    valueEditDialog_ = new ValueEditDialog(boxes_, this);
    // The value dialog is made after the message editor and so is handed to it afterwards.
    messageEditorDialog_->setValueDialog(valueEditDialog_);
    insertDialog_ = new InsertDialog(boxes_, this);
}

MainWindow::~MainWindow() {
    // The docks are hidden as they go; View/Levels, View/Game State and View/Map keep what they
    // were.
    levelsAction_->disconnect(this);
    gameStateAction_->disconnect(this);
    mapAction_->disconnect(this);
    // In the destructor's body the child widgets still exist, which SaveWindow() needs to read
    // their sizes.
    CleanUp();
}

void MainWindow::CreateControls() {
    setStatusBar(new StatusBar(this));
    statusBar()->setObjectName("statusBar");

    client_ = new QWidget(this);
    client_->setObjectName("clientArea");
    setCentralWidget(client_);
    // eventFilter() lays out the lists when this area is resized; no layout object does it.
    client_->installEventFilter(this);

    // The model keeps references to the block list and the timeline, so a new demo has to fill
    // these same objects.
    blockModel_ = new BlockListModel(doc().blocks, session_.timeline(), this);
    blockList_ = new ListTable(kRowHeight, client_);
    blockList_->setObjectName("blockList");
    // Sorted, the list shows blockModel_ through blockOrder_; in the document's order the
    // model itself, so that long lists pay for no mapping while they are not sorted.
    blockOrder_ = new QSortFilterProxyModel(this);
    blockOrder_->setSortRole(kSortRole);
    blockList_->setModel(blockModel_);
    blockList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view's own sorting is not switched on: it knows two directions, while SortBlocks() has a
    // third state, the document's order.
    blockList_->horizontalHeader()->setSortIndicatorShown(false);
    blockList_->horizontalHeader()->setSectionsClickable(true);
    connect(blockList_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &MainWindow::SortBlocks);
    blockList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // After setModel(), since the header has no columns to size before it.
    SetUpBlockColumns();

    divider_ = new Divider(client_);
    divider_->setObjectName("divider");
    // Just the left edge and the width count here; LayOutLists() sets the height.
    divider_->setGeometry(kDividerLeft, 0, kDividerWidth, 100);

    messageModel_ = new MessageListModel(this);
    messageList_ = new MessageListView(kRowHeight, client_);
    messageList_->setObjectName("messageList");
    // Setting a model also makes a new selection model, so the connection to it below has to come
    // later.
    messageList_->setModel(messageModel_);
    messageList_->setSelectionMode(QAbstractItemView::SingleSelection);
    messageList_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // A list's click happens for the mouse and for the keys that move its current row (not for
    // those that only move between its columns); the block list's keys: ConnectBlockSelection.
    connect(blockList_, &QAbstractItemView::clicked, this, [this] { BlockListClick(); });
    connect(messageList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) MessageListClick();
            });
    connect(messageList_, &QAbstractItemView::clicked, this, [this] { MessageListClick(); });
    connect(messageList_, &QAbstractItemView::doubleClicked, this, [this] {
        EditMessage();
        Refresh();
    });
    // Enter on a message opens it, as a double click does.
    messageList_->installEventFilter(this);
    connect(divider_, &Divider::moved, this, &MainWindow::LayOutLists);

    // Under the client area rather than the window itself, whose own children are its dialogs.
    timelinePanel_ = new TimelinePanel(
        session_.timeline(), [this] { return SelectedBlockRanges(); }, client_);
    timelinePanel_->blockName = [this](int b) {
        // The cast turns a negative number into a huge one, so this one test refuses both ends.
        return static_cast<std::size_t>(b) < doc().blocks.size()
                   ? BlockName(doc().blocks[static_cast<std::size_t>(b)], b)
                   : QString();
    };
    connect(timelinePanel_, &TimelinePanel::blockClicked, this, [this](int b) { GoToBlock(b); });
    // The end of the range becomes the current block and its start the anchor, hence the swapped
    // order.
    connect(timelinePanel_, &TimelinePanel::rangeSelected, this,
            [this](int from, int to) { GoToBlock(to, from); });
    connect(timelinePanel_, &TimelinePanel::moveCurrent, this, [this](int delta) {
        // With no blocks the upper bound below would be -1, under the lower one, which std::clamp
        // does not allow.
        if (doc().blocks.empty()) return;
        const int from = CurrentBlockRow() < 0 ? 0 : CurrentBlockRow();
        // Steps past either end stop there: from row 3 a delta of -10 goes to 0. Without a current
        // block the count starts at 0.
        GoToBlock(std::clamp(from + delta, 0, static_cast<int>(doc().blocks.size()) - 1));
    });
    // Needs the block list's model, whose selection model it connects, and the timeline panel,
    // which receives one of the signals.
    ConnectBlockSelection();
    blockInfo_ = new QLabel(this);
    blockInfo_->setObjectName("blockInfo");
    statusBar()->addPermanentWidget(blockInfo_);

    engines_ = new EngineRuns(this);
    connect(engines_, &EngineRuns::failed, this,
            [this](const QString& report) { boxes_.error(report); });
    findDialog_ = new FindDialog(client_);
    connect(findDialog_, &FindDialog::find, this, &MainWindow::FindNext);
    PutTimelineUnderLists();
}

void MainWindow::PutTimelineUnderLists() {
    timelineSplitter_ = new QSplitter(Qt::Vertical, this);
    timelineSplitter_->setObjectName("timelineSplitter");
    // Takes client_ back from the window first; setCentralWidget() deletes the central widget it
    // replaces, which would take the lists with it.
    takeCentralWidget();
    timelineSplitter_->addWidget(client_);
    timelineSplitter_->addWidget(timelinePanel_);
    // A taller window gives the lists the room; neither part can be pushed out of sight.
    timelineSplitter_->setStretchFactor(0, 1);
    // The indexes are the order of the addWidget() calls: 0 the lists, 1 the timeline.
    timelineSplitter_->setStretchFactor(1, 0);
    timelineSplitter_->setChildrenCollapsible(false);
    setCentralWidget(timelineSplitter_);
}

void MainWindow::SetInitialState() {
    versionText_ = kVersionText;
    currentBlock_ = 0;
    currentMessage_ = 0;
    openChooser_.choice.caption = "Open";
    openChooser_.choice.filter = kOpenFilter;
    openChooser_.choice.defaultSuffix = "dem";
    saveChooser_.choice.caption = "Save As";
    saveChooser_.choice.filter = kSaveFilter;
    saveChooser_.choice.defaultSuffix = "dem";
    saveChooser_.choice.confirmOverwrite = true;
    doc().modified = false;
    findDialog_->setOptions(FindDialog::SearchDown | FindDialog::HideMatchCase |
                            FindDialog::HideWholeWord | FindDialog::HideUpDown);
}

// Runs each time the window is activated, so a work folder changed in the settings reaches the
// choosers. That can happen before CreateDialogs(), when there is no file list dialog yet.
void MainWindow::PointChoosersAtWorkDir() {
    const QString dir = WorkDir();
    openChooser_.choice.folder = dir;
    saveChooser_.choice.folder = dir;
    if (fileListDialog_) fileListDialog_->setAddFolder(dir);
}

// Called by the destructor and also by the stop handlers that main installs, so it may run more
// than once. The window's settings are saved first, and the session is closed after the document
// is cleared.
void MainWindow::CleanUp() {
    SaveWindow();
    ClearClipboard();
    ClearDocument();
    session_.close();
}

// Places the three parts side by side from the divider's position. With a client area 800 wide and
// a divider of 4 at 300, the blocks get 0 to 299 and the messages 496 pixels from 304.
void MainWindow::LayOutLists() {
    const int w = client_->width();
    const int h = client_->height();
    // A divider_ left outside a narrowed window could not be taken hold of again.
    if (divider_->x() > w - divider_->width())
        divider_->move(std::max(0, w - divider_->width()), 0);
    blockList_->setGeometry(0, 0, divider_->x(), h);
    divider_->setGeometry(divider_->x(), 0, divider_->width(), h);
    // Reads the width the block list was given just above, so it must come after it; the maximum
    // keeps a very narrow window from giving a negative width.
    messageList_->setGeometry(divider_->x() + divider_->width(), 0,
                              std::max(0, w - divider_->width() - blockList_->width()), h);
}

void MainWindow::ShowHint(const QString& hint) {
    statusBar()->showMessage(hint);
}

void MainWindow::ShowNote(const QString& note) {
    // The counts of the change first, or they would take the note's place after the command.
    UpdateStatus();
    statusBar()->showMessage(note);
}

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        ShowHint(static_cast<QStatusTipEvent*>(e)->tip());
        // Handled here, so QMainWindow does not show the tip a second time.
        return true;
    }
    // Not consumed: the base class still gets the activation.
    if (e->type() == QEvent::WindowActivate) PointChoosersAtWorkDir();
    return QMainWindow::event(e);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    // The resize goes on to client_ itself, as the filter does not report it as handled.
    if (watched == client_ && e->type() == QEvent::Resize) LayOutLists();
    if (watched == messageList_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EditMessage();
            Refresh();
            // Consumed, so that the list does not act on the same key as well.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

QString MainWindow::WorkDir() const {
    return settings_.workDir;
}

// The way from a block's row in the document to its place in the view; BlockAt() is the way back.
// A row outside the model gives an invalid index.
QModelIndex MainWindow::BlockIndex(int block) const {
    const QModelIndex index = blockModel_->index(block, 0);
    return BlocksSorted() ? blockOrder_->mapFromSource(index) : index;
}

int MainWindow::BlockAt(const QModelIndex& viewIndex) const {
    if (!viewIndex.isValid()) return -1;
    // In the document's order the view's rows are the blocks, without a lookup.
    return BlocksSorted() ? blockOrder_->mapToSource(viewIndex).row() : viewIndex.row();
}

bool MainWindow::BlocksSorted() const {
    // The model in the view is itself the state, so no flag can disagree with it.
    return blockList_->model() == blockOrder_;
}

// First and last block of each selected stretch, both included. In the document's order the view's
// ranges already are that. Sorted, neighbours in the view need not be neighbours in the demo, so
// the rows are mapped and grouped again: blocks 2, 3, 7 give the runs (7, 1), (2, 2), read
// backwards as (2, 3), (7, 7).
std::vector<std::pair<int, int>> MainWindow::SelectedBlockRanges() const {
    std::vector<std::pair<int, int>> ranges;
    if (!BlocksSorted()) {
        for (const QItemSelectionRange& r : blockList_->selectionModel()->selection())
            ranges.emplace_back(r.top(), r.bottom());
        return ranges;
    }
    const auto runs = RowRuns(SelectedBlockRows());
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        ranges.emplace_back(run->first, run->first + run->second - 1);
    return ranges;
}

// Has to be called again whenever the block list gets another model, as the connections belong to
// the selection model that goes with it.
void MainWindow::ConnectBlockSelection() {
    QItemSelectionModel* s = blockList_->selectionModel();
    connect(s, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // While SortBlocks() puts the current row back, the block is already shown and must not be
        // loaded again.
        if (current.isValid() && !reorderingBlocks_) BlockListClick();
    });
    connect(s, &QItemSelectionModel::selectionChanged, timelinePanel_, [this] {
        timelinePanel_->update();
        if (mapPanel_) mapPanel_->canvas()->update();
    });
    connect(s, &QItemSelectionModel::selectionChanged, this, &MainWindow::UpdateSelectionItems);
}

QItemSelection MainWindow::BlockSelection(int from, int to) const {
    if (!BlocksSorted()) return QItemSelection(BlockIndex(from), BlockIndex(to));
    // Sorted, a stretch of blocks may lie scattered over the view; the proxy splits it into as
    // many ranges as it takes.
    return blockOrder_->mapSelectionFromSource(
        QItemSelection(blockModel_->index(from, 0), blockModel_->index(to, 0)));
}

// Clicks on one column go round three states: ascending, descending, the document's order. A click
// on another column sorts by that one ascending at once. Selection and current block are kept as
// rows of the document, which hold in any order.
void MainWindow::SortBlocks(int column) {
    const bool sorted = BlocksSorted();
    const bool sameColumn = sorted && blockOrder_->sortColumn() == column;
    const bool toDocumentOrder = sameColumn && blockOrder_->sortOrder() == Qt::DescendingOrder;
    const int current = CurrentBlockRow();
    if (sorted && !toDocumentOrder) {
        // The proxy keeps the selection through its new order.
        blockOrder_->sort(column, sameColumn ? Qt::DescendingOrder : Qt::AscendingOrder);
    } else {
        // Read before setModel(), which gives the view an empty selection and may reset its
        // columns.
        const std::vector<int> selected = SelectedBlockRows();
        const QList<int> widths = ColumnWidths(*blockList_);
        QItemSelectionModel* old = blockList_->selectionModel();
        if (toDocumentOrder) {
            blockList_->setModel(blockModel_);
            // The view has left the proxy by now; without a source the proxy keeps no mapping up
            // to date while the list is edited.
            blockOrder_->setSourceModel(nullptr);
        } else {
            blockOrder_->setSourceModel(blockModel_);
            blockOrder_->sort(column, Qt::AscendingOrder);
            // Given to the view once it is sorted, so the view does not lay out an order that is
            // about to change.
            blockList_->setModel(blockOrder_);
        }
        // A view does not delete the selection model it had when it gets another, so it is deleted
        // here.
        delete old;
        ConnectBlockSelection();
        RestoreColumns(*blockList_, widths);
        // The same blocks chosen and current as before, without showing the block again.
        reorderingBlocks_ = true;
        QItemSelection selection;
        for (const auto& [first, count] : RowRuns(selected))
            selection.merge(BlockSelection(first, first + count - 1), QItemSelectionModel::Select);
        blockList_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
        // NoUpdate moves the current row and leaves the selection just made as it is.
        if (current >= 0)
            blockList_->selectionModel()->setCurrentIndex(BlockIndex(current),
                                                          QItemSelectionModel::NoUpdate);
        // The signals come during the calls above, so the flag may fall right after them.
        reorderingBlocks_ = false;
    }
    QHeaderView* header = blockList_->horizontalHeader();
    header->setSortIndicatorShown(BlocksSorted());
    if (BlocksSorted()) header->setSortIndicator(column, blockOrder_->sortOrder());
    // The current block may have moved far in the new order, so it is brought back into sight.
    if (current >= 0) blockList_->scrollTo(BlockIndex(current));
    timelinePanel_->update();
}

int MainWindow::CurrentBlockRow() const {
    return BlockAt(blockList_->currentIndex());
}

std::vector<int> MainWindow::SelectedBlockRows() const {
    // From the selection's ranges: a long demo's "all but one" is two ranges, not hundreds of
    // thousands of indexes.
    const QItemSelection selection = blockList_->selectionModel()->selection();
    const bool sorted = BlocksSorted();
    std::size_t count = 0;
    for (const QItemSelectionRange& range : selection)
        count += static_cast<std::size_t>(range.height());
    std::vector<int> rows;
    rows.reserve(count);
    for (const QItemSelectionRange& range : selection) {
        const int top = range.top(), bottom = range.bottom();
        for (int r = top; r <= bottom; ++r)
            rows.push_back(sorted ? BlockAt(blockOrder_->index(r, 0)) : r);
    }
    // In the document's order the rows often come ascending already, and the check spares a long
    // sort.
    if (!std::is_sorted(rows.begin(), rows.end())) std::sort(rows.begin(), rows.end());
    // Ranges can name a row twice. Ranges 5 to 6, 2 to 3 and 2 to 3 give 5, 6, 2, 3, 2, 3, sorted
    // and thinned to 2, 3, 5, 6. RowRuns() relies on this form.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int MainWindow::CurrentMsgRow() const {
    const QModelIndex i = messageList_->currentIndex();
    // -1 stands for no current message, and MessageListClick() stores it as such.
    return i.isValid() ? i.row() : -1;
}

// Shows the current block: its records in the message list, then its mark in the timeline, its
// line in the status bar and the game panels. Without a current block the message list is emptied
// and currentBlock_ keeps its value.
void MainWindow::BlockListClick() {
    const int row = CurrentBlockRow();
    if (row < 0 || static_cast<std::size_t>(row) >= doc().blocks.size()) {
        messageModel_->clear();
        return;
    }
    // The message model now points into this block's chain, so it must be set anew or cleared
    // before the chain changes.
    messageModel_->setBlock(doc(), *doc().blocks[static_cast<std::size_t>(row)].block);
    currentBlock_ = row;
    currentMessage_ = 0;
    timelinePanel_->setCurrent(row);
    UpdateBlockInfo();
    UpdateGamePanels();
}

void MainWindow::MessageListClick() {
    currentMessage_ = CurrentMsgRow();
}

// The window's own settings.
namespace {
// A first start opens at a size for working, not at the design size.
constexpr QSize kFirstSize(960, 640);
} // namespace

void MainWindow::RestoreWindow() {
    const QByteArray& geometry = settings_.windowGeometry;
    // Taken when nothing was saved or Qt refuses what was saved.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect free = s->availableGeometry();
            // At most nine tenths of the free screen: one of 1000 by 600 gives 900 by 540, a large
            // one the full first size.
            resize(kFirstSize.boundedTo(free.size() * 9 / 10));
            move(free.center() - rect().center());
        }
    }
    const bool quake = settings_.quakeCharacters;
    ShowQuakeCharacters(quake);
    quakeCharsAction_->setChecked(quake);
    const bool timelineShown = settings_.timelineShown;
    timelineAction_->setChecked(timelineShown);
    timelinePanel_->setVisible(timelineShown);
    // Before allColumns is measured below, as the widths kept from last time count in it.
    RestoreColumns(*blockList_, settings_.blockColumns);
    RestoreColumns(*messageList_, settings_.messageColumns);
    // A first start shows every column of the block list, in at most half the window.
    const int allColumns = blockList_->horizontalHeader()->length() +
                           blockList_->verticalScrollBar()->sizeHint().width() +
                           2 * blockList_->frameWidth();
    // A saved position wins. Otherwise, in a window 960 wide, columns of 400 put the divider at
    // 400 and columns of 600 at 480, half the window; the divider's present place is the least.
    const int dividerX =
        settings_.dividerX.value_or(std::max(divider_->x(), std::min(allColumns, width() / 2)));
    // Laid out with the rest when the window gets its size.
    divider_->move(std::max(0, dividerX), 0);
    if (!settings_.timelineSplit.isEmpty())
        timelineSplitter_->restoreState(settings_.timelineSplit);
}

// Selects from anchor to block in either direction and makes block the current one: block 9 with
// anchor 4 selects 4 to 9. A negative anchor selects the block alone. A block outside the list
// changes nothing.
void MainWindow::GoToBlock(int block, int anchor) {
    if (block < 0 || static_cast<std::size_t>(block) >= doc().blocks.size()) return;
    QItemSelectionModel* s = blockList_->selectionModel();
    const QModelIndex to = BlockIndex(block);
    s->select(BlockSelection(std::min(block, anchor < 0 ? block : anchor),
                             std::max(block, anchor < 0 ? block : anchor)),
              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate, or the range just selected would shrink to this one row.
    s->setCurrentIndex(to, QItemSelectionModel::NoUpdate);
    blockList_->scrollTo(to);
    // Called outright, since no signal comes when the block is already the current row.
    BlockListClick();
}

void MainWindow::SetUpBlockColumns() {
    blockList_->setItemDelegateForColumn(BlockListModel::EventsColumn,
                                         new EventMarksDelegate(kRowHeight, blockList_));
    QHeaderView* header = blockList_->horizontalHeader();
    const int digit = blockList_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Room for the values ("block 32500 (at 100)" in the first), and at least for the title.
    const std::pair<int, int> digits[] = {{BlockListModel::NameColumn, 17},
                                          {BlockListModel::TimeColumn, 8},
                                          {BlockListModel::SizeColumn, 7},
                                          {BlockListModel::MessagesColumn, 8}};
    // With digits 8 pixels wide the first column gets 136, or more if its title needs it. The
    // events column is not listed: as the last one it stretches.
    for (const auto& [column, n] : digits)
        header->resizeSection(column, std::max(n * digit, header->sectionSizeHint(column)));
}

void MainWindow::UpdateBlockInfo() {
    const int b = CurrentBlockRow();
    const auto& blocks = session_.timeline().blocks();
    // The timeline may be behind the list; the line is then empty rather than about another block.
    if (b < 0 || static_cast<std::size_t>(b) >= blocks.size()) {
        blockInfo_->clear();
        return;
    }
    const demo::TimelineBlock& t = blocks[static_cast<std::size_t>(b)];
    // The name the row has, capitalised to begin the text.
    QString name = BlockName(doc().blocks[static_cast<std::size_t>(b)], b);
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    float first = 0;
    // firstTime() fills first and says whether there is one; without it there is no start to count
    // from.
    if (!t.hasTime || !session_.timeline().firstTime(first)) {
        blockInfo_->setText(name + ", no clock");
        return;
    }
    // A clock of 65.5 in a demo that starts at 60.25 reads "time 65.50, 5.25 s from the start".
    blockInfo_->setText(QString("%1, time %2, %3 s from the start")
                            .arg(name)
                            .arg(t.time, 0, 'f', 2)
                            .arg(static_cast<double>(t.time) - first, 0, 'f', 2));
}

void MainWindow::SaveWindow() {
    settings_.windowGeometry = saveGeometry();
    settings_.dividerX = divider_->x();
    // The hidden timeline has no height of its own to keep: the one it had stays.
    if (timelinePanel_->isVisibleTo(this)) settings_.timelineSplit = timelineSplitter_->saveState();
    settings_.windowState = saveState();
    // Widths in the model's order, as RestoreColumns() takes them at the next start.
    settings_.blockColumns = ColumnWidths(*blockList_);
    settings_.messageColumns = ColumnWidths(*messageList_);
    settings_.saveColumns();
    settings_.saveWindow();
}

} // namespace editor
