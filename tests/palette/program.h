// SPDX-License-Identifier: GPL-3.0-or-later
// A Lumatone95 run for tests: the main window and its three dialogs created in the program's
// order over a store in a temporary folder, boxes answered by a script, starts recorded, modal
// dialogs answered by a test-supplied action instead of a nested event loop. Tests reach the
// controls as a user does, by what they are: through their object names.
#pragma once

#include "palette/aboutdialog.h"
#include "palette/dirlist.h"
#include "palette/keys.h"
#include "palette/mainwindow.h"
#include "palette/modfolderdialog.h"
#include "palette/services.h"
#include "palette/setupdialog.h"
#include "platform/boxes.h"
#include "platform/inistore.h"
#include "platform/launcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStringList>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>
#include <memory>

namespace palette_test {

// The control of the window by its object name, among the window's own (its dialogs are
// windows of their own); a control that is missing ends the run, naming it.
template <typename W> W* control(const QWidget& window, const char* name) {
    for (W* w : window.findChildren<W*>(QString::fromLatin1(name)))
        if (w->window() == &window) return w;
    qFatal("%s has no control %s", qPrintable(window.objectName()), name);
}

struct MainControls {
    palette::MainWindow* window = nullptr;
    QFrame* buttonBar;
    QToolButton* setupButton;
    QToolButton* defaultButton;
    QToolButton* viewButton;
    QToolButton* helpButton;
    QToolButton* aboutButton;
    QToolButton* exitButton;
    QFrame* bodyPanel;
    QPushButton* webPageButton;
    QGroupBox* gameGroup;
    QRadioButton* gameButtons[3];
    QGroupBox* settingsGroup;
    QSlider* intensitySlider;
    QLabel* intensityValue;
    QSlider* gammaSlider;
    QLabel* gammaValue;
    QSlider* saturationSlider;
    QLabel* saturationValue;
    QCheckBox* fullbrightsBox;
    QLabel* modulateCaption;
    QSlider* modulateSlider;
    QLabel* modulateValue;
    QGroupBox* presetGroup;
    QComboBox* presetList;
    QPushButton* newPresetButton;
    QPushButton* savePresetButton;
    QPushButton* deletePresetButton;
    QGroupBox* modGroup;
    QComboBox* modBox;
    QPushButton* addModButton;
    QPushButton* browseModButton;
    QCheckBox* startWithModBox;
    QLabel* lumatoneLabel;
    QPushButton* applyButton;
    QPushButton* launchButton;

    void find(palette::MainWindow& w) {
        window = &w;
        buttonBar = control<QFrame>(w, "buttonBar");
        setupButton = control<QToolButton>(w, "setupButton");
        defaultButton = control<QToolButton>(w, "defaultButton");
        viewButton = control<QToolButton>(w, "viewButton");
        helpButton = control<QToolButton>(w, "helpButton");
        aboutButton = control<QToolButton>(w, "aboutButton");
        exitButton = control<QToolButton>(w, "exitButton");
        bodyPanel = control<QFrame>(w, "bodyPanel");
        webPageButton = control<QPushButton>(w, "webPageButton");
        gameGroup = control<QGroupBox>(w, "gameGroup");
        for (int i = 0; i < 3; ++i)
            gameButtons[i] = control<QRadioButton>(w, qPrintable(QString("gameButton%1").arg(i)));
        settingsGroup = control<QGroupBox>(w, "settingsGroup");
        intensitySlider = control<QSlider>(w, "intensitySlider");
        intensityValue = control<QLabel>(w, "intensityValue");
        gammaSlider = control<QSlider>(w, "gammaSlider");
        gammaValue = control<QLabel>(w, "gammaValue");
        saturationSlider = control<QSlider>(w, "saturationSlider");
        saturationValue = control<QLabel>(w, "saturationValue");
        fullbrightsBox = control<QCheckBox>(w, "fullbrightsBox");
        modulateCaption = control<QLabel>(w, "modulateCaption");
        modulateSlider = control<QSlider>(w, "modulateSlider");
        modulateValue = control<QLabel>(w, "modulateValue");
        presetGroup = control<QGroupBox>(w, "presetGroup");
        presetList = control<QComboBox>(w, "presetList");
        newPresetButton = control<QPushButton>(w, "newPresetButton");
        savePresetButton = control<QPushButton>(w, "savePresetButton");
        deletePresetButton = control<QPushButton>(w, "deletePresetButton");
        modGroup = control<QGroupBox>(w, "modGroup");
        modBox = control<QComboBox>(w, "modBox");
        addModButton = control<QPushButton>(w, "addModButton");
        browseModButton = control<QPushButton>(w, "browseModButton");
        startWithModBox = control<QCheckBox>(w, "startWithModBox");
        lumatoneLabel = control<QLabel>(w, "lumatoneLabel");
        applyButton = control<QPushButton>(w, "applyButton");
        launchButton = control<QPushButton>(w, "launchButton");
    }
};

struct SetupControls {
    palette::SetupDialog* window = nullptr;
    QLineEdit* quakePathEdit;
    QLineEdit* quake2PathEdit;
    QLineEdit* hexen2PathEdit;
    QLineEdit* toolPathEdit;
    QLabel* toolPathLabel;
    QPushButton* quakeBrowseButton;
    QPushButton* quake2BrowseButton;
    QPushButton* hexen2BrowseButton;
    QPushButton* toolBrowseButton;
    QCheckBox* refGlBox;
    QCheckBox* showResultsBox;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QLabel* foundNote = nullptr; // none on Windows

