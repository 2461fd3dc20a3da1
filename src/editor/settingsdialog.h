// SPDX-License-Identifier: GPL-3.0-or-later
// SettingsDialog: File/Options, the work directory and the engine File/Play in Engine starts.
// It edits the window's EditorSettings in place, so its fields are in effect at every moment:
// each changes its setting as the user types, Cancel leaves them as typed for the run, and OK
// also keeps them for the next runs.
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

struct EditorSettings;

class SettingsDialog final : public QDialog {
    Q_OBJECT
  public:
    // Shows settings, which it then edits and which must outlive it; warns through boxes when
    // the work directory is blank.
    SettingsDialog(EditorSettings& settings, platform::Boxes& boxes, QWidget* parent = nullptr);

  private:
    // Keeps the settings, or refuses a work directory that does not exist or cannot take the
    // work copy (the dialog stays open then, with a message).
    void OkClick();
    void BrowseClick();
    void EngineBrowseClick();
    void SetInitialState();
    EditorSettings& settings_;
    platform::Boxes& boxes_;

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
