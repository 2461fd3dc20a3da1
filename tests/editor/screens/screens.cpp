// Saves pictures of Reelwick's windows with a demo open, for a person to look at:
//   xvfb-run editor_screens OUTDIR DEMO
// Settings and the work copy live in a temporary folder; nothing of the user's is touched.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "editor/about.h"
#include "editor/config.h"
#include "editor/forms.h"
#include "editor/listmodels.h"
#include "editor/progress.h"
#include "editor/sdimain.h"
#include "platform/boxes.h"
#include "platform/inistore.h"

namespace {
bool Save(QWidget* w, const QString& path) {
    QApplication::processEvents();
    const bool ok = w->grab().save(path);
    std::fprintf(stderr, "%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: editor_screens OUTDIR DEMO\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString demoPath = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    QTemporaryDir temp;
    platform::IniStore::setFolder(temp.filePath("settings"));
    {
        platform::IniStore store("Software\\Reelwick");
        store.writeString("Config", "WorkDir", temp.path());
    }
    editor::SetApplicationTitle();
    platform::ScriptedBoxes boxes;
    auto form = editor::CreateForms(boxes);
    form->resize(760, 480);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) std::fprintf(stderr, "window not exposed\n");
    form->OpenDemo(demoPath);
    const QModelIndex block = form->BlockModel->index(10, 0);
    form->ListBox2->setCurrentIndex(block);
    form->ListBox2->scrollTo(block);
    QTest::mouseClick(form->ListBox2->viewport(), Qt::LeftButton, {},
                      form->ListBox2->visualRect(block).center());
    form->ListBox1->setCurrentIndex(form->MsgModel->index(1, 0));
    bool ok = Save(form.get(), out + "/main.png");

    form->frmConfig->show();
    ok = Save(form->frmConfig, out + "/config.png") && ok;
    form->frmConfig->hide();

    form->frmProgress->start(32000);
    form->frmProgress->update("Parsing 123456 of 270206", 14620);
    ok = Save(form->frmProgress, out + "/progress.png") && ok;
    form->frmProgress->finish();

    // The whole screen with the File menu open and a hint in the status bar.
    QMenuBar* bar = form->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(form->FileMenu->menuAction()).center());
    if (QTest::qWaitForWindowExposed(form->FileMenu)) {
        const QPoint at = form->FileMenu->actionGeometry(form->Split1).center();
        for (int dx : {40, 20, 0})
            QTest::mouseMove(form->FileMenu, at + QPoint(dx, 0));
        QApplication::processEvents();
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        ok =
            screen.copy(form->frameGeometry().adjusted(-8, -8, 8, 8)).save(out + "/menu.png") && ok;
        form->FileMenu->hide();
    }

    form->AboutBox->show();
    ok = Save(form->AboutBox, out + "/about.png") && ok;
    form->AboutBox->hide();
    return ok ? 0 : 1;
}
