// SPDX-License-Identifier: GPL-3.0-or-later
// The reelwick program itself: the demo named by its first argument opens at start, and without
// a display it says so instead of aborting.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/demo_builder.h"

namespace td = testing_demo;

class ProgramTest : public QObject {
    Q_OBJECT
  private slots:
    void theFirstArgumentOpensADemo() {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("work");
        QDir(dir.path()).mkpath("settings");
        {
            QFile ini(dir.filePath("settings/Reelwick.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[Config]\nWorkDir=" + dir.filePath("work").toUtf8() + "\n");
        }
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
