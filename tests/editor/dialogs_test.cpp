// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's settings and the configuration dialog against a temporary store (first run, OK,
// Cancel), the About box and the progress window.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>

#include "editor/aboutdialog.h"
#include "editor/editorsettings.h"
#include "editor/messageeditordialog.h"
#include "editor/progressdialog.h"
#include "editor/settingsdialog.h"
#include "editor_support.h"
#include "platform/inistore.h"

using namespace editor_test;

namespace {
// The text is compared whole, so any change to the program's wording has to be made here too.
const QString kBlank = "Your working directory is blank. You will probably want to go to "
                       "File/Options and set it to your quake\\id1 directory";

// A new IniStore is opened for each call, so this reads what has been stored and not what the
// window holds in memory. The fallback tells a missing entry from one stored as empty text.
QString Stored() {
    return platform::IniStore(kKey).readString("Config", "WorkDir", "<none>");
}

// File/Options with the dialog answered: text typed into workDirEdit, then the button clicked.
QPointer<QWidget> Options(Session& s, const QString& typed, const char* button) {
    // The trigger blocks while the dialog is open, so the second function is what answers it. The
    // result is the window that was shown, held in a QPointer that turns null if the window is
    // destroyed.
    return RunModal([&] { s.ui->optionsAction->trigger(); },
                    [&](QWidget* w) {
                        auto* edit = w->findChild<QLineEdit*>("workDirEdit");
                        auto* b = w->findChild<QPushButton*>(button);
                        // If either child is missing nothing is typed or clicked, and the caller's
                        // checks on the result or the store have to show it.
                        if (!edit || !b) return;
                        // The field may hold the stored folder or text from an earlier use, and
                        // typed keys would be added to it.
                        edit->clear();
                        QTest::keyClicks(edit, typed);
                        QTest::mouseClick(b, Qt::LeftButton);
                    });
}
} // namespace

