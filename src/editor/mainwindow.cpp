// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its controls, menu, layout, events and the window's own settings.
#include "editor/mainwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "editor/aboutdialog.h"
#include "editor/compressdialog.h"
#include "editor/divider.h"
#include "editor/filelistdialog.h"
#include "editor/finddialog.h"
#include "editor/fixtimedialog.h"
#include "editor/icon.h"
#include "editor/insertdialog.h"
#include "editor/listmodels.h"
#include "editor/messageeditordialog.h"
#include "editor/play.h"
#include "editor/progressdialog.h"
#include "editor/quaketext.h"
#include "editor/settingsdialog.h"
#include "editor/timelinepanel.h"
#include "editor/valueeditdialog.h"
#include "platform/boxes.h"
#include "platform/inistore.h"
#include "platform/waitcursor.h"


namespace editor {

namespace {
constexpr int kRowHeight = 16;
constexpr int kDividerLeft = 136;
constexpr int kDividerWidth = 4;
} // namespace

MainWindow::MainWindow(platform::Boxes& boxes, QWidget* parent)
    : QMainWindow(parent), boxes(boxes) {
    setObjectName("MainWindow");
    setWindowTitle(kMainCaption);
    setWindowIcon(editor::ProgramIcon());
    resize(519, 299);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    CreateControls();
    CreateMenu();
    RestoreWindow();
    setAcceptDrops(true);
    FormCreate();
    Refresh();
#ifndef QT_NO_SESSIONMANAGER
    // A logout asks about unsaved changes as a close does; Cancel keeps the session.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        const bool interactive = manager.allowsInteraction();
        const bool go = MayEndSession(interactive);
        if (interactive) manager.release();
        if (!go) manager.cancel();
    });
#endif
}

void MainWindow::CreateDialogs() {
    aboutDialog = new AboutDialog(versionText, this);
    progressDialog = new ProgressDialog(this);
    compressDialog = new CompressDialog(this);
    fileListDialog = new FileListDialog(boxes, this);
    settingsDialog = new SettingsDialog(boxes, this);
    fixTimeDialog = new FixTimeDialog([this] { return SelectedBlockRows().size() >= 2; }, this);
    messageEditorDialog = new MessageEditorDialog(doc, boxes, this);
    valueEditDialog = new ValueEditDialog(boxes, this);
    messageEditorDialog->setValueDialog(valueEditDialog);
    insertDialog = new InsertDialog(boxes, this);
}

MainWindow::~MainWindow() {
    FormDestroy();
}

void MainWindow::CreateControls() {
    statusBar()->setObjectName("statusBar");

    client_ = new QWidget(this);
    client_->setObjectName("clientArea");
    setCentralWidget(client_);
    client_->installEventFilter(this);

    blockModel = new editor::BlockListModel(doc.blocks, this);
    blockList = new editor::BlockTable(kRowHeight, client_);
    blockList->setObjectName("blockList");
    blockList->setModel(blockModel);
    blockList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    blockList->setEditTriggers(QAbstractItemView::NoEditTriggers);

    divider = new editor::Divider(client_);
    divider->setObjectName("divider");
    divider->setGeometry(kDividerLeft, 0, kDividerWidth, 100);

    messageModel = new editor::MessageListModel(this);
    messageList = new editor::MessageListView(client_);
    messageList->setObjectName("messageList");
    messageList->setModel(messageModel);
    messageList->setSelectionMode(QAbstractItemView::SingleSelection);
    messageList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Message texts in the game's characters (View/Quake characters).
    messageList->setItemDelegate(new editor::QuakeTextDelegate(kRowHeight, messageList));

    // A list's click happens for the mouse and for the keys that move its current row.
    connect(blockList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) BlockListClick();
            });
    connect(blockList, &QListView::clicked, this, [this] { BlockListClick(); });
    connect(messageList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) MessageListClick();
            });
    connect(messageList, &QListView::clicked, this, [this] { MessageListClick(); });
    connect(messageList, &QListView::doubleClicked, this, [this] {
        EditMessage();
        Refresh();
    });
    // Enter on a message opens it, as a double click does.
    messageList->installEventFilter(this);
    connect(divider, &editor::Divider::moved, this, &MainWindow::FormResize);

    // Under the client area rather than the window itself: the window's own dialog children are
    // the program's forms.
    timelinePanel = new TimelinePanel(
        timeline,
        [this] {
            TimelinePanel::Ranges ranges;
            for (const QItemSelectionRange& r : blockList->selectionModel()->selection())
                ranges.emplace_back(r.top(), r.bottom());
            return ranges;
        },
        client_);
    timelinePanel->blockName = [this](int b) {
        return static_cast<std::size_t>(b) < doc.blocks.size()
                   ? editor::BlockName(doc.blocks[static_cast<std::size_t>(b)], b)
                   : QString();
    };
    connect(timelinePanel, &TimelinePanel::blockClicked, this, [this](int b) { GoToBlock(b); });
    connect(timelinePanel, &TimelinePanel::rangeSelected, this,
            [this](int from, int to) { GoToBlock(to, from); });
    connect(timelinePanel, &TimelinePanel::moveCurrent, this, [this](int delta) {
        if (doc.blocks.empty()) return;
        const int from = CurrentBlockRow() < 0 ? 0 : CurrentBlockRow();
        GoToBlock(std::clamp(from + delta, 0, static_cast<int>(doc.blocks.size()) - 1));
    });
    connect(blockList->selectionModel(), &QItemSelectionModel::selectionChanged, timelinePanel,
            [this] { timelinePanel->update(); });
    blockInfo = new QLabel(this);
    blockInfo->setObjectName("blockInfo");
    statusBar()->addPermanentWidget(blockInfo);

    engines = new editor::EngineRuns(this);
    connect(engines, &editor::EngineRuns::failed, this,
            [this](const QString& report) { boxes.error(report); });
    findDialog = new FindDialog(client_);
    connect(findDialog, &FindDialog::find, this, &MainWindow::FindNext);
}

