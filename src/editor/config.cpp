// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration dialog and its stored work directory.
#include "editor/config.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "platform/boxes.h"
#include "platform/inistore.h"

#include "editor/dialogbuttons.h"
#include "editor/play.h"

namespace {
// Finds, shows and stores the work directory, the engine and its arguments. At construction
// FormCreate fills the three fields from the store, and where the engine or the folder has no
// entry it searches for one. The fields then hold the current values, and the two browse buttons
// write straight into them. OK checks the folder alone and then stores all three texts; Cancel
// stores nothing. A folder found by FirstRunWorkDir is not stored until OK is pressed, so until
// then the search runs again at each start.
const QString kKey = "Software\\Reelwick";
const QString kSection = "Config";
const QString kEntry = "WorkDir";

// The game's folder in base when it holds the game's data (the names in any case, as the
// original's "ID1/PAK0.PAK"), or an empty text.
QString DataFolder(const QString& base) {
    // QDir name filters ignore case unless told otherwise, so "ID1" matches too. Where the file
    // system tells case apart, several such folders can stand side by side; one without pak0.pak
    // is passed over and the next is tried. A base that does not exist lists nothing.
    for (const QString& game : QDir(base).entryList({"id1"}, QDir::Dirs)) {
        const QDir folder(QDir(base).filePath(game));
        if (!folder.entryList({"pak0.pak"}, QDir::Files).isEmpty()) return folder.path();
    }
    return {};
}
} // namespace

// Builds a list of candidate bases, likeliest first, and takes the first whose data folder can be
// written to. A read-only installation does not end the search: a later base, or at last the
// application data folder, is used instead. The order of the list is therefore the order of
// preference.
QString FirstRunWorkDir(const QString& engine) {
    const QString home = QDir::homePath();
    QStringList bases;
    // The engine's own folder goes first: for "/opt/q/engine" the base is "/opt/q". A path with no
    // folder part is resolved against the current directory.
    if (!engine.isEmpty()) bases << QFileInfo(engine).absolutePath();
    bases << home + "/quake" << home + "/Quake" << home + "/games/quake";
    for (const QString& name : editor::kKnownEngines)
        bases << home + "/." + name;
    bases << home + "/.local/share/Steam/steamapps/common/Quake"
          << home + "/.steam/steam/steamapps/common/Quake";
    for (const QString& base : bases) {
        const QString data = DataFolder(base);
        if (!data.isEmpty() && QFileInfo(data).isWritable()) return QDir::toNativeSeparators(data);
    }
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // writableLocation may name a folder that is not there yet. mkpath makes it with its parents,
    // and also succeeds when it already exists, so the write test still has to follow.
    if (!own.isEmpty() && QDir().mkpath(own) && QFileInfo(own).isWritable())
        return QDir::toNativeSeparators(own);
    return {};
}

// Keeps a reference to boxes, which must outlive the dialog. FormCreate comes last because it
// writes into the fields made here and may show a message.
TfrmConfig::TfrmConfig(platform::Boxes& boxes, QWidget* parent) : QDialog(parent), boxes_(boxes) {
    setObjectName("TfrmConfig");
    setWindowTitle("Configuration");
    // Wider than the work directory alone needed, for the engine's path and arguments.
    setFixedSize(460, 260);

    auto* bevel = new QFrame(this);
    bevel->setObjectName("Bevel1");
    bevel->setFrameShape(QFrame::StyledPanel);
    bevel->setFrameShadow(QFrame::Sunken);
    auto* label = new QLabel("Work directory", bevel);
    label->setObjectName("Label1");
    Edit1 = new QLineEdit(bevel);
    Edit1->setObjectName("Edit1");
    label->setBuddy(Edit1);
    auto* row = new QHBoxLayout(bevel);
    row->setContentsMargins(12, 12, 12, 12);
    BrowseBtn = new QPushButton("&Browse...", bevel);
    BrowseBtn->setObjectName("BrowseBtn");
    // A push button in a QDialog is auto-default and would take over Enter while it has the focus.
    // Turned off, Enter stays with the default button.
    BrowseBtn->setAutoDefault(false);
    row->addWidget(label);
    row->addWidget(Edit1, 1);
    row->addWidget(BrowseBtn);

    auto* engine = new QFrame(this);
    engine->setObjectName("Bevel2");
    engine->setFrameShape(QFrame::StyledPanel);
    engine->setFrameShadow(QFrame::Sunken);
    auto* engineLabel = new QLabel("&Engine", engine);
    EngineEdit = new QLineEdit(engine);
    EngineEdit->setObjectName("EngineEdit");
    engineLabel->setBuddy(EngineEdit);
    EngineBtn = new QPushButton("B&rowse...", engine);
    EngineBtn->setObjectName("EngineBtn");
    EngineBtn->setAutoDefault(false);
    auto* argsLabel = new QLabel("&Arguments", engine);
    ArgsEdit = new QLineEdit(engine);
    ArgsEdit->setObjectName("ArgsEdit");
    ArgsEdit->setPlaceholderText(editor::kDefaultPlayArguments);
    ArgsEdit->setToolTip("Empty: the engine's own form. {basedir}, {game}, {demo} and {demofile} "
                         "stand for the demo's base folder, game folder, name and path.");
    argsLabel->setBuddy(ArgsEdit);
    auto* grid = new QGridLayout(engine);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->addWidget(engineLabel, 0, 0);
    grid->addWidget(EngineEdit, 0, 1);
    grid->addWidget(EngineBtn, 0, 2);
    grid->addWidget(argsLabel, 1, 0);
    grid->addWidget(ArgsEdit, 1, 1, 1, 2);

    const auto buttons = editor::MakeOkCancel(this);
    OKBtn = buttons.accept;
    CancelBtn = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 10);
    layout->addWidget(bevel, 1);
    layout->addWidget(engine, 1);
    layout->addLayout(buttons.row);

    connect(OKBtn, &QPushButton::clicked, this, &TfrmConfig::OKBtnClick);
    connect(BrowseBtn, &QPushButton::clicked, this, &TfrmConfig::BrowseBtnClick);
    connect(EngineBtn, &QPushButton::clicked, this, &TfrmConfig::EngineBtnClick);
    // Cancel only closes: Edit1 keeps what was typed, and with it the folder in effect.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

