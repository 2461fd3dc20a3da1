// TfrmSplitSplice: the form, created once at program start; its controls come with its commands.
#include "editor/spltsplc.h"

#include "editor/sdimain.h"

TfrmSplitSplice::TfrmSplitSplice(TSDIAppForm* owner) : QDialog(owner) {
    setObjectName("TfrmSplitSplice");
    setWindowTitle("Select files to splice");
    resize(400, 300);
}
