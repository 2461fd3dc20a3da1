// SPDX-License-Identifier: GPL-3.0-or-later
// SettingsDialog: the editor's settings, the work directory and the engine File/Play in Engine
// starts. The work directory it holds is the one in effect at every moment: the dialog's field
// edits it as the user types, Cancel leaves it as typed for the run, and OK also keeps it for
// the next run.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace platform {
class Boxes;
}

namespace editor {

inline constexpr const char* kChooseWorkDirCaption = "Work directory";
inline constexpr const char* kBlankWorkDirText =
    "Your working directory is blank. You will probably want to go to File/Options and set it to "
    "your quake\\id1 directory";

// The work directory of a run with none stored: the writable id1 folder of the game's data in
// a place where it is usually kept (beside the engine, in the user's home or an engine's user
// folder), else a folder of the user's own that is made for it (the application data folder).
// Empty when neither can be had.
QString FirstRunWorkDir(const QString& engine);

class SettingsDialog final : public QDialog {
    Q_OBJECT
  public:
    // Reads the stored work directory, or takes FirstRunWorkDir when none is stored; warns
    // through boxes when it is still blank.
    SettingsDialog(platform::Boxes& boxes, QWidget* parent = nullptr);

    // The work directory in effect.
    QString workDir() const { return workDir_; }
    // The engine File/Play in Engine starts, without surrounding blanks, and the text of its
    // arguments (empty: the engine's known form).
    QString engine() const;
    QString engineArguments() const;

  private:
    // Keeps the folder, or refuses one that does not exist or cannot take the work copy (the
    // dialog stays open then, with a message).
    void OkClick();
    void BrowseClick();
    void EngineBrowseClick();
    void SetInitialState();
    platform::Boxes& boxes_;
    QString workDir_;

    QLineEdit* workDirEdit_;
    QPushButton* browseButton_; // chooses the folder for workDirEdit_
    // The engine File/Play in Engine starts (at first the first known one found), and the
    // arguments that replace the engine's known form when given.
    QLineEdit* engineEdit_;
    QPushButton* engineButton_;
    QLineEdit* argumentsEdit_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

} // namespace editor