QAction* MainWindow::AddItem(QMenu* menu, const char* name, const char* caption,
                             const QKeySequence& shortcut, const char* hint,
                             void (MainWindow::*handler)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    if (hint) a->setStatusTip(hint);
    connect(a, &QAction::triggered, this, handler);
    // After the handler, whatever it changed.
    connect(a, &QAction::triggered, this, &MainWindow::Refresh);
    return a;
}

void MainWindow::CreateMenu() {
    mainMenu = menuBar();
    mainMenu->setObjectName("mainMenu");
    const QKeySequence none;

    fileMenu = mainMenu->addMenu("&File");
    fileMenu->setObjectName("fileMenu");
    openAction = AddItem(fileMenu, "openAction", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O),
                         "Open a file", &MainWindow::OpenClick);
    recentMenu = fileMenu->addMenu(kRecentMenuText);
    recentMenu->setObjectName("recentMenu");
    recentMenu->menuAction()->setObjectName("openRecentMenu");
    connect(recentMenu, &QMenu::aboutToShow, this, &MainWindow::FillRecentMenu);
    saveAction = AddItem(fileMenu, "saveAction", "&Save...", QKeySequence(Qt::CTRL | Qt::Key_S),
                         "Save current file", &MainWindow::SaveClick);
    saveAsAction = AddItem(fileMenu, "saveAsAction", "Save &As...",
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                           "Save the demo under another name", &MainWindow::SaveAsClick);
    playAction = AddItem(fileMenu, "playAction", "Play in &Engine", QKeySequence(Qt::Key_F5),
                         "Play the demo as it now is in the Quake engine of File/Options",
                         &MainWindow::PlayClick);
    fileMenu->addSeparator();
    splitAction = AddItem(fileMenu, "splitAction", "S&plit...", none,
                          "Split a demo into smaller chunks", &MainWindow::SplitClick);
    spliceAction = AddItem(fileMenu, "spliceAction", "Sp&lice...", none, "Combine multiple files",
                           &MainWindow::SpliceClick);
    compressAction = AddItem(fileMenu, "compressAction", "&Compress...", none, nullptr,
                             &MainWindow::CompressClick);
    fileMenu->addSeparator();
    optionsAction =
        AddItem(fileMenu, "optionsAction", "&Options...", none, nullptr, &MainWindow::OptionsClick);
    fileMenu->addSeparator();
    exitAction = AddItem(fileMenu, "exitAction", "E&xit", QKeySequence(Qt::ALT | Qt::Key_X),
                         "Exit application", &MainWindow::ExitClick);
    exitAction->setShortcuts(
        {QKeySequence(Qt::ALT | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_Q)});

    editMenu = mainMenu->addMenu("&Edit");
    editMenu->setObjectName("editMenu");
    undoAction = AddItem(editMenu, "undoAction", kUndoText, QKeySequence(Qt::CTRL | Qt::Key_Z),
                         "Undo the last change", &MainWindow::UndoClick);
    redoAction =
        AddItem(editMenu, "redoAction", kRedoText, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                "Redo the last undone change", &MainWindow::RedoClick);
    redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    undoHistoryAction =
        AddItem(editMenu, "undoHistoryAction", "Undo &History...", none,
                "List the changes made to this demo", &MainWindow::UndoHistoryClick);
    editMenu->addSeparator();
    copyAction = AddItem(editMenu, "copyAction", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C),
                         nullptr, &MainWindow::CopyClick);
    cutAction = AddItem(editMenu, "cutAction", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), nullptr,
                        &MainWindow::CutClick);
    pasteAction = AddItem(editMenu, "pasteAction", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V),
                          nullptr, &MainWindow::PasteClick);
    pasteAction->setEnabled(false);
    insertAction = AddItem(editMenu, "insertAction", "&Insert Msg", QKeySequence(Qt::Key_Insert),
                           nullptr, &MainWindow::InsertClick);
    deleteAction = AddItem(editMenu, "deleteAction", "&Delete", QKeySequence(Qt::Key_Delete),
                           nullptr, &MainWindow::DeleteClick);
    propertiesAction = AddItem(editMenu, "propertiesAction", "P&roperties", none, nullptr,
                               &MainWindow::EditMessage);
    editMenu->addSeparator();
    findAction = AddItem(editMenu, "findAction", "&Find", QKeySequence(Qt::CTRL | Qt::Key_F),
                         nullptr, &MainWindow::FindClick);
    fixTimeAction = AddItem(editMenu, "fixTimeAction", "F&ix Time",
                            QKeySequence(Qt::CTRL | Qt::Key_T), nullptr, &MainWindow::FixTimeClick);

    viewMenu = mainMenu->addMenu("&View");
    viewMenu->setObjectName("viewMenu");
    quakeCharsAction = AddItem(viewMenu, "quakeCharsAction", kQuakeCharsText, none,
                               "Show message texts in the game's characters and colours",
                               &MainWindow::QuakeCharsClick);
    quakeCharsAction->setCheckable(true);
    timelineAction =
        AddItem(viewMenu, "timelineAction", "&Timeline", none,
                "Show the demo's clock and events under the lists", &MainWindow::TimelineClick);
    timelineAction->setCheckable(true);

    helpMenu = mainMenu->addMenu("&Help");
    helpMenu->setObjectName("helpMenu");
    aboutAction =
        AddItem(helpMenu, "aboutAction", "&About...", none, nullptr, &MainWindow::AboutClick);
    UpdateUndoItems();
}

