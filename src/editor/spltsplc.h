// SPDX-License-Identifier: GPL-3.0-or-later
// TfrmSplitSplice: the file list of File/Splice, in splice order, which File/Split also uses to
// show the part files it made.
#pragma once

#include <QDialog>
#include <QStringList>

#include "editor/filedialog.h"

class QListWidget;
class QPushButton;
class TSDIAppForm;

class TfrmSplitSplice final : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmSplitSplice(TSDIAppForm* owner);

    QListWidget* ListBox1; // one full path per line
    QPushButton* Button1;  // "&Add..."
    QPushButton* Button2;  // "&Delete"
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // The chooser of "&Add..."; the main window points it at the work directory whenever the
    // main window becomes active.
    editor::FileDialog OpenDialog1;

    // Appends the chosen files, the last one the chooser reports first.
    void Button1Click();
    // Removes the selected line, if there is one.
    void Button2Click();

    // The lines of ListBox1, top to bottom.
    QStringList Lines() const;
    // The splice list (Add and Delete shown) or the result list of a split (both hidden).
    void ShowButtons(bool shown);

  private:
    void FormCreate();
    TSDIAppForm* owner_;
};
