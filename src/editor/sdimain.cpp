// The main window: controls, menu, layout and the document's life (open, save, exit).
#include "editor/sdimain.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "demo/errors.h"
#include "demo/reader.h"
#include "demo/writer.h"
#include "editor/about.h"
#include "editor/config.h"
#include "editor/divider.h"
#include "editor/finddlg.h"
#include "editor/icon.h"
#include "editor/listmodels.h"
#include "editor/progress.h"
#include "editor/prompter.h"
#include "editor/qtext.h"
#include "editor/spltsplc.h"
#include "platform/boxes.h"
#include "platform/waitcursor.h"

using editor::FromLocalPath;
using editor::LocalPath;

namespace {
constexpr int kRowHeight = 16;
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
    CreateControls();
    CreateMenu();
    FormCreate();
}

TSDIAppForm::~TSDIAppForm() {
    FormDestroy();
}

void TSDIAppForm::CreateControls() {
    StatusBar = statusBar();
    StatusBar->setObjectName("StatusBar");

    client_ = new QWidget(this);
    client_->setObjectName("ClientArea");
    setCentralWidget(client_);
    client_->installEventFilter(this);

    BlockModel = new editor::BlockListModel(doc.blocks, this);
    ListBox2 = new QListView(client_);
    ListBox2->setObjectName("ListBox2");
    ListBox2->setModel(BlockModel);
    ListBox2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One row height for all rows: the view then lays out 32501 rows without asking each one.
    ListBox2->setUniformItemSizes(true);
    ListBox2->setItemDelegate(new editor::FixedRowDelegate(kRowHeight, ListBox2));

    Panel1 = new editor::Divider(client_);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(kDividerLeft, 0, kDividerWidth, 100);

    MsgModel = new editor::MessageListModel(this);
    ListBox1 = new QListView(client_);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setModel(MsgModel);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setItemDelegate(new editor::FixedRowDelegate(kRowHeight, ListBox1));

    // A list's click happens for the mouse and for the keys that move its current row.
    connect(ListBox2->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) ListBox2Click();
            });
    connect(ListBox2, &QListView::clicked, this, [this] { ListBox2Click(); });
    connect(ListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) ListBox1Click();
            });
    connect(ListBox1, &QListView::clicked, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListView::doubleClicked, this, [this] { ListBox1DblClick(); });
    connect(Panel1, &editor::Divider::moved, this, &TSDIAppForm::FormResize);

    // Under the client area rather than the window itself: the window's own dialog children are
    // the program's forms.
    FindDialog1 = new TFindDialog(client_);
    connect(FindDialog1, &TFindDialog::find, this, &TSDIAppForm::FindDialog1Find);
}

QAction* TSDIAppForm::AddItem(QMenu* menu, const char* name, const char* caption,
                              const QKeySequence& shortcut, const char* hint,
                              void (TSDIAppForm::*handler)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    if (hint) a->setStatusTip(hint);
    connect(a, &QAction::triggered, this, handler);
    return a;
}

void TSDIAppForm::CreateMenu() {
    MainMenu = menuBar();
    MainMenu->setObjectName("MainMenu");
    const QKeySequence none;

    FileMenu = MainMenu->addMenu("&File");
    FileMenu->setObjectName("FileMenu");
    OpenItem =
        AddItem(FileMenu, "OpenItem", "&Open...", none, "Open a file", &TSDIAppForm::OpenItemClick);
    SaveItem = AddItem(FileMenu, "SaveItem", "&Save...", none, "Save current file",
                       &TSDIAppForm::SaveItemClick);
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
    Properties1 = AddItem(EditMenu, "Properties1", "P&roperties", none, nullptr,
                          &TSDIAppForm::ListBox1DblClick);
    EditMenu->addSeparator();
    Find1 = AddItem(EditMenu, "Find1", "&Find", QKeySequence(Qt::CTRL | Qt::Key_F), nullptr,
                    &TSDIAppForm::Find1Click);
    FixTime1 = AddItem(EditMenu, "FixTime1", "F&ix Time", QKeySequence(Qt::CTRL | Qt::Key_T),
                       nullptr, &TSDIAppForm::FixTime1Click);

    HelpMenu = MainMenu->addMenu("&Help");
    HelpMenu->setObjectName("HelpMenu");
    About1 = AddItem(HelpMenu, "About1", "&About...", none, nullptr, &TSDIAppForm::About1Click);
    UpdateUndoItems();
}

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

