// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow: Reelwick's main window. It owns the open demo, lists its blocks and the messages
// of one block, carries the menu of every command, and runs the document's life: open through
// the work file, save, the unsaved-change question and the clean-up at exit.
// The window is made in mainwindow.cpp, the open and save of the document in mainwindow_file.cpp,
// the editing commands in mainwindow_edit.cpp and the batch operations in mainwindow_batch.cpp.
#pragma once

#include <QKeySequence>
#include <QMainWindow>

#include <memory>
#include <optional>
#include <vector>

#include "demo/clipboard.h"
#include "demo/history.h"
#include "demo/model.h"
#include "demo/timeline.h"
#include "demo/workfile.h"
#include "editor/filedialog.h"

class QAction;
class QLabel;
class QListView;
class QMenu;
class QMenuBar;
class QTableView;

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
class InsertDialog;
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
inline constexpr int kMaxRecentFiles = 8;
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
    // Runs FormDestroy.
    ~MainWindow() override;

    // The open demo: CDTrack, the blocks behind blockList (doc.blocks; their item texts are
    // the list texts), WorkFileName (the local path of the work copy) and Modified.
    demo::Document doc;
    int currentBlock = 0;   // row of blockList whose block messageList shows
    int currentMessage = 0; // row of messageList last selected (0 after the view is rebuilt)
    QString versionText;

    platform::Boxes& boxes;

    // Makes the dialogs, which this window owns: each lives until the window goes, so every
    // dialog keeps its values from one use to the next. Run once, after the window is made.
    void CreateDialogs();

    // The dialogs, made by CreateDialogs.
    AboutDialog* aboutDialog = nullptr;
    ProgressDialog* progressDialog = nullptr;
    CompressDialog* compressDialog = nullptr;
    FileListDialog* fileListDialog = nullptr;
    SettingsDialog* settingsDialog = nullptr;
    FixTimeDialog* fixTimeDialog = nullptr;
    MessageEditorDialog* messageEditorDialog = nullptr;
    ValueEditDialog* valueEditDialog = nullptr;
    InsertDialog* insertDialog = nullptr;
    UndoHistoryDialog* undoHistoryDialog = nullptr; // modeless

    // Controls.
    QTableView* blockList; // the blocks; several may be selected, the current row is the focused
    editor::Divider* divider;
    QListView*
        messageList; // the messages of the block at currentBlock, terminator as an empty last row
    TimelinePanel* timelinePanel; // under the lists, shown from View/Timeline
    QLabel* blockInfo;            // in the status bar: the current block, its time
    QMenuBar* mainMenu;
    QMenu* fileMenu;
    QMenu* editMenu;
    QMenu* viewMenu;
    QMenu* helpMenu;
    QAction* openAction;
    QMenu* recentMenu; // the demos opened last, newest first
    QAction* saveAction;
    QAction* saveAsAction;
    QAction* playAction;
    QAction* splitAction;
    QAction* spliceAction;
    QAction* compressAction;
    QAction* optionsAction;
    QAction* exitAction;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    QAction* undoHistoryAction = nullptr;
    QAction* copyAction;
    QAction* cutAction;
    QAction* pasteAction;
    QAction* insertAction;
    QAction* deleteAction;
    QAction* propertiesAction;
    QAction* findAction;
    QAction* fixTimeAction;
    QAction* quakeCharsAction; // View/Quake characters, kept in the settings
    QAction* timelineAction;   // View/Timeline, kept in the settings
    QAction* aboutAction;
    editor::FileDialog openChooser;
    editor::FileDialog saveChooser;

    // The models of the two lists. After a command changes doc.blocks it tells blockModel
    // (reset(), or the begin/end pairs); after it changes a chain it calls BlockListClick.
    editor::BlockListModel* blockModel;
    editor::MessageListModel* messageModel;

    // The work directory in effect, as the settings dialog holds it (empty before it is made).
    QString WorkDir() const;
    // blockList's current row (-1 when it has none) and its selected rows in ascending order.
    int CurrentBlockRow() const;
    std::vector<int> SelectedBlockRows() const;
    // messageList's current row, -1 when it has none.
    int CurrentMsgRow() const;

    // The demos opened last, newest first, as the settings keep them.
    QStringList RecentFiles() const;
    // The caption, the status text and the Undo and Redo items as the document now is; run
    // after every command.
    void Refresh();

    // Empties the document and both lists, with the hourglass while it runs.
    void ClearDocument();
    // Empties the clipboard store (mainwindow_edit.cpp).
    void ClearClipboard();
    // Open without the save question and the chooser: empties the document, copies fileName to
    // the work file and reads it, and shows the window as the document then is. The command
    // line's demo comes in here too.
    void OpenDemo(const QString& fileName);
    // Before the document is given up: when it has unsaved changes, asks whether to save them.
    // True when it may go: nothing unsaved, saved, or the changes discarded; false after Cancel
    // or a save that did not happen, and the document is then as it was.
    bool MayLeaveDocument();
    // The desktop session is ending: the same question when the session manager lets the
    // program ask (interactive). False when the end should be cancelled.
    bool MayEndSession(bool interactive);

    // Window events.
    void FormCreate();
    void FormActivate();
    void FormDestroy();
    void FormResize();
    void ShowHint(const QString& hint);
    void BlockListClick();
    void MessageListClick();

    // File and Help menus.
    void OpenClick();
    // File/Save: to the file that was opened (or saved last); a document without one, or loaded
    // only in part, goes to Save As. File/Save As: a chooser at that file's folder and name.
    void SaveClick();
    void SaveAsClick();
    // The two saves with their outcome: true when the document was written.
    bool Save();
    bool SaveAs();
    // Plays the open document, as it now is, in the configured engine.
    void PlayClick();
    // The engines started by PlayClick, each with its temporary demo.
    editor::EngineRuns* engines = nullptr;
    void ExitClick();
    void OptionsClick();
    void QuakeCharsClick();
    void TimelineClick();
    // Makes block the current one of the block list (selecting only it, or the blocks from
    // anchor to it), shows its messages, as a click in the list does.
    void GoToBlock(int block, int anchor = -1);
    void AboutClick();

    // The steps done to the open demo since it was opened. Open clears it, Save marks its
    // position as the saved state, and doc.Modified follows it on undo and redo.
    demo::History history;
    // Each block's clock and events, kept current through every change.
    demo::Timeline timeline;

    // Edit menu and the message view's double click (mainwindow_edit.cpp).
    void UndoClick();
    void RedoClick();
    void UndoHistoryClick();
    // Undoes or redoes until the first `position` steps are done.
    void GoToStep(std::size_t position);
    // A change the document just went through becomes the newest step.
    void Record(std::unique_ptr<demo::Change> change);
    // The Undo and Redo items and the history list as the history now is.
    void UpdateUndoItems();
    void CopyClick();
    void CutClick();
    void PasteClick();
    void InsertClick();
    void DeleteClick();
    void EditMessage();
    void FindClick();
    // OnFind of findDialog: one search step from currentBlock and currentMessage.
    void FindNext();

    // The clipboard store: clip.ClipList and clip.ClipHoldsMsg. Everything in it holds its own
    // bytes, so it stays good when another demo is opened.
    demo::Clipboard clip;
    // Modeless; options set by FormCreate.
    FindDialog* findDialog = nullptr;

    // Batch operations (mainwindow_batch.cpp).
    void SplitClick();
    void SpliceClick();
    void CompressClick();
    void FixTimeClick();
    // Called after a load in which the user answered Yes to the multi-level question;
    // demoPath is the file that was opened.
    void MultiLevelSplit(const QString& demoPath);

  protected:
    bool event(QEvent* e) override;
    // Every close (File/Exit, the title bar, the system menu) asks about unsaved changes first.
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // A .dem file dropped on the window is opened, after the unsaved-changes question.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    void CreateControls();
    void CreateMenu();
    void RestoreWindow();
    void SaveWindow();
    void AddRecent(const QString& fileName);
    void FillRecentMenu();
    void OpenRecent(const QString& fileName);
    // Open with the unsaved-changes question first, as File/Open asks it.
    void AskAndOpen(const QString& fileName);
    // Writes the document to target, after the read-only and partial-load questions; names the
    // saved file in the caption and the status bar. False when nothing was written.
    bool SaveTo(const QString& target);
    void UpdateCaption();
    void UpdateStatus();
    // "N blocks, M msgs - Protocol: P" of the document as it is, for the status bar.
    QString CountsText() const;
    void UpdateBlockInfo();
    QAction* AddItem(QMenu* menu, const char* name, const char* caption,
                     const QKeySequence& shortcut, const char* hint, void (MainWindow::*handler)());

    QWidget* client_; // the area above the status bar that FormResize lays out
    // Held from an open until the work file is given up, so that a second Reelwick with the
    // same work folder cannot overwrite the copy this one still reads from.
    std::unique_ptr<demo::WorkFileLock> workLock_;
    QString documentName_;             // the demo last opened or saved; empty while none is open
    QString statusName_;               // how the load text named it
    QString protocolText_;             // the protocols of the open demo, as the load text gave them
    std::uint64_t countedVersion_ = 0; // the history's version the status text counts
    // The history's version whose changes the user discarded when the session ended: the close
    // that follows does not ask again, unless the document has changed since.
    std::optional<std::uint64_t> discardedVersion_;
};

} // namespace editor
