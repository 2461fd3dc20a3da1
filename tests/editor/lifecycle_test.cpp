// SPDX-License-Identifier: GPL-3.0-or-later
// The document's life in the main window: open through the work file, the save question, save
// with its ".dem" rule, failures that leave the window usable, exit and the clean-up after it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <filesystem>

#ifdef Q_OS_WIN
#include <QAbstractEventDispatcher>

#include <windows.h>
#endif

#include "demo/errors.h"
#include "demo/io.h"
#include "demo/reader.h"
#include "demo/workfile.h"
#include "editing_support.h"
#include "editor/progressdialog.h"
#include "editor/settingsdialog.h"
#include "editor/stopsignal.h"

using namespace editor_test;
using platform::Answer;
using Kind = platform::ScriptedBoxes::Kind;

namespace {
// The tests compare this text whole, so a change of the program's wording must be made here too.
const QString kQuestion = "This file was modified. Save it?";

// Reduces the boxes shown so far to their kinds, in the order they appeared. Comparing this list
// checks three things at once: which boxes came, in what order, and that no extra one did.
QList<Kind> Kinds(const platform::ScriptedBoxes& b) {
    QList<Kind> out;
    for (const auto& s : b.shown())
        out << s.kind;
    return out;
}

#ifdef Q_OS_WIN
// A file removed while another handle (the work file's lock) holds it open: Windows takes its
// name away, or refuses to open it until that handle closes, which a save notices; wine keeps it
// openable by its name as if nothing had happened.
bool UnderWine() {
    // Wine's ntdll.dll exports wine_get_version and the one of Windows does not, so finding the
    // name is enough to tell them apart. The module handle needs no null check: ntdll is loaded
    // into every Windows process.
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// A window message as the system sends it: through the native event filters, as the windows
// platform passes every message it receives. True when a filter answered it.
bool SendSessionMessage(UINT message, WPARAM wParam) {
    // The braces zero the structure, so the message has no window handle. Filters see a message
    // for the program as a whole, not for one of its windows.
    MSG msg{};
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = ENDSESSION_LOGOFF;
    qintptr result = 0;
    // "windows_generic_MSG" is the event type under which Qt hands a MSG to native filters. The
    // return value says whether a filter took the message; the reply the filter puts in result is
    // dropped here, so callers learn just the first of the two.
    return QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &msg,
                                                                   &result);
}
#endif

// What ends the program from outside: SIGTERM, or on Windows the session's end being asked.
void AskToStop() {
#ifdef Q_OS_WIN
    // Being asked whether the session may end already counts as a stop request. The test that uses
    // this expects the same SIGTERM number from both branches.
    SendSessionMessage(WM_QUERYENDSESSION, 0);
#else
    // raise returns after the handler has run, so on return the request is already recorded and
    // the code under test meets it at its next check.
    std::raise(SIGTERM);
#endif
}
} // namespace

// Each slot builds its own Session, which holds a temporary folder with "files" and "work" in it,
// a main window and scripted message boxes. Answers are queued before the action that will need
// them; afterwards the boxes shown, the document and the bytes on disk are compared. QtTest pairs
// a slot with the one of the same name ending in _data and runs it once per row. The write fault
// hook and the stop request are shared by the whole process, so a test that sets one must reset it
// before it returns.
class LifecycleTest : public QObject {
    Q_OBJECT
  private slots:
    // QtTest runs this once before the first test. The title has to be set before a window is
    // built and its caption compared.
    void initTestCase() { editor::SetApplicationTitle(); }

    void openCopiesToTheWorkFileAndReadsIt() {
        Session s;
        const QString path = s.writeDemo("a.dem", SmallDemo());
        // With the flag clear no save question comes first, so the file chooser must be the one
        // box shown.
        s.ui->doc.modified = false;
        s.open(path);

        QCOMPARE(Kinds(s.script()), QList<Kind>({Kind::OpenFile}));
        const platform::FileChoice& c = s.script().shown()[0].choice;
        QCOMPARE(c.folder, s.workDir());
        QCOMPARE(c.filter, QString("Quake demos (*.dem)|*.dem|All Files (*.*)|*.*"));
        QCOMPARE(c.defaultSuffix, QString("dem"));
        QCOMPARE(s.ui->documentName, path);

        // The work file is a byte for byte copy of the opened demo. The document stores its path
        // with the platform's separators, which is why the expected path is converted before the
        // comparison below.
        QVERIFY(QFile::exists(s.workFile()));
        QCOMPARE(Session::read(s.workFile()), SmallDemo());
        QCOMPARE(QString::fromStdString(s.ui->doc.workFile),
                 QDir::toNativeSeparators(s.workFile()));
        // The track comes from the text line at the head of the demo, "2" in SmallDemo. The later
        // tests write other numbers there to tell which demo is loaded.
        QCOMPARE(s.ui->doc.cdTrack, 2);
        QCOMPARE(s.blockRows().size(), kSmallBlocks);
        QCOMPARE(s.window->statusBar()->currentMessage(),
                 path + QString(" loaded, %1 blocks, %2 msgs%3 - Protocol: 15 (NetQuake)")
                            .arg(kSmallBlocks)
                            .arg(kSmallMessages)
                            .arg(kSmallEmptyNote));
        QVERIFY(!s.ui->doc.modified);
        // The load drove the progress window and hid it at the end.
        QVERIFY(!s.ui->progressDialog->isVisible());
        // The label keeps its last text after the window is hidden, so it can still be read here.
        // It counts up to the file's size in bytes, while the bar's maximum for this small file is
        // 32000.
        QVERIFY(Child<QLabel>(s.ui->progressDialog, "textLabel")->text().startsWith("Parsing "));
        QVERIFY(Child<QLabel>(s.ui->progressDialog, "textLabel")
                    ->text()
                    .endsWith(QString(" of %1").arg(SmallDemo().size())));
        QCOMPARE(Child<QProgressBar>(s.ui->progressDialog, "bar")->maximum(), 32000);
    }

