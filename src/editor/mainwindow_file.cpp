// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's document: the unsaved-changes question, open, save, play, the recent demos,
// a dropped demo, and the caption and status text that name the document.
#include "editor/mainwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QStatusBar>
#include <QUrl>

#include <cstdio>

#include "demo/cut.h"
#include "demo/errors.h"
#include "demo/io.h"
#include "demo/reader.h"
#include "editor/listmodels.h"
#include "editor/play.h"
#include "editor/progressdialog.h"
#include "editor/prompter.h"
#include "editor/qtext.h"
#include "editor/timelinepanel.h"
#include "platform/boxes.h"
#include "platform/waitcursor.h"

namespace editor {

void MainWindow::ClearDocument() {
    platform::WaitCursor hourglass;
    // The view's rows point into the chains, so it goes first.
    messageModel_->clear();
    session_.clear();
    blockModel_->reset();
    timelinePanel_->showAll();
    timelinePanel_->setCurrent(-1);
    ClearGamePanels();
    documentName_.clear();
    UpdateUndoItems();
}

bool MainWindow::MayLeaveDocument() {
    if (!doc().modified) return true;
    switch (boxes_.saveChanges(kSaveQuestion)) {
    case platform::Answer::Yes:
        return Save();
    case platform::Answer::No:
        return true;
    default:
        return false;
    }
}

bool MainWindow::MayEndSession(bool interactive) {
    // Without leave to ask, the end is refused rather than the changes lost unasked.
    if (!doc().modified) return true;
    if (!interactive || !MayLeaveDocument()) return false;
    // Still modified: discarded. The session's close of the window then takes that answer.
    if (doc().modified) discardedVersion_ = session_.history().version();
    return true;
}

void MainWindow::closeEvent(QCloseEvent* e) {
    const bool discarded = discardedVersion_ && *discardedVersion_ == session_.history().version();
    if (!discarded && !MayLeaveDocument()) {
        e->ignore();
        Refresh();
        return;
    }
    QMainWindow::closeEvent(e);
}

void MainWindow::OpenClick() {
    if (!MayLeaveDocument()) return;
    openChooser_.choice.folder = WorkDir();
    if (const std::optional<QString> fileName = openChooser_.open(boxes_)) OpenDemo(*fileName);
}

void MainWindow::OpenDemo(const QString& fileName) {
    QElapsedTimer timer;
    timer.start();
    // However the open ends, the caption and the status show what it left.
    const auto refresh = qScopeGuard([this] { Refresh(); });
    ClearDocument();

    const std::string wanted =
        LocalPath(QDir::toNativeSeparators(WorkDir() + QLatin1Char('/') + kWorkFile));
    BoxesPrompter prompter(boxes_);
    demo::ReadOptions options;
    options.displayName = LocalPath(fileName);
    options.progress = progressDialog_;
    options.prompter = &prompter;
    demo::LoadResult result;
    try {
        result = session_.open(LocalPath(fileName), wanted, options);
    } catch (const demo::Interrupted&) {
        blockModel_->reset();
        return;
    } catch (const demo::CopyFailed& e) {
        // The number first, as the box always showed it, then what it means.
        boxes_.message(QString::number(e.code.value()) + "\n\n" +
                       QString("Cannot copy \"%1\" to the work file \"%2\": %3.")
                           .arg(fileName, FromLocalPath(session_.workFile()),
                                FromLocalPath(e.code.message())));
        return;
    } catch (const std::exception& e) {
        blockModel_->reset();
        boxes_.error(FromLocalPath(e.what()));
        return;
    }
    timelinePanel_->showAll();
    blockModel_->reset();
    documentName_ = fileName;
    statusName_ = FromLocalPath(options.displayName);
    protocolText_ = ToQt(demo::DescribeProtocols(result.protocols));
    countedVersion_ = session_.history().version();
    AddRecent(fileName);
    if (!result.status.empty()) {
        // The protocol says which engines_ can play the demo.
        statusBar()->showMessage(FromLocalPath(result.status) + " - Protocol: " + protocolText_);
    } else if (result.end == demo::LoadEnd::BadMessage) {
        // The box's text is fixed; where the damage is goes to the status bar.
        statusBar()->showMessage(fileName + ": " + ToQt(result.problem));
    }

    if (qEnvironmentVariableIsSet("REELWICK_LOAD_TIMING")) {
        blockList_->viewport()->repaint();
        std::fprintf(stderr, "Open: %lld ms for %d blocks, %lld msgs, list rows %d\n",
                     static_cast<long long>(timer.elapsed()), result.blocks,
                     static_cast<long long>(result.messages), blockModel_->rowCount());
    }
    if (result.splitRequested) MultiLevelSplit(fileName);
}

void MainWindow::SaveClick() {
    Save();
}

void MainWindow::SaveAsClick() {
    SaveAs();
}

bool MainWindow::Save() {
    // A demo loaded in part cannot go back over its file (the guard refuses that): it is saved
    // under another name, after the guard's question.
    if (documentName_.isEmpty() || doc().loaded.partial) return SaveAs();
    return SaveTo(documentName_);
}

bool MainWindow::SaveAs() {
    if (documentName_.isEmpty()) {
        saveChooser_.choice.folder = WorkDir();
        saveChooser_.choice.name.clear();
    } else {
        const QFileInfo opened(documentName_);
        saveChooser_.choice.folder = opened.absolutePath();
        saveChooser_.choice.name = opened.fileName();
    }
    std::optional<QString> target = saveChooser_.save(boxes_);
    if (!target) return false;
    if (!target->contains(QLatin1Char('.'))) *target += ".dem";
    return SaveTo(*target);
}

bool MainWindow::SaveTo(const QString& target) {
    // A read-only file (through links too, as the writer sees it) is replaced only on the
    // user's word.
    const bool readOnly = demo::IsReadOnlyTarget(LocalPath(target));
    if (readOnly && boxes_.question(QString("\"%1\" is read-only. Replace it?").arg(target)) !=
                        platform::Answer::Yes)
        return false;
    try {
        // A demo loaded in part is never saved over its file, and elsewhere only when the user
        // agrees to keep the part.
        BoxesPrompter prompter(boxes_);
        if (!session_.save(LocalPath(target), prompter, progressDialog_, readOnly)) return false;
    } catch (const demo::Interrupted&) {
        return false; // the program is being ended: nothing to tell
    } catch (const std::exception& e) {
        boxes_.error(FromLocalPath(e.what()));
        return false;
    }
    documentName_ = target;
    statusName_ = target;
    countedVersion_ = session_.history().version();
    statusBar()->showMessage(target + " saved, " + CountsText());
    UpdateUndoItems();
    return true;
}

void MainWindow::UpdateSelectionItems() {
    if (saveSelectionAction_)
        saveSelectionAction_->setEnabled(blockList_->selectionModel()->hasSelection() &&
                                         !doc().blocks.empty());
}

void MainWindow::SaveSelectionClick() {
    const std::vector<int> rows = SelectedBlockRows();
    if (rows.empty()) return;
    saveChooser_.choice.folder =
        documentName_.isEmpty() ? WorkDir() : QFileInfo(documentName_).absolutePath();
    saveChooser_.choice.name.clear();
    std::optional<QString> target = saveChooser_.save(boxes_);
    if (!target) return;
    if (!target->contains(QLatin1Char('.'))) *target += ".dem";
    const bool readOnly = demo::IsReadOnlyTarget(LocalPath(*target));
    if (readOnly && boxes_.question(QString("\"%1\" is read-only. Replace it?").arg(*target)) !=
                        platform::Answer::Yes)
        return;
    const auto first = static_cast<std::size_t>(rows.front());
    const auto last = static_cast<std::size_t>(rows.back());
    std::size_t made = 0;
    try {
        made = demo::WriteCut(doc(), session_.game(), first, last, LocalPath(*target),
                              progressDialog_, readOnly);
    } catch (const demo::Interrupted&) {
        return;
    } catch (const std::exception& e) {
        boxes_.error(FromLocalPath(e.what()));
        return;
    }
    statusBar()->showMessage(QString("%1 saved: %2 to %3 after the level's signon and %4 made %5")
                                 .arg(*target, BlockName(doc().blocks[first], rows.front()),
                                      BlockName(doc().blocks[last], rows.back()))
                                 .arg(made)
                                 .arg(made == 1 ? "block" : "blocks"));
}

void MainWindow::PlayClick() {
    if (documentName_.isEmpty()) {
        boxes_.message("Open a demo first: Play in Engine plays the open demo.");
        return;
    }
    if (engines_->running() > 0) {
        boxes_.message(kAlreadyPlayingText);
        return;
    }
    const QString engine = settings_.enginePath();
    if (engine.isEmpty()) {
        boxes_.error("No Quake engine is set. Choose one (quakespasm, ironwail, vkquake or "
                     "darkplaces) in File/Options.");
        return;
    }
    // A copy of its own for each run, in the game folder the work directory is, never the
    // user's file; it goes when the engine ends.
    static int runs = 0;
    const QString demoFile = QDir(WorkDir()).filePath(
        QString("reelwick-play-%1-%2.dem").arg(QCoreApplication::applicationPid()).arg(++runs));
    try {
        session_.writeCopy(LocalPath(demoFile), progressDialog_);
    } catch (const std::exception& e) {
        boxes_.error(FromLocalPath(e.what()));
        return;
    }
    const QString failed =
        engines_->start(engine, PlayArguments(settings_.engineArguments, demoFile), demoFile);
    if (!failed.isEmpty()) boxes_.error(failed);
}

QStringList MainWindow::RecentFiles() const {
    return settings_.recentFiles();
}

void MainWindow::AddRecent(const QString& fileName) {
    const QString path = QFileInfo(fileName).absoluteFilePath();
    QStringList files = RecentFiles();
    files.removeAll(path);
    files.prepend(path);
    settings_.setRecentFiles(files);
}

void MainWindow::FillRecentMenu() {
    recentMenu_->clear();
    const QStringList files = RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        // The number is the access key; an ampersand in a name is shown, not taken as one.
        QString name = QFileInfo(files[i]).fileName();
        name.replace(QLatin1Char('&'), "&&");
        QAction* a = recentMenu_->addAction(QString("&%1 %2").arg(i + 1).arg(name));
        a->setStatusTip(files[i]);
        const QString path = files[i];
        connect(a, &QAction::triggered, this, [this, path] {
            OpenRecent(path);
            Refresh();
        });
    }
    if (files.isEmpty()) recentMenu_->addAction("(none)")->setEnabled(false);
    recentMenu_->addSeparator();
    QAction* clear = recentMenu_->addAction(kClearRecentText);
    clear->setObjectName("clearRecentAction");
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, this, [this] { settings_.setRecentFiles({}); });
}

