// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menu and toolbar, and the commands of the File, View and Help menus that
// belong to the window itself.
#include "editor/mainwindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

#include "editor/aboutdialog.h"
#include "editor/commandicons.h"
#include "editor/gamestatepanel.h"
#include "editor/levelspanel.h"
#include "editor/play.h"
#include "editor/quaketext.h"
#include "editor/settingsdialog.h"
#include "editor/timelinepanel.h"

namespace editor {

// Creates the commands of the menus and the toolbar and carries out those that belong to the
// window. AddItem connects each command's handler first and Refresh second, and Qt calls them in
// that order, so Refresh sees what the handler changed. CreateMenu must run before CreateToolBar,
// which puts the same actions on buttons; the docks' actions, which createPopupMenu also lists,
// come from CreateGamePanels. The checkable View commands made here share one pattern: Qt flips
// the check before the handler runs, and the handler reads it, applies it and saves the setting.
QAction* MainWindow::AddItem(QMenu* menu, const char* name, const char* caption,
                             const QKeySequence& shortcut, const char* hint,
                             void (MainWindow::*handler)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    // An empty sequence, passed as none by CreateMenu, leaves the action without a shortcut.
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    if (hint) a->setStatusTip(hint);
    connect(a, &QAction::triggered, this, handler);
    // After the handler, whatever it changed.
    connect(a, &QAction::triggered, this, &MainWindow::Refresh);
    return a;
}

// The order of the calls is the order of the entries. The actions are kept in members, since the
// toolbar and the handlers reach them there.
void MainWindow::CreateMenu() {
    mainMenu_ = menuBar();
    mainMenu_->setObjectName("mainMenu");
    const QKeySequence none;

    fileMenu_ = mainMenu_->addMenu("&File");
    fileMenu_->setObjectName("fileMenu");
    openAction_ = AddItem(fileMenu_, "openAction", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O),
                          "Open a file", &MainWindow::OpenClick);
    // A submenu and not a command, so it has no handler and no Refresh; its entries are filled in
    // each time it is about to open.
    recentMenu_ = fileMenu_->addMenu(kRecentMenuText);
    recentMenu_->setObjectName("recentMenu");
    // The entry that opens a submenu is an action of its own, apart from the menu, and so needs a
    // name of its own.
    recentMenu_->menuAction()->setObjectName("openRecentMenu");
    connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::FillRecentMenu);
    saveAction_ = AddItem(fileMenu_, "saveAction", "&Save...", QKeySequence(Qt::CTRL | Qt::Key_S),
                          "Save current file", &MainWindow::SaveClick);
    saveAsAction_ = AddItem(fileMenu_, "saveAsAction", "Save &As...",
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                            "Save the demo under another name", &MainWindow::SaveAsClick);
    saveSelectionAction_ =
        AddItem(fileMenu_, "saveSelectionAction", "Save Selec&tion As...", none,
                "Save the selected blocks as a demo that starts with the game's state there",
                &MainWindow::SaveSelectionClick);
    saveSelectionAction_->setEnabled(false);
    // Kept by the block list's selection (ConnectBlockSelection), and checked again here, since
    // a new document empties the selection without a word.
    connect(fileMenu_, &QMenu::aboutToShow, this, &MainWindow::UpdateSelectionItems);
    playAction_ = AddItem(fileMenu_, "playAction", "Play in &Engine", QKeySequence(Qt::Key_F5),
                          "Play the demo as it now is in the Quake engine of File/Options",
                          &MainWindow::PlayClick);
    fileMenu_->addSeparator();
    splitAction_ = AddItem(fileMenu_, "splitAction", "S&plit...", none,
                           "Split a demo into smaller chunks", &MainWindow::SplitClick);
    spliceAction_ = AddItem(fileMenu_, "spliceAction", "Sp&lice...", none, "Combine multiple files",
                            &MainWindow::SpliceClick);
    // A null hint makes AddItem set no status tip.
    compressAction_ = AddItem(fileMenu_, "compressAction", "&Compress...", none, nullptr,
                              &MainWindow::CompressClick);
    fileMenu_->addSeparator();
    optionsAction_ = AddItem(fileMenu_, "optionsAction", "&Options...", none, nullptr,
                             &MainWindow::OptionsClick);
    fileMenu_->addSeparator();
    exitAction_ = AddItem(fileMenu_, "exitAction", "E&xit", QKeySequence(Qt::ALT | Qt::Key_X),
                          "Exit application", &MainWindow::ExitClick);
    // setShortcuts replaces the whole list, so Alt+X has to be named again. The first of the list
    // is the one the menu shows.
    exitAction_->setShortcuts(
        {QKeySequence(Qt::ALT | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_Q)});

    editMenu_ = mainMenu_->addMenu("&Edit");
    editMenu_->setObjectName("editMenu");
    undoAction_ = AddItem(editMenu_, "undoAction", kUndoText, QKeySequence(Qt::CTRL | Qt::Key_Z),
                          "Undo the last change", &MainWindow::UndoClick);
    redoAction_ =
        AddItem(editMenu_, "redoAction", kRedoText, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                "Redo the last undone change", &MainWindow::RedoClick);
    // Ctrl+Shift+Z stays first and so stays the one shown; Ctrl+Y works beside it.
    redoAction_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    undoHistoryAction_ =
        AddItem(editMenu_, "undoHistoryAction", "Undo &History...", none,
                "List the changes made to this demo", &MainWindow::UndoHistoryClick);
    editMenu_->addSeparator();
    copyAction_ = AddItem(editMenu_, "copyAction", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C),
                          nullptr, &MainWindow::CopyClick);
    cutAction_ = AddItem(editMenu_, "cutAction", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X),
                         nullptr, &MainWindow::CutClick);
    pasteAction_ = AddItem(editMenu_, "pasteAction", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V),
                           nullptr, &MainWindow::PasteClick);
    pasteAction_->setEnabled(false);
    insertAction_ = AddItem(editMenu_, "insertAction", "&Insert Msg", QKeySequence(Qt::Key_Insert),
                            nullptr, &MainWindow::InsertClick);
    // A key without a modifier works as a shortcut in the whole window. A widget that wants it for
    // itself, such as a text field, has to claim it through Qt's shortcut override event.
    deleteAction_ = AddItem(editMenu_, "deleteAction", "&Delete", QKeySequence(Qt::Key_Delete),
                            nullptr, &MainWindow::DeleteClick);
    propertiesAction_ = AddItem(editMenu_, "propertiesAction", "P&roperties", none, nullptr,
                                &MainWindow::EditMessage);
    editMenu_->addSeparator();
    findAction_ = AddItem(editMenu_, "findAction", "&Find", QKeySequence(Qt::CTRL | Qt::Key_F),
                          nullptr, &MainWindow::FindClick);
    fixTimeAction_ =
        AddItem(editMenu_, "fixTimeAction", "F&ix Time", QKeySequence(Qt::CTRL | Qt::Key_T),
                nullptr, &MainWindow::FixTimeClick);

    viewMenu_ = mainMenu_->addMenu("&View");
    viewMenu_->setObjectName("viewMenu");
    quakeCharsAction_ = AddItem(viewMenu_, "quakeCharsAction", kQuakeCharsText, none,
                                "Show message texts in the game's characters and colours",
                                &MainWindow::QuakeCharsClick);
    // Without this Qt would not flip the check on a click, and QuakeCharsClick would read the same
    // state each time.
    quakeCharsAction_->setCheckable(true);
    timelineAction_ =
        AddItem(viewMenu_, "timelineAction", "&Timeline", none,
                "Show the demo's clock and events under the lists", &MainWindow::TimelineClick);
    timelineAction_->setCheckable(true);

    helpMenu_ = mainMenu_->addMenu("&Help");
    helpMenu_->setObjectName("helpMenu");
    aboutAction_ =
        AddItem(helpMenu_, "aboutAction", "&About...", none, nullptr, &MainWindow::AboutClick);
    // Comes after the undo and redo actions have been made.
    UpdateUndoItems();
}

