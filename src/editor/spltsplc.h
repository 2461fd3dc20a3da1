// TfrmSplitSplice: the file list of File/Splice, also the list of the part files Split made.
#pragma once

#include <QDialog>

#include "editor/filedialog.h"

class TSDIAppForm;

class TfrmSplitSplice final : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmSplitSplice(TSDIAppForm* owner);

    // The chooser of "&Add..."; the main window points it at the work directory whenever the
    // main window becomes active.
    editor::FileDialog OpenDialog1;
};