    // A block is selected before the second open so that the message list has rows to lose. The
    // old selection must not survive into a document that has a single block.
    void anotherOpenReplacesTheDocumentAndTheWorkFile() {
        Session s;
        s.open(s.writeDemo("a.dem", SmallDemo()));
        s.clickBlock(0);
        // A track of -1 checks that the sign in the header line is read.
        const td::Bytes second = td::Demo("-1", {td::Block({td::Nop()})});
        s.open(s.writeDemo("b.dem", second));
        QCOMPARE(s.blockRows(), QStringList({"block 0"}));
        QVERIFY(s.messageRows().isEmpty());
        QCOMPARE(Session::read(s.workFile()), second);
        QCOMPARE(s.ui->doc.cdTrack, -1);
    }

    // The work folder is read at each use: the one typed into the configuration dialog.
    void theWorkFileGoesToTheFolderInEffect() {
        Session s;
        QDir(s.root.path()).mkpath("other");
        s.open(s.writeDemo("a.dem", SmallDemo()));
        // Setting the text is enough: the dialog is neither shown nor accepted, and the next open
        // already uses the new folder for its chooser as well as for its work file.
        Child<QLineEdit>(s.ui->settingsDialog, "workDirEdit")->setText(s.root.filePath("other"));
        s.open(s.file("a.dem"));
        QCOMPARE(s.script().shown().back().choice.folder, s.root.filePath("other"));
        QVERIFY(QFile::exists(s.root.filePath("other/workfile.rwk")));
        // Moving to another folder must not leave the previous work file behind. It is gone as
        // soon as the second open has finished, before the window is stopped.
        QVERIFY(!QFile::exists(s.workFile()));
        s.stop();
        QVERIFY(!QFile::exists(s.root.filePath("other/workfile.rwk")));
    }

    // A second Reelwick on the same work folder takes a work file of its own; each keeps and
    // removes only its own.
    void aSecondReelwickTakesAWorkFileOfItsOwn() {
        Session first;
        first.open(first.writeDemo("a.dem", SmallDemo()));
        Session second;
        // Both windows run in this one process, each with a root folder of its own. Pointing the
        // second at the first one's work folder makes them compete for the same file name.
        Child<QLineEdit>(second.ui->settingsDialog, "workDirEdit")->setText(first.workDir());
        const td::Bytes other = td::Demo("3", {td::Block({td::Nop()})});
        second.open(second.writeDemo("b.dem", other));
        // The name workfile.rwk is taken while the first window has its demo open, so the second
        // gets a 2 before the suffix. No message tells the user about it.
        const QString secondWork = first.root.filePath("work/workfile-2.rwk");
        QCOMPARE(second.script().messages(), QStringList());
        QCOMPARE(second.blockRows(), QStringList({"block 0"}));
        QCOMPARE(QDir::fromNativeSeparators(QString::fromStdString(second.ui->doc.workFile)),
                 secondWork);
        QCOMPARE(Session::read(secondWork), other);
        QCOMPARE(Session::read(first.workFile()), SmallDemo());
        // Saving from both windows shows that each reads its own work file: the second writes the
        // track 3 demo and the first, later, SmallDemo.
        second.script().answerFile(second.file("b-copy.dem"));
        second.ui->saveAsAction->trigger();
        QCOMPARE(Session::read(second.file("b-copy.dem")), other);
        // The second ends while the first still has its document open. Its clean-up may remove
        // workfile-2.rwk but must spare workfile.rwk, from which the first then saves a complete
        // copy.
        second.stop();
        QVERIFY(!QFile::exists(secondWork));
        QVERIFY(QFile::exists(first.workFile()));
        first.script().answerFile(first.file("copy.dem"));
        first.ui->saveAsAction->trigger();
        QCOMPARE(first.script().messages(), QStringList());
        QCOMPARE(Session::read(first.file("copy.dem")), SmallDemo());
    }

    void cancelledOpenLeavesEverything() {
        Session s;
        s.open(s.writeDemo("a.dem", SmallDemo()));
        s.clickBlock(1);
        // The flag is set by hand because what changed does not matter here, just that the
        // question is asked.
        s.ui->doc.modified = true;
        const QStringList blocks = s.blockRows();
        const QStringList messages = s.messageRows();
        const QString status = s.window->statusBar()->currentMessage();
        s.script().clear();
        // The No lets the open go on to the chooser, where the empty answer cancels it. Agreeing
        // to drop the changes must not drop them yet: the flag, the rows, the selection and the
        // work file stay until another file is really chosen.
        s.script().answerQuestion(Answer::No);
        s.script().answerFile(std::nullopt);
        s.ui->openAction->trigger();
        QCOMPARE(s.script().questions(), QStringList({kQuestion}));
        QCOMPARE(Kinds(s.script()), QList<Kind>({Kind::Question, Kind::OpenFile}));
        QCOMPARE(s.blockRows(), blocks);
        QCOMPARE(s.messageRows(), messages);
        QCOMPARE(s.window->statusBar()->currentMessage(), status);
        QVERIFY(s.ui->doc.modified);
        QCOMPARE(s.ui->currentBlock, 1);
        QCOMPARE(Session::read(s.workFile()), SmallDemo());
    }

