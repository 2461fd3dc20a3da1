// SPDX-License-Identifier: GPL-3.0-or-later
// The window tests' and benchmarks' way into the main window: its document, its dialogs, its
// lists and menu actions, and the queries of its selection, which the window keeps private.
#pragma once

#include "editor/mainwindow.h"

namespace editor {

// Binds references to the private members of one window, so that a test reads and changes the live
// state instead of a copy. The constructor sets all of them once, and the query methods forward to
// the window's own. After that nothing needs refreshing, as each read goes to the window's member
// itself. The window must therefore outlive this object, and a test that makes a new window needs
// a new one of these too.
struct MainWindowTestAccess {
    // Every initialiser reads from w and not from another field, so none depends on the order of
    // the fields. The session's objects are fetched here only: a session that swapped its document
    // for another object would leave doc on the old one.
    explicit MainWindowTestAccess(MainWindow& w)
        : window(w), doc(w.session_.document()), history(w.session_.history()),
          timeline(w.session_.timeline()), game(w.session_.game()), clip(w.session_.clipboard()),
          currentBlock(w.currentBlock_), currentMessage(w.currentMessage_),
          versionText(w.versionText_), documentName(w.documentName_), openChooser(w.openChooser_),
          saveChooser(w.saveChooser_), aboutDialog(w.aboutDialog_),
          progressDialog(w.progressDialog_), compressDialog(w.compressDialog_),
          fileListDialog(w.fileListDialog_), settingsDialog(w.settingsDialog_),
          fixTimeDialog(w.fixTimeDialog_), messageEditorDialog(w.messageEditorDialog_),
          valueEditDialog(w.valueEditDialog_), insertDialog(w.insertDialog_),
          undoHistoryDialog(w.undoHistoryDialog_), findDialog(w.findDialog_),
          blockList(w.blockList_), divider(w.divider_), messageList(w.messageList_),
          timelinePanel(w.timelinePanel_), blockInfo(w.blockInfo_), blockModel(w.blockModel_),
          messageModel(w.messageModel_), engines(w.engines_), fileMenu(w.fileMenu_),
          editMenu(w.editMenu_), viewMenu(w.viewMenu_), helpMenu(w.helpMenu_),
          recentMenu(w.recentMenu_), openAction(w.openAction_), saveAction(w.saveAction_),
          saveAsAction(w.saveAsAction_), playAction(w.playAction_), splitAction(w.splitAction_),
          spliceAction(w.spliceAction_), compressAction(w.compressAction_),
          optionsAction(w.optionsAction_), exitAction(w.exitAction_), undoAction(w.undoAction_),
          redoAction(w.redoAction_), undoHistoryAction(w.undoHistoryAction_),
          copyAction(w.copyAction_), cutAction(w.cutAction_), pasteAction(w.pasteAction_),
          insertAction(w.insertAction_), deleteAction(w.deleteAction_),
          propertiesAction(w.propertiesAction_), findAction(w.findAction_),
          fixTimeAction(w.fixTimeAction_), quakeCharsAction(w.quakeCharsAction_),
          timelineAction(w.timelineAction_), toolbarAction(w.toolbarAction_),
          aboutAction(w.aboutAction_), toolBar(w.toolBar_),
          saveSelectionAction(w.saveSelectionAction_) {}

    QString WorkDir() const { return window.WorkDir(); }
    // Gives the block's place in the document, not the row on screen. With the list sorted by
    // size, largest first, a click on the top row can give 2. It is -1 after a demo is opened and
    // before a block is chosen.
    int CurrentBlockRow() const { return window.CurrentBlockRow(); }
    // Document places in ascending order, whatever the order of the clicks: choosing 0, then 3,
    // then 1 gives 0, 1, 3.
    std::vector<int> SelectedBlockRows() const { return window.SelectedBlockRows(); }
    int CurrentMsgRow() const { return window.CurrentMsgRow(); }
    QStringList RecentFiles() const { return window.RecentFiles(); }

    MainWindow& window;
    demo::Document& doc;
    const demo::History& history;
    const demo::Timeline& timeline;
    demo::game::GameStates& game;
    const demo::Clipboard& clip;
    // Not const, so a test can set the window's own number as well as read it.
    int& currentBlock;
    int& currentMessage;
    QString& versionText;
    const QString& documentName; // the demo last opened or saved
    FileDialog& openChooser;
    FileDialog& saveChooser;

    // The dialogs (the undo history's is made at its first use, so it is read where it is now).
    AboutDialog* const& aboutDialog;
    // The reference is to the window's pointer, not to the dialog. The const stops a test from
    // redirecting that pointer, while the dialog itself can still be changed.
    ProgressDialog* const& progressDialog;
    CompressDialog* const& compressDialog;
    FileListDialog* const& fileListDialog;
    SettingsDialog* const& settingsDialog;
    FixTimeDialog* const& fixTimeDialog;
    MessageEditorDialog* const& messageEditorDialog;
    ValueEditDialog* const& valueEditDialog;
    InsertDialog* const& insertDialog;
    UndoHistoryDialog* const& undoHistoryDialog;
    FindDialog* const& findDialog;

    // Rows of this view's model follow the sorting, so they match places in the document only
    // while the list is unsorted.
    QTableView* const& blockList;
    Divider* const& divider;
    // Shows one row more than the block has messages, since the terminator gets an empty row: two
    // messages make three rows, and an empty block makes one.
    QTableView* const& messageList;
    // Its rangeSelected signal takes both ends as part of the range: 1 and 3 select blocks 1, 2
    // and 3, and make 3 current.
    TimelinePanel* const& timelinePanel;
    QLabel* const& blockInfo;
    BlockListModel* const& blockModel;
    MessageListModel* const& messageModel;
    EngineRuns* const& engines;

    QMenu* const& fileMenu;
    QMenu* const& editMenu;
    QMenu* const& viewMenu;
    QMenu* const& helpMenu;
    QMenu* const& recentMenu;
    QAction* const& openAction;
    QAction* const& saveAction;
    QAction* const& saveAsAction;
    QAction* const& playAction;
    QAction* const& splitAction;
    QAction* const& spliceAction;
    QAction* const& compressAction;
    QAction* const& optionsAction;
    QAction* const& exitAction;
    QAction* const& undoAction;
    QAction* const& redoAction;
    QAction* const& undoHistoryAction;
    QAction* const& copyAction;
    QAction* const& cutAction;
    // Disabled until something has been copied.
    QAction* const& pasteAction;
    QAction* const& insertAction;
    QAction* const& deleteAction;
    QAction* const& propertiesAction;
    QAction* const& findAction;
    QAction* const& fixTimeAction;
    QAction* const& quakeCharsAction;
    QAction* const& timelineAction;
    QAction* const& toolbarAction;
    QAction* const& aboutAction;
    QToolBar* const& toolBar;
    // Disabled while no blocks are selected, as in a new window.
    QAction* const& saveSelectionAction; // File/Save Selection As
};

} // namespace editor
