// SPDX-License-Identifier: GPL-3.0-or-later
// The about box: the program's name, version and credits, with links to the authors' mail and
// the tool's web page.
#pragma once

#include "palette/services.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace palette {

class AboutDialog : public QDialog {
    Q_OBJECT

  public:
    explicit AboutDialog(Services& services, QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

  private:
    void openMail(const QString& link);

    Services& services_;

    QPushButton* webPageButton_;
    QLabel* productNameLabel_;
    QLabel* versionLabel_;
    QLabel* testedLabel_;
    QLabel* creditsLabel_;
    QLabel* noticeLabel_;
    // The two mail addresses, settings read each time the box shows.
    QLabel* firstMailLabel_;
    QLabel* secondMailLabel_;
    QPushButton* okButton_;
};

} // namespace palette
