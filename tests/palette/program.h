// SPDX-License-Identifier: GPL-3.0-or-later
// A Lumatone95 run for tests: the four forms created in the program's order over a store in a
// temporary folder, boxes answered by a script, starts recorded, modal forms answered by a
// test-supplied action instead of a nested event loop.
#pragma once

#include "palette/aboutform.h"
#include "palette/keys.h"
#include "palette/mainform.h"
#include "palette/modform.h"
#include "palette/services.h"
#include "palette/setupform.h"
#include "platform/boxes.h"
#include "platform/inistore.h"
#include "platform/launcher.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace palette_test {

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

    // Creates the forms in the program's order.
    void start() {
        form1 = std::make_unique<palette::TForm1>(services_);
        form2 = new palette::TForm2(services_, form1.get());
        form3 = new palette::TForm3(services_, form1.get());
        form4 = new palette::TForm4(form1.get());
        form1->attach(form2, form3, form4);
    }
    // Closes the run: the main window's destruction stores its state.
    void stop() {
        form1.reset();
        form2 = nullptr;
        form3 = nullptr;
        form4 = nullptr;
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
    QStringList modal;                      // object names of the forms run modally
    std::function<int(QDialog&)> onModal;   // what the "user" does in a modal form
    std::unique_ptr<palette::TForm1> form1; // owns the other three
    palette::TForm2* form2 = nullptr;
    palette::TForm3* form3 = nullptr;
    palette::TForm4* form4 = nullptr;

  private:
    palette::Services services_;
};

} // namespace palette_test
