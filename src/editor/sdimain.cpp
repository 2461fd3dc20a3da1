// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: controls, menu, layout and the document's life (open, save, exit).
#include "editor/sdimain.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QScopeGuard>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "demo/errors.h"
#include "demo/io.h"
#include "demo/reader.h"
#include "demo/writer.h"
#include "editor/about.h"
#include "editor/config.h"
#include "editor/divider.h"
#include "editor/finddlg.h"
#include "editor/icon.h"
#include "editor/listmodels.h"
#include "editor/play.h"
#include "editor/progress.h"
#include "editor/prompter.h"
#include "editor/qtext.h"
#include "editor/quaketext.h"
#include "editor/spltsplc.h"
#include "editor/timelinepanel.h"
#include "platform/boxes.h"
#include "platform/inistore.h"
#include "platform/waitcursor.h"

using editor::FromLocalPath;
using editor::LocalPath;

namespace {
// Given to both the block table and the message delegate, so that the two lists get the same row
// height.
constexpr int kRowHeight = 16;
// Where the divider starts; RestoreWindow moves it when the settings hold another place.
constexpr int kDividerLeft = 136;
constexpr int kDividerWidth = 4;
} // namespace

TSDIAppForm::TSDIAppForm(platform::Boxes& boxes, QWidget* parent)
    : QMainWindow(parent), boxes(boxes) {
    setObjectName("TSDIAppForm");
    setWindowTitle(kMainCaption);
    setWindowIcon(editor::ProgramIcon());
    resize(519, 299);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // The order of these calls matters: RestoreWindow moves the divider, hides or shows the
    // timeline and sets check marks in the View menu, so the controls and the menu must exist by
    // then. FormCreate needs the find dialog, and Refresh reads nearly everything made before it.
    CreateControls();
    CreateMenu();
    RestoreWindow();
    setAcceptDrops(true);
    FormCreate();
    Refresh();
#ifndef QT_NO_SESSIONMANAGER
    // A logout asks about unsaved changes as a close does; Cancel keeps the session.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        // Qt allows boxes during a logout only after allowsInteraction has said yes, and release
        // gives that leave back to the session manager once the question is answered.
        const bool interactive = manager.allowsInteraction();
        const bool go = MayEndSession(interactive);
        if (interactive) manager.release();
        if (!go) manager.cancel();
    });
#endif
}

TSDIAppForm::~TSDIAppForm() {
    // Done here, while the child widgets still exist: Qt deletes them in the base class
    // destructors, after this body, and FormDestroy still reads the divider and empties the
    // models.
    FormDestroy();
}

void TSDIAppForm::CreateControls() {
    StatusBar = statusBar();
    StatusBar->setObjectName("StatusBar");

    client_ = new QWidget(this);
    client_->setObjectName("ClientArea");
    setCentralWidget(client_);
    // The lists have no layout object. The client area's resize events, seen in eventFilter, are
    // what runs FormResize when the window changes size.
    client_->installEventFilter(this);

    // Built on doc.blocks. Code that empties or refills the blocks calls reset on this model
    // afterwards, as ClearListbox and OpenDemo do, or the table would show rows that are gone.
    BlockModel = new editor::BlockListModel(doc.blocks, this);
    ListBox2 = new editor::BlockTable(kRowHeight, client_);
    ListBox2->setObjectName("ListBox2");
    ListBox2->setModel(BlockModel);
    // Several blocks can be selected but only one is current: CurrentBlockRow gives that one,
    // SelectedBlockRows the whole selection.
    ListBox2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox2->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Panel1 = new editor::Divider(client_);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(kDividerLeft, 0, kDividerWidth, 100);

    MsgModel = new editor::MessageListModel(this);
    ListBox1 = new editor::ListBox(client_);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setModel(MsgModel);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Message texts in the game's characters (View/Quake characters).
    ListBox1->setItemDelegate(new editor::QuakeTextDelegate(kRowHeight, ListBox1));

    // A list's click happens for the mouse and for the keys that move its current row.
    connect(ListBox2->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // The current row turns invalid when the model is emptied; there is then no block
                // to show.
                if (current.isValid()) ListBox2Click();
            });
    // This covers a click on the row that is already current, for which currentChanged is not
    // sent. A click on another row runs ListBox2Click twice for the same row.
    connect(ListBox2, &QListView::clicked, this, [this] { ListBox2Click(); });
    connect(ListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) ListBox1Click();
            });
    connect(ListBox1, &QListView::clicked, this, [this] { ListBox1Click(); });
    // A double click does not go through a menu action, so Refresh has to be called here.
    connect(ListBox1, &QListView::doubleClicked, this, [this] {
        ListBox1DblClick();
        Refresh();
    });
    // Enter on a message opens it, as a double click does.
    ListBox1->installEventFilter(this);
    connect(Panel1, &editor::Divider::moved, this, &TSDIAppForm::FormResize);

    // Under the client area rather than the window itself: the window's own dialog children are
    // the program's forms.
    TimelinePanel = new TTimelinePanel(
        timeline,
        [this] {
            // Asked for anew at each call, from the selection as it then is. Each pair holds the
            // first and the last row, both included.
            TTimelinePanel::Ranges ranges;
            for (const QItemSelectionRange& r : ListBox2->selectionModel()->selection())
                ranges.emplace_back(r.top(), r.bottom());
            return ranges;
        },
        client_);
    TimelinePanel->blockName = [this](int b) {
        // A negative b becomes a huge unsigned number, so this one test turns away both a negative
        // row and one past the end.
        return static_cast<std::size_t>(b) < doc.blocks.size()
                   ? editor::BlockName(doc.blocks[static_cast<std::size_t>(b)], b)
                   : QString();
    };
    connect(TimelinePanel, &TTimelinePanel::blockClicked, this, [this](int b) { GoToBlock(b); });
    // The end of the dragged range becomes the current block and its beginning the anchor, hence
    // the swapped arguments.
    connect(TimelinePanel, &TTimelinePanel::rangeSelected, this,
            [this](int from, int to) { GoToBlock(to, from); });
    connect(TimelinePanel, &TTimelinePanel::moveCurrent, this, [this](int delta) {
        if (doc.blocks.empty()) return;
        // With no current row the step counts from row 0. The clamp keeps it on the list: with 10
        // blocks, row 8 and a delta of 5, the target is 9, not 13.
        const int from = CurrentBlockRow() < 0 ? 0 : CurrentBlockRow();
        GoToBlock(std::clamp(from + delta, 0, static_cast<int>(doc.blocks.size()) - 1));
    });
    // The panel fetches the selected ranges through the function given to it above and does not
    // learn of changes by itself, so a new selection has to trigger its repaint.
    connect(ListBox2->selectionModel(), &QItemSelectionModel::selectionChanged, TimelinePanel,
            [this] { TimelinePanel->update(); });
    BlockInfo = new QLabel(this);
    BlockInfo->setObjectName("BlockInfo");
    StatusBar->addPermanentWidget(BlockInfo);

    Engines = new editor::EngineRuns(this);
    // An engine can fail long after PlayItemClick has returned, so that news comes as a signal; a
    // failure to start comes back as the result of start.
    connect(Engines, &editor::EngineRuns::failed, this,
            [this](const QString& report) { boxes.error(report); });
    FindDialog1 = new TFindDialog(client_);
    connect(FindDialog1, &TFindDialog::find, this, &TSDIAppForm::FindDialog1Find);
}

