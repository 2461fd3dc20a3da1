// SPDX-License-Identifier: GPL-3.0-or-later
// A real launch: the tool and game paths point at small scripts that record the arguments
// they receive and the folder they run in; both buttons of the main window start them.
#include "program.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QtTest>

using palette_test::Program;

namespace {

// A program that writes one line per argument, then its working folder, into <name>.out
// beside itself, ending with a marker so a reader knows the file is complete.
void writeRecorder(const QString& path) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n"
            "out=\"$(dirname \"$0\")/$(basename \"$0\").out\"\n"
            "{ echo \"argc=$#\"; for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; "
            "echo \"cwd=$(pwd)\"; echo end; } > \"$out.tmp\"\n"
            "mv \"$out.tmp\" \"$out\"\n");
    f.close();
    QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
}

QStringList recorded(const QString& program) {
    QFile f(program + ".out");
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class LaunchTest : public QObject {
    Q_OBJECT

  private slots:
    void bothButtonsStartTheRealPrograms();
    void aProgramThatCannotStartIsShownAndLoggedNeverDone();
};

void LaunchTest::bothButtonsStartTheRealPrograms() {
#ifdef Q_OS_WIN
    QSKIP("the recording programs are shell scripts");
#endif
    platform::QtLauncher launcher;
    Program p(&launcher);
    p.configure();
    const QString tool = p.tool();
    const QString game = p.game("Quake2", "quake2");
    writeRecorder(tool);
    writeRecorder(game);
    const QString nasty = "; rm -rf ~ & \"x\" $(touch pwned)";
    platform::IniStore s = Program::store();
    s.writeString("", "Last game", "1");
    s.writeString("Quake2", "Last setting", "2,0.8,2,2,1");
    s.writeString("Mods", "Item1", nasty);
    s.sync();
    p.start();

    p.main.applyButton->click();
    QCOMPARE(p.boxes.messages(), QStringList({"Done!"}));
    const QString folder = p.folderOf(game);
    const QString params = " [],2,1,2,2,0.8,2,1," + folder + "baseq2/";
    QTRY_VERIFY_WITH_TIMEOUT(recorded(tool).value(3) == "end", 15000);
    QCOMPARE(recorded(tool),
             QStringList({"argc=1", "arg=" + params, "cwd=" + p.folderOf(tool).chopped(1), "end"}));
    QFile::remove(tool + ".out");

    p.boxes.clear();
    p.main.modBox->setCurrentIndex(1);
    p.main.launchButton->click();
    QCOMPARE(p.boxes.messages(), QStringList({"Lumatone95 will now launch Quake2."}));
    QTRY_VERIFY_WITH_TIMEOUT(recorded(tool).value(3) == "end", 15000);
    QTRY_VERIFY_WITH_TIMEOUT(recorded(game).value(5) == "end", 15000);
    QCOMPARE(recorded(tool).value(1), "arg= [],2,1,2,2,0.8,2,1," + folder + nasty + "/");
    QCOMPARE(recorded(game), QStringList({"argc=3", "arg=+set", "arg=game", "arg=" + nasty,
                                          "cwd=" + folder.chopped(1), "end"}));
    QVERIFY(!QFile::exists(QDir(folder).filePath("pwned")));
    QVERIFY(!QFile::exists(QDir(p.folderOf(tool)).filePath("pwned")));

    // Three entries of four lines each.
    const QStringList log = QString::fromLocal8Bit(p.log()).split('\n');
    QCOMPARE(log.size(), 13);
    QCOMPARE(log[2], "Command: " + tool + " " + params);
    QCOMPARE(log[3], "Working dir: " + p.folderOf(tool));
    QCOMPARE(log[6], "Command: " + tool + "  [],2,1,2,2,0.8,2,1," + folder + nasty + "/");
    QCOMPARE(log[9], QString("Lumatone95 will now launch Quake2."));
    QCOMPARE(log[10], "Command: " + game + " +set game " + nasty);
    QCOMPARE(log[11], "Working dir: " + folder);
}

// A tool that is missing or a game that may not run: the box names the file and the system's
// reason, the log's entry ends with it, and nothing goes on as if the start had worked. A
// missing tool still lets the launch go on to the game.
void LaunchTest::aProgramThatCannotStartIsShownAndLoggedNeverDone() {
#ifdef Q_OS_WIN
    QSKIP("the reasons are those of a POSIX system");
#endif
    platform::QtLauncher launcher;
    Program p(&launcher);
    p.configure();
    const QString tool = p.tool();
    const QString game = p.game("Quake2", "quake2");
    platform::IniStore s = Program::store();
    s.writeString("", "Last game", "1");
    s.sync();
    p.start();

    const QString missingTool = "Lumatone for DOS could not be started.\rFile: " + tool +
                                "\rReason: No such file or directory";
    p.main.applyButton->click();
    QCOMPARE(p.boxes.messages(), QStringList({missingTool}));

    // The game is there, the tool is not: the game is announced and started all the same.
    writeRecorder(game);
    p.boxes.clear();
    p.main.launchButton->click();
    QCOMPARE(p.boxes.messages(), QStringList({missingTool, "Lumatone95 will now launch Quake2."}));
    QTRY_VERIFY_WITH_TIMEOUT(recorded(game).value(5) == "end", 15000);
    QCOMPARE(recorded(game), QStringList({"argc=3", "arg=+set", "arg=game", "arg=baseq2",
                                          "cwd=" + p.folderOf(game).chopped(1), "end"}));
    QStringList log = QString::fromLocal8Bit(p.log()).split('\n');
    QCOMPARE(log.size(), 15);
    QCOMPARE(log[2],
             "Command: " + tool + " " + " [],2,1,2,2,0.8,1,1," + p.folderOf(game) + "baseq2/");
    QCOMPARE(log[4], QString("Start failed: No such file or directory"));
    QCOMPARE(log[9], QString("Start failed: No such file or directory"));
    QCOMPARE(log[11], QString("Lumatone95 will now launch Quake2."));
    QCOMPARE(log[12], "Command: " + game + " +set game baseq2");

    // The tool runs; the game is a file without the right to run.
    writeRecorder(tool);
    QVERIFY(QFile::setPermissions(game, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    p.boxes.clear();
    p.main.launchButton->click();
    QCOMPARE(p.boxes.messages(), QStringList({"Lumatone95 will now launch Quake2.",
                                              "Quake2 could not be started.\rFile: " + game +
                                                  "\rReason: Permission denied"}));
    QTRY_VERIFY_WITH_TIMEOUT(recorded(tool).value(2).startsWith("cwd="), 15000);
    log = QString::fromLocal8Bit(p.log()).split('\n');
    QCOMPARE(log.size(), 24);
    QCOMPARE(log[17], "Working dir: " + p.folderOf(tool));
    QCOMPARE(log[19], QString("Lumatone95 will now launch Quake2."));
    QCOMPARE(log[22], QString("Start failed: Permission denied"));

    // Once everything can run, Apply says it is done and the log has no failure to add.
    p.boxes.clear();
    p.main.applyButton->click();
    QCOMPARE(p.boxes.messages(), QStringList({"Done!"}));
    QCOMPARE(QString::fromLocal8Bit(p.log()).count("Start failed"), 3);
}

QTEST_MAIN(LaunchTest)
#include "launch_test.moc"