void TSDIAppForm::FormActivate() {
    const QString dir = WorkDir();
    OpenDialog1.choice.folder = dir;
    SaveDialog.choice.folder = dir;
    if (frmSplitSplice) frmSplitSplice->OpenDialog1.choice.folder = dir;
}

void TSDIAppForm::FormDestroy() {
    ClearClipboard();
    ClearListbox();
    if (!doc.WorkFileName.empty()) {
        std::error_code ignored; // e.g. no demo was ever opened
        std::filesystem::remove(std::filesystem::path(doc.WorkFileName), ignored);
    }
    workLock_.reset();
}

void TSDIAppForm::FormResize() {
    const int w = client_->width();
    const int h = client_->height();
    // A divider left outside a narrowed window could not be taken hold of again.
    if (Panel1->x() > w - Panel1->width()) Panel1->move(std::max(0, w - Panel1->width()), 0);
    ListBox2->setGeometry(0, 0, Panel1->x(), h);
    Panel1->setGeometry(Panel1->x(), 0, Panel1->width(), h);
    ListBox1->setGeometry(Panel1->x() + Panel1->width(), 0,
                          std::max(0, w - Panel1->width() - ListBox2->width()), h);
}

void TSDIAppForm::ShowHint(const QString& hint) {
    StatusBar->showMessage(hint);
}

bool TSDIAppForm::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        ShowHint(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return QMainWindow::event(e);
}

bool TSDIAppForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == client_ && e->type() == QEvent::Resize) FormResize();
    return QMainWindow::eventFilter(watched, e);
}

QString TSDIAppForm::WorkDir() const {
    return frmConfig ? frmConfig->Edit1->text() : QString();
}

int TSDIAppForm::CurrentBlockRow() const {
    const QModelIndex i = ListBox2->currentIndex();
    return i.isValid() ? i.row() : -1;
}

