// SPDX-License-Identifier: GPL-3.0-or-later
// TfrmConfig: the work directory, the one setting of the editor. The text of Edit1 is the work
// directory in effect at every moment; OK also keeps it for the next run.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace platform {
class Boxes;
}

inline constexpr const char* kChooseWorkDirCaption = "Work directory";
inline constexpr const char* kBlankWorkDirText =
    "Your working directory is blank. You will probably want to go to File/Options and set it to "
    "your quake\\id1 directory";

// The work directory of a run with none stored: the writable id1 folder of the game's data in
// a place where it is usually kept (beside the engine, in the user's home or an engine's user
// folder), else a folder of the user's own that is made for it (the application data folder).
// Empty when neither can be had.
QString FirstRunWorkDir(const QString& engine);

class TfrmConfig final : public QDialog {
    Q_OBJECT
  public:
    // Reads the stored work directory, or takes FirstRunWorkDir when none is stored; warns
    // through boxes when it is still blank.
    TfrmConfig(platform::Boxes& boxes, QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QPushButton* BrowseBtn; // chooses the folder for Edit1
    // The engine File/Play in Engine starts (at first the first known one found), and the
    // arguments that replace the engine's known form when given.
    QLineEdit* EngineEdit;
    QPushButton* EngineBtn;
    QLineEdit* ArgsEdit;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // Keeps the folder, or refuses one that does not exist or cannot take the work copy (the
    // dialog stays open then, with a message).
    void OKBtnClick();
    void BrowseBtnClick();
    void EngineBtnClick();

  private:
    void FormCreate();
    platform::Boxes& boxes_;
};
