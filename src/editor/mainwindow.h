// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow: Reelwick's main window. It drives the session of the open demo, lists its blocks
// and the messages of one block, carries the menu of every command, and asks what the session's
// commands need: the files, the unsaved-change question, the clean-up at exit.
// The window is made in mainwindow.cpp, its menu and toolbar in mainwindow_menu.cpp, the open
// and save of the document in mainwindow_file.cpp, the editing commands in mainwindow_edit.cpp
// and the batch operations in mainwindow_batch.cpp.
#pragma once

#include <QKeySequence>
#include <QMainWindow>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "demo/session.h"
#include "editor/editorsettings.h"
#include "editor/filedialog.h"

namespace demo::map {
struct Geometry;
}

class QAction;
class QDockWidget;
class QItemSelection;
class QModelIndex;
class QSortFilterProxyModel;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QTableView;
class QTimer;
class QToolBar;

namespace platform {
class Boxes;
}

namespace editor {

class AboutDialog;
class BlockListModel;
class CompressDialog;
class Divider;
class EngineRuns;
class FileListDialog;
class FindDialog;
class FixTimeDialog;
class GameStatePanel;
class InsertDialog;
class LevelsPanel;
class MapPanel;
class MessageEditorDialog;
class MessageListModel;
class ProgressDialog;
class SettingsDialog;
class TimelinePanel;
class UndoHistoryDialog;
class ValueEditDialog;

inline constexpr const char* kMainCaption = "Reelwick - Quake Demo Editor";
inline constexpr const char* kVersionText = "Version 0.92";
inline constexpr const char* kRecentMenuText = "Open &Recent";
inline constexpr const char* kClearRecentText = "&Clear List";
inline constexpr const char* kQuakeCharsText = "&Quake characters";
inline constexpr const char* kUndoText = "&Undo";
inline constexpr const char* kRedoText = "&Redo";
inline constexpr const char* kSaveQuestion = "This file was modified. Save it?";
inline constexpr const char* kWorkFile = "workfile.rwk";
inline constexpr const char* kOpenFilter = "Quake demos (*.dem)|*.dem|All Files (*.*)|*.*";
inline constexpr const char* kSaveFilter = "Quake Demo files (*.dem)|*.dem|All files (*.*)|*.*";

class MainWindow final : public QMainWindow {
    Q_OBJECT
  public:
    // Every box the window and its commands show goes through boxes.
    explicit MainWindow(platform::Boxes& boxes, QWidget* parent = nullptr);
    // Runs CleanUp.
    ~MainWindow() override;

    // Makes the dialogs, which this window owns: each lives until the window goes, so every
    // dialog keeps its values from one use to the next. Run once, after the window is made.
    void CreateDialogs();

    // Open without the save question and the chooser: empties the document, copies fileName to
    // the work file and reads it, and shows the window as the document then is. The command
    // line's demo comes in here too.
    void OpenDemo(const QString& fileName);
    // The desktop session is ending: the unsaved-changes question when the session manager lets
    // the program ask (interactive). False when the end should be cancelled.
    bool MayEndSession(bool interactive);
    // The end of the run, also on a stop signal: keeps the window's place, empties the clipboard
    // store and the document, removes the work file and gives up its lock.
    void CleanUp();
    // The menu of a right click on the toolbar or a dock: View/Toolbar, Levels, Game State and Map.
    QMenu* createPopupMenu() override;

  protected:
    bool event(QEvent* e) override;
    // Every close (File/Exit, the title bar, the system menu) asks about unsaved changes first.
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // A .dem file dropped on the window is opened, after the unsaved-changes question.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    // The window tests reach the window's parts through it (tests/editor/mainwindow_access.h).
    friend struct MainWindowTestAccess;

    void CreateControls();
    void CreateMenu();
    QAction* AddItem(QMenu* menu, const char* name, const char* caption,
                     const QKeySequence& shortcut, const char* hint, void (MainWindow::*handler)());
    // The choosers' settings and the find dialog's options at the start.
    void SetInitialState();
    // Whenever the window becomes active: the choosers start in the work directory.
    void PointChoosersAtWorkDir();
    // Lays the lists and the divider out in the client area.
    void LayOutLists();
    // The lists over the timeline in a splitter that takes the place of the client area.
    void PutTimelineUnderLists();
    void ShowHint(const QString& hint);
    // The everyday commands of the menu as a toolbar, and View/Toolbar, which shows or hides it.
    void CreateToolBar();
    void ToolbarClick();
    // A command's success, in the status bar where it does not wait for a click.
    void ShowNote(const QString& note);
    void RestoreWindow();
    void SaveWindow();
    // The block list's columns at their first widths, the events drawn as marks.
    void SetUpBlockColumns();