// Every item made here is followed by Refresh, so its handler need not update the caption, status
// or undo items itself. Commands reached another way (a double click, a drop, a recent file) must
// call Refresh on their own. An empty shortcut sets none, and hint may be null.
QAction* TSDIAppForm::AddItem(QMenu* menu, const char* name, const char* caption,
                              const QKeySequence& shortcut, const char* hint,
                              void (TSDIAppForm::*handler)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    if (hint) a->setStatusTip(hint);
    connect(a, &QAction::triggered, this, handler);
    // After the handler, whatever it changed.
    connect(a, &QAction::triggered, this, &TSDIAppForm::Refresh);
    return a;
}

void TSDIAppForm::CreateMenu() {
    MainMenu = menuBar();
    MainMenu->setObjectName("MainMenu");
    const QKeySequence none;

    FileMenu = MainMenu->addMenu("&File");
    FileMenu->setObjectName("FileMenu");
    OpenItem = AddItem(FileMenu, "OpenItem", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O),
                       "Open a file", &TSDIAppForm::OpenItemClick);
    RecentMenu = FileMenu->addMenu(kRecentMenuText);
    RecentMenu->setObjectName("RecentMenu");
    RecentMenu->menuAction()->setObjectName("OpenRecent");
    // Filled each time it is about to open, so the menu shows what the settings hold at that
    // moment and nothing has to keep it up to date.
    connect(RecentMenu, &QMenu::aboutToShow, this, &TSDIAppForm::FillRecentMenu);
    SaveItem = AddItem(FileMenu, "SaveItem", "&Save...", QKeySequence(Qt::CTRL | Qt::Key_S),
                       "Save current file", &TSDIAppForm::SaveItemClick);
    SaveAsItem = AddItem(FileMenu, "SaveAsItem", "Save &As...",
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                         "Save the demo under another name", &TSDIAppForm::SaveAsItemClick);
    PlayItem = AddItem(FileMenu, "PlayItem", "Play in &Engine", QKeySequence(Qt::Key_F5),
                       "Play the demo as it now is in the Quake engine of File/Options",
                       &TSDIAppForm::PlayItemClick);
    FileMenu->addSeparator();
    Split1 = AddItem(FileMenu, "Split1", "S&plit...", none, "Split a demo into smaller chunks",
                     &TSDIAppForm::Split1Click);
    Splice1 = AddItem(FileMenu, "Splice1", "Sp&lice...", none, "Combine multiple files",
                      &TSDIAppForm::Splice1Click);
    Compress2 =
        AddItem(FileMenu, "Compress2", "&Compress...", none, nullptr, &TSDIAppForm::Compress2Click);
    FileMenu->addSeparator();
    Options1 =
        AddItem(FileMenu, "Options1", "&Options...", none, nullptr, &TSDIAppForm::Options1Click);
    FileMenu->addSeparator();
    ExitItem = AddItem(FileMenu, "ExitItem", "E&xit", QKeySequence(Qt::ALT | Qt::Key_X),
                       "Exit application", &TSDIAppForm::ExitItemClick);
    // setShortcuts replaces the shortcut AddItem has set rather than adding to it, so Alt+X is
    // named again. The same goes for Redo1 below.
    ExitItem->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_Q)});

    EditMenu = MainMenu->addMenu("&Edit");
    EditMenu->setObjectName("EditMenu");
    Undo1 = AddItem(EditMenu, "Undo1", kUndoText, QKeySequence(Qt::CTRL | Qt::Key_Z),
                    "Undo the last change", &TSDIAppForm::Undo1Click);
    Redo1 = AddItem(EditMenu, "Redo1", kRedoText, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                    "Redo the last undone change", &TSDIAppForm::Redo1Click);
    Redo1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    UndoHistory1 = AddItem(EditMenu, "UndoHistory1", "Undo &History...", none,
                           "List the changes made to this demo", &TSDIAppForm::UndoHistory1Click);
    EditMenu->addSeparator();
    Copy1 = AddItem(EditMenu, "Copy1", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), nullptr,
                    &TSDIAppForm::Copy1Click);
    Cut1 = AddItem(EditMenu, "Cut1", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), nullptr,
                   &TSDIAppForm::Cut1Click);
    Paste1 = AddItem(EditMenu, "Paste1", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), nullptr,
                     &TSDIAppForm::Paste1Click);
    Paste1->setEnabled(false);
    InsertMsg1 = AddItem(EditMenu, "InsertMsg1", "&Insert Msg", QKeySequence(Qt::Key_Insert),
                         nullptr, &TSDIAppForm::InsertMsg1Click);
    Delete1 = AddItem(EditMenu, "Delete1", "&Delete", QKeySequence(Qt::Key_Delete), nullptr,
                      &TSDIAppForm::Delete1Click);
    // The same handler as a double click or Enter on a message.
    Properties1 = AddItem(EditMenu, "Properties1", "P&roperties", none, nullptr,
                          &TSDIAppForm::ListBox1DblClick);
    EditMenu->addSeparator();
    Find1 = AddItem(EditMenu, "Find1", "&Find", QKeySequence(Qt::CTRL | Qt::Key_F), nullptr,
                    &TSDIAppForm::Find1Click);
    FixTime1 = AddItem(EditMenu, "FixTime1", "F&ix Time", QKeySequence(Qt::CTRL | Qt::Key_T),
                       nullptr, &TSDIAppForm::FixTime1Click);

    ViewMenu = MainMenu->addMenu("&View");
    ViewMenu->setObjectName("ViewMenu");
    QuakeChars1 = AddItem(ViewMenu, "QuakeChars1", kQuakeCharsText, none,
                          "Show message texts in the game's characters and colours",
                          &TSDIAppForm::QuakeChars1Click);
    // Qt flips the check mark of a checkable action before it sends triggered, so the handler
    // reads the new state from isChecked.
    QuakeChars1->setCheckable(true);
    Timeline1 =
        AddItem(ViewMenu, "Timeline1", "&Timeline", none,
                "Show the demo's clock and events under the lists", &TSDIAppForm::Timeline1Click);
    Timeline1->setCheckable(true);

    HelpMenu = MainMenu->addMenu("&Help");
    HelpMenu->setObjectName("HelpMenu");
    About1 = AddItem(HelpMenu, "About1", "&About...", none, nullptr, &TSDIAppForm::About1Click);
    UpdateUndoItems();
}

