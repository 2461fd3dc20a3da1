// SPDX-License-Identifier: GPL-3.0-or-later
// AboutDialog: the product name and the version text of the program.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace editor {

class AboutDialog final : public QDialog {
    Q_OBJECT
  public:
    // versionText is the text under the product name.
    AboutDialog(const QString& versionText, QWidget* parent);

  private:
    QLabel* programIcon_;
    QLabel* productName_;
    QLabel* versionLabel_;
    QPushButton* okButton_;
};

} // namespace editor