    // The work directory in effect, as the settings hold it.
    QString WorkDir() const;
    // blockList_'s current row (-1 when it has none) and its selected rows in ascending order.
    int CurrentBlockRow() const;
    std::vector<int> SelectedBlockRows() const;
    // The view's index of the block at index block of the document, and the block at a view's
    // index (-1 for none).
    QModelIndex BlockIndex(int block) const;
    int BlockAt(const QModelIndex& viewIndex) const;
    // The blocks from `from` to `to` of the document, as a selection of the view.
    QItemSelection BlockSelection(int from, int to) const;
    bool BlocksSorted() const;
    // A click on the block list's header: sorts by that column, the other way round, or (the
    // third click) back in the document's order.
    void SortBlocks(int column);
    // The block list's selection model tells the window of a new current block, and the
    // timeline of a new selection; made again with each model the list shows.
    void ConnectBlockSelection();
    // messageList_'s current row, -1 when it has none.
    int CurrentMsgRow() const;
    // A click in the block list (or a key that moves its current row): shows the block's
    // messages. A click in the message view takes its row.
    void BlockListClick();
    void MessageListClick();
    // Makes block the current one of the block list (selecting only it, or the blocks from
    // anchor to it), shows its messages, as a click in the list does.
    void GoToBlock(int block, int anchor = -1);
    void UpdateBlockInfo();

    // The game's panels (mainwindow_game.cpp): View/Levels, View/Game State and View/Map, docks
    // whose place the window's state keeps.
    void CreateGamePanels();
    // The levels table as the document now is and the game state at the current block; each
    // only while it is shown, and made again only when the document or the block changed since.
    void UpdateGamePanels();
    void ClearGamePanels();
    // The document changed without a step of the history (a new message got its values): the
    // panels are made again at their next update.
    void GameValuesChanged();
    // A level's row chosen: its blocks selected, the first one current.
    void SelectLevel(int firstBlock, int lastBlock);
    // The map of the current block's level, its path and the entities after the block; the path
    // is made again when the document changed, the map read again when its level or the folders
    // it is looked for in changed.
    void UpdateMap();
    // Selects the blocks of ranges (first and last, inclusive), the first block current.
    void SelectBlockRanges(const std::vector<std::pair<int, int>>& ranges);
    // The block list's selection as ranges of blocks, as the timeline and the map draw it.
    std::vector<std::pair<int, int>> SelectedBlockRanges() const;

    // The document's life (mainwindow_file.cpp).
    // Empties the document and both lists, with the hourglass while it runs.
    void ClearDocument();
    // Before the document is given up: when it has unsaved changes, asks whether to save them.
    // True when it may go: nothing unsaved, saved, or the changes discarded; false after Cancel
    // or a save that did not happen, and the document is then as it was.
    bool MayLeaveDocument();
    void OpenClick();
    // Open with the unsaved-changes question first, as File/Open asks it.
    void AskAndOpen(const QString& fileName);
    // File/Save: to the file that was opened (or saved last); a document without one, or loaded
    // only in part, goes to Save As. File/Save As: a chooser at that file's folder and name.
    void SaveClick();
    void SaveAsClick();
    // The two saves with their outcome: true when the document was written.
    bool Save();
    bool SaveAs();
    // Writes the document to target, after the read-only and partial-load questions; names the
    // saved file in the caption and the status bar. False when nothing was written.
    bool SaveTo(const QString& target);
    // File/Save Selection As: the blocks from the first selected one to the last (those between
    // them too) written by a chooser's name as a cut that keeps the game's state (demo/cut.h):
    // the level's signon, the made blocks, the blocks. The document stays as it is.
    void SaveSelectionClick();
    // Save Selection As is on while blocks are selected.
    void UpdateSelectionItems();
    // Plays the open document, as it now is, in the configured engine.
    void PlayClick();
    // The demos opened last, newest first, as the settings keep them.
    QStringList RecentFiles() const;
    void AddRecent(const QString& fileName);
    void FillRecentMenu();
    void OpenRecent(const QString& fileName);
    // The caption, the status text and the Undo and Redo items as the document now is; run
    // after every command.
    void Refresh();
    void UpdateCaption();
    void UpdateStatus();
    // "N blocks, M msgs - Protocol: P" of the document as it is, for the status bar.
    QString CountsText() const;