std::vector<int> TSDIAppForm::SelectedBlockRows() const {
    std::vector<int> rows;
    for (const QModelIndex& i : ListBox2->selectionModel()->selectedRows())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TSDIAppForm::CurrentMsgRow() const {
    const QModelIndex i = ListBox1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TSDIAppForm::ListBox2Click() {
    const int row = CurrentBlockRow();
    if (row < 0 || static_cast<std::size_t>(row) >= doc.blocks.size()) {
        MsgModel->clear();
        return;
    }
    MsgModel->setChain(doc.blocks[static_cast<std::size_t>(row)].block->m.get());
    CurBlock = row;
    CurMsg = 0;
}

void TSDIAppForm::ListBox1Click() {
    CurMsg = CurrentMsgRow();
}

void TSDIAppForm::ClearListbox() {
    platform::WaitCursor hourglass;
    // The view's rows point into the chains, so it goes first.
    MsgModel->clear();
    // The steps hold records of this document, read from the work file a next open replaces.
    history.clear();
    doc.clear();
    BlockModel->reset();
    UpdateUndoItems();
}

void TSDIAppForm::OpenItemClick() {
    if (doc.Modified && boxes.question(kSaveQuestion) == platform::Answer::Yes) SaveItemClick();
    OpenDialog1.choice.folder = WorkDir();
    if (!OpenDialog1.ExecuteOpen(boxes)) return;
    OpenDemo(OpenDialog1.FileName);
}

void TSDIAppForm::OpenDemo(const QString& fileName) {
    QElapsedTimer timer;
    timer.start();
    ClearListbox();

    const std::string workFile =
        LocalPath(QDir::toNativeSeparators(WorkDir() + QLatin1Char('/') + kWorkFile));
    std::error_code ec;
    if (doc.WorkFileName != workFile || !workLock_) {
        workLock_.reset();
        if (!doc.WorkFileName.empty() && doc.WorkFileName != workFile) {
            // The work folder changed since the last open: the old copy would never be removed.
            std::filesystem::remove(std::filesystem::path(doc.WorkFileName), ec);
            ec.clear();
        }
        doc.WorkFileName.clear();
        try {
            workLock_ = demo::WorkFileLock::Acquire(workFile);
        } catch (const demo::Error& e) {
            if (std::string_view(e.what()) == demo::kWorkFileInUseText) {
                // The file is another Reelwick's: neither overwritten now nor removed at exit.
                boxes.error(editor::ToQt(e.what()));
                return;
            }
            // A folder that cannot hold the file shows up as the copy's error number below.
        }
    }
    doc.WorkFileName = workFile;
    std::filesystem::copy_file(std::filesystem::path(LocalPath(fileName)),
                               std::filesystem::path(workFile),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        boxes.message(QString::number(ec.value()));
        return;
    }

    editor::BoxesPrompter prompter(boxes);
    demo::ReadOptions options;
    options.displayName = LocalPath(fileName);
    options.progress = frmProgress;
    options.prompter = &prompter;
    demo::LoadResult result;
    try {
        result = demo::ReadDemo(doc, workFile, options);
    } catch (const demo::Interrupted&) {
        BlockModel->reset();
        return;
    } catch (const std::exception& e) {
        BlockModel->reset();
        boxes.error(FromLocalPath(e.what()));
        return;
    }
    doc.Modified = false;
    BlockModel->reset();
    if (!result.status.empty()) {
        // The protocol says which engines can play the demo.
        StatusBar->showMessage(FromLocalPath(result.status) + " - Protocol: " +
                               editor::ToQt(demo::DescribeProtocols(result.protocols)));
    } else if (result.end == demo::LoadEnd::BadMessage) {
        // The box's text is fixed; where the damage is goes to the status bar.
        StatusBar->showMessage(fileName + ": " + editor::ToQt(result.problem));
    }

    if (qEnvironmentVariableIsSet("REELWICK_LOAD_TIMING")) {
        ListBox2->viewport()->repaint();
        std::fprintf(stderr, "Open: %lld ms for %d blocks, %lld msgs, list rows %d\n",
                     static_cast<long long>(timer.elapsed()), result.blocks,
                     static_cast<long long>(result.messages), BlockModel->rowCount());
    }
    if (result.splitRequested) MultiLevelSplit(fileName);
}

void TSDIAppForm::SaveItemClick() {
    SaveDialog.choice.folder = WorkDir();
    if (!SaveDialog.ExecuteSave(boxes)) return;
    if (!SaveDialog.FileName.contains(QLatin1Char('.'))) SaveDialog.FileName += ".dem";
    try {
        demo::WriteDemo(doc, LocalPath(SaveDialog.FileName), doc.WorkFileName, frmProgress);
    } catch (const demo::Interrupted&) {
        return; // the program is being ended: nothing to tell
    } catch (const std::exception& e) {
        boxes.error(FromLocalPath(e.what()));
        return;
    }
    doc.Modified = false;
    history.markClean();
    UpdateUndoItems();
}

void TSDIAppForm::ExitItemClick() {
    if (doc.Modified && boxes.question(kSaveQuestion) == platform::Answer::Yes) SaveItemClick();
    close();
}

void TSDIAppForm::Options1Click() {
    frmConfig->exec();
}

void TSDIAppForm::About1Click() {
    AboutBox->exec();
}
