// SPDX-License-Identifier: GPL-3.0-or-later
// File/Play in Engine: the engine's arguments, a recording engine in place of a real one
// (arguments exact, no shell, the temporary demo there while it runs and gone after), the
// failures, and one real play in Debian's darkplaces when it is installed.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "editing_support.h"
#include "editor/play.h"
#include "editor/settingsdialog.h"

using namespace editor_test;

namespace {
#ifndef Q_OS_WIN
// A shell script named name in folder, run in place of an engine.
QString Engine(const QString& folder, const QString& name, const QByteArray& body) {
    QDir().mkpath(folder);
    const QString path = folder + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Writes its folder, its arguments (one per line) and the size of the demo it was given into
// record.txt beside itself.
QString RecordingEngine(const QString& folder) {
    return Engine(folder, "record-engine",
                  "out=\"$(dirname \"$0\")/record.txt\"\n"
                  "pwd > \"$out\"\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
                  "wc -c < \"$2/id1/$4.dem\" >> \"$out\"\n");
}

QStringList Lines(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QStringList lines = QString::fromLocal8Bit(f.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}
#endif

QStringList PlayDemos(const QString& folder) {
    return QDir(folder).entryList({"reelwick-play-*"}, QDir::Files);
}
} // namespace

class PlayTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { editor::SetApplicationTitle(); }

    void argumentsFollowTheEnginesForm_data() {
        QTest::addColumn<QString>("overrideText");
        QTest::addColumn<QString>("demoFile");
        QTest::addColumn<QStringList>("arguments");
        // Absolute paths: on Windows on a drive, and passed on with its separators.
#ifdef Q_OS_WIN
        const QString root = "C:";
#else
        const QString root;
#endif
        const auto native = [&](const char* path) { return QDir::toNativeSeparators(root + path); };
        QTest::newRow("the original game")
            << "" << root + "/games/quake/id1/reelwick-play-1.dem"
            << QStringList({"-basedir", native("/games/quake"), "+playdemo", "reelwick-play-1"});
        QTest::newRow("a mod's folder") << "" << root + "/games/quake/hipnotic/x.dem"
                                        << QStringList({"-basedir", native("/games/quake"), "-game",
                                                        "hipnotic", "+playdemo", "x"});
        QTest::newRow("names with blanks and a semicolon stay one argument")
            << "" << root + "/my games/q; rm -rf/id1/x.dem"
            << QStringList({"-basedir", native("/my games/q; rm -rf"), "+playdemo", "x"});
        QTest::newRow("an override with quotes and every placeholder")
            << "-basedir \"{basedir}\" -benchmark {demo} +set msg \"a b\" {demofile} {game}"
            << root + "/q/id1/d.dem"
            << QStringList({"-basedir", native("/q"), "-benchmark", "d", "+set", "msg", "a b",
                            native("/q/id1/d.dem"), "id1"});
    }

    void argumentsFollowTheEnginesForm() {
        QFETCH(QString, overrideText);
        QFETCH(QString, demoFile);
        QFETCH(QStringList, arguments);
        QCOMPARE(editor::PlayArguments(overrideText, demoFile), arguments);
    }

    // The document as it now is goes to the engine, started without a shell in the base folder;
    // the copy is there while the engine runs and gone when it ends, and the user's files and
    // the document's state are as they were.
#ifndef Q_OS_WIN // the recording engine is a shell script
    void theEngineGetsACopyOfTheDocument() {
        Session s;
        const QString base = s.root.filePath("quake; games");
        const QString game = base + "/id1";
        QVERIFY(QDir().mkpath(game));
        Child<QLineEdit>(s.ui->settingsDialog, "workDirEdit")->setText(game);
        const QString engine = RecordingEngine(s.root.filePath("engine dir"));
        Child<QLineEdit>(s.ui->settingsDialog, "engineEdit")->setText(engine);
        OpenEditDemo(s);
        const td::Bytes original = Session::read(s.file("edit.dem"));
        FocusBlock(s, 2);
        s.ui->deleteAction->trigger();

        QSignalSpy ended(s.ui->engines, &editor::EngineRuns::finished);
        s.ui->playAction->trigger();
        QCOMPARE(s.script().messages(), QStringList());
        QVERIFY(ended.wait(20000));
        QCOMPARE(ended.first().at(0).toInt(), 0);
        const QStringList record = Lines(s.root.filePath("engine dir/record.txt"));
        QCOMPARE(record.size(), 6);
        QCOMPARE(record.mid(0, 3), QStringList({base, "-basedir", base}));
        QCOMPARE(record.at(3), QString("+playdemo"));
        QVERIFY2(record.at(4).startsWith("reelwick-play-"), qPrintable(record.at(4)));
        // The copy holds the document without the deleted block: 16 bytes of header and one
        // empty block fewer than the demo.
        QCOMPARE(record.at(5).trimmed().toLongLong(), qint64(original.size()) - 16);
        QCOMPARE(PlayDemos(game), QStringList());
        QVERIFY(s.ui->doc.modified);
        QCOMPARE(Session::read(s.file("edit.dem")), original);
    }
#endif

    void failuresSayWhatToDo() {
        Session s;
        s.ui->playAction->trigger();
        QCOMPARE(s.script().messages(),
                 QStringList({"Open a demo first: Play in Engine plays the open demo."}));
        OpenEditDemo(s);
        Child<QLineEdit>(s.ui->settingsDialog, "engineEdit")->clear();
        s.ui->playAction->trigger();
        QCOMPARE(s.script().messages(),
                 QStringList({"No Quake engine is set. Choose one (quakespasm, ironwail, vkquake "
                              "or darkplaces) in File/Options."}));
        s.script().clear();
        const QString missing = s.root.filePath("no-such-engine");
        Child<QLineEdit>(s.ui->settingsDialog, "engineEdit")->setText(missing);
        s.ui->playAction->trigger();
        QCOMPARE(s.script().messages().size(), 1);
        QVERIFY2(s.script().messages().first().startsWith("The engine \"" +
                                                          QDir::toNativeSeparators(missing) +
                                                          "\" could not be started: "),
                 qPrintable(s.script().messages().first()));
        QCOMPARE(PlayDemos(s.workDir()), QStringList());
        QCOMPARE(s.ui->engines->running(), 0);
    }

    // An engine that fails, or ends before the demo could be seen, is reported with the last
    // lines it printed; one that plays on is not.
#ifndef Q_OS_WIN // the engines are shell scripts
    void anEngineThatFailsIsReported_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("output");
        const QByteArray twentyLines =
            "i=1; while [ $i -le 20 ]; do echo \"line $i\"; i=$((i+1)); done\n";
        QTest::newRow("exit status 1")
            << twentyLines + "exit 1\n"
            << "ended with exit status 1 after"
            << "Its last output:\nline 9\nline 10\nline 11\nline 12\nline 13\nline 14\nline "
               "15\nline 16\nline 17\nline 18\nline 19\nline 20\n\n";
        QTest::newRow("success at once")
            << QByteArray("exit 0\n") << "seconds, before the demo could be seen."
            << "It printed nothing.\n\n";
        QTest::newRow("a crash") << QByteArray("echo 'Host_Error: no pak0'\nkill -9 $$\n")
                                 << "crashed after"
                                 << "Its last output:\nHost_Error: no pak0\n\n";
    }

