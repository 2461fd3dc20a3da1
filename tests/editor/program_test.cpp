// SPDX-License-Identifier: GPL-3.0-or-later
// The reelwick program itself: the demo named by its first argument opens at start, and without
// a display it says so instead of aborting.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "support/demo_builder.h"

namespace td = testing_demo;

namespace {
// The folders "work" and "settings" in dir, and settings that name "work" the work directory.
bool WriteSettings(const QTemporaryDir& dir) {
    QDir(dir.path()).mkpath("work");
    QDir(dir.path()).mkpath("settings");
    QFile ini(dir.filePath("settings/Reelwick.ini"));
    if (!ini.open(QIODevice::WriteOnly)) return false;
    ini.write("[Config]\nWorkDir=" + dir.filePath("work").toUtf8() + "\n");
    return true;
}
} // namespace

class ProgramTest : public QObject {
    Q_OBJECT
  private slots:
    void theFirstArgumentOpensADemo() {
        QTemporaryDir dir;
        QVERIFY(WriteSettings(dir));
        const QString demo = dir.filePath("a.dem");
        td::WriteFile(demo.toStdString(),
                      td::Demo("3", {td::Block({td::Nop()}), td::Block({td::Time(1.0f)})}));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("REELWICK_CONFIG_DIR", dir.filePath("settings"));
        env.insert("REELWICK_LOAD_TIMING", "1");
        p.setProcessEnvironment(env);
        p.start(REELWICK_PROGRAM, {demo});
        QVERIFY(p.waitForStarted());
        QByteArray err;
        for (int i = 0; i < 100 && !err.contains("Open: "); ++i) {
            p.waitForReadyRead(200);
            err += p.readAllStandardError();
        }
        const bool workFileThere = QFile::exists(dir.filePath("work/workfile.rwk"));
        p.kill();
        p.waitForFinished();
        QVERIFY2(err.contains("for 2 blocks, 2 msgs, list rows 2"), err.constData());
        QVERIFY(workFileThere);
    }

#ifndef Q_OS_WIN // each program is ended by SIGTERM, and its end status is checked
    // A demo opened while another Reelwick has one open (a second double click in the file
    // manager): the second window opens it on a work file of its own, and each removes its
    // own at its end.
    void twoDemosOpenedOneAfterTheOther() {
        QTemporaryDir dir;
        QVERIFY(WriteSettings(dir));
        const td::Bytes a = td::Demo("3", {td::Block({td::Nop()}), td::Block({td::Time(1.0f)})});
        const td::Bytes b = td::Demo("4", {td::Block({td::Nop(), td::Nop(), td::Nop()})});
        td::WriteFile(dir.filePath("a.dem").toStdString(), a);
        td::WriteFile(dir.filePath("b.dem").toStdString(), b);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("REELWICK_SETTINGS_DIR", dir.filePath("settings"));
        env.insert("REELWICK_LOAD_TIMING", "1");
        // Until the load's line or the end of the process.
        const auto opened = [](QProcess& p) {
            p.waitForStarted();
            QByteArray err;
            for (int i = 0; i < 100 && !err.contains("Open: ") && p.state() == QProcess::Running;
                 ++i) {
                p.waitForReadyRead(200);
                err += p.readAllStandardError();
            }
            return err;
        };
        QProcess first, second;
        first.setProcessEnvironment(env);
        second.setProcessEnvironment(env);
        first.start(REELWICK_PROGRAM, {dir.filePath("a.dem")});
        const QByteArray firstErr = opened(first);
        second.start(REELWICK_PROGRAM, {dir.filePath("b.dem")});
        const QByteArray secondErr = opened(second);
        const td::Bytes firstWork = td::ReadFile(dir.filePath("work/workfile.rwk").toStdString());
        const td::Bytes secondWork =
            td::ReadFile(dir.filePath("work/workfile-2.rwk").toStdString());
        // Ended as by a signal, which closes each window as its close does.
        first.terminate();
        second.terminate();
        QVERIFY(first.waitForFinished(10000));
        QVERIFY(second.waitForFinished(10000));
        QVERIFY2(firstErr.contains("for 2 blocks, 2 msgs"), firstErr.constData());
        QVERIFY2(secondErr.contains("for 1 blocks, 3 msgs"), secondErr.constData());
        QVERIFY(firstWork == a);
        QVERIFY(secondWork == b);
        QCOMPARE(first.exitCode(), 128 + 15);
        QCOMPARE(second.exitCode(), 128 + 15);
        QCOMPARE(QDir(dir.filePath("work")).entryList(QDir::Files), QStringList());
    }