// Sets the starting values and the fixed parts of the file dialogs. Their folders are left out
// because they depend on the work directory: FormActivate sets them, and OpenItemClick and SaveAs
// set them again just before asking.
void TSDIAppForm::FormCreate() {
    VersionText = kVersionText;
    CurBlock = 0;
    CurMsg = 0;
    OpenDialog1.choice.caption = "Open";
    OpenDialog1.choice.filter = kOpenFilter;
    OpenDialog1.choice.defaultSuffix = "dem";
    SaveDialog.choice.caption = "Save As";
    SaveDialog.choice.filter = kSaveFilter;
    SaveDialog.choice.defaultSuffix = "dem";
    SaveDialog.choice.confirmOverwrite = true;
    doc.Modified = false;
    FindDialog1->setOptions(TFindDialog::frDown | TFindDialog::frHideMatchCase |
                            TFindDialog::frHideWholeWord | TFindDialog::frHideUpDown);
}

// Called from event each time the window becomes active, so a work directory changed in the
// options dialog reaches the file dialogs once the user is back in this window.
void TSDIAppForm::FormActivate() {
    const QString dir = WorkDir();
    OpenDialog1.choice.folder = dir;
    SaveDialog.choice.folder = dir;
    if (frmSplitSplice) frmSplitSplice->OpenDialog1.choice.folder = dir;
}

void TSDIAppForm::FormDestroy() {
    // First, while the window's size and the divider are still as the user left them.
    SaveWindow();
    ClearClipboard();
    ClearListbox();
    if (!doc.WorkFileName.empty()) {
        std::error_code ignored; // e.g. no demo was ever opened
        std::filesystem::remove(std::filesystem::path(doc.WorkFileName), ignored);
    }
    // Released only after the work file is removed. The other way round, another running copy of
    // the program could take the name in between and have its file deleted.
    workLock_.reset();
}

