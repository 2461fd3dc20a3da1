// SPDX-License-Identifier: GPL-3.0-or-later
// Support for the window tests: the program's windows made over a temporary settings and work
// folder, boxes answered from a script, demos written with the builder, and clicks on the lists.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QListView>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "editor/listmodels.h"
#include "editor/mainwindow.h"
#include "editor/mainwindow_access.h"
#include "editor/startup.h"
#include "platform/boxes.h"
#include "platform/inistore.h"
#include "support/demo_builder.h"

namespace editor_test {

namespace td = testing_demo;

// Scripted boxes that also run a probe whenever a box is shown, so that a test can look at the
// windows at the moment a question or message interrupts a command.
class ProbedBoxes final : public platform::Boxes {
  public:
    platform::ScriptedBoxes script;
    std::function<void(const QString&)> probe; // gets the box's text or caption

    void message(const QString& t) override {
        see(t);
        script.message(t);
    }
    void error(const QString& t) override {
        see(t);
        script.error(t);
    }
    platform::Answer question(const QString& t, bool help) override {
        see(t);
        return script.question(t, help);
    }
    platform::Answer saveChanges(const QString& t) override {
        see(t);
        return script.saveChanges(t);
    }
    platform::Answer questionYesToAll(const QString& t) override {
        see(t);
        return script.questionYesToAll(t);
    }
    std::optional<QString> input(const QString& c, const QString& p, const QString& v) override {
        see(c);
        return script.input(c, p, v);
    }
    std::optional<QString> openFile(const platform::FileChoice& c) override {
        see(c.caption);
        return script.openFile(c);
    }
    QStringList openFiles(const platform::FileChoice& c) override {
        see(c.caption);
        return script.openFiles(c);
    }
    std::optional<QString> saveFile(const platform::FileChoice& c) override {
        see(c.caption);
        return script.saveFile(c);
    }
    std::optional<QString> chooseFolder(const QString& c, const QString& f) override {
        see(c);
        return script.chooseFolder(c, f);
    }

  private:
    void see(const QString& t) {
        if (probe) probe(t);
    }
};

inline const QString kKey = "Software\\Reelwick";

// One run of the program: settings in <root>/settings, the work folder <root>/work, demo files
// in <root>/files.
class Session {
  public:
    enum class Store { WorkDir, Nothing };

    explicit Session(Store store = Store::WorkDir, bool start = true) {
        QDir(root.path()).mkpath("work");
        QDir(root.path()).mkpath("files");
        platform::IniStore::setFolder(root.filePath("settings"));
        if (store == Store::WorkDir) {
            platform::IniStore s(kKey);
            s.writeString("Config", "WorkDir", workDir());
        }
        if (start) this->start();
    }
    ~Session() {
        ui.reset();
        window.reset();
        platform::IniStore::setFolder({});
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Program start: the windows, then the main window shown.
    void start() {
        window = editor::CreateWindows(boxes);
        ui.emplace(*window);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) qWarning("main window not exposed");
    }
    // Program end: the main window destroyed (CleanUp), as after its close.
    void stop() {
        ui.reset();
        window.reset();
    }

    QString workDir() const { return root.filePath("work"); }
    QString workFile() const { return root.filePath("work/workfile.rwk"); }
    QString file(const QString& name) const { return root.filePath("files/" + name); }
    QString writeDemo(const QString& name, const td::Bytes& bytes) const {
        const QString path = file(name);
        td::WriteFile(path.toStdString(), bytes);
        return path;
    }
    static td::Bytes read(const QString& path) { return td::ReadFile(path.toStdString()); }

    // File/Open with the chooser answered by path.
    void open(const QString& path) {
        boxes.script.answerFile(path);
        ui->openAction->trigger();
    }

    platform::ScriptedBoxes& script() { return boxes.script; }

    QStringList rows(QAbstractItemView* view) const {
        QStringList out;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, 0).data().toString();
        return out;
    }
    QStringList blockRows() const { return rows(ui->blockList); }
    QStringList messageRows() const { return rows(ui->messageList); }

    void click(QAbstractItemView* view, int row, Qt::KeyboardModifiers mods = {}) {
        const QModelIndex i = view->model()->index(row, 0);
        view->scrollTo(i);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, view->visualRect(i).center());
    }
    void clickBlock(int row, Qt::KeyboardModifiers mods = {}) { click(ui->blockList, row, mods); }
    void clickMessage(int row) { click(ui->messageList, row); }

    QTemporaryDir root;
    ProbedBoxes boxes;
    std::unique_ptr<editor::MainWindow> window;
    // The window's parts, while the window is there.
    std::optional<editor::MainWindowTestAccess> ui;
};

// The widget of a dialog or window named name (the dialogs keep their widgets private); the
// test ends at once, saying which, when there is none.
template <class T> T* Child(const QObject* parent, const char* name) {
    T* child = parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!child) qFatal("no widget named %s", name);
    return child;
}

// Drops the file on the window as a file manager would; returns whether the window took it.
inline bool Drop(Session& s, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = s.window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s.window.get(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s.window.get(), &drop);
    return true;
}

// Runs trigger(); when a modal dialog comes up meanwhile, hands it to answer() and closes it if
// answer() did not. Returns the dialog that was shown, or null. Assert after this returns, not
// inside answer(): a failed check there would leave the dialog open.
inline QPointer<QWidget> RunModal(const std::function<void()>& trigger,
                                  const std::function<void(QWidget*)>& answer) {
    QPointer<QWidget> seen;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        timer.stop();
        seen = w;
        answer(w);
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    });
    timer.start();
    trigger();
    timer.stop();
    return seen;
}

// A small demo: four blocks, the third without messages; 7 messages in all.
inline td::Bytes SmallDemo() {
    return td::Demo("2", {td::Block({td::Time(0.5f), td::Print("hello\n"), td::Nop()}),
                          td::Block({td::Time(0.625f), td::UpdateFrags(1, 3)}), td::Block({}),
                          td::Block({td::Time(0.75f), td::Entity(5)})});
}
inline constexpr int kSmallBlocks = 4;
inline constexpr int kSmallMessages = 7;
// What the load's status text says of its empty block.
inline constexpr char kSmallEmptyNote[] =
    "; block 2 is empty, where the original Quake and QuakeSpasm end the demo";

} // namespace editor_test
