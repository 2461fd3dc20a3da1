// The configuration dialog and its stored work directory.
#include "editor/config.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/boxes.h"
#include "platform/inistore.h"

#include "editor/dialogbuttons.h"

namespace {
const QString kKey = "Software\\Reelwick";
const QString kSection = "Config";
const QString kEntry = "WorkDir";
} // namespace

TfrmConfig::TfrmConfig(platform::Boxes& boxes, QWidget* parent) : QDialog(parent), boxes_(boxes) {
    setObjectName("TfrmConfig");
    setWindowTitle("Configuration");
    setFixedSize(313, 214);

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
    BrowseBtn->setAutoDefault(false);
    row->addWidget(label);
    row->addWidget(Edit1, 1);
    row->addWidget(BrowseBtn);

    const auto buttons = editor::MakeOkCancel(this);
    OKBtn = buttons.accept;
    CancelBtn = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 10);
    layout->addWidget(bevel, 1);
    layout->addLayout(buttons.row);

    connect(OKBtn, &QPushButton::clicked, this, &TfrmConfig::OKBtnClick);
    connect(BrowseBtn, &QPushButton::clicked, this, &TfrmConfig::BrowseBtnClick);
    // Cancel only closes: Edit1 keeps what was typed, and with it the folder in effect.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TfrmConfig::FormCreate() {
    platform::IniStore store(kKey);
    store.create();
    Edit1->setText(store.readString(kSection, kEntry, QString()));
    if (Edit1->text().isEmpty()) boxes_.message(kBlankWorkDirText);
}

void TfrmConfig::BrowseBtnClick() {
    if (const std::optional<QString> folder =
            boxes_.chooseFolder(kChooseWorkDirCaption, Edit1->text()))
        Edit1->setText(QDir::toNativeSeparators(*folder));
}

void TfrmConfig::OKBtnClick() {
    // The work copy of every demo opened goes here: a folder it cannot go to is refused now
    // rather than at the next open.
    const QString folder = Edit1->text();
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
    store.writeString(kSection, kEntry, Edit1->text());
    store.sync();
    accept();
}