// Places the lists, the divider and the timeline from one value, the divider's x. In a client area
// 519 wide with the divider at 136, the blocks get 136 pixels, the divider 4, and the messages
// start at 140 with 519 - 4 - 136 = 379.
void TSDIAppForm::FormResize() {
    const int w = client_->width();
    const int h = client_->height();
    // A divider left outside a narrowed window could not be taken hold of again.
    if (Panel1->x() > w - Panel1->width()) Panel1->move(std::max(0, w - Panel1->width()), 0);
    // The timeline, when shown, takes the bottom of the area; the lists sit above it.
    const int panel = TimelinePanel && TimelinePanel->isVisibleTo(this)
                          ? std::min(TTimelinePanel::kHeight, h / 2)
                          : 0;
    // The timeline gets at most half the height, so the lists keep the other half in a low window.
    // isVisibleTo tells whether the panel will show along with the window, which gives the right
    // answer even before the window is on the screen.
    const int lists = h - panel;
    ListBox2->setGeometry(0, 0, Panel1->x(), lists);
    Panel1->setGeometry(Panel1->x(), 0, Panel1->width(), lists);
    ListBox1->setGeometry(Panel1->x() + Panel1->width(), 0,
                          std::max(0, w - Panel1->width() - ListBox2->width()), lists);
    if (panel > 0) TimelinePanel->setGeometry(0, lists, w, panel);
}

void TSDIAppForm::ShowHint(const QString& hint) {
    StatusBar->showMessage(hint);
}