void MainWindow::FormCreate() {
    versionText = kVersionText;
    currentBlock = 0;
    currentMessage = 0;
    openChooser.choice.caption = "Open";
    openChooser.choice.filter = kOpenFilter;
    openChooser.choice.defaultSuffix = "dem";
    saveChooser.choice.caption = "Save As";
    saveChooser.choice.filter = kSaveFilter;
    saveChooser.choice.defaultSuffix = "dem";
    saveChooser.choice.confirmOverwrite = true;
    doc.Modified = false;
    findDialog->setOptions(FindDialog::SearchDown | FindDialog::HideMatchCase |
                           FindDialog::HideWholeWord | FindDialog::HideUpDown);
}

void MainWindow::FormActivate() {
    const QString dir = WorkDir();
    openChooser.choice.folder = dir;
    saveChooser.choice.folder = dir;
    if (fileListDialog) fileListDialog->addChooser.choice.folder = dir;
}

void MainWindow::FormDestroy() {
    SaveWindow();
    ClearClipboard();
    ClearDocument();
    if (!doc.WorkFileName.empty()) {
        std::error_code ignored; // e.g. no demo was ever opened
        std::filesystem::remove(std::filesystem::path(doc.WorkFileName), ignored);
    }
    workLock_.reset();
}

void MainWindow::FormResize() {
    const int w = client_->width();
    const int h = client_->height();
    // A divider left outside a narrowed window could not be taken hold of again.
    if (divider->x() > w - divider->width()) divider->move(std::max(0, w - divider->width()), 0);
    // The timeline, when shown, takes the bottom of the area; the lists sit above it.
    const int panel = timelinePanel && timelinePanel->isVisibleTo(this)
                          ? std::min(TimelinePanel::kHeight, h / 2)
                          : 0;
    const int lists = h - panel;
    blockList->setGeometry(0, 0, divider->x(), lists);
    divider->setGeometry(divider->x(), 0, divider->width(), lists);
    messageList->setGeometry(divider->x() + divider->width(), 0,
                             std::max(0, w - divider->width() - blockList->width()), lists);
    if (panel > 0) timelinePanel->setGeometry(0, lists, w, panel);
}