    void ExitClick();
    void OptionsClick();
    void QuakeCharsClick();
    void TimelineClick();
    void AboutClick();

    // Edit menu and the message view's double click (mainwindow_edit.cpp).
    void UndoClick();
    void RedoClick();
    void UndoHistoryClick();
    // Undoes or redoes until the first `position` steps are done.
    void GoToStep(std::size_t position);
    // The Undo and Redo items and the history list as the history now is.
    void UpdateUndoItems();
    // Empties the clipboard store.
    void ClearClipboard();
    void CopyClick();
    void CutClick();
    void PasteClick();
    void InsertClick();
    void DeleteClick();
    // Edit/Properties, a double click or Enter on a message: its message editor.
    void EditMessage();
    void FindClick();
    // The find dialog's Find Next: one search step from currentBlock_ and currentMessage_.
    void FindNext();
    // What the list the user last gave the focus to holds: blocks (the block list, or the levels
    // table, whose rows choose blocks), or a block's messages. The
    // window keeps it while its menu is open and while one of its dialogs is in front, when the
    // application's focus is elsewhere.
    demo::Scope ListFocus() const;
    // The highlighted row of the message view, -1 when none is (a current row without a
    // highlight, as the view sets on taking the focus, does not count).
    int SelectedMsgRow() const;
    // What the commands act on: the focused list, the blocks and the message chosen.
    demo::Selection CurrentSelection() const;
    // Shows a command's result. The lists come first: until the message view is rebuilt it
    // may still point at records the command released, and a message box would let it paint.
    void ShowResult(const demo::EditResult& r);
    // An undo or redo: the lists follow the change and show its place; no box.
    void ShowStep(const demo::EditResult& r);
    // The block list follows the blocks removed, restored or inserted by a change.
    void ShowBlockChange(const demo::BlockListChange& change);
    // Where a modeless dialog does not hide the rows it works on: beside the main window when
    // the screen has room there (right, then left, then below), else over the lower right
    // corner of the message view.
    QPoint BesideTheLists(const QSize& size) const;

    // Batch operations (mainwindow_batch.cpp).
    void SplitClick();
    void SpliceClick();
    void CompressClick();
    void FixTimeClick();
    // File/Split of demoPath, after the open dialog or after the load of a multi-level demo.
    void RunSplit(const QString& demoPath);
    // Called after a load in which the user answered Yes to the multi-level question;
    // demoPath is the file that was opened.
    void MultiLevelSplit(const QString& demoPath);

    platform::Boxes& boxes_;
    // Loaded as the window is made; File/Options edits them.
    EditorSettings settings_;

    // The open demo, with its history, timeline, clipboard store and work copy. The views show
    // its document (the blocks behind blockList_; their item texts are the list texts).
    // The game's states are made while the window is idle (gameBuilder_), not by the load.
    demo::Session session_{demo::Session::Keeps{.game = false}};
    demo::Document& doc() { return session_.document(); }
    const demo::Document& doc() const { return session_.document(); }
    int currentBlock_ = 0;   // row of blockList_ whose block messageList_ shows
    int currentMessage_ = 0; // row of messageList_ last selected (0 after the view is rebuilt)
    QString versionText_;

    // The dialogs, made by CreateDialogs.
    AboutDialog* aboutDialog_ = nullptr;
    ProgressDialog* progressDialog_ = nullptr;
    CompressDialog* compressDialog_ = nullptr;
    FileListDialog* fileListDialog_ = nullptr;
    SettingsDialog* settingsDialog_ = nullptr;
    FixTimeDialog* fixTimeDialog_ = nullptr;
    MessageEditorDialog* messageEditorDialog_ = nullptr;
    ValueEditDialog* valueEditDialog_ = nullptr;
    InsertDialog* insertDialog_ = nullptr;
    UndoHistoryDialog* undoHistoryDialog_ = nullptr; // modeless, made at its first use
    // Modeless; options set by SetInitialState.
    FindDialog* findDialog_ = nullptr;