    void find(palette::SetupDialog& w) {
        window = &w;
        quakePathEdit = control<QLineEdit>(w, "quakePathEdit");
        quake2PathEdit = control<QLineEdit>(w, "quake2PathEdit");
        hexen2PathEdit = control<QLineEdit>(w, "hexen2PathEdit");
        toolPathEdit = control<QLineEdit>(w, "toolPathEdit");
        toolPathLabel = control<QLabel>(w, "toolPathLabel");
        quakeBrowseButton = control<QPushButton>(w, "quakeBrowseButton");
        quake2BrowseButton = control<QPushButton>(w, "quake2BrowseButton");
        hexen2BrowseButton = control<QPushButton>(w, "hexen2BrowseButton");
        toolBrowseButton = control<QPushButton>(w, "toolBrowseButton");
        refGlBox = control<QCheckBox>(w, "refGlBox");
        showResultsBox = control<QCheckBox>(w, "showResultsBox");
        okButton = control<QPushButton>(w, "okButton");
        cancelButton = control<QPushButton>(w, "cancelButton");
#ifndef Q_OS_WIN
        foundNote = control<QLabel>(w, "foundNote");
#endif
    }
};

struct AboutControls {
    palette::AboutDialog* window = nullptr;
    QPushButton* webPageButton;
    QLabel* versionLabel;
    QLabel* testedLabel;
    QLabel* firstMailLabel;
    QLabel* secondMailLabel;
    QPushButton* okButton;

    void find(palette::AboutDialog& w) {
        window = &w;
        webPageButton = control<QPushButton>(w, "webPageButton");
        versionLabel = control<QLabel>(w, "versionLabel");
        testedLabel = control<QLabel>(w, "testedLabel");
        firstMailLabel = control<QLabel>(w, "firstMailLabel");
        secondMailLabel = control<QLabel>(w, "secondMailLabel");
        okButton = control<QPushButton>(w, "okButton");
    }
};

struct ModFolderControls {
    palette::ModFolderDialog* window = nullptr;
    palette::DirectoryList* folderList;
    QPushButton* cancelButton;

