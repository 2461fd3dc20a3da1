// SPDX-License-Identifier: GPL-3.0-or-later
// TAboutBox: the product name and the version text of the main window.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TSDIAppForm;

class TAboutBox final : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox(TSDIAppForm* owner);

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QPushButton* OKButton;

  private:
    void FormCreate(const TSDIAppForm& owner);
};