// Adds no commands but the one that shows the toolbar; the buttons are the menu's own actions, so
// text, handler and enabled state are the same in both places.
void MainWindow::CreateToolBar() {
    toolBar_ = addToolBar("Toolbar");
    // The window's saved state knows a toolbar by this name, as it does the docks.
    toolBar_->setObjectName("toolBar");
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // In groups, a separator between them. The icon size is the style's toolbar size, which
    // follows the screen's scale; the drawn icons have pixmaps up to twice it.
    const std::vector<std::vector<std::pair<QAction*, Command>>> groups{
        {{openAction_, Command::Open}, {saveAction_, Command::Save}},
        {{undoAction_, Command::Undo}, {redoAction_, Command::Redo}},
        {{cutAction_, Command::Cut},
         {copyAction_, Command::Copy},
         {pasteAction_, Command::Paste},
         {deleteAction_, Command::Delete}},
        {{findAction_, Command::Find},
         {fixTimeAction_, Command::FixTime},
         {playAction_, Command::Play}}};
    for (const auto& group : groups) {
        // The toolbar is empty only before the first group, so the four groups get three
        // separators and none stands at the edge.
        if (!toolBar_->actions().isEmpty()) toolBar_->addSeparator();
        for (const auto& [action, command] : group) {
            action->setIcon(CommandIcon(command));
            // The menus keep their texts alone, as they always had them.
            action->setIconVisibleInMenu(false);
            toolBar_->addAction(action);
        }
    }

    // Lands below the View commands that CreateMenu has already added, and above the docks'
    // actions that CreateGamePanels adds later.
    toolbarAction_ =
        AddItem(viewMenu_, "toolbarAction", "Tool&bar", QKeySequence(),
                "Show the everyday commands as buttons under the menu", &MainWindow::ToolbarClick);
    toolbarAction_->setCheckable(true);
    // setChecked emits toggled but not triggered, so ToolbarClick does not run and nothing is
    // saved here.
    toolbarAction_->setChecked(settings_.toolbarShown);
    // CreateGamePanels sets this once more, since restoreState may change it in between.
    toolBar_->setVisible(settings_.toolbarShown);
}