    // Controls.
    QWidget* client_; // the lists' area over the timeline, that LayOutLists lays out
    // The blocks; several may be selected, the current row is the focused.
    QTableView* blockList_;
    Divider* divider_;
    // The messages of the block at currentBlock_, terminator as an empty last row.
    QTableView* messageList_;
    TimelinePanel* timelinePanel_; // under the lists, shown from View/Timeline
    QSplitter* timelineSplitter_;  // the client area over the timeline
    QLabel* blockInfo_;            // in the status bar: the current block, its time
    QMenuBar* mainMenu_;
    QMenu* fileMenu_;
    QMenu* editMenu_;
    QMenu* viewMenu_;
    QMenu* helpMenu_;
    QAction* openAction_;
    QMenu* recentMenu_; // the demos opened last, newest first
    QAction* saveAction_;
    QAction* saveAsAction_;
    QAction* saveSelectionAction_ = nullptr;
    QAction* playAction_;
    QAction* splitAction_;
    QAction* spliceAction_;
    QAction* compressAction_;
    QAction* optionsAction_;
    QAction* exitAction_;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QAction* undoHistoryAction_ = nullptr;
    QAction* copyAction_;
    QAction* cutAction_;
    QAction* pasteAction_;
    QAction* insertAction_;
    QAction* deleteAction_;
    QAction* propertiesAction_;
    QAction* findAction_;
    QAction* fixTimeAction_;
    QAction* quakeCharsAction_; // View/Quake characters, kept in the settings
    QAction* timelineAction_;   // View/Timeline, kept in the settings
    QAction* toolbarAction_;    // View/Toolbar, kept in the settings
    QToolBar* toolBar_;         // the menu's own actions, enabled as the menu items are
    LevelsPanel* levelsPanel_ = nullptr;
    QDockWidget* levelsDock_ = nullptr;
    QAction* levelsAction_ = nullptr; // View/Levels, the dock's own, kept in the settings
    GameStatePanel* gameStatePanel_ = nullptr;
    QDockWidget* gameStateDock_ = nullptr;
    QAction* gameStateAction_ = nullptr; // View/Game State, the same
    MapPanel* mapPanel_ = nullptr;
    QDockWidget* mapDock_ = nullptr;
    QAction* mapAction_ = nullptr; // View/Map, the same
    // What the map shows: the history's version, the level's number and the folders its map was
    // looked for in; the version and the block of the entities shown.
    std::optional<std::tuple<std::uint64_t, int, std::string>> mapShown_;
    std::optional<std::pair<std::uint64_t, int>> mapCurrent_;
    // The map last looked for (its name and the folders), what was read of it and where.
    std::string mapKey_;
    std::shared_ptr<const demo::map::Geometry> mapGeometry_;
    QString mapNote_;
    // The history's version the levels table shows, and the version and block the game state
    // panel shows; none after the document was emptied.
    std::optional<std::uint64_t> levelsVersion_;
    std::optional<std::pair<std::uint64_t, int>> stateShown_;
    // Makes the game's checkpoints a stretch at a time while no event waits, after an open and
    // after each change, so that the state at any block is soon had at once.
    QTimer* gameBuilder_ = nullptr;
    QAction* aboutAction_;
    FileDialog openChooser_;
    FileDialog saveChooser_;
    // The models of the two lists. After a command changes the blocks it tells blockModel_
    // (reset(), or the begin/end pairs); after it changes a chain it calls BlockListClick.
    BlockListModel* blockModel_;
    // The order blockList_ shows blockModel_'s rows in: the document's, or sorted by a column
    // (a click on its header; the third click goes back to the document's order). The window
    // speaks of blocks by their place in the document and maps them through it.
    QSortFilterProxyModel* blockOrder_;
    bool reorderingBlocks_ = false; // the list changes its order, not its current block
    MessageListModel* messageModel_;
    // The engines started by PlayClick, each with its temporary demo.
    EngineRuns* engines_ = nullptr;

    QString documentName_;             // the demo last opened or saved; empty while none is open
    QString statusName_;               // how the load text named it
    QString protocolText_;             // the protocols of the open demo, as the load text gave them
    std::uint64_t countedVersion_ = 0; // the history's version the status text counts
    // The history's version whose changes the user discarded when the session ended: the close
    // that follows does not ask again, unless the document has changed since.
    std::optional<std::uint64_t> discardedVersion_;
};

} // namespace editor