    void find(palette::ModFolderDialog& w) {
        window = &w;
        folderList = control<palette::DirectoryList>(w, "folderList");
        cancelButton = control<QPushButton>(w, "cancelButton");
    }
};

class Program {
  public:
    explicit Program(platform::Launcher* launcher = nullptr)
        : services_{boxes, launcher ? *launcher : recorder, startDir.path(),
                    QDir(startDir.path()).filePath("lmtwin.html")} {
        platform::IniStore::setFolder(configDir.path());
        // The setup dialog proposes programs of this folder only, not those of the machine, and
        // finds game data only in these stand-ins for the home and the shared data folder.
        services_.programFolders = {programDir.path()};
        services_.gamePlaces = {homeDir.path(), {sharedDir.path()}};
        services_.hasHandler = [this](const QUrl&) { return desktopHandlesLinks; };
        services_.runModal = [this](QDialog& d) {
            modal << d.objectName();
            return onModal ? onModal(d) : int(QDialog::Rejected);
        };
    }
    ~Program() {
        stop();
        platform::IniStore::setFolder({});
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // A store as a configured user has it: Setup done, paths for Quake and Quake II.
    void configure() {
        platform::IniStore s = store();
        s.writeString("", "Setup", "1");
        s.writeString("", "lmt_show_results", "1");
        s.writeString("", "lmt_ref_gl", "1");
        s.writeString("", "lmt_dos_path", tool());
        s.writeString("Quake", "Path", game("Quake", "quake"));
        s.writeString("Quake2", "Path", game("Quake2", "quake2"));
        for (const char* g : {"Quake", "Quake2", "Hexen2"})
            s.writeString(g, "Last setting", "2,0.8,2,1,1");
    }
    // Paths as the user's file dialogs give them: with the system's separators.
    QString tool() const {
        return QDir::toNativeSeparators(QDir(startDir.path()).filePath("lumatone/lumatone"));
    }
    QString game(const char* folder, const char* program) const {
        return QDir::toNativeSeparators(
            QDir(startDir.path()).filePath(QString("%1/%2").arg(folder, program)));
    }
    QString folderOf(const QString& path) const {
        return path.left(path.lastIndexOf(QDir::separator()) + 1);
    }

    // Creates the windows in the program's order.
    void start() {
        mainWindow_ = std::make_unique<palette::MainWindow>(services_);
        auto* setupDialog = new palette::SetupDialog(services_, mainWindow_.get());
        auto* aboutDialog = new palette::AboutDialog(services_, mainWindow_.get());
        auto* modFolderDialog = new palette::ModFolderDialog(mainWindow_.get());
        mainWindow_->attach(setupDialog, aboutDialog, modFolderDialog);
        main.find(*mainWindow_);
        setup.find(*setupDialog);
        about.find(*aboutDialog);
        modFolder.find(*modFolderDialog);
    }
    // Closes the run: the main window's destruction stores its state.
    void stop() {
        mainWindow_.reset();
        main = {};
        setup = {};
        about = {};
        modFolder = {};
    }
    void restart() {
        stop();
        boxes.clear();
        start();
    }

    static platform::IniStore store() { return platform::IniStore("Software\\Lumatone"); }
    static QString read(const char* section, const char* entry) {
        return store().readString(section, entry, "<missing>");
    }
    QString logPath() const { return QDir(startDir.path()).filePath("lumatone.log"); }
    QByteArray log() const {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly | QIODevice::Text) ? f.readAll() : QByteArray("<no log>");
    }
    palette::Services& services() { return services_; }

    // A file in the folder the setup dialog searches for programs.
    QString program(const char* name, bool executable) const {
        QFile f(programDir.filePath(name));
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write("#!/bin/sh\n");
        f.close();
        auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (executable) permissions |= QFileDevice::ExeOwner;
        f.setPermissions(permissions);
        return f.fileName();
    }

    QTemporaryDir configDir;
    QTemporaryDir startDir;
    QTemporaryDir programDir;
    QTemporaryDir homeDir;
    QTemporaryDir sharedDir;
    bool desktopHandlesLinks = true; // whether the desktop has a program for web and mail
    platform::ScriptedBoxes boxes;
    platform::RecordingLauncher recorder;
    QStringList modal;                    // object names of the dialogs run modally
    std::function<int(QDialog&)> onModal; // what the "user" does in a modal dialog
    // The windows of the run and their controls.
    MainControls main;
    SetupControls setup;
    AboutControls about;
    ModFolderControls modFolder;

  private:
    palette::Services services_;
    std::unique_ptr<palette::MainWindow> mainWindow_; // owns the dialogs
};

} // namespace palette_test
