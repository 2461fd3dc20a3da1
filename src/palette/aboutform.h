// SPDX-License-Identifier: GPL-3.0-or-later
// TForm3, the about box: the program's name, version and credits, with links to the authors'
// mail and the tool's web page.
#pragma once

#include "palette/services.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace palette {

class TForm3 : public QDialog {
    Q_OBJECT

  public:
    explicit TForm3(Services& services, QWidget* parent = nullptr);

    QPushButton* WebButton;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Tested;
    QLabel* Credits;
    QLabel* Notice;
    QLabel* Mail1;
    QLabel* Mail2;
    QPushButton* OKButton;

  public slots:
    void WebButtonClick();
    void MailClick(const QString& link);

  protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

  private:
    Services& services_;
};

} // namespace palette
