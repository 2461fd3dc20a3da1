// SPDX-License-Identifier: GPL-3.0-or-later
// Saves pictures of the batch dialogs in use, and the demos the commands made, for a person to
// look at and to play in a real engine:
//   xvfb-run editor_batch_screens OUTDIR DEMO
// DEMO is copied to OUTDIR/input.dem; Split, Splice, Compress and Fix Time run on the copy
// through their menu items, with the file choosers answered from a script. Settings and the
// work copy live in a temporary folder.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "editor/compressdialog.h"
#include "editor/editor_support.h"
#include "editor/filelistdialog.h"
#include "editor/fixtimedialog.h"
#include "editor/listmodels.h"
#include "editor/mainwindow.h"
#include "editor/mainwindow_access.h"
#include "platform/boxes.h"
#include "platform/inistore.h"

namespace {
// Stays true until a picture can't be saved, then false to the end. It decides the exit status, so
// one failed picture doesn't stop the later ones from being taken.
bool ok = true;

// Pending events run first, so that layout and repaints still waiting are in the picture. The
// widget is grabbed by itself, not from the screen, so windows lying over it don't show.
void Save(QWidget* w, const QString& path) {
    QApplication::processEvents();
    const bool saved = w->grab().save(path);
    std::fprintf(stderr, "%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
    ok = ok && saved;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Exit status 2 means wrong usage; 1 means the demo couldn't be copied or a picture couldn't
    // be saved. Arguments after the second are ignored.
    if (argc < 3) {
        std::fprintf(stderr, "usage: editor_batch_screens OUTDIR DEMO\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);
    const QString input = out + "/input.dem";
    // QFile::copy doesn't overwrite, so the copy left by an earlier run has to go first.
    QFile::remove(input);
    if (!QFile::copy(QString::fromLocal8Bit(argv[2]), input)) {
        std::fprintf(stderr, "cannot copy %s\n", argv[2]);
        return 1;
    }
    // Declared before the window, so the folder is removed only after the window is destroyed. The
    // same order keeps the boxes alive as long as the window.
    QTemporaryDir temp;
    // The folder and WorkDir must be set before CreateWindows.
    platform::IniStore::setFolder(temp.filePath("settings"));
    {
        platform::IniStore store("Software\\Reelwick");
        store.writeString("Config", "WorkDir", temp.path());
    }
    editor::SetApplicationTitle();
    platform::ScriptedBoxes boxes;
    auto window = editor::CreateWindows(boxes);
    editor::MainWindowTestAccess ui(*window);
    window->resize(760, 480);
    window->show();
    // A window that isn't exposed is only reported; the exit status doesn't change.
    if (!QTest::qWaitForWindowExposed(window.get())) std::fprintf(stderr, "window not exposed\n");
    window->OpenDemo(input);

    using editor_test::RunModal;
    // Answers are queued before the trigger, because the command runs its dialogs inside that
    // call. With row 1 (second.dem) deleted again, input.dem is left twice, so the demo is spliced
    // to itself.
    boxes.answerFiles({input, out + "/second.dem", input});
    boxes.answerFile(out + "/spliced.dem");
    RunModal([&] { ui.spliceAction->trigger(); },
             [&](QWidget* w) {
                 auto* d = qobject_cast<editor::FileListDialog*>(w);
                 if (!d) return;
                 QTest::mouseClick(editor_test::Child<QPushButton>(d, "addButton"), Qt::LeftButton);
                 editor_test::Child<QListWidget>(d, "fileList")->setCurrentRow(1);
                 QTest::mouseClick(editor_test::Child<QPushButton>(d, "deleteButton"),
                                   Qt::LeftButton);
                 editor_test::Child<QListWidget>(d, "fileList")->setCurrentRow(0);
                 Save(d, out + "/splice.png");
                 QTest::mouseClick(editor_test::Child<QPushButton>(d, "okButton"), Qt::LeftButton);
             });

    boxes.answerFile(input);
    RunModal([&] { ui.splitAction->trigger(); },
             [&](QWidget* w) {
                 if (auto* d = qobject_cast<editor::FileListDialog*>(w))
                     Save(d, out + "/split.png");
             });

    // Two choosers, two answers in the order they are asked: the demo to read, then the file to
    // write.
    boxes.answerFile(input);
    boxes.answerFile(out + "/compressed.dem");
    RunModal([&] { ui.compressAction->trigger(); },
             [&](QWidget* w) {
                 auto* c = qobject_cast<editor::CompressDialog*>(w);
                 if (!c) return;
                 Save(c, out + "/compress.png");
                 QTest::mouseClick(editor_test::Child<QPushButton>(c, "okButton"), Qt::LeftButton);
             });

    // Two blocks selected: the dialog opens on the selected blocks' method.
    const QModelIndex first = ui.blockList->model()->index(20, 0);
    // Rows 20 and 21 need a demo of at least 22 blocks.
    const QModelIndex second = ui.blockList->model()->index(21, 0);
    ui.blockList->setCurrentIndex(first);
    // Select adds the second row to the selection; setCurrentIndex would move the current row as
    // well.
    ui.blockList->selectionModel()->select(second, QItemSelectionModel::Select);
    RunModal([&] { ui.fixTimeAction->trigger(); },
             [&](QWidget* w) {
                 auto* t = qobject_cast<editor::FixTimeDialog*>(w);
                 if (!t) return;
                 Save(t, out + "/timebase-selected.png");
                 // Cancel leaves the blocks as they are for the second run below.
                 QTest::mouseClick(editor_test::Child<QPushButton>(t, "cancelButton"),
                                   Qt::LeftButton);
             });
    // Back to one selected block, so the dialog opens in its other state.
    ui.blockList->setCurrentIndex(first);
    RunModal([&] { ui.fixTimeAction->trigger(); },
             [&](QWidget* w) {
                 auto* t = qobject_cast<editor::FixTimeDialog*>(w);
                 if (!t) return;
                 Save(t, out + "/timebase.png");
                 QTest::mouseClick(editor_test::Child<QRadioButton>(t, "otherButton"),
                                   Qt::LeftButton);
                 Save(t, out + "/timebase-other.png");
                 // The other choice was only for its picture; OK is pressed with internetButton
                 // chosen.
                 QTest::mouseClick(editor_test::Child<QRadioButton>(t, "internetButton"),
                                   Qt::LeftButton);
                 QTest::mouseClick(editor_test::Child<QPushButton>(t, "okButton"), Qt::LeftButton);
             });
    Save(window.get(), out + "/timefixed.png");
    boxes.answerFile(out + "/timed.dem");
    ui.saveAsAction->trigger();

    // Texts the boxes collected are printed for the reader and don't affect the exit status, which
    // counts pictures only.
    for (const QString& text : boxes.messages())
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
    return ok ? 0 : 1;
}
