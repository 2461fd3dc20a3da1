// SPDX-License-Identifier: GPL-3.0-or-later
// The help window: the bundled HTML help read inside the program, opened at the anchor of a
// help context, so that no browser is needed. Links to other places go to the desktop.
#pragma once

#include "palette/services.h"

#include <QDialog>
#include <QUrl>

class QPushButton;
class QTextBrowser;

namespace palette {

class HelpWindow : public QDialog {
    Q_OBJECT

  public:
    HelpWindow(Services& services, QWidget* parent);

    // Loads the help document (again, should it have changed) and shows the context's section,
    // or the beginning for context 0. False, with a box, when the document cannot be read.
    bool showContext(int context);

  private:
    void follow(const QUrl& link);

    Services& services_;
    QTextBrowser* helpText_;
    QPushButton* backButton_;
    QPushButton* forwardButton_;
    QPushButton* contentsButton_;
    QPushButton* closeButton_;
};

// Shows the help at context for the window of from. The program has one help window; it is
// put above the window that asks, because a modal dialog blocks every window but its own.
// With modal set the help is run modally (a question box that offers Help waits for it).
void ShowHelp(Services& services, QWidget* from, int context, bool modal = false);

} // namespace palette
