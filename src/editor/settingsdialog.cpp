// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration dialog.
#include "editor/settingsdialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/boxes.h"

#include "editor/dialogbuttons.h"
#include "editor/dialogframe.h"
#include "editor/editorsettings.h"
#include "editor/play.h"

namespace editor {

// Builds a dialog over an EditorSettings held by reference, so the caller's object is the one
// shared state and the dialog keeps no copy to restore. A change to a field's text, by typing or
// by setText, passes through its textChanged lambda into settings_. The two browse handlers
// therefore only set a field's text, and OkClick tests settings_.workDir rather than the field.
// OkClick saves and closes only once the folder passes its checks.
SettingsDialog::SettingsDialog(EditorSettings& settings, platform::Boxes& boxes, QWidget* parent)
    : QDialog(parent), settings_(settings), boxes_(boxes) {
    setObjectName("SettingsDialog");
    setWindowTitle("Configuration");
    // Wider than the work directory alone needed, for the engine's path and arguments.

    auto* bevel = new QFrame(this);
    bevel->setObjectName("workDirFrame");
    bevel->setFrameShape(QFrame::StyledPanel);
    bevel->setFrameShadow(QFrame::Sunken);
    auto* label = new QLabel("Work directory", bevel);
    label->setObjectName("workDirLabel");
    workDirEdit_ = new QLineEdit(bevel);
    workDirEdit_->setObjectName("workDirEdit");
    label->setBuddy(workDirEdit_);
    auto* row = new QHBoxLayout(bevel);
    row->setContentsMargins(12, 12, 12, 12);
    browseButton_ = new QPushButton("&Browse...", bevel);
    browseButton_->setObjectName("browseButton");
    // Push buttons in a QDialog are auto-default, so without this Enter pressed in a field could
    // open the folder chooser instead of reaching OK.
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
    // Shows only while the field is empty, which is when the default form applies.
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
    // Spans columns 1 and 2, so the field also fills the space under the engine's browse button.
    grid->addWidget(argumentsEdit_, 1, 1, 1, 2);

    const auto buttons = MakeOkCancel(this);
    okButton_ = buttons.accept;
    cancelButton_ = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 10);
    layout->addWidget(bevel, 1);
    layout->addWidget(engine, 1);
    layout->addLayout(buttons.row);

    // Each field is its setting as it is typed.
    connect(workDirEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { settings_.workDir = text; });
    connect(engineEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { settings_.engine = text; });
    connect(argumentsEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { settings_.engineArguments = text; });
    connect(okButton_, &QPushButton::clicked, this, &SettingsDialog::OkClick);
    connect(browseButton_, &QPushButton::clicked, this, &SettingsDialog::BrowseClick);
    connect(engineButton_, &QPushButton::clicked, this, &SettingsDialog::EngineBrowseClick);
    // Cancel only closes: the folder typed stays the one in effect.
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // Must follow the creation of the fields it fills. As the connections are already made, each
    // setText that changes a field also writes the same value back to its setting.
    SetInitialState();
    FrameDialog(*this, DialogSize::Fixed, QSize(460, 260));
}

// Called from the constructor, so the blank-directory message appears before the dialog itself can
// be shown.
void SettingsDialog::SetInitialState() {
    engineEdit_->setText(settings_.engine);
    argumentsEdit_->setText(settings_.engineArguments);
    workDirEdit_->setText(settings_.workDir);
    // A choice is asked for only where no folder could be found or made.
    if (workDirEdit_->text().isEmpty()) boxes_.message(kBlankWorkDirText);
}

// Starts the chooser at the folder now in the field. An empty optional leaves field and setting
// alone; a chosen path such as C:/quake/id1 is entered on Windows as C:\quake\id1.
void SettingsDialog::BrowseClick() {
    if (const std::optional<QString> folder =
            boxes_.chooseFolder(kChooseWorkDirCaption, workDirEdit_->text()))
        workDirEdit_->setText(QDir::toNativeSeparators(*folder));
}

void SettingsDialog::EngineBrowseClick() {
    platform::FileChoice choice;
    choice.caption = "Quake engine";
    // Drops the file name, so /opt/quake/engine opens the chooser in /opt/quake.
    choice.folder = QFileInfo(engineEdit_->text()).absolutePath();
    if (const std::optional<QString> chosen = boxes_.openFile(choice))
        engineEdit_->setText(QDir::toNativeSeparators(*chosen));
}

// Refusing returns before saveOptions and accept, but the refused text stays in settings_, because
// the field's lambda stored it already.
void SettingsDialog::OkClick() {
    // The work copy of every demo opened goes here: a folder it cannot go to is refused now
    // rather than at the next open.
    const QString folder = settings_.workDir;
    const QFileInfo info(folder);
    QString problem;
    // The order picks the right message: a missing folder is not writable either, so isDir has to
    // be asked before isWritable. Trimming serves the blank test alone; a path with spaces around
    // it is checked and kept as typed.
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
    settings_.saveOptions();
    accept();
}

} // namespace editor