void MainWindow::ShowHint(const QString& hint) {
    statusBar()->showMessage(hint);
}

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        ShowHint(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return QMainWindow::event(e);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == client_ && e->type() == QEvent::Resize) FormResize();
    if (watched == messageList && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EditMessage();
            Refresh();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

QString MainWindow::WorkDir() const {
    return settingsDialog ? settingsDialog->workDir() : QString();
}

int MainWindow::CurrentBlockRow() const {
    const QModelIndex i = blockList->currentIndex();
    return i.isValid() ? i.row() : -1;
}

std::vector<int> MainWindow::SelectedBlockRows() const {
    // From the selection's ranges: a long demo's "all but one" is two ranges, not hundreds of
    // thousands of indexes.
    std::vector<int> rows;
    for (const QItemSelectionRange& range : blockList->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(r);
    if (!std::is_sorted(rows.begin(), rows.end())) std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int MainWindow::CurrentMsgRow() const {
    const QModelIndex i = messageList->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void MainWindow::BlockListClick() {
    const int row = CurrentBlockRow();
    if (row < 0 || static_cast<std::size_t>(row) >= doc.blocks.size()) {
        messageModel->clear();
        return;
    }
    messageModel->setBlock(doc, *doc.blocks[static_cast<std::size_t>(row)].block);
    currentBlock = row;
    currentMessage = 0;
    timelinePanel->setCurrent(row);
    UpdateBlockInfo();
}

void MainWindow::MessageListClick() {
    currentMessage = CurrentMsgRow();
}

void MainWindow::ExitClick() {
    close(); // which asks about unsaved changes
}

void MainWindow::OptionsClick() {
    settingsDialog->exec();
}

void MainWindow::AboutClick() {
    aboutDialog->exec();
}

// The window's own settings, beside the work directory of the configuration dialog.
namespace {
const QString kSettingsKey = "Software\\Reelwick";
const QString kWindowSection = "Window";
const QString kViewSection = "View";
// A first start opens at a size for working, not at the design size.
constexpr QSize kFirstSize(960, 640);
} // namespace

void MainWindow::RestoreWindow() {
    const platform::IniStore store(kSettingsKey);
    const QByteArray geometry =
        QByteArray::fromBase64(store.readString(kWindowSection, "Geometry").toLatin1());
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect free = s->availableGeometry();
            resize(kFirstSize.boundedTo(free.size() * 9 / 10));
            move(free.center() - rect().center());
        }
    }
    const bool quake = store.readBool(kViewSection, "QuakeCharacters", true);
    editor::ShowQuakeCharacters(quake);
    quakeCharsAction->setChecked(quake);
    const bool timelineShown = store.readBool(kViewSection, "Timeline", true);
    timelineAction->setChecked(timelineShown);
    timelinePanel->setVisible(timelineShown);
    const int dividerX = store.readInteger(kWindowSection, "Divider", divider->x());
    // Laid out with the rest when the window gets its size.
    divider->move(std::max(0, dividerX), 0);
}

void MainWindow::QuakeCharsClick() {
    const bool on = quakeCharsAction->isChecked();
    editor::ShowQuakeCharacters(on);
    platform::IniStore(kSettingsKey).writeBool(kViewSection, "QuakeCharacters", on);
    messageList->viewport()->update();
}

void MainWindow::TimelineClick() {
    const bool on = timelineAction->isChecked();
    timelinePanel->setVisible(on);
    platform::IniStore(kSettingsKey).writeBool(kViewSection, "Timeline", on);
    FormResize();
}

void MainWindow::GoToBlock(int block, int anchor) {
    if (block < 0 || static_cast<std::size_t>(block) >= doc.blocks.size()) return;
    QItemSelectionModel* s = blockList->selectionModel();
    const QModelIndex to = blockModel->index(block, 0);
    const QModelIndex from = blockModel->index(anchor < 0 ? block : anchor, 0);
    s->select(QItemSelection(from, to), QItemSelectionModel::ClearAndSelect);
    s->setCurrentIndex(to, QItemSelectionModel::NoUpdate);
    blockList->scrollTo(to);
    BlockListClick();
}

void MainWindow::UpdateBlockInfo() {
    const int b = CurrentBlockRow();
    const auto& blocks = timeline.blocks();
    if (b < 0 || static_cast<std::size_t>(b) >= blocks.size()) {
        blockInfo->clear();
        return;
    }
    const demo::TimelineBlock& t = blocks[static_cast<std::size_t>(b)];
    // The name the row has, capitalised to begin the text.
    QString name = editor::BlockName(doc.blocks[static_cast<std::size_t>(b)], b);
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    float first = 0;
    if (!t.hasTime || !timeline.firstTime(first)) {
        blockInfo->setText(name + ", no clock");
        return;
    }
    blockInfo->setText(QString("%1, time %2, %3 s from the start")
                           .arg(name)
                           .arg(t.time, 0, 'f', 2)
                           .arg(static_cast<double>(t.time) - first, 0, 'f', 2));
}

void MainWindow::SaveWindow() {
    platform::IniStore store(kSettingsKey);
    store.writeString(kWindowSection, "Geometry", QString::fromLatin1(saveGeometry().toBase64()));
    store.writeInteger(kWindowSection, "Divider", divider->x());
}

} // namespace editor