    void anEngineThatFailsIsReported() {
        QFETCH(QByteArray, body);
        QFETCH(QString, first);
        QFETCH(QString, output);
        Session s;
        const QString engine = Engine(s.root.filePath("engines"), "failing-engine", body);
        Child<QLineEdit>(s.ui->settingsDialog, "engineEdit")->setText(engine);
        OpenEditDemo(s);
        QSignalSpy ended(s.ui->engines, &editor::EngineRuns::finished);
        s.ui->playAction->trigger();
        QVERIFY(ended.wait(20000));
        const QStringList shown = s.script().messages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith("The engine \"" + engine + "\" "),
                 qPrintable(shown.first()));
        QVERIFY2(shown.first().contains(first), qPrintable(shown.first()));
        QVERIFY2(shown.first().contains(output), qPrintable(shown.first()));
        QVERIFY(shown.first().endsWith("set the work directory in File/Options to the game's id1 "
                                       "folder (or a mod's folder beside it)."));
        QCOMPARE(PlayDemos(s.workDir()), QStringList());
    }

#endif

    void anEngineThatPlaysOnIsNotReported() {
        QCOMPARE(editor::EngineReport("/e", 0, editor::kShortestPlayMs, "Host_Error: x"),
                 QString());
        QVERIFY(!editor::EngineReport("/e", 2, editor::kShortestPlayMs * 10, "").isEmpty());
    }

    // F5 while the engine plays says so; the one engine plays on, with its one copy.