    // Every way of leaving the document or putting another in its place, with each answer to
    // the question; the opened file is checked byte for byte after each.
    void everyWayOfLeavingAsksFirst_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("answer");
        // Seven ways with four answers give 28 rows. The strings are compared by value in the test
        // body, so a name changed here must change there too.
        for (const char* way :
             {"exit", "ctrl+q", "close button", "logout", "open", "recent", "drop"})
            for (const char* answer : {"save", "discard", "cancel", "cancel in the save dialog"})
                QTest::addRow("%s, %s", way, answer) << QString(way) << QString(answer);
    }

    void everyWayOfLeavingAsksFirst() {
        QFETCH(QString, way);
        QFETCH(QString, answer);
        // The first four ways close the window, the other three put b.dem in place of the
        // document. Together with goesOn this picks one of three endings: nothing changed, another
        // document loaded, or the window gone.
        const bool leaves =
            way == "exit" || way == "ctrl+q" || way == "close button" || way == "logout";
        const bool goesOn = answer == "save" || answer == "discard";
        Session s;
        const td::Bytes other = td::Demo("5", {td::Block({td::Nop()})});
        const QString b = s.writeDemo("b.dem", other);
        // A demo loaded in part has no file to go back to: its save asks for a name.
        const bool dialog = answer == "cancel in the save dialog";
        // In the dialog rows the second block holds a bad message after its time, so the load ends
        // there and the document counts as partial. Answering Yes must then bring up the save
        // dialog, which is cancelled. A fully loaded SmallDemo is saved to its own file without a
        // dialog.
        const td::Bytes original =
            dialog ? td::Demo("0",
                              {td::Block({td::Nop()}), td::Block({td::Time(1.0f), {0}, td::Nop()})})
                   : SmallDemo();
        const QString a = s.writeDemo("a.dem", original);
        s.open(b); // for File/Open Recent
        s.open(a);
        // The partial demo has just two blocks, so index 2 would not exist there; its first block
        // is deleted instead.
        FocusBlock(s, dialog ? 0 : 2);
        s.ui->deleteAction->trigger();
        QVERIFY(s.ui->doc.modified);
        const QStringList rows = s.blockRows();
        // SmallDemo without its block 2, written out by hand so that the check does not depend on
        // the program's own writer. It is compared in the "save" rows, where SmallDemo was the one
        // opened.
        const td::Bytes edited =
            td::Demo("2", {td::Block({td::Time(0.5f), td::Print("hello\n"), td::Nop()}),
                           td::Block({td::Time(0.625f), td::UpdateFrags(1, 3)}),
                           td::Block({td::Time(0.75f), td::Entity(5)})});

        // Opening the two demos has left boxes in the record. They must be cleared before the
        // answers are queued, since the list of kinds below is compared from its start.
        s.script().clear();
        // Both "save" and "cancel in the save dialog" answer Yes. They part later, at the dialog
        // that the second one cancels.
        s.script().answerQuestion(answer == "discard"  ? Answer::No
                                  : answer == "cancel" ? Answer::Cancel
                                                       : Answer::Yes);
        // The order of the two queued files follows the order of the dialogs: the save dialog
        // would come before the chooser of the next demo.
        if (dialog) s.script().answerFile(std::nullopt);
        if (way == "open") s.script().answerFile(b);
        bool sessionGoesOn = false;
        if (way == "exit") s.ui->exitAction->trigger();
        if (way == "ctrl+q") QTest::keyClick(s.window.get(), Qt::Key_Q, Qt::ControlModifier);
        if (way == "close button") {
            // What the title bar's button and the system menu's Close send to the window.
            QCloseEvent close;
            QApplication::sendEvent(s.window->windowHandle(), &close);
        }
        // MayEndSession tells whether the session may end, so its result is turned round. The
        // argument true gives it leave to ask the question.
        if (way == "logout") sessionGoesOn = !s.window->MayEndSession(true);
        if (way == "open") s.ui->openAction->trigger();
        if (way == "recent") {
            // The signal is what showing the menu would send, and stands in for opening it by
            // hand. Entries run from the newest, so b.dem, opened before a.dem, is at index 1.
            emit s.ui->recentMenu->aboutToShow();
            QCOMPARE(s.ui->recentMenu->actions().at(1)->statusTip(), b);
            s.ui->recentMenu->actions().at(1)->trigger();
        }
        if (way == "drop") QVERIFY(Drop(s, b));

        // The expected boxes are built up from the row. For "open" with "save" they are the
        // question and then the chooser: a fully loaded demo goes back to its file without a save
        // dialog.
        QList<Kind> asked{Kind::Question};
        if (dialog) asked << Kind::SaveFile;
        if (way == "open" && goesOn) asked << Kind::OpenFile;
        QCOMPARE(Kinds(s.script()), asked);
        QCOMPARE(s.script().questions(), QStringList({kQuestion}));
        QCOMPARE(Session::read(a), answer == "save" ? edited : original);
        if (dialog) {
            const platform::FileChoice& c = s.script().shown()[1].choice;
            QCOMPARE(c.folder, s.root.filePath("files"));
            QCOMPARE(c.name, QString("a.dem"));
        }
        // Both cancels must undo the whole step, including the part already agreed to: after Yes
        // and a cancelled save dialog the edit is still there, still marked as unsaved, and the
        // work file still has the bytes that were opened.
        if (!goesOn) {
            // The program and the document as they were.
            QVERIFY(s.window->isVisible());
            QVERIFY(s.ui->doc.modified);
            QVERIFY(s.window->isWindowModified());
            QCOMPARE(s.blockRows(), rows);
            QCOMPARE(Session::read(s.workFile()), original);
            if (way == "logout") QVERIFY(sessionGoesOn);
            return;
        }
        if (!leaves) {
            // Track 5 is the header of b.dem, so the new document is in place and the old one's
            // flag did not carry over to it.
            QCOMPARE(s.ui->doc.cdTrack, 5);
            QVERIFY(!s.ui->doc.modified);
            QCOMPARE(s.window->windowTitle(), QString("Reelwick - Quake Demo Editor - b.dem[*]"));
            return;
        }
        if (way == "logout") {
            // The session's own close of the window takes the answer given: no second question.
            QVERIFY(!sessionGoesOn);
            QVERIFY(s.window->close());
            QCOMPARE(Kinds(s.script()), asked);
        }
        QVERIFY(!s.window->isVisible());
        // The work file outlives the closed window and is removed by the clean-up in stop. The
        // demo is read again after that, so a clean-up that touched the user's file would show.
        s.stop();
        QVERIFY(!QFile::exists(s.workFile()));
        QCOMPARE(Session::read(a), answer == "save" ? edited : original);
    }

    // A discarded logout that the session then does not end leaves the question in force: a
    // change after it is asked about again.
    void aChangeAfterADiscardedLogoutIsAskedAbout() {
        Session s;
        s.open(s.writeDemo("a.dem", SmallDemo()));
        FocusBlock(s, 2);
        s.ui->deleteAction->trigger();
        s.script().answerQuestion(Answer::No);
        // The No lets the session end but does not clear the flag, and the window stays open. The
        // test goes on as if the session had then been kept.
        QVERIFY(s.window->MayEndSession(true));
        // The new deletion must cancel the leave given by the No. Otherwise the close below would
        // go through silently and lose a change the user was never asked about.
        FocusBlock(s, 0);
        s.ui->deleteAction->trigger();
        s.script().clear();
        s.script().answerQuestion(Answer::Cancel);
        QVERIFY(!s.window->close());
        QCOMPARE(s.script().questions(), QStringList({kQuestion}));
        // Without leave to ask, the end is refused.
        s.script().clear();
        // With false no box may appear, so the one careful answer for a modified document is to
        // refuse. The empty list of boxes shows that it did not ask.
        QVERIFY(!s.window->MayEndSession(false));
        QVERIFY(s.script().shown().empty());
        QVERIFY(s.ui->doc.modified);
    }

    // A read-only demo gives a work file the program can still replace, so the next open works;
    // so does one a crashed run left read-only.
    void readOnlyDemosLeaveAReplaceableWorkFile() {
        Session s;
        const QString a = s.writeDemo("a.dem", SmallDemo());
        // The demo is made read-only before it is opened, so that a copy taking over the source's
        // permissions would give a read-only work file. The check below wants the owner's write
        // permission on it.
        QFile::setPermissions(a, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        s.open(a);
        QCOMPARE(s.ui->doc.blocks.size(), std::size_t(kSmallBlocks));
        QVERIFY(QFileInfo(s.workFile()).permissions() & QFile::WriteOwner);
        s.script().clear();
        s.open(s.writeDemo("b.dem", td::Demo("3", {td::Block({td::Nop()})})));
        QCOMPARE(s.script().messages(), QStringList());
        QCOMPARE(s.ui->doc.cdTrack, 3);

        s.stop();
        // The window is stopped first, so its own work file is gone and not held open. Writing one
        // by hand then gives what a crashed run would leave, and start builds a new window on the
        // same folders.
        td::WriteFile(s.workFile().toStdString(), SmallDemo());
        QFile::setPermissions(s.workFile(), QFile::ReadOwner);
        s.start();
        s.open(a);
        QCOMPARE(s.script().messages(), QStringList());
        QCOMPARE(s.ui->doc.blocks.size(), std::size_t(kSmallBlocks));
    }

    void failedCopyShowsTheErrorNumberAndLeavesAnEmptyDocument() {
        Session s;
        s.open(s.writeDemo("a.dem", SmallDemo()));
        s.clickBlock(0);
        s.ui->doc.modified = true;
        // The folder is never created, so the copy to the work file fails with ENOENT. The demo
        // itself exists and can be read.
        Child<QLineEdit>(s.ui->settingsDialog, "workDirEdit")->setText(s.root.filePath("missing"));
        s.script().clear();
        s.script().answerQuestion(Answer::No);
        s.open(s.file("a.dem"));
        // The number first, then the words: what could not be copied where, and why.
        QCOMPARE(s.script().messages(),
                 QStringList({QString::number(ENOENT) + "\n\nCannot copy \"" + s.file("a.dem") +
                              "\" to the work file \"" +
                              QDir::toNativeSeparators(s.root.filePath("missing/workfile.rwk")) +
                              "\": No such file or directory."}));
        QCOMPARE(Kinds(s.script()), QList<Kind>({Kind::Question, Kind::OpenFile, Kind::Message}));
        QVERIFY(s.blockRows().isEmpty());
        QVERIFY(s.messageRows().isEmpty());
        QVERIFY(s.ui->doc.blocks.empty());
        // A failed open empties the document and both lists but leaves the flag as it was. The
        // same holds for a header that cannot be read, in the test below.
        QVERIFY(s.ui->doc.modified);
        QVERIFY(!s.ui->progressDialog->isVisible());
    }

    void aDemoThatCannotBeReadLeavesAWorkingWindow_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("blocks");
        // QByteArray is a type that QtTest can store in a column without registration, so the demo
        // is carried in that form and turned back into td::Bytes in the test body.
        const auto bytes = [](const td::Bytes& b) {
            return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
        };
        // The load keeps what it read before the bad message: block 0, and block 1 with its time.
        // That makes two blocks, and the box is a plain message, not an error.
        QTest::newRow("bad message")
            << bytes(td::Demo(
                   "0", {td::Block({td::Nop()}), td::Block({td::Time(1.0f), {0}, td::Nop()})}))
            << QString("Bad message encountered! Aborting.") << int(Kind::Message) << 2;
        // Without a number in the header nothing is loaded at all, hence an error box and no
        // blocks. The expected text comes from the program's own function, so the two stay in
        // step.
        QTest::newRow("header not a number")
            << bytes(td::Demo("abc", {td::Block({td::Nop()})}))
            << QString::fromStdString(demo::InvalidInteger("abc")) << int(Kind::Error) << 0;
    }

    void aDemoThatCannotBeReadLeavesAWorkingWindow() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, box);
        QFETCH(int, kind);
        QFETCH(int, blocks);
        Session s;
        const QString path = s.writeDemo("bad.dem", td::Bytes(bytes.begin(), bytes.end()));
        s.ui->doc.modified = true;
        s.script().answerQuestion(Answer::No);
        s.open(path);
        QCOMPARE(s.script().messages(), QStringList({box}));
        QCOMPARE(int(s.script().shown().back().kind), kind);
        QCOMPARE(s.blockRows().size(), blocks);
        QVERIFY(!s.ui->progressDialog->isVisible());
        if (kind == int(Kind::Message)) {
            // A load that ended at a bad message still counts as read.
            QVERIFY(!s.ui->doc.modified);
            // The status bar says where the load ended. Block 1 is the one with the bad message,
            // counted from 0.
            QVERIFY2(s.window->statusBar()->currentMessage().contains("block 1"),
                     qPrintable(s.window->statusBar()->currentMessage()));
            s.clickBlock(1);
            QCOMPARE(s.messageRows().size(), 2); // the time message and the terminator
        } else {
            QVERIFY(s.ui->doc.modified);
        }
        // The window goes on: another demo opens.
        s.script().answerQuestion(Answer::No);
        // The No queued above is used in the header row, where the flag is still set. In the other
        // row the load has cleared it and no question comes.
        s.open(s.writeDemo("a.dem", SmallDemo()));
        QCOMPARE(s.blockRows().size(), kSmallBlocks);
    }

    void multiLevelQuestionComesWhileTheProgressShows() {
        Session s;
        const QString path =
            s.writeDemo("levels.dem", td::Demo("1", {td::Block({td::Stufftext("reconnect\n")}),
                                                     td::Block({td::Stufftext("reconnect\n")})}));
        const QString multiLevel = "This demo has multiple levels. Do you wish to split it?";
        bool progressShown = false;
        // The probe runs while a box is being answered. The progress window has to be looked at
        // then, because once the open is over it can no longer be told whether it was showing.
        s.boxes.probe = [&](const QString& text) {
            if (text == multiLevel) progressShown = s.ui->progressDialog->isVisible();
        };
        s.script().answerFile(path);
        s.script().answerQuestion(Answer::Yes);
        // Yes splits the opened demo: its two level changes are asked (and answered No), then
        // the list of the parts is shown and closed here.
        RunModal([&] { s.ui->openAction->trigger(); }, [](QWidget*) {});
        const QString levelChange =
            "This appears to be a multi level demo. Do you want to split it into a new file?";
        // One question comes for the demo as a whole and then one for each of its two "reconnect"
        // blocks. Both of those are declined, and the opened document still has its two blocks.
        QCOMPARE(s.script().questions(), QStringList({multiLevel, levelChange, levelChange}));
        QVERIFY(progressShown);
        QCOMPARE(s.blockRows().size(), 2);
    }

    // A demo loaded only in part (a bad message in block 40000) is never saved over its own
    // file, by its name or through a link; Save As to another file asks first and then writes
    // the loaded blocks.
    void aPartialLoadIsNeverSavedOverItsFile() {
        // Of the 40100 blocks, the one at index 40000 is bad after its time and nop. The load
        // keeps blocks 0 to 40000, which is 40001, and the last 99 are not read. Saving over the
        // file would lose those for good.
        std::vector<td::Bytes> blocks(40100, td::Block({td::Time(1), td::Nop()}));
        blocks[40000] = td::Block({td::Time(2), td::Nop(), {0}, td::Nop()});
        Session s;
        const QString path = s.writeDemo("long.dem", td::Demo("0", blocks));
        const auto before = Session::read(path);
        // The second target is the same file by a differently spelled path, and the link below is
        // a third name for it. Comparing names as text would miss both, so the guard has to
        // recognise the file itself.
        QStringList targets = {path, s.file("./long.dem")};
#ifndef Q_OS_WIN // where QFile::link makes a shortcut, a file of its own
        QFile::link(path, s.file("link.dem"));
        targets << s.file("link.dem");
#endif
        s.open(path);
        QCOMPARE(s.script().messages(), QStringList({"Bad message encountered! Aborting."}));
        QCOMPARE(s.ui->blockList->model()->rowCount(), 40001);
        // Set by hand so that a refused save which still marked the document as saved would be
        // noticed.
        s.ui->doc.modified = true;
        for (const QString& target : targets) {
            s.script().clear();
            s.script().answerFile(target);
            s.ui->saveAsAction->trigger();
            const QStringList shown = s.script().messages();
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].startsWith("Only part of \"" + path + "\" was loaded: 40001 blocks"),
                     qPrintable(shown[0]));
            QVERIFY2(shown[0].contains("nothing was saved"), qPrintable(shown[0]));
            // This is a refusal with one message and no question: there is no answer by which the
            // user could overwrite the full demo with its part.
            QVERIFY(s.script().questions().isEmpty());
            QCOMPARE(Session::read(path), before);
            QVERIFY(s.ui->doc.modified);
        }

        // Ctrl+S has no file to go back to: it asks for a name, from the opened file's.
        s.script().clear();
        s.script().answerFile(std::nullopt);
        // A plain save also refuses the opened file as its silent target here, although a fully
        // loaded demo would be written straight back. Cancelling the dialog leaves the long demo
        // untouched.
        s.ui->saveAction->trigger();
        QCOMPARE(Kinds(s.script()), QList<Kind>({Kind::SaveFile}));
        QCOMPARE(s.script().shown()[0].choice.name, QString("long.dem"));
        QCOMPARE(Session::read(path), before);

        const QString part = s.file("part.dem");
        s.script().clear();
        s.script().answerFile(part);
        // Another file may take the part, but the user is told first what it will hold. After No
        // the file must not even be created, and the document stays modified.
        s.script().answerQuestion(Answer::No);
        s.ui->saveAsAction->trigger();
        QCOMPARE(s.script().questions().size(), 1);
        QVERIFY2(s.script().questions()[0].contains("will hold the loaded part only. Save it?"),
                 qPrintable(s.script().questions()[0]));
        QVERIFY(!QFile::exists(part));
        QVERIFY(s.ui->doc.modified);

        s.script().answerFile(part);
        s.script().answerQuestion(Answer::Yes);
        s.ui->saveAsAction->trigger();
        demo::Document back;
        // The result is read with the demo library, without the window. The end is normal because
        // the bad message was not written: the last block holds the time and the nop that came
        // before it, two messages.
        const demo::LoadResult r = demo::ReadDemo(back, part.toStdString(), demo::ReadOptions{});
        QCOMPARE(r.end, demo::LoadEnd::Normal);
        QCOMPARE(back.blocks.size(), std::size_t(40001));
        QCOMPARE(demo::MessageCount(*back.blocks.back().block), std::size_t(2));
        QVERIFY(!s.ui->doc.modified);
    }

    void theFirstArgumentsDemoOpensWithoutAChooser() {
        Session s;
        const QString path = s.writeDemo("a.dem", SmallDemo());
        // The path is passed directly, so even the chooser is absent from the boxes shown.
        s.window->OpenDemo(path);
        QVERIFY(s.script().shown().empty());
        QCOMPARE(s.blockRows().size(), kSmallBlocks);
    }

    void saveAppliesTheDemRule_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // The suffix is added when the chosen path has no dot anywhere. "plain" becomes
        // "plain.dem", "copy.bak" stays, and "sub.d/plain" stays too, because the dot in the
        // folder's name counts.
        QTest::newRow("no dot") << "plain"
                                << "plain.dem";
        QTest::newRow("own suffix") << "copy.dem"
                                    << "copy.dem";
        QTest::newRow("other suffix") << "copy.bak"
                                      << "copy.bak";
        QTest::newRow("dot in a folder only") << "sub.d/plain"
                                              << "sub.d/plain";
    }

    void saveAppliesTheDemRule() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        Session s;
        // The rule looks at the whole path, so a dot in the temporary folder's name would keep
        // "plain" from getting its suffix and fail the first row for no fault of the program.
        if (s.root.path().contains('.')) QSKIP("the temporary folder's name has a dot");
        QDir(s.root.filePath("files")).mkpath("sub.d");
        s.open(s.writeDemo("a.dem", SmallDemo()));
        s.ui->doc.modified = true;
        s.script().clear();
        s.script().answerFile(s.file(chosen));
        s.ui->saveAsAction->trigger();
        QCOMPARE(s.script().messages(), QStringList());
        // Save As starts at the opened demo's folder and name.
        const platform::FileChoice& c = s.script().shown()[0].choice;
        QCOMPARE(c.folder, s.root.filePath("files"));
        QCOMPARE(c.name, QString("a.dem"));
        QCOMPARE(c.filter, QString("Quake Demo files (*.dem)|*.dem|All files (*.*)|*.*"));
        QCOMPARE(c.defaultSuffix, QString("dem"));
        // The chooser asks about overwriting the name as it was picked, before the suffix is
        // added.
        QVERIFY(c.confirmOverwrite);
        QCOMPARE(Session::read(s.file(written)), SmallDemo());
        // True for the "plain" row alone: the demo must be under the name with the suffix and not
        // under both.
        if (written != chosen) QVERIFY(!QFile::exists(s.file(chosen)));
        QVERIFY(!s.ui->doc.modified);
    }

    void cancelledSaveKeepsModified() {
        Session s;
        s.open(s.writeDemo("a.dem", SmallDemo()));
        s.ui->doc.modified = true;
        // An empty answer stands for Cancel in the save dialog. Nothing was written, so the flag
        // must stay.
        s.script().answerFile(std::nullopt);
        s.ui->saveAsAction->trigger();
        QVERIFY(s.ui->doc.modified);
        QVERIFY(!s.ui->progressDialog->isVisible());
    }

    void saveOverTheOpenedFileGivesItBack() {
        Session s;
        const QString path = s.writeDemo("a.dem", SmallDemo());
        s.open(path);
        s.ui->doc.modified = true;
        // The target is the very file the demo came from. This can work because the save takes its
        // bytes from the work file, not from the opened demo.
        s.script().answerFile(path);
        s.ui->saveAsAction->trigger();
        QCOMPARE(s.script().messages(), QStringList());
        QCOMPARE(Session::read(path), SmallDemo());
        QVERIFY(!s.ui->doc.modified);
        // The 4 is the number of blocks in SmallDemo: a save counts blocks, where a load counts
        // bytes.
        QVERIFY(
            Child<QLabel>(s.ui->progressDialog, "textLabel")->text().startsWith("Writing 0 of 4"));
    }

    // Ctrl+S writes the edited demo over the file that was opened, without a chooser; the
    // caption and the status bar name it. Ctrl+Shift+S asks, and what it saved is then the file
    // that Ctrl+S writes.
    void saveGoesToTheOpenedFileAndSaveAsToTheChosenOne() {
        Session s;
        const QString path = s.writeDemo("a.dem", SmallDemo());
        s.open(path);
        // Deleting block 2 leaves three blocks with three, two and two messages, the 7 of the
        // status line below. The later deletions take away two messages each, giving 5 and then 3.
        FocusBlock(s, 2);
        s.ui->deleteAction->trigger();
        s.script().clear();
        QTest::keyClick(s.window.get(), Qt::Key_S, Qt::ControlModifier);
        // An empty list shows that the save asked neither for a name nor about replacing the file.
        QVERIFY(s.script().shown().empty());
        const td::Bytes three =
            td::Demo("2", {td::Block({td::Time(0.5f), td::Print("hello\n"), td::Nop()}),
                           td::Block({td::Time(0.625f), td::UpdateFrags(1, 3)}),
                           td::Block({td::Time(0.75f), td::Entity(5)})});
        QCOMPARE(Session::read(path), three);
        QVERIFY(!s.ui->doc.modified);
        QVERIFY(!s.window->isWindowModified());
        QCOMPARE(s.window->statusBar()->currentMessage(),
                 path + " saved, 3 blocks, 7 msgs - Protocol: 15 (NetQuake)");

        FocusBlock(s, 2);
        s.ui->deleteAction->trigger();
        const QString other = s.file("other.dem");
        s.script().answerFile(other);
        QTest::keyClick(s.window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Kinds(s.script()), QList<Kind>({Kind::SaveFile}));
        // The dialog starts from the file the document belongs to at that moment, still a.dem.
        QCOMPARE(s.script().shown()[0].choice.folder, s.root.filePath("files"));
        QCOMPARE(s.script().shown()[0].choice.name, QString("a.dem"));
        const td::Bytes two =
            td::Demo("2", {td::Block({td::Time(0.5f), td::Print("hello\n"), td::Nop()}),
                           td::Block({td::Time(0.625f), td::UpdateFrags(1, 3)})});
        QCOMPARE(Session::read(other), two);
        // Save As must leave the earlier file as it was last saved, with three blocks.
        QCOMPARE(Session::read(path), three);
        QCOMPARE(s.window->windowTitle(), QString("Reelwick - Quake Demo Editor - other.dem[*]"));
        QCOMPARE(s.window->statusBar()->currentMessage(),
                 other + " saved, 2 blocks, 5 msgs - Protocol: 15 (NetQuake)");
        // The counts after the next change name the file saved last.
        FocusBlock(s, 1);
        s.ui->deleteAction->trigger();
        QCOMPARE(s.window->statusBar()->currentMessage(),
                 other + ": 1 blocks, 3 msgs - Protocol: 15 (NetQuake)");
        s.script().clear();
        // The document now belongs to other.dem, so the plain save writes there. The file a.dem
        // still has its three blocks, which shows that the target really moved.
        s.ui->saveAction->trigger();
        QVERIFY(s.script().shown().empty());
        QCOMPARE(Session::read(other),
                 td::Demo("2", {td::Block({td::Time(0.5f), td::Print("hello\n"), td::Nop()})}));
        QCOMPARE(Session::read(path), three);
    }

    // A read-only target is replaced only on the user's word, by Save and by Save As alike.
    void aReadOnlyTargetAsksFirst_data() {
        QTest::addColumn<bool>("saveAs");
        QTest::addColumn<bool>("yes");
        QTest::newRow("save, yes") << false << true;
        QTest::newRow("save, no") << false << false;
        QTest::newRow("save as, yes") << true << true;
        QTest::newRow("save as, no") << true << false;
    }

    void aReadOnlyTargetAsksFirst() {
        QFETCH(bool, saveAs);
        QFETCH(bool, yes);
        Session s;
        const QString path = s.writeDemo("a.dem", SmallDemo());
        const td::Bytes old = td::Demo("9", {});
        const QString kept = s.writeDemo("kept.dem", old);
        s.open(path);
        // A plain save has to meet the read-only file under the name it was opened by, while Save
        // As meets a different one that already exists with other contents.
        const QString target = saveAs ? kept : path;
        const td::Bytes before = Session::read(target);
        // The permissions change after the open, so the state of the target at the time of the
        // save is what counts.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup));
        FocusBlock(s, 2);
        s.ui->deleteAction->trigger();
        s.script().clear();
        if (saveAs) s.script().answerFile(target);
        s.script().answerQuestion(yes ? Answer::Yes : Answer::No);
        (saveAs ? s.ui->saveAsAction : s.ui->saveAction)->trigger();
        QCOMPARE(s.script().questions(),
                 QStringList({"\"" + target + "\" is read-only. Replace it?"}));
        QCOMPARE(s.script().messages(), QStringList());
        if (yes) {
            // The deleted block 2 has no messages. In a demo file it is just a four-byte length
            // and three four-byte view angles, 16 bytes in all, so the saved file is shorter by
            // exactly that.
            QCOMPARE(Session::read(target).size(), SmallDemo().size() - 16);
            QVERIFY(!s.ui->doc.modified);
        } else {
            QCOMPARE(Session::read(target), before);
            QVERIFY(s.ui->doc.modified);
        }
        // A writable target asks nothing.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
        FocusBlock(s, 0);
        s.ui->deleteAction->trigger();
        s.script().clear();
        if (saveAs) s.script().answerFile(target);
        (saveAs ? s.ui->saveAsAction : s.ui->saveAction)->trigger();
        QCOMPARE(s.script().questions(), QStringList());
        QVERIFY(!s.ui->doc.modified);
    }

    // The demo of the command line shows in the caption and the status bar as soon as it is
    // read, before any other command.
    void theCommandLinesDemoIsInTheCaptionAtOnce() {
        Session s;
        const QString path = s.writeDemo("first.dem", SmallDemo());
        s.window->OpenDemo(path);
        // Nothing is triggered between the open and these checks, so the open itself has to
        // refresh the caption and the status bar.
        QCOMPARE(s.window->windowTitle(), QString("Reelwick - Quake Demo Editor - first.dem[*]"));
        QVERIFY(!s.window->isWindowModified());
        QCOMPARE(s.window->statusBar()->currentMessage(),
                 path + QString(" loaded, %1 blocks, %2 msgs%3 - Protocol: 15 (NetQuake)")
                            .arg(kSmallBlocks)
                            .arg(kSmallMessages)
                            .arg(kSmallEmptyNote));
    }

    void theRealDemoSavesByteForByte() {
        const QString real = QString(REELWICK_SHARED_DEMOS) + "/vektar_demo1.dem";
        // A missing demo is a failure and not a skip, so this check cannot drop out of a run
        // unnoticed.
        if (!QFile::exists(real)) QFAIL("the shared demos are not here");
        Session s;
        s.open(real);
        QCOMPARE(s.window->statusBar()->currentMessage(),
                 real + " loaded, 4788 blocks, 19192 msgs - Protocol: 15 (NetQuake)");
        s.script().answerFile(s.file("copy.dem"));
        s.ui->saveAsAction->trigger();
        QCOMPARE(s.script().messages(), QStringList());
        // With no edits, a save must give back the source exactly, here over 4788 blocks of a real
        // recording instead of a few made by hand.
        QCOMPARE(Session::read(s.file("copy.dem")), Session::read(real));
    }

    void failedSaveKeepsTheTargetAndModified_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("text"); // part of the error shown
        // In the first three rows the target exists and must keep its old bytes. In the last one
        // its folder is missing, so no file may appear; that row needs no fault of its own and
        // leaves the field empty.
        QTest::newRow("work file gone") << "remove"
                                        << "old.dem"
                                        << "has been removed";
        QTest::newRow("work file rewritten by another program")
            << "rewrite"
            << "old.dem"
            << "has been changed since the demo was opened";
        QTest::newRow("disk full") << "full"
                                   << "old.dem"
                                   << "No space left on device";
        QTest::newRow("folder missing") << ""
                                        << "missing/new.dem"
                                        << "missing";
    }

    void failedSaveKeepsTheTargetAndModified() {
        QFETCH(QString, fault);
        QFETCH(QString, target);
        QFETCH(QString, text);
        Session s;
        const td::Bytes old = td::Demo("9", {});
        s.writeDemo("old.dem", old);
        s.open(s.writeDemo("a.dem", SmallDemo()));
        s.ui->doc.modified = true;
#ifdef Q_OS_WIN
        if (fault == "remove" && UnderWine()) QSKIP("wine keeps a removed work file's name");
#endif
        if (fault == "remove") QVERIFY(QFile::remove(s.workFile()));
        if (fault == "rewrite") {
            td::Bytes other = Session::read(s.workFile());
            // One flipped bit keeps the file's size the same, so the change cannot be noticed by
            // length. The wait before the write gives the file a later modification time.
            other.back() ^= 1;
            QTest::qWait(20); // a modification time of its own
            td::WriteFile(s.workFile().toStdString(), other);
        }
        // The hook is shared by the whole process, and a failing QCOMPARE returns from the
        // function at once. Resetting it in a destructor makes sure that a failure here does not
        // also break the writes of later tests.
        struct Disk {
            explicit Disk(bool full) {
                if (full)
                    demo::SetWriteFaultHook(
                        [](const std::string&, std::int64_t) { return ENOSPC; });
            }
            ~Disk() { demo::SetWriteFaultHook(nullptr); }
        } disk(fault == "full");
        s.script().clear();
        s.script().answerFile(s.file(target));
        s.ui->saveAsAction->trigger();
        // One dialog and one error, with no second box. The save fails before the target is
        // replaced, so the old demo is still whole and the document still counts as modified.
        QCOMPARE(Kinds(s.script()), QList<Kind>({Kind::SaveFile, Kind::Error}));
        QVERIFY2(s.script().messages().value(0).contains(text),
                 qPrintable(s.script().messages().value(0)));
        QVERIFY(s.ui->doc.modified);
        QVERIFY(!s.ui->progressDialog->isVisible());
        QCOMPARE(Session::read(s.file("old.dem")), old);
        if (fault.isEmpty()) QVERIFY(!QFile::exists(s.file(target)));
    }

    // SIGTERM (on Windows, the end of the session) in the middle of a save: the save stops
    // before it replaces anything, shows no error, and the program is then told to end.
    void stopSignalDuringASaveKeepsTheTargetAndEndsTheProgram() {
        Session s;
        const td::Bytes old = td::Demo("9", {});
        s.writeDemo("old.dem", old);
        s.open(s.writeDemo("a.dem", SmallDemo()));
        s.ui->doc.modified = true;
        int ended = 0;
        editor::InstallStopHandlers(s.window.get(), [&ended](int sig) { ended = sig; });
        QStringList during;
        // The hook is called as the new file is written, which puts the stop in the middle of the
        // save. It acts once, when the list is still empty, and returns 0 so that the write itself
        // succeeds and just the request can end the save.
        demo::SetWriteFaultHook([&](const std::string&, std::int64_t offset) {
            if (offset >= 0 && during.isEmpty()) {
                // The folder is listed while the save is under way and hidden files are included,
                // since the new file may have such a name. Without the third entry the stop would
                // have come too early to prove anything.
                during = QDir(s.root.filePath("files")).entryList(QDir::Files | QDir::Hidden);
                AskToStop();
            }
            return 0;
        });
        s.script().clear();
        s.script().answerFile(s.file("old.dem"));
        s.ui->saveAsAction->trigger();
        demo::SetWriteFaultHook(nullptr);

        QCOMPARE(Kinds(s.script()), QList<Kind>({Kind::SaveFile}));
        QCOMPARE(during.size(), 3); // a.dem, old.dem and the new file beside old.dem
        QCOMPARE(Session::read(s.file("old.dem")), old);
        // The unfinished new file must be removed along with the save, so the folder holds just
        // the two demos again.
        QCOMPARE(QDir(s.root.filePath("files")).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"a.dem", "old.dem"}));
        QVERIFY(s.ui->doc.modified);
        QVERIFY(!s.ui->progressDialog->isVisible());
        // The callback does not run inside the save but from the event loop afterwards, so the
        // test has to let events run until the number arrives.
        QTRY_COMPARE(ended, SIGTERM);
        // The installed handler refers to this window and to a local variable, so it must not
        // outlive the test. Clearing the request matters as well: left set, it would stop the
        // saves of later tests in the same process.
        std::signal(SIGTERM, SIG_DFL);
        editor::ClearStopRequest();
    }