// A slot whose name ends in _data fills the table for the test of the same name, which Qt Test
// then runs once for each row; QFETCH reads the row's values. Sessions are made anew in each test,
// so the stores they write do not carry over.
class DialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { editor::SetApplicationTitle(); }

    // With no folder stored, the run takes one that works: the game's id1 folder where its
    // data is found, else a folder of the user's own, made for it. Only where neither can be
    // had is the user told to choose. Nothing is stored but the empty key.
    void firstRunTakesAFolderThatWorks_data() {
        QTest::addColumn<QString>("data");     // where the game's data is put, under the home
        QTest::addColumn<QString>("dataHome"); // the user's data folder, under the temporary one
        QTest::addColumn<QString>("expected"); // the folder taken, under the temporary one
        // No game data is placed, and the data folder can be made, so the choice falls to the
        // user's own folder.
        QTest::newRow("the user's own folder") << ""
                                               << "share"
                                               << "share/Reelwick";
        // The pak file decides it: the folder taken is the one holding it, although the data
        // folder could have been made as well.
        QTest::newRow("the game's data in the home") << "quake/id1/pak0.pak"
                                                     << "share"
                                                     << "home/quake/id1";
        // Where file names are case-sensitive, the search has to find the capitals too, and the
        // folder taken keeps them as they are on the disk.
        QTest::newRow("the original's names in capitals") << ".quakespasm/ID1/PAK0.PAK"
                                                          << "share"
                                                          << "home/.quakespasm/ID1";
        // The data folder would lie below a-file, which is a plain file, so no folder can be made
        // there.
        QTest::newRow("neither") << ""
                                 << "a-file/share"
                                 << "";
    }

    void firstRunTakesAFolderThatWorks() {
#ifdef Q_OS_WIN
        QSKIP("the home and data folders are moved through HOME and XDG_DATA_HOME, which Windows "
              "does not read");
#endif
        QFETCH(QString, data);
        QFETCH(QString, dataHome);
        QFETCH(QString, expected);
        // The false keeps the Session from starting, because HOME and XDG_DATA_HOME must point
        // into the temporary folder before the program looks for a work directory. The start comes
        // further down.
        Session s(Session::Store::Nothing, false);
        const QDir root(s.root.path());
        QVERIFY(root.mkpath("home"));
        // Opening for writing creates the empty file, and the temporary QFile closes it at the end
        // of the statement.
        QFile(root.filePath("a-file")).open(QIODevice::WriteOnly);
        if (!data.isEmpty()) {
            // Opening a file does not make its folders, so they are made first: for
            // quake/id1/pak0.pak that is home/quake/id1. The pak file itself stays empty, which is
            // enough for the search.
            QVERIFY(root.mkpath(QFileInfo(root.filePath("home/" + data)).path()));
            QFile(root.filePath("home/" + data)).open(QIODevice::WriteOnly);
        }
        // The environment belongs to the whole process, so the old values are put back straight
        // after the start, before any check can end the test early.
        const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", root.filePath("home").toLocal8Bit());
        qputenv("XDG_DATA_HOME", root.filePath(dataHome).toLocal8Bit());
        s.start();
        qputenv("HOME", oldHome);
        qputenv("XDG_DATA_HOME", oldData);

        const QFileInfo key(platform::IniStore("Software\\Reelwick").location());
        QVERIFY2(key.exists(), "the empty key is made at the first run");
        // A size of 0 shows that the folder taken was not written to the store; it is only in use
        // for this run.
        QCOMPARE(key.size(), 0);
        // This row has no folder to open a demo in, so it ends after the one message and the empty
        // work directory.
        if (expected.isEmpty()) {
            QCOMPARE(s.script().messages(), QStringList({kBlank}));
            QCOMPARE(s.script().shown()[0].kind, platform::ScriptedBoxes::Kind::Message);
            QVERIFY(s.ui->WorkDir().isEmpty());
            return;
        }
        // A folder found or made is taken silently, with no box shown.
        QCOMPARE(s.script().messages(), QStringList());
        QCOMPARE(s.ui->WorkDir(), root.filePath(expected));
        QVERIFY(QFileInfo(s.ui->WorkDir()).isDir());
        // And the folder takes the work copy.
        s.open(s.writeDemo("a.dem", td::Demo("2", {td::Block({td::Nop()})})));
        QCOMPARE(s.script().messages(), QStringList());
        // The work copy appears inside the folder once a demo is open, which proves that it can be
        // written to and not only that it exists.
        QVERIFY(QFile::exists(root.filePath(expected + "/workfile.rwk")));
    }

    // A Session made without arguments has a work directory stored before it starts, so the search
    // of the first run is not needed. The dialog's field and the window must both show that
    // folder.
    void aStoredFolderStartsWithoutTheWarning() {
        Session s;
        QVERIFY(s.script().shown().empty());
        QCOMPARE(Child<QLineEdit>(s.ui->settingsDialog, "workDirEdit")->text(), s.workDir());
        QCOMPARE(s.ui->WorkDir(), s.workDir());
    }

    void theDialogAsDrawn() {
        Session s;
        editor::SettingsDialog* c = s.ui->settingsDialog;
        QCOMPARE(c->windowTitle(), QString("Configuration"));
        QCOMPARE(Child<QPushButton>(c, "okButton")->text(), QString("OK"));
        // The default button is the one Enter presses in the dialog.
        QVERIFY(Child<QPushButton>(c, "okButton")->isDefault());
        QCOMPARE(Child<QPushButton>(c, "cancelButton")->text(), QString("Cancel"));
        QCOMPARE(c->findChild<QLabel*>("workDirLabel")->text(), QString("Work directory"));
        QCOMPARE(c->size(), QSize(460, 260)); // room for the engine beside the work directory
    }

    void okStoresTheFolderForTheNextRun() {
        {
            Session s(Session::Store::Nothing);
            const QString folder = s.root.filePath("quake/id1");
            // The folder has to exist before OK is clicked, since OK refuses one that does not.
            QVERIFY(QDir().mkpath(folder));
            const QPointer<QWidget> shown = Options(s, folder, "okButton");
            QCOMPARE(shown.data(), static_cast<QWidget*>(s.ui->settingsDialog));
            QCOMPARE(s.ui->settingsDialog->result(), int(QDialog::Accepted));
            QCOMPARE(Stored(), folder);
            // The file is read as plain bytes beside the check through IniStore, so that the
            // section and key names in it are fixed as well as the value.
            QFile ini(platform::IniStore(kKey).location());
            QVERIFY(ini.open(QIODevice::ReadOnly));
            const QByteArray text = ini.readAll();
            QVERIFY2(text.contains("[Config]") && text.contains("WorkDir=" + folder.toUtf8()),
                     text.constData());

            // Next run, same store.
            s.window.reset();
            // Boxes from the first run are dropped, so the check after the restart speaks for the
            // second run alone. The old window is gone by then, and the folder can only come from
            // the store.
            s.script().clear();
            s.start();
            QVERIFY(s.script().shown().empty());
            QCOMPARE(s.ui->WorkDir(), folder);
        }
    }

    // A folder that cannot take the work copy is refused at OK: the dialog stays open with the
    // typed text, and nothing is stored.
    void okRefusesAFolderThatCannotHoldTheWorkCopy_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing/id1"
                                 << "The folder \"%1\" does not exist. Choose an existing folder "
                                    "as the work directory.";
        // Two blanks, and not an empty text, show that the field is trimmed before it is judged.
        QTest::newRow("blank") << "  "
                               << "Choose a work directory: the work copy of the open "
                                  "demo is kept there.";
        // The path exists but is a file, so it gets the same message as a missing folder.
        QTest::newRow("a file") << "file.txt"
                                << "The folder \"%1\" does not exist. Choose an existing folder "
                                   "as the work directory.";
    }

    void okRefusesAFolderThatCannotHoldTheWorkCopy() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Session s;
        QFile(s.root.filePath("file.txt")).open(QIODevice::WriteOnly);
        // The blank text is passed as it is. Joined to the temporary folder it would become a
        // path, and the row would test something else.
        const QString folder = typed.trimmed().isEmpty() ? typed : s.root.filePath(typed);
        bool stillOpen = false;
        RunModal([&] { s.ui->optionsAction->trigger(); },
                 [&](QWidget* w) {
                     auto* c = qobject_cast<editor::SettingsDialog*>(w);
                     if (!c) return;
                     Child<QLineEdit>(c, "workDirEdit")->setText(folder);
                     QTest::mouseClick(Child<QPushButton>(c, "okButton"), Qt::LeftButton);
                     // The dialog is looked at inside the handler, right after the click; once the
                     // trigger has returned it says nothing about whether OK kept it open.
                     stillOpen = c->isVisible();
                 });
        QVERIFY(stillOpen);
        // The %1 in the message is filled with the folder as typed. The text for the blank row has
        // no %1, so arg() leaves it unchanged.
        QCOMPARE(s.script().messages(), QStringList({message.arg(folder)}));
        // The store still holds the folder the Session began with.
        QCOMPARE(Stored(), s.workDir());
    }

    void browseChoosesTheFolder() {
        Session s;
        const QString chosen = s.root.filePath("files");
        // The answer is set before the click, because the chooser is asked for while the click is
        // being handled.
        s.script().answerFolder(chosen);
        QTest::mouseClick(Child<QPushButton>(s.ui->settingsDialog, "browseButton"), Qt::LeftButton);
        // The field shows the path in the platform's form, with backslashes on Windows, so the
        // expected text is converted in the same way.
        QCOMPARE(Child<QLineEdit>(s.ui->settingsDialog, "workDirEdit")->text(),
                 QDir::toNativeSeparators(chosen));
        // An empty optional stands for a chooser closed without a choice.
        s.script().answerFolder(std::nullopt);
        QTest::mouseClick(Child<QPushButton>(s.ui->settingsDialog, "browseButton"), Qt::LeftButton);
        QCOMPARE(Child<QLineEdit>(s.ui->settingsDialog, "workDirEdit")->text(),
                 QDir::toNativeSeparators(chosen)); // a cancelled chooser changes nothing
    }

    // Cancel does not undo the typing: the field and the window's work directory both follow it,
    // and only the store keeps the old folder. The restart at the end shows the difference.
    void cancelKeepsTheTypedFolderForThisRunOnly() {
        Session s;
        const QString typed = s.root.filePath("typed");
        // This folder is never made, so Cancel must take the text without the check that OK
        // applies.
        const QPointer<QWidget> shown = Options(s, typed, "cancelButton");
        QVERIFY(shown);
        QCOMPARE(s.ui->settingsDialog->result(), int(QDialog::Rejected));
        QCOMPARE(Stored(), s.workDir());
        QCOMPARE(Child<QLineEdit>(s.ui->settingsDialog, "workDirEdit")->text(), typed);
        QCOMPARE(s.ui->WorkDir(), typed);
        // The choosers start in the typed folder.
        s.script().answerFile(std::nullopt);
        s.ui->openAction->trigger();
        // The last box shown is the file chooser, and it recorded the folder it was to start in.
        QCOMPARE(s.script().shown().back().choice.folder, typed);

        // The window is dropped and made again over the same store, so the typed folder is lost
        // and the stored one returns.
        s.window.reset();
        s.start();
        QCOMPARE(s.ui->WorkDir(), s.workDir());
    }

    void escapeCancelsToo() {
        Session s;
        RunModal([&] { s.ui->optionsAction->trigger(); },
                 [&](QWidget* w) {
                     if (auto* edit = w->findChild<QLineEdit*>("workDirEdit")) {
                         edit->setText("/elsewhere");
                         // The line edit has no use for Escape and passes it up to its dialog,
                         // which QDialog then rejects. The key therefore works while the field has
                         // the focus.
                         QTest::keyClick(edit, Qt::Key_Escape);
                     }
                 });
        QCOMPARE(s.ui->settingsDialog->result(), int(QDialog::Rejected));
        QCOMPARE(Stored(), s.workDir());
        // As with the Cancel button, the typed folder is in use for this run although it was not
        // stored.
        QCOMPARE(s.ui->WorkDir(), QString("/elsewhere"));
    }

    // Every dialog lives for the run: the next File/Options shows what the last one left.
    void theDialogKeepsItsTextBetweenUses() {
        Session s;
        // Cancel is used so that nothing reaches the store; the text seen at the second opening
        // can then only come from the dialog itself.
        Options(s, "/first", "cancelButton");
        QString seen;
        RunModal([&] { s.ui->optionsAction->trigger(); },
                 [&](QWidget* w) {
                     if (auto* edit = w->findChild<QLineEdit*>("workDirEdit")) seen = edit->text();
                 });
        QCOMPARE(seen, QString("/first"));
    }

    // Each part of the settings is stored by its own save, under the keys and in the form the
    // program has always used, and by no other save; the next load reads it back.
    void eachPartIsStoredByItsOwnSave_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QStringList>("stored"); // the store's entries after the save alone
        const QByteArray geometry("\x01\xd9\xd0\xcb\x00\x03");
        // The length is given because the bytes begin with a zero, where the constructor would
        // otherwise stop and make an empty array.
        const QByteArray split("\x00\x00\x00\xff\x00\x00\x00\x01", 8);
        // The engine's path ends in a blank on purpose: it is stored just as it was typed. The
        // entries stand in the order in which allKeys() gives them, since the two lists are
        // compared whole.
        QTest::newRow("options") << "options"
                                 << QStringList({"Config/Engine=/games/quakespasm ",
                                                 "Config/EngineArgs=-game {game}",
                                                 "Config/WorkDir=/games/id1"});
        QTest::newRow("quake characters")
            << "quake characters" << QStringList({"View/QuakeCharacters=0"});
        QTest::newRow("timeline") << "timeline" << QStringList({"View/Timeline=0"});
        QTest::newRow("toolbar") << "toolbar" << QStringList({"View/Toolbar=0"});
        QTest::newRow("window") << "window"
                                << QStringList({"Window/Divider=210",
                                                "Window/Geometry=" + geometry.toBase64(),
                                                "Window/TimelineSplit=" + split.toBase64()});
        // The widths of a list are stored as one text, joined by commas, so a single width is just
        // its number.
        QTest::newRow("columns") << "columns"
                                 << QStringList(
                                        {"Columns/Blocks=120,64,56,64,90", "Columns/Messages=7"});
        // The keys are numbered from 1 in the order of the list.
        QTest::newRow("recent demos")
            << "recent demos" << QStringList({"Recent/File1=/demos/b.dem", "Recent/File2=/a.dem"});
    }

    void eachPartIsStoredByItsOwnSave() {
        QFETCH(QString, part);
        QFETCH(QStringList, stored);
        QTemporaryDir folder;
        // From here on each IniStore opened in this process uses the temporary folder, not the
        // user's own settings.
        platform::IniStore::setFolder(folder.path());
        // The guard puts the normal folder back even when a failed check returns early. It is
        // declared after the temporary folder and so runs before that folder is deleted.
        const auto reset = qScopeGuard([] { platform::IniStore::setFolder({}); });

        // Each part gets values that differ from what a load gives without an entry, such as false
        // for the three switches, so a save that wrote too much or too little shows up.
        editor::EditorSettings s;
        s.workDir = "/games/id1";
        s.engine = "/games/quakespasm ";
        s.engineArguments = "-game {game}";
        s.quakeCharacters = false;
        s.timelineShown = false;
        s.toolbarShown = false;
        s.windowGeometry = QByteArray("\x01\xd9\xd0\xcb\x00\x03");
        s.dividerX = 210;
        s.timelineSplit = QByteArray("\x00\x00\x00\xff\x00\x00\x00\x01", 8);
        s.blockColumns = {120, 64, 56, 64, 90};
        s.messageColumns = {7};
        // The row's name picks the one save to run. All the fields are set by now, so an entry of
        // another part in the store would mean that this save wrote more than its own.
        const std::map<QString, std::function<void()>> saves{
            {"options", [&] { s.saveOptions(); }},
            {"quake characters", [&] { s.saveQuakeCharacters(); }},
            {"timeline", [&] { s.saveTimelineShown(); }},
            {"toolbar", [&] { s.saveToolbarShown(); }},
            {"window", [&] { s.saveWindow(); }},
            {"columns", [&] { s.saveColumns(); }},
            {"recent demos", [&] {
                 // No save follows this call, so setRecentFiles() has to store the list by itself.
                 s.setRecentFiles({"/demos/b.dem", "/a.dem"});
             }}};
        // at() throws for a name that is not in the map, so a misspelt row cannot pass by running
        // nothing.
        saves.at(part)();

        QStringList entries;
        {
            platform::IniStore store("Software\\Reelwick");
            // The store is written out first, because the file is read next through a separate
            // QSettings object.
            store.sync();
            const QSettings ini(store.location(), QSettings::IniFormat);
            // Reading past IniStore shows the raw keys and texts. QSettings splits an unquoted
            // value at its commas, and a list of several items gives no text through toString(),
            // so this also checks that the column widths were written as one quoted text.
            for (const QString& key : ini.allKeys())
                entries << key + "=" + ini.value(key).toString();
        }
        QCOMPARE(entries, stored);

        // A load without a stored work directory looks for one under the home and makes one in
        // the user's data folder: both in the temporary folder here.
        QVERIFY(QDir(folder.path()).mkpath("home"));
        // The saved values are put back right after the load, since the environment is shared with
        // the tests that follow.
        const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", folder.filePath("home").toLocal8Bit());
        qputenv("XDG_DATA_HOME", folder.filePath("share").toLocal8Bit());
        const editor::EditorSettings loaded = editor::EditorSettings::load();
        qputenv("HOME", oldHome);
        qputenv("XDG_DATA_HOME", oldData);
        // The work directory is compared for this row alone, because the loads of the other rows
        // find or make one of their own.
        if (part == "options") {
            QCOMPARE(loaded.workDir, s.workDir);
            QCOMPARE(loaded.engine, s.engine);
            // The blank at the end is kept in the stored text and dropped only where the path is
            // used.
            QCOMPARE(loaded.enginePath(), QString("/games/quakespasm"));
            QCOMPARE(loaded.engineArguments, s.engineArguments);
        }
        // From here each field must hold the saved value in the row of its own part and its
        // default in the others. The switches default to true, so in the toolbar row only
        // toolbarShown comes back false.
        QCOMPARE(loaded.quakeCharacters, part != "quake characters");
        QCOMPARE(loaded.timelineShown, part != "timeline");
        QCOMPARE(loaded.toolbarShown, part != "toolbar");
        QCOMPARE(loaded.windowGeometry, part == "window" ? s.windowGeometry : QByteArray());
        // A divider that was not stored comes back as an empty optional, which keeps it apart from
        // a stored position of 0.
        QCOMPARE(loaded.dividerX, part == "window" ? s.dividerX : std::nullopt);
        QCOMPARE(loaded.timelineSplit, part == "window" ? s.timelineSplit : QByteArray());
        QCOMPARE(loaded.blockColumns, part == "columns" ? s.blockColumns : QList<int>());
        QCOMPARE(loaded.messageColumns, part == "columns" ? s.messageColumns : QList<int>());
        QCOMPARE(loaded.recentFiles(),
                 part == "recent demos" ? QStringList({"/demos/b.dem", "/a.dem"}) : QStringList());
    }

    void aboutShowsTheProgramsVersion() {
        Session s;
        QString caption, product, version;
        bool closedByOk = false;
        const QPointer<QWidget> shown =
            RunModal([&] { s.ui->aboutAction->trigger(); },
                     [&](QWidget* w) {
                         caption = w->windowTitle();
                         // The texts are copied while the dialog is open and compared after it has
                         // closed, so a missing label shows up as an empty string in the
                         // comparison.
                         if (auto* l = w->findChild<QLabel*>("productName")) product = l->text();
                         if (auto* l = w->findChild<QLabel*>("versionLabel")) version = l->text();
                         if (auto* b = w->findChild<QPushButton*>("okButton")) {
                             QTest::mouseClick(b, Qt::LeftButton);
                             // This is read straight after the click, so it is the OK button that
                             // closed the dialog and nothing later.
                             closedByOk = !w->isVisible();
                         }
                     });
        QCOMPARE(shown.data(), static_cast<QWidget*>(s.ui->aboutDialog));
        QCOMPARE(caption, QString("About"));
        QCOMPARE(product, QString("Reelwick"));
        QCOMPARE(version, QString("Version 0.92"));
        QVERIFY(closedByOk);
        QVERIFY(Child<QPushButton>(s.ui->aboutDialog, "okButton")->isDefault());
    }

    // Every dialog of the window: the close button alone in its title bar, its content whole at
    // the normal font and at twice its size, and a size grip where it can be made larger.
    void dialogsFitTheirContent_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("fontScale");
        QTest::addColumn<bool>("wider");
        QTest::addColumn<bool>("taller");
        // The two flags tell in which directions a dialog may grow. FindDialog is the mixed case:
        // it can be made wider but not taller.
        const struct {
            const char* name;
            bool wider, taller;
        } dialogs[] = {{"AboutDialog", false, false},     {"CompressDialog", false, false},
                       {"SettingsDialog", false, false},  {"FixTimeDialog", false, false},
                       {"FileListDialog", true, true},    {"MessageEditorDialog", true, true},
                       {"ValueEditDialog", true, true},   {"InsertDialog", true, true},
                       {"UndoHistoryDialog", true, true}, {"FindDialog", true, false}};
        // Two font scales and ten dialogs give twenty rows, each named after its dialog and scale
        // so that a failure can be placed.
        for (const int scale : {1, 2})
            for (const auto& d : dialogs)
                QTest::addRow("%s at font x%d", d.name, scale)
                    << QString(d.name) << scale << d.wider << d.taller;
    }

    void dialogsFitTheirContent() {
        QFETCH(QString, dialog);
        QFETCH(int, fontScale);
        QFETCH(bool, wider);
        QFETCH(bool, taller);
        const QFont normal = QApplication::font();
        QFont font = normal;
        font.setPointSizeF(normal.pointSizeF() * fontScale);
        // The font is set before the Session is made, so the dialogs are built and laid out with
        // it. A normal size of 9 points becomes 18 at scale 2.
        QApplication::setFont(font);
        // The font holds for the whole application, so the guard restores it even after a failed
        // check. It is declared before the Session and therefore runs after the windows are gone.
        const auto restore = qScopeGuard([&] { QApplication::setFont(normal); });
        Session s;
        s.ui->undoHistoryAction->trigger(); // made at its first use
        // The dialogs are looked up by object name among the window's children, so a renamed one
        // fails at the next line.
        auto* d = s.window->findChild<QDialog*>(dialog);
        QVERIFY(d);
        // The trigger above may have left this very dialog open; hiding it gives every row the
        // same start.
        d->hide();

        const Qt::WindowFlags f = d->windowFlags();
        QVERIFY(f & Qt::CustomizeWindowHint); // the buttons named are the only ones
        QVERIFY(f & Qt::WindowTitleHint);
        QVERIFY(f & Qt::WindowCloseButtonHint);
        QVERIFY(!(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                       Qt::WindowContextHelpButtonHint)));
        // One direction of growth is enough for the grip, so FindDialog has one too.
        QCOMPARE(d->isSizeGripEnabled(), wider || taller);

        d->show();
        // The size is read only after the window is on the screen, when the layout has had its
        // say.
        QVERIFY(QTest::qWaitForWindowExposed(d));
        const QSize shown = d->size();
        // The smallest size the layout asks for grows with the font, so a dialog with a size fixed
        // in pixels would fail here at scale 2.
        QVERIFY2(shown.width() >= d->minimumSizeHint().width() &&
                     shown.height() >= d->minimumSizeHint().height(),
                 qPrintable(QString("%1x%2").arg(shown.width()).arg(shown.height())));
        // The dialog is asked to grow both ways, and each direction is judged by its own flag.
        // FindDialog must gain the 120 in width and none of the 90 in height.
        d->resize(shown + QSize(120, 90));
        QCoreApplication::processEvents();
        QCOMPARE(d->width(), shown.width() + (wider ? 120 : 0));
        QCOMPARE(d->height(), shown.height() + (taller ? 90 : 0));
        d->hide();
    }

    // The message editor's value column takes what the dialog is widened by.
    void theValueColumnTakesTheAddedWidth() {
        Session s;
        editor::MessageEditorDialog* e = s.ui->messageEditorDialog;
        auto* grid = Child<QTableWidget>(e, "fieldGrid");
        e->show();
        QVERIFY(QTest::qWaitForWindowExposed(e));
        // The width is measured after the dialog is shown, so that the later difference comes from
        // the resize alone.
        const int before = grid->columnWidth(2);
        e->resize(e->width() + 150, e->height());
        QCoreApplication::processEvents();
        // All 150 pixels go to column 2, while the first column keeps its fixed 122.
        QCOMPARE(grid->columnWidth(2), before + 150);
        QCOMPARE(grid->columnWidth(0), 122);
        e->hide();
    }

    void progressHasNoTitleBarButtons() {
        editor::ProgressDialog p;
        const Qt::WindowFlags f = p.windowFlags();
        QCOMPARE(p.windowTitle(), QString("Progress"));
        QVERIFY(!(f & Qt::WindowSystemMenuHint));
        QVERIFY(!(f & Qt::WindowCloseButtonHint));
        QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
        QVERIFY(f & Qt::WindowTitleHint);
        // This is the label's text before the first update() replaces it.
        QCOMPARE(Child<QLabel>(&p, "textLabel")->text(), QString("Label1"));
        QCOMPARE(Child<QProgressBar>(&p, "bar")->maximum(), 100);
    }

    // The rows give the bar's maximum, the position passed to update() and the value the bar
    // should then show.
    void progressShowsLabelAndBarUntilFinished_data() {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("shown");
        QTest::newRow("inside") << 32000 << 1234 << 1234;
        // QProgressBar ignores a value outside its range and would stay at 0 here, so the dialog
        // has to limit 60000 to the maximum of 32000 before passing it on.
        QTest::newRow("past the end shows full") << 32000 << 60000 << 32000;
        QTest::newRow("blocks") << 4788 << 4600 << 4600;
    }

    void progressShowsLabelAndBarUntilFinished() {
        QFETCH(int, maximum);
        QFETCH(int, position);
        QFETCH(int, shown);
        editor::ProgressDialog p;
        // start() shows the window without blocking, so the work can go on and call update(). It
        // also sets the bar's range and puts the bar at 0.
        p.start(maximum);
        QVERIFY(p.isVisible());
        QVERIFY(!p.isModal());
        QCOMPARE(Child<QProgressBar>(&p, "bar")->minimum(), 0);
        QCOMPARE(Child<QProgressBar>(&p, "bar")->maximum(), maximum);
        QCOMPARE(Child<QProgressBar>(&p, "bar")->value(), 0);
        p.update("Parsing 5 of 9", position);
        QCOMPARE(Child<QLabel>(&p, "textLabel")->text(), QString("Parsing 5 of 9"));
        QCOMPARE(Child<QProgressBar>(&p, "bar")->value(), shown);
        // finish() takes the window away again; nothing here closes it when the bar is full.
        p.finish();
        QVERIFY(!p.isVisible());
    }
};

// As the test class with Q_OBJECT is defined in this source file, its moc output has to be
// included here, after the class, for the program to link.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