// Settles the engine before the work directory, because FirstRunWorkDir looks beside the engine
// named in EngineEdit. An empty stored engine or folder is treated like a missing one, and the
// search is run for it.
void TfrmConfig::FormCreate() {
    platform::IniStore store(kKey);
    store.create();
    const QString engine = store.readString(kSection, "Engine");
    EngineEdit->setText(engine.isEmpty() ? QDir::toNativeSeparators(editor::FindEngine()) : engine);
    ArgsEdit->setText(store.readString(kSection, "EngineArgs"));
    // Until the user chooses one, a folder that works is taken afresh at each start; a choice is
    // asked for only where none could be found or made.
    const QString stored = store.readString(kSection, kEntry, QString());
    Edit1->setText(stored.isEmpty() ? FirstRunWorkDir(EngineEdit->text()) : stored);
    if (Edit1->text().isEmpty()) boxes_.message(kBlankWorkDirText);
}

// A chosen folder goes into Edit1 unchecked, and a later Cancel does not take it back. When no
// folder comes back, Edit1 stays as it was.
void TfrmConfig::BrowseBtnClick() {
    if (const std::optional<QString> folder =
            boxes_.chooseFolder(kChooseWorkDirCaption, Edit1->text()))
        Edit1->setText(QDir::toNativeSeparators(*folder));
}

void TfrmConfig::EngineBtnClick() {
    platform::FileChoice choice;
    choice.caption = "Quake engine";
    // The chooser is given the folder that holds the present engine, not the engine file itself.
    choice.folder = QFileInfo(EngineEdit->text()).absolutePath();
    if (const std::optional<QString> chosen = boxes_.openFile(choice))
        EngineEdit->setText(QDir::toNativeSeparators(*chosen));
}

void TfrmConfig::OKBtnClick() {
    // The work copy of every demo opened goes here: a folder it cannot go to is refused now
    // rather than at the next open.
    const QString folder = Edit1->text();
    const QFileInfo info(folder);
    QString problem;
    // The tests go from the plainest problem to the narrowest. A missing folder is not writable
    // either, so isDir must come before isWritable for the message to name the real cause.
    // Trimming serves this test alone; the text is stored as typed.
    if (folder.trimmed().isEmpty())
        problem = "Choose a work directory: the work copy of the open demo is kept there.";
    else if (!info.isDir())
        problem = QString("The folder \"%1\" does not exist. Choose an existing folder as the "
                          "work directory.")
                      .arg(folder);
    else if (!info.isWritable())
        problem = QString("The folder \"%1\" cannot be written to. Choose a folder where the "
                          "work copy of a demo can be made.")
                      .arg(folder);
    if (!problem.isEmpty()) {
        boxes_.error(problem);
        return;
    }
    // Reached only when the folder passed, so a refused one leaves the three stored entries as
    // they were. The engine path and arguments are stored without a check.
    platform::IniStore store(kKey);
    store.writeString(kSection, kEntry, Edit1->text());
    store.writeString(kSection, "Engine", EngineEdit->text());
    store.writeString(kSection, "EngineArgs", ArgsEdit->text());
    store.sync();
    accept();
}