// Also runs from the menu of createPopupMenu, which holds the same action.
void MainWindow::ToolbarClick() {
    const bool on = toolbarAction_->isChecked();
    toolBar_->setVisible(on);
    settings_.toolbarShown = on;
    settings_.saveToolbarShown();
}

// Replaces the menu that QMainWindow opens on a right click on a dock's title or the toolbar. Qt's
// own would list the toolbar's built-in toggle, which hides it without ToolbarClick, so the
// setting would not be saved. The caller owns the new menu; the actions belong to others and
// outlive it.
QMenu* MainWindow::createPopupMenu() {
    auto* menu = new QMenu(this);
    menu->addAction(toolbarAction_);
    menu->addAction(levelsAction_);
    menu->addAction(gameStateAction_);
    menu->addAction(mapAction_);
    return menu;
}

// Goes through the window's close event, which can refuse. The window then stays, and Refresh
// follows as after other commands.
void MainWindow::ExitClick() {
    close(); // which asks about unsaved changes
}

// exec returns only when the dialog is closed, so the Refresh connected by AddItem runs after the
// options were changed.
void MainWindow::OptionsClick() {
    settingsDialog_->exec();
}

void MainWindow::AboutClick() {
    aboutDialog_->exec();
}

// Changes only how texts are drawn and no data, so no model tells its view to repaint and each
// view is asked here. The game panels must have been made by then.
void MainWindow::QuakeCharsClick() {
    const bool on = quakeCharsAction_->isChecked();
    ShowQuakeCharacters(on);
    settings_.quakeCharacters = on;
    settings_.saveQuakeCharacters();
    // An item view draws its rows on its viewport, so an update of the view itself would not
    // repaint them.
    messageList_->viewport()->update();
    levelsPanel_->table()->viewport()->update();
    gameStatePanel_->tree()->viewport()->update();
}

// The order counts: the panel is shown or hidden first, the refresh then settles the splitter's
// sizes, and LayOutLists comes last to find the new ones.
void MainWindow::TimelineClick() {
    const bool on = timelineAction_->isChecked();
    timelinePanel_->setVisible(on);
    settings_.timelineShown = on;
    settings_.saveTimelineShown();
    // The lists take the room at once, not when the splitter gets to its posted layout.
    timelineSplitter_->refresh();
    LayOutLists();
}

} // namespace editor