void MainWindow::OpenRecent(const QString& fileName) {
    if (!QFileInfo::exists(fileName)) {
        boxes_.error(QString("The demo \"%1\" no longer exists. It is taken off the list of "
                             "recent demos.")
                         .arg(fileName));
        QStringList files = RecentFiles();
        files.removeAll(fileName);
        settings_.setRecentFiles(files);
        return;
    }
    AskAndOpen(fileName);
}

void MainWindow::AskAndOpen(const QString& fileName) {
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
    return path.endsWith(".dem", Qt::CaseInsensitive) && QFileInfo(path).isFile() ? path
                                                                                  : QString();
}
} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
    if (!DroppedDemo(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e) {
    const QString path = DroppedDemo(e->mimeData());
    if (path.isEmpty()) return;
    e->acceptProposedAction();
    AskAndOpen(path);
    Refresh();
}

void MainWindow::Refresh() {
    timelinePanel_->fit();
    // The block list's columns read the blocks and the timeline as they now are.
    blockList_->viewport()->update();
    UpdateBlockInfo();
    UpdateGamePanels();
    UpdateUndoItems();
    UpdateCaption();
    UpdateStatus();
}

void MainWindow::UpdateCaption() {
    // The design caption, then the demo and the mark of unsaved changes ("[*]").
    setWindowTitle(documentName_.isEmpty() ? QString(kMainCaption)
                                           : QString(kMainCaption) + " - " +
                                                 QFileInfo(documentName_).fileName() + "[*]");
    setWindowModified(!documentName_.isEmpty() && doc().modified);
}

void MainWindow::UpdateStatus() {
    // The load text stays until the document changes; then the counts follow every change.
    if (documentName_.isEmpty() || session_.history().version() == countedVersion_) return;
    countedVersion_ = session_.history().version();
    statusBar()->showMessage(statusName_ + ": " + CountsText());
}

QString MainWindow::CountsText() const {
    return QString("%1 blocks, %2 msgs - Protocol: %3")
        .arg(doc().blocks.size())
        .arg(demo::MessageTotal(doc().blocks))
        .arg(protocolText_);
}

} // namespace editor