#ifdef Q_OS_WIN
    // Told that the session ends, the program removes its work file at once, once however many
    // of its windows are told, and answers the message itself; it then ends as on a signal.
    void sessionEndRemovesTheWorkFileAtOnce() {
        Session s;
        s.open(s.writeDemo("a.dem", SmallDemo()));
        s.ui->doc.modified = true;
        // The path is copied before the clean-up, so the check below does not depend on what the
        // document still holds by then.
        const std::filesystem::path work(s.ui->doc.workFile);
        QVERIFY(std::filesystem::exists(work));
        int ended = 0;
        int cleanups = 0;
        editor::InstallStopHandlers(
            s.window.get(), [&ended](int sig) { ended = sig; },
            [&] {
                // Counting the calls shows that the clean-up is run from the message and not
                // repeated for the second one.
                ++cleanups;
                s.window->CleanUp();
            });
        // The question alone is left for others to answer, and nothing is removed yet because the
        // session may still go on. The second message, with TRUE, says that it really ends; there
        // may be no time left after it, so the work file goes before the call returns.
        QVERIFY(!SendSessionMessage(WM_QUERYENDSESSION, 0));
        QVERIFY(SendSessionMessage(WM_ENDSESSION, TRUE));
        QVERIFY(SendSessionMessage(WM_ENDSESSION, TRUE));
        QCOMPARE(cleanups, 1);
        QVERIFY(!std::filesystem::exists(work));
        QTRY_COMPARE(ended, SIGTERM);
        editor::ClearStopRequest();
    }
