// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration dialog and its stored work directory.
#include "editor/settingsdialog.h"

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

namespace editor {

namespace {
const QString kKey = "Software\\Reelwick";
const QString kSection = "Config";
const QString kEntry = "WorkDir";

// The game's folder in base when it holds the game's data (the names in any case, as the
// original's "ID1/PAK0.PAK"), or an empty text.
QString DataFolder(const QString& base) {
    for (const QString& game : QDir(base).entryList({"id1"}, QDir::Dirs)) {
        const QDir folder(QDir(base).filePath(game));
        if (!folder.entryList({"pak0.pak"}, QDir::Files).isEmpty()) return folder.path();
    }
    return {};
}
} // namespace

QString FirstRunWorkDir(const QString& engine) {
    const QString home = QDir::homePath();
    QStringList bases;
    if (!engine.isEmpty()) bases << QFileInfo(engine).absolutePath();
    bases << home + "/quake" << home + "/Quake" << home + "/games/quake";
    for (const QString& name : kKnownEngines)
        bases << home + "/." + name;
    bases << home + "/.local/share/Steam/steamapps/common/Quake"
          << home + "/.steam/steam/steamapps/common/Quake";
    for (const QString& base : bases) {
        const QString data = DataFolder(base);
        if (!data.isEmpty() && QFileInfo(data).isWritable()) return QDir::toNativeSeparators(data);
    }
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!own.isEmpty() && QDir().mkpath(own) && QFileInfo(own).isWritable())
        return QDir::toNativeSeparators(own);
    return {};
}

SettingsDialog::SettingsDialog(platform::Boxes& boxes, QWidget* parent)
    : QDialog(parent), boxes_(boxes) {
    setObjectName("SettingsDialog");
    setWindowTitle("Configuration");
    // Wider than the work directory alone needed, for the engine's path and arguments.
    setFixedSize(460, 260);

    auto* bevel = new QFrame(this);
    bevel->setObjectName("workDirFrame");
    bevel->setFrameShape(QFrame::StyledPanel);
    bevel->setFrameShadow(QFrame::Sunken);
    auto* label = new QLabel("Work directory", bevel);
    label->setObjectName("workDirLabel");
    workDirEdit_ = new QLineEdit(bevel);
    workDirEdit_->setObjectName("workDirEdit");
    label->setBuddy(workDirEdit_);
    connect(workDirEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { workDir_ = text; });
    auto* row = new QHBoxLayout(bevel);
    row->setContentsMargins(12, 12, 12, 12);
    browseButton_ = new QPushButton("&Browse...", bevel);
    browseButton_->setObjectName("browseButton");
    browseButton_->setAutoDefault(false);
    row->addWidget(label);
    row->addWidget(workDirEdit_, 1);
    row->addWidget(browseButton_);

    auto* engine = new QFrame(this);
    engine->setObjectName("engineFrame");
    engine->setFrameShape(QFrame::StyledPanel);
    engine->setFrameShadow(QFrame::Sunken);
    auto* engineLabel = new QLabel("&Engine", engine);
    engineEdit_ = new QLineEdit(engine);
    engineEdit_->setObjectName("engineEdit");
    engineLabel->setBuddy(engineEdit_);
    engineButton_ = new QPushButton("B&rowse...", engine);
    engineButton_->setObjectName("engineButton");
    engineButton_->setAutoDefault(false);
    auto* argsLabel = new QLabel("&Arguments", engine);
    argumentsEdit_ = new QLineEdit(engine);
    argumentsEdit_->setObjectName("argumentsEdit");
    argumentsEdit_->setPlaceholderText(kDefaultPlayArguments);
    argumentsEdit_->setToolTip(
        "Empty: the engine's own form. {basedir}, {game}, {demo} and {demofile} "
        "stand for the demo's base folder, game folder, name and path.");
    argsLabel->setBuddy(argumentsEdit_);
    auto* grid = new QGridLayout(engine);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->addWidget(engineLabel, 0, 0);
    grid->addWidget(engineEdit_, 0, 1);
    grid->addWidget(engineButton_, 0, 2);
    grid->addWidget(argsLabel, 1, 0);
    grid->addWidget(argumentsEdit_, 1, 1, 1, 2);

    const auto buttons = MakeOkCancel(this);
    okButton_ = buttons.accept;
    cancelButton_ = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 10);
    layout->addWidget(bevel, 1);
    layout->addWidget(engine, 1);
    layout->addLayout(buttons.row);

    connect(okButton_, &QPushButton::clicked, this, &SettingsDialog::OkClick);
    connect(browseButton_, &QPushButton::clicked, this, &SettingsDialog::BrowseClick);
    connect(engineButton_, &QPushButton::clicked, this, &SettingsDialog::EngineBrowseClick);
    // Cancel only closes: the folder typed stays the one in effect.
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    SetInitialState();
}

void SettingsDialog::SetInitialState() {
    platform::IniStore store(kKey);
    store.create();
    const QString engine = store.readString(kSection, "Engine");
    engineEdit_->setText(engine.isEmpty() ? QDir::toNativeSeparators(FindEngine()) : engine);
    argumentsEdit_->setText(store.readString(kSection, "EngineArgs"));
    // Until the user chooses one, a folder that works is taken afresh at each start; a choice is
    // asked for only where none could be found or made.
    const QString stored = store.readString(kSection, kEntry, QString());
    workDirEdit_->setText(stored.isEmpty() ? FirstRunWorkDir(engineEdit_->text()) : stored);
    if (workDirEdit_->text().isEmpty()) boxes_.message(kBlankWorkDirText);
}

QString SettingsDialog::engine() const {
    return engineEdit_->text().trimmed();
}

QString SettingsDialog::engineArguments() const {
    return argumentsEdit_->text();
}

void SettingsDialog::BrowseClick() {
    if (const std::optional<QString> folder =
            boxes_.chooseFolder(kChooseWorkDirCaption, workDirEdit_->text()))
        workDirEdit_->setText(QDir::toNativeSeparators(*folder));
}

void SettingsDialog::EngineBrowseClick() {
    platform::FileChoice choice;
    choice.caption = "Quake engine";
    choice.folder = QFileInfo(engineEdit_->text()).absolutePath();
    if (const std::optional<QString> chosen = boxes_.openFile(choice))
        engineEdit_->setText(QDir::toNativeSeparators(*chosen));
}

void SettingsDialog::OkClick() {
    // The work copy of every demo opened goes here: a folder it cannot go to is refused now
    // rather than at the next open.
    const QString folder = workDir_;
    const QFileInfo info(folder);
    QString problem;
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
    platform::IniStore store(kKey);
    store.writeString(kSection, kEntry, workDir_);
    store.writeString(kSection, "Engine", engineEdit_->text());
    store.writeString(kSection, "EngineArgs", argumentsEdit_->text());
    store.sync();
    accept();
}

} // namespace editor