    // A first run with nothing stored, as an ordinary user (the unprivileged "nobody" when the
    // tests run as root): the demo opens at once, its work copy in the game's id1 folder where
    // the game's data is, else in a folder the program makes in the user's data folder. No box
    // comes first; one would hold up the open.
    void aFirstRunOpensADemoAsAnOrdinaryUser_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("dataWritable");
        QTest::addColumn<QString>("workFolder");
        QTest::newRow("the user's own folder") << "" << true << "home/.local/share/Reelwick";
        QTest::newRow("the game's data") << "home/quake/id1/pak0.pak" << true << "home/quake/id1";
        QTest::newRow("the game's data where the user cannot write")
            << "home/quake/id1/pak0.pak" << false << "home/.local/share/Reelwick";
    }

    void aFirstRunOpensADemoAsAnOrdinaryUser() {
        QFETCH(QString, data);
        QFETCH(bool, dataWritable);
        QFETCH(QString, workFolder);
        QTemporaryDir dir;
        const QDir root(dir.path());
        QVERIFY(root.mkpath("home"));
        QVERIFY(root.mkpath("settings"));
        if (!data.isEmpty()) {
            QVERIFY(root.mkpath(QFileInfo(root.filePath(data)).path()));
            QFile(root.filePath(data)).open(QIODevice::WriteOnly);
        }
        const QString demo = root.filePath("a.dem");
        td::WriteFile(demo.toStdString(), td::Demo("3", {td::Block({td::Nop()})}));
        // A copy of the program that the other user can reach: the build may lie in a folder
        // only its owner may enter (a clone in a private temporary folder).
        const QString program = root.filePath(QFileInfo(REELWICK_PROGRAM).fileName());
        QVERIFY(QFile::copy(REELWICK_PROGRAM, program));
        // Everything here is the other user's to use, as a home of its own would be.
        const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QDirIterator all(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
        QFile::setPermissions(dir.path(), open);
        while (all.hasNext())
            QFile::setPermissions(all.next(), open);
        const QString dataFolder =
            data.isEmpty() ? QString() : QFileInfo(root.filePath(data)).path();
        if (!dataWritable && !dataFolder.isEmpty())
            QFile::setPermissions(dataFolder, QFile::ReadOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup |
                                                  QFile::ReadOther | QFile::ExeOther);

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("REELWICK_SETTINGS_DIR", root.filePath("settings"));
        env.insert("REELWICK_LOAD_TIMING", "1");
        env.insert("HOME", root.filePath("home"));
        for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
            env.remove(v);
        p.setProcessEnvironment(env);
#ifndef _WIN32
        // As root the permission bits would stop nothing: the program runs as "nobody" then.
        p.setChildProcessModifier([] {
            constexpr uid_t kNobody = 65534;
            if (::getuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(10);
        });
#endif
        p.start(program, {demo});
        QVERIFY(p.waitForStarted());
        QByteArray err;
        for (int i = 0; i < 100 && !err.contains("Open: ") && p.state() == QProcess::Running; ++i) {
            p.waitForReadyRead(200);
            err += p.readAllStandardError();
        }
        const bool workFileThere = QFile::exists(root.filePath(workFolder + "/workfile.rwk"));
        const uint owner = QFileInfo(root.filePath(workFolder + "/workfile.rwk")).ownerId();
        p.terminate();
        p.waitForFinished(10000);
        QVERIFY2(p.exitCode() != 10, "cannot become nobody");
        QVERIFY2(err.contains("for 1 blocks, 1 msgs"), err.constData());
        QVERIFY(workFileThere);
#ifndef _WIN32
        if (::getuid() == 0) QCOMPARE(owner, 65534u);
#else
        Q_UNUSED(owner);
#endif
        QCOMPARE(p.exitCode(), 128 + 15);
        if (!dataWritable && !dataFolder.isEmpty())
            QFile::setPermissions(dataFolder, open); // for the temporary folder's removal
    }
#endif

#ifndef Q_OS_WIN // where there is always a desktop
    void withoutADisplayItSaysSo() {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(v);
        p.setProcessEnvironment(env);
        p.start(REELWICK_PROGRAM, {});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.contains("there is no display here"), err.constData());
    }
#endif
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "program_test.moc"