#endif

    void exitWithChangesAndNoWritesNothingAndRemovesTheWorkFile() {
        Session s;
        const QString path = s.writeDemo("a.dem", SmallDemo());
        s.open(path);
        s.ui->doc.modified = true;
        s.script().clear();
        s.script().answerQuestion(Answer::No);
        // Exit closes the window first and leaves the work file to stop, so the file is checked
        // after both.
        s.ui->exitAction->trigger();
        QCOMPARE(s.script().questions(), QStringList({kQuestion}));
        QCOMPARE(Kinds(s.script()), QList<Kind>({Kind::Question}));
        QVERIFY(!s.window->isVisible());
        s.stop();
        QVERIFY(!QFile::exists(s.workFile()));
        // Listing the folder shows that discarding wrote nothing under any other name either, not
        // just that a.dem is unchanged.
        QCOMPARE(QDir(s.root.filePath("files")).entryList(QDir::Files), QStringList({"a.dem"}));
        QCOMPARE(Session::read(path), SmallDemo());
    }

    void exitWithoutChangesAsksNothing() {
        Session s;
        s.open(s.writeDemo("a.dem", SmallDemo()));
        // The chooser of the open is still in the record and would make the list below non-empty.
        s.script().clear();
        s.ui->exitAction->trigger();
        QVERIFY(s.script().shown().empty());
        QVERIFY(!s.window->isVisible());
    }

    void endWithoutAnyOpenIsSilent() {
        Session s;
        // No work file was ever made here, so the clean-up has to cope with having nothing to
        // remove and say nothing about it.
        s.stop();
        QVERIFY(s.script().shown().empty());
        QVERIFY(!QFile::exists(s.workFile()));
    }
};

// The macro makes the QApplication that widgets need before any of them is built. The include
// after it brings in the meta-object code, which a class with Q_OBJECT in a .cpp file needs there.
QTEST_MAIN(LifecycleTest)
#include "lifecycle_test.moc"