#ifndef Q_OS_WIN // the engine is a shell script
    void aSecondPlayWhilePlayingSaysSo() {
        Session s;
        Child<QLineEdit>(s.ui->settingsDialog, "engineEdit")
            ->setText(Engine(s.root.filePath("engines"), "long-engine", "exec sleep 60\n"));
        OpenEditDemo(s);
        s.ui->playAction->trigger();
        QCOMPARE(s.ui->engines->running(), 1);
        QCOMPARE(s.script().messages(), QStringList());
        QTest::keyClick(s.window.get(), Qt::Key_F5);
        QCOMPARE(s.script().messages(), QStringList({editor::kAlreadyPlayingText}));
        QCOMPARE(s.ui->engines->running(), 1);
        QCOMPARE(PlayDemos(s.workDir()).size(), 1);
        // The window's end ends the engine and removes its copy.
        s.stop();
        QCOMPARE(PlayDemos(s.workDir()), QStringList());
    }
#endif

    // Debian's darkplaces plays a demo to its end without game data; its benchmark mode ends
    // when the demo does and prints the frames it showed.
    void theSharedDemoPlaysInDarkplaces() {
        const QString darkplaces = "/usr/games/darkplaces";
        const QString shared = QString(REELWICK_SHARED_DEMOS) + "/vektar_demo1.dem";
#ifdef Q_OS_WIN
        QSKIP("Debian's darkplaces is a program of the Linux build");
#endif
        if (!QFile::exists(darkplaces)) QSKIP("darkplaces is not installed");
        if (!QFile::exists(shared)) QFAIL("the shared demos are not here");
        Session s;
        const QString base = s.root.filePath("base");
        QVERIFY(QDir().mkpath(base + "/id1"));
        QVERIFY(QDir().mkpath(base + "/home"));
        qputenv("HOME", (base + "/home").toLocal8Bit());
        qputenv("SDL_VIDEODRIVER", "offscreen");
        Child<QLineEdit>(s.ui->settingsDialog, "workDirEdit")->setText(base + "/id1");
        Child<QLineEdit>(s.ui->settingsDialog, "engineEdit")->setText(darkplaces);
        Child<QLineEdit>(s.ui->settingsDialog, "argumentsEdit")
            ->setText("-basedir {basedir} -nosound -nocdaudio -window "
                      "-width 320 -height 240 +scr_refresh 0 "
                      "-benchmark {demo}");
        s.open(shared);
        QSignalSpy ended(s.ui->engines, &editor::EngineRuns::finished);
        s.ui->playAction->trigger();
        QVERIFY(ended.wait(25000));
        const QString output = ended.first().at(1).toString();
        QVERIFY2(!output.contains("Host_Error"), qPrintable(output.right(2000)));
        QVERIFY2(output.contains(QRegularExpression("\\n\\d+ frames")),
                 qPrintable(output.right(2000)));
        QCOMPARE(PlayDemos(base + "/id1"), QStringList());
    }
};

QTEST_MAIN(PlayTest)
#include "play_test.moc"