bool TSDIAppForm::event(QEvent* e) {
    // Handled here and not passed on, so ShowHint is the one place that writes hints. An empty
    // tip, sent when the pointer leaves an item, clears the message.
    if (e->type() == QEvent::StatusTip) {
        ShowHint(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return QMainWindow::event(e);
}

bool TSDIAppForm::eventFilter(QObject* watched, QEvent* e) {
    // The resize is only watched and goes on to the client area. Enter, below, is consumed by
    // returning true, so that the list does not act on the key as well.
    if (watched == client_ && e->type() == QEvent::Resize) FormResize();
    if (watched == ListBox1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ListBox1DblClick();
            Refresh();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

// Read from the options dialog's field at each call and not kept here, so a change counts from the
// next open or play. Empty while that dialog does not exist.
QString TSDIAppForm::WorkDir() const {
    return frmConfig ? frmConfig->Edit1->text() : QString();
}

// The current row or -1. In Qt the current row and the selection are separate, so the row returned
// need not be selected.
int TSDIAppForm::CurrentBlockRow() const {
    const QModelIndex i = ListBox2->currentIndex();
    return i.isValid() ? i.row() : -1;
}

std::vector<int> TSDIAppForm::SelectedBlockRows() const {
    // From the selection's ranges: a long demo's "all but one" is two ranges, not hundreds of
    // thousands of indexes.
    std::vector<int> rows;
    for (const QItemSelectionRange& range : ListBox2->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(r);
    // Ranges come in the order they were selected: 5 to 7 and then 1 to 2 gives 5, 6, 7, 1, 2.
    // Sorting has to come before unique, which removes only equal neighbours. Callers get each row
    // once, in rising order.
    if (!std::is_sorted(rows.begin(), rows.end())) std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int TSDIAppForm::CurrentMsgRow() const {
    const QModelIndex i = ListBox1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TSDIAppForm::ListBox2Click() {
    const int row = CurrentBlockRow();
    // Without a valid current block only the message list is emptied; CurBlock and CurMsg keep
    // their last values.
    if (row < 0 || static_cast<std::size_t>(row) >= doc.blocks.size()) {
        MsgModel->clear();
        return;
    }
    MsgModel->setBlock(doc, *doc.blocks[static_cast<std::size_t>(row)].block);
    CurBlock = row;
    // Another block means another list of messages, so the message position starts over.
    // ListBox1Click sets it from the list, where it can also be -1.
    CurMsg = 0;
    TimelinePanel->setCurrent(row);
    UpdateBlockInfo();
}

void TSDIAppForm::ListBox1Click() {
    CurMsg = CurrentMsgRow();
}

// Empties the document and everything that shows or refers to it. It asks nothing, so a caller
// that may hold unsaved changes must have gone through MayLeaveDocument first.
void TSDIAppForm::ClearListbox() {
    platform::WaitCursor hourglass;
    // The view's rows point into the chains, so it goes first.
    MsgModel->clear();
    // The steps hold records of this document, read from the work file a next open replaces.
    history.clear();
    timeline.clear();
    doc.clear();
    // After doc.clear, so that the table reads the emptied list when it is told to start over.
    BlockModel->reset();
    TimelinePanel->showAll();
    TimelinePanel->setCurrent(-1);
    // An empty name stands for "no demo open" in SaveAs, PlayItemClick, UpdateCaption and
    // UpdateStatus.
    documentName_.clear();
    UpdateUndoItems();
}

// True when the document may be dropped. With Yes that depends on the save: if it fails or is
// cancelled, the document stays. With No, Modified stays set, which is how MayEndSession
// recognises a discard. Any other answer, such as closing the box, means stay.
bool TSDIAppForm::MayLeaveDocument() {
    if (!doc.Modified) return true;
    switch (boxes.saveChanges(kSaveQuestion)) {
    case platform::Answer::Yes:
        return Save();
    case platform::Answer::No:
        return true;
    default:
        return false;
    }
}

bool TSDIAppForm::MayEndSession(bool interactive) {
    // Without leave to ask, the end is refused rather than the changes lost unasked.
    if (!doc.Modified) return true;
    if (!interactive || !MayLeaveDocument()) return false;
    // Still modified: discarded. The session's close of the window then takes that answer.
    if (doc.Modified) discardedVersion_ = history.version();
    return true;
}

void TSDIAppForm::closeEvent(QCloseEvent* e) {
    // The answer "discard" holds for one version of the history only. If the logout is called off
    // and the demo is edited afterwards, the versions differ and the close asks again.
    const bool discarded = discardedVersion_ && *discardedVersion_ == history.version();
    if (!discarded && !MayLeaveDocument()) {
        e->ignore();
        Refresh();
        return;
    }
    QMainWindow::closeEvent(e);
}

void TSDIAppForm::OpenItemClick() {
    // Asked before the file dialog opens. The document is untouched until OpenDemo runs, so
    // cancelling the dialog leaves the demo open with its changes, even after No.
    if (!MayLeaveDocument()) return;
    OpenDialog1.choice.folder = WorkDir();
    if (!OpenDialog1.ExecuteOpen(boxes)) return;
    OpenDemo(OpenDialog1.FileName);
}

// Replaces the open document in steps: empty the old one, get hold of a work file, copy the demo
// there, read the copy, then update the views. The old document goes first, so a failure in a
// later step leaves none to return to; callers ask about unsaved changes beforehand.
void TSDIAppForm::OpenDemo(const QString& fileName) {
    QElapsedTimer timer;
    timer.start();
    // However the open ends, the caption and the status show what it left.
    const auto refresh = qScopeGuard([this] { Refresh(); });
    ClearListbox();

    const std::string wanted =
        LocalPath(QDir::toNativeSeparators(WorkDir() + QLatin1Char('/') + kWorkFile));
    std::error_code ec;
    // While other Reelwicks hold the work file asked for, this one takes one of its own.
    const std::string taken = workLock_ ? workLock_->requested() : doc.WorkFileName;
    // One lock serves all opens while the work folder stays the same. The lock may stand for
    // another path than the one asked for, so the request is compared and not the path. On the
    // first open both names differ and there is no lock yet, so one is acquired.
    if (taken != wanted || !workLock_) {
        workLock_.reset();
        if (!doc.WorkFileName.empty() && taken != wanted) {
            // The work folder changed since the last open: the old copy would never be removed.
            std::filesystem::remove(std::filesystem::path(doc.WorkFileName), ec);
            ec.clear();
        }
        doc.WorkFileName.clear();
        try {
            workLock_ = demo::WorkFileLock::AcquireOwn(wanted);
        } catch (const demo::Error& e) {
            // Both kinds of failure arrive as demo::Error and differ only in their text, so this
            // comparison needs the very text the library throws.
            if (std::string_view(e.what()) == demo::kWorkFileInUseText) {
                // Every work file there is another Reelwick's: none overwritten, none removed.
                boxes.error(editor::ToQt(e.what()));
                // doc.WorkFileName was emptied above, so FormDestroy will not remove a work file
                // that belongs to someone else.
                return;
            }
            // A folder that cannot hold the file shows up as the copy's error number below.
        }
    }
    // The lock's own path, which can differ from wanted. Without a lock the copy below is tried at
    // wanted all the same, and the next open tries for a lock again.
    doc.WorkFileName = workLock_ ? workLock_->path() : wanted;
    const std::string workFile = doc.WorkFileName;
    // The records' memory is faulted in while the demo is copied, not only once it is read; the
    // helpers that do it stop before any box is shown.
    std::optional<demo::RecordPoolAhead> ahead;
    // Held in an optional so that the two failure paths below can end it with reset before they
    // show a box. An interrupted read shows none and leaves it to the end of the function.
    ahead.emplace(demo::RecordsAtMost(QFileInfo(fileName).size()));
    if (const std::error_code copy = demo::CopyToWorkFile(LocalPath(fileName), workFile)) {
        ahead.reset();
        // The number first, as the box always showed it, then what it means.
        boxes.message(QString::number(copy.value()) + "\n\n" +
                      QString("Cannot copy \"%1\" to the work file \"%2\": %3.")
                          .arg(fileName, FromLocalPath(workFile), FromLocalPath(copy.message())));
        return;
    }

    editor::BoxesPrompter prompter(boxes);
    doc.loaded.source = LocalPath(fileName);
    demo::ReadOptions options;
    // The reader works on the copy, so it is told here which file the user opened.
    options.displayName = LocalPath(fileName);
    options.progress = frmProgress;
    options.prompter = &prompter;
    options.timeline = &timeline;
    demo::LoadResult result;
    try {
        result = demo::ReadDemo(doc, workFile, options);
    } catch (const demo::Interrupted&) {
        // Here and after an error below, the timeline and the table are matched to whatever the
        // read left in doc. documentName_ is still empty, so a save asks for a name and Play in
        // Engine refuses.
        timeline.finish(doc);
        BlockModel->reset();
        return;
    } catch (const std::exception& e) {
        ahead.reset();
        timeline.finish(doc);
        BlockModel->reset();
        boxes.error(FromLocalPath(e.what()));
        return;
    }
    ahead.reset();
    timeline.finish(doc);
    TimelinePanel->showAll();
    doc.Modified = false;
    BlockModel->reset();
    // Set only after a read that ran to its end, because a name here is what marks a demo as open.
    documentName_ = fileName;
    statusName_ = FromLocalPath(options.displayName);
    protocolText_ = editor::ToQt(demo::DescribeProtocols(result.protocols));
    // Marks this version as already reported. Otherwise the Refresh that runs on leaving would see
    // a new version and replace the load text below with the plain counts.
    countedVersion_ = history.version();
    AddRecent(fileName);
    if (!result.status.empty()) {
        // The protocol says which engines can play the demo.
        StatusBar->showMessage(FromLocalPath(result.status) + " - Protocol: " + protocolText_);
    } else if (result.end == demo::LoadEnd::BadMessage) {
        // The box's text is fixed; where the damage is goes to the status bar.
        StatusBar->showMessage(fileName + ": " + editor::ToQt(result.problem));
    }

    if (qEnvironmentVariableIsSet("REELWICK_LOAD_TIMING")) {
        // Painted at once, not when the event loop next runs, so that the time printed includes
        // drawing the list.
        ListBox2->viewport()->repaint();
        std::fprintf(stderr, "Open: %lld ms for %d blocks, %lld msgs, list rows %d\n",
                     static_cast<long long>(timer.elapsed()), result.blocks,
                     static_cast<long long>(result.messages), BlockModel->rowCount());
    }
    // Last of all, when the document, its name and the views are complete.
    if (result.splitRequested) MultiLevelSplit(fileName);
}

void TSDIAppForm::SaveItemClick() {
    Save();
}

void TSDIAppForm::SaveAsItemClick() {
    SaveAs();
}

bool TSDIAppForm::Save() {
    // A demo loaded in part cannot go back over its file (the guard refuses that): it is saved
    // under another name, after the guard's question.
    if (documentName_.isEmpty() || doc.loaded.partial) return SaveAs();
    return SaveTo(documentName_);
}

bool TSDIAppForm::SaveAs() {
    if (documentName_.isEmpty()) {
        SaveDialog.choice.folder = WorkDir();
        SaveDialog.choice.name.clear();
    } else {
        const QFileInfo opened(documentName_);
        // A demo with a name is offered back in its own folder under that name, in place of the
        // work directory that FormActivate puts there.
        SaveDialog.choice.folder = opened.absolutePath();
        SaveDialog.choice.name = opened.fileName();
    }
    if (!SaveDialog.ExecuteSave(boxes)) return false;
    if (!SaveDialog.FileName.contains(QLatin1Char('.'))) SaveDialog.FileName += ".dem";
    return SaveTo(SaveDialog.FileName);
}

// True only when the file has been written. Modified, the clean mark and the document's name
// change after the write, so a refused or failed save leaves the demo marked as changed and
// MayLeaveDocument keeps it open.
bool TSDIAppForm::SaveTo(const QString& target) {
    // A read-only file (through links too, as the writer sees it) is replaced only on the
    // user's word.
    const bool readOnly = demo::IsReadOnlyTarget(LocalPath(target));
    if (readOnly && boxes.question(QString("\"%1\" is read-only. Replace it?").arg(target)) !=
                        platform::Answer::Yes)
        return false;
    try {
        // A demo loaded in part is never saved over its file, and elsewhere only when the user
        // agrees to keep the part.
        editor::BoxesPrompter prompter(boxes);
        if (!demo::ConfirmSaveOfLoadedPart(doc, LocalPath(target), prompter)) return false;
        // At this point readOnly is true only if the user has agreed to the replacement, so
        // passing it on gives the writer leave to do it.
        demo::WriteDemo(doc, LocalPath(target), doc.WorkFileName, frmProgress, readOnly);
    } catch (const demo::Interrupted&) {
        return false; // the program is being ended: nothing to tell
    } catch (const std::exception& e) {
        boxes.error(FromLocalPath(e.what()));
        return false;
    }
    doc.Modified = false;
    history.markClean();
    // The document moves to the new name: after a Save As, the next plain save goes to target.
    documentName_ = target;
    statusName_ = target;
    // As after a load, this keeps the next Refresh from overwriting the "saved" message with the
    // counts.
    countedVersion_ = history.version();
    StatusBar->showMessage(target + " saved, " + CountsText());
    UpdateUndoItems();
    return true;
}

void TSDIAppForm::PlayItemClick() {
    if (documentName_.isEmpty()) {
        boxes.message("Open a demo first: Play in Engine plays the open demo.");
        return;
    }
    // One engine at a time; the user is told to close the running one before anything is written.
    if (Engines->running() > 0) {
        boxes.message(editor::kAlreadyPlayingText);
        return;
    }
    const QString engine = frmConfig->EngineEdit->text().trimmed();
    if (engine.isEmpty()) {
        boxes.error("No Quake engine is set. Choose one (quakespasm, ironwail, vkquake or "
                    "darkplaces) in File/Options.");
        return;
    }
    // A copy of its own for each run, in the game folder the work directory is, never the
    // user's file; it goes when the engine ends.
    static int runs = 0;
    // The process id keeps running copies of the program apart, and the counter keeps apart the
    // runs of one: the second run of process 4321 plays reelwick-play-4321-2.dem.
    const QString demoFile = QDir(WorkDir()).filePath(
        QString("reelwick-play-%1-%2.dem").arg(QCoreApplication::applicationPid()).arg(++runs));
    try {
        // Written from the document in memory, so unsaved changes are played too. Neither Modified
        // nor documentName_ changes, so for the user the demo is as unsaved as before.
        demo::WriteDemo(doc, LocalPath(demoFile), doc.WorkFileName, frmProgress);
    } catch (const std::exception& e) {
        boxes.error(FromLocalPath(e.what()));
        return;
    }
    // From here on the copy belongs to Engines, also when the start fails, so nothing is removed
    // here.
    const QString failed = Engines->start(
        engine, editor::PlayArguments(frmConfig->ArgsEdit->text(), demoFile), demoFile);
    if (!failed.isEmpty()) boxes.error(failed);
}

void TSDIAppForm::ExitItemClick() {
    close(); // which asks about unsaved changes
}

void TSDIAppForm::Options1Click() {
    frmConfig->exec();
}

void TSDIAppForm::About1Click() {
    AboutBox->exec();
}

// The window's own settings, beside the work directory of the configuration dialog.
namespace {
// These names are where the settings are stored; with another spelling, values saved earlier would
// no longer be found.
const QString kSettingsKey = "Software\\Reelwick";
const QString kWindowSection = "Window";
const QString kRecentSection = "Recent";
const QString kViewSection = "View";
// A first start opens at a size for working, not at the design size.
constexpr QSize kFirstSize(960, 640);
} // namespace

// Brings back the window's place, the view settings and the divider. The geometry is bytes from Qt
// kept as base64 text, because the store is read and written as strings; when it is missing or Qt
// refuses it, the first-start size is used.
void TSDIAppForm::RestoreWindow() {
    const platform::IniStore store(kSettingsKey);
    const QByteArray geometry =
        QByteArray::fromBase64(store.readString(kWindowSection, "Geometry").toLatin1());
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect free = s->availableGeometry();
            // At most nine tenths of the free screen: on 1920 x 1080 the full 960 x 640 fits,
            // while on 1000 x 700 the window opens at 900 x 630.
            resize(kFirstSize.boundedTo(free.size() * 9 / 10));
            move(free.center() - rect().center());
        }
    }
    const bool quake = store.readBool(kViewSection, "QuakeCharacters", true);
    editor::ShowQuakeCharacters(quake);
    // setChecked does not send triggered, so QuakeChars1Click does not run and nothing is written
    // back. That is why the setting itself is applied by the call above.
    QuakeChars1->setChecked(quake);
    const bool timelineShown = store.readBool(kViewSection, "Timeline", true);
    Timeline1->setChecked(timelineShown);
    TimelinePanel->setVisible(timelineShown);
    // The present position is the default, so without a stored value the divider stays put. A
    // negative value is raised to 0 below, and one beyond the right edge is pulled back by
    // FormResize.
    const int divider = store.readInteger(kWindowSection, "Divider", Panel1->x());
    // Laid out with the rest when the window gets its size.
    Panel1->move(std::max(0, divider), 0);
}

void TSDIAppForm::QuakeChars1Click() {
    const bool on = QuakeChars1->isChecked();
    editor::ShowQuakeCharacters(on);
    platform::IniStore(kSettingsKey).writeBool(kViewSection, "QuakeCharacters", on);
    // The delegate looks at the setting while it paints and the model's data is unchanged, so a
    // repaint is enough.
    ListBox1->viewport()->update();
}

void TSDIAppForm::Timeline1Click() {
    const bool on = Timeline1->isChecked();
    TimelinePanel->setVisible(on);
    platform::IniStore(kSettingsKey).writeBool(kViewSection, "Timeline", on);
    // Showing or hiding the panel does not resize the client area, so no resize event would lay
    // out the lists anew.
    FormResize();
}

// Selects the rows from anchor to block and makes block current, so GoToBlock(9, 4) selects 4 to 9
// with 9 current. A negative anchor selects block alone, and a block outside the list does
// nothing.
void TSDIAppForm::GoToBlock(int block, int anchor) {
    if (block < 0 || static_cast<std::size_t>(block) >= doc.blocks.size()) return;
    QItemSelectionModel* s = ListBox2->selectionModel();
    const QModelIndex to = BlockModel->index(block, 0);
    const QModelIndex from = BlockModel->index(anchor < 0 ? block : anchor, 0);
    s->select(QItemSelection(from, to), QItemSelectionModel::ClearAndSelect);
    // NoUpdate leaves the selection made above as it is; the current row moves without shrinking
    // the range to one row.
    s->setCurrentIndex(to, QItemSelectionModel::NoUpdate);
    ListBox2->scrollTo(to);
    // Called outright because setCurrentIndex sends no signal when the row is already current.
    ListBox2Click();
}

void TSDIAppForm::UpdateBlockInfo() {
    const int b = CurrentBlockRow();
    const auto& blocks = timeline.blocks();
    // Checked against the timeline's own blocks, since that is the list indexed next.
    if (b < 0 || static_cast<std::size_t>(b) >= blocks.size()) {
        BlockInfo->clear();
        return;
    }
    const demo::TimelineBlock& t = blocks[static_cast<std::size_t>(b)];
    // The name the row has, capitalised to begin the text.
    QString name = editor::BlockName(doc.blocks[static_cast<std::size_t>(b)], b);
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    float first = 0;
    // Either the block has no time or the whole demo has no first time to count from; in both
    // cases no time is shown.
    if (!t.hasTime || !timeline.firstTime(first)) {
        BlockInfo->setText(name + ", no clock");
        return;
    }
    // With a block time of 75.5 and a first time of 12.25 the text reads "time 75.50, 63.25 s from
    // the start".
    BlockInfo->setText(QString("%1, time %2, %3 s from the start")
                           .arg(name)
                           .arg(t.time, 0, 'f', 2)
                           .arg(static_cast<double>(t.time) - first, 0, 'f', 2));
}

void TSDIAppForm::SaveWindow() {
    platform::IniStore store(kSettingsKey);
    store.writeString(kWindowSection, "Geometry", QString::fromLatin1(saveGeometry().toBase64()));
    store.writeInteger(kWindowSection, "Divider", Panel1->x());
}

QStringList TSDIAppForm::RecentFiles() const {
    const platform::IniStore store(kSettingsKey);
    QStringList files;
    // The keys count from 1, with File1 the newest. A missing or empty one is skipped, so a gap
    // does not cut the list short.
    for (int i = 1; i <= kMaxRecentFiles; ++i) {
        const QString f = store.readString(kRecentSection, "File" + QString::number(i));
        if (!f.isEmpty()) files << f;
    }
    return files;
}

namespace {
// Keeps files (newest first, at most kMaxRecentFiles of them) as the list of recent demos.
void StoreRecent(const QStringList& files) {
    platform::IniStore store(kSettingsKey);
    // Runs over all the keys and not just the given files, so entries left from a longer list are
    // deleted: storing 2 files after 3 deletes File3, and an empty list deletes them all. Files
    // beyond the limit are not stored.
    for (int i = 1; i <= kMaxRecentFiles; ++i) {
        const QString entry = "File" + QString::number(i);
        if (i <= files.size())
            store.writeString(kRecentSection, entry, files[i - 1]);
        else
            store.deleteKey(kRecentSection, entry);
    }
}
} // namespace

void TSDIAppForm::AddRecent(const QString& fileName) {
    // The absolute path makes the same demo compare equal however it was named, so that opening it
    // again moves it to the top and does not list it twice.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    QStringList files = RecentFiles();
    files.removeAll(path);
    files.prepend(path);
    StoreRecent(files);
}

void TSDIAppForm::FillRecentMenu() {
    RecentMenu->clear();
    const QStringList files = RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        // The number is the access key; an ampersand in a name is shown, not taken as one.
        QString name = QFileInfo(files[i]).fileName();
        name.replace(QLatin1Char('&'), "&&");
        // The name is put in last, so a percent sign followed by a digit in it is not taken for a
        // placeholder.
        QAction* a = RecentMenu->addAction(QString("&%1 %2").arg(i + 1).arg(name));
        a->setStatusTip(files[i]);
        // Captured by value below, since the list is gone by the time the action is chosen.
        const QString path = files[i];
        connect(a, &QAction::triggered, this, [this, path] {
            OpenRecent(path);
            Refresh();
        });
    }
    if (files.isEmpty()) RecentMenu->addAction("(none)")->setEnabled(false);
    RecentMenu->addSeparator();
    QAction* clear = RecentMenu->addAction(kClearRecentText);
    clear->setObjectName("ClearRecent");
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, this, [] { StoreRecent({}); });
}

void TSDIAppForm::OpenRecent(const QString& fileName) {
    // Checked before the question about unsaved changes, so a missing file never costs the user
    // the open document.
    if (!QFileInfo::exists(fileName)) {
        boxes.error(QString("The demo \"%1\" no longer exists. It is taken off the list of "
                            "recent demos.")
                        .arg(fileName));
        QStringList files = RecentFiles();
        files.removeAll(fileName);
        StoreRecent(files);
        return;
    }
    AskAndOpen(fileName);
}

// The way in for recent files and drops, whose file is already known. OpenItemClick asks for
// itself because its question comes before the file dialog.
void TSDIAppForm::AskAndOpen(const QString& fileName) {
    if (!MayLeaveDocument()) return;
    OpenDemo(fileName);
}

namespace {
// The one local demo file a drag carries, or an empty text.
QString DroppedDemo(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().first();
    if (!url.isLocalFile()) return {};
    const QString path = url.toLocalFile();
    // DEMO.DEM passes because case is ignored; a folder whose name ends in .dem does not, because
    // of isFile.
    return path.endsWith(".dem", Qt::CaseInsensitive) && QFileInfo(path).isFile() ? path
                                                                                  : QString();
}
} // namespace

void TSDIAppForm::dragEnterEvent(QDragEnterEvent* e) {
    // Qt delivers a drop only if the drag was accepted on entering, so anything but a single demo
    // file is turned away here already.
    if (!DroppedDemo(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void TSDIAppForm::dropEvent(QDropEvent* e) {
    const QString path = DroppedDemo(e->mimeData());
    if (path.isEmpty()) return;
    e->acceptProposedAction();
    AskAndOpen(path);
    Refresh();
}

// Can be called after any command, whether it changed something or not: UpdateStatus compares
// history versions and leaves the status text alone when there was no change.
void TSDIAppForm::Refresh() {
    TimelinePanel->fit();
    UpdateBlockInfo();
    UpdateUndoItems();
    UpdateCaption();
    UpdateStatus();
}

void TSDIAppForm::UpdateCaption() {
    // The design caption, then the demo and the mark of unsaved changes ("[*]").
    setWindowTitle(documentName_.isEmpty() ? QString(kMainCaption)
                                           : QString(kMainCaption) + " - " +
                                                 QFileInfo(documentName_).fileName() + "[*]");
    // Qt shows the "[*]" in the title as a mark only while this flag is set, and hides it
    // otherwise. The title without a demo has no such place, so the flag stays off then.
    setWindowModified(!documentName_.isEmpty() && doc.Modified);
}

void TSDIAppForm::UpdateStatus() {
    // The load text stays until the document changes; then the counts follow every change.
    if (documentName_.isEmpty() || history.version() == countedVersion_) return;
    countedVersion_ = history.version();
    StatusBar->showMessage(statusName_ + ": " + CountsText());
}

QString TSDIAppForm::CountsText() const {
    // The block and message counts are taken from the document at each call, while the protocol
    // text is the one OpenDemo got from the load.
    return QString("%1 blocks, %2 msgs - Protocol: %3")
        .arg(doc.blocks.size())
        .arg(demo::MessageTotal(doc.blocks))
        .arg(protocolText_);
}
