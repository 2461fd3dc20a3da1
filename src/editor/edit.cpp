// TfrmEdit: the form, created once at program start; its controls come with its command.
#include "editor/edit.h"

#include "editor/sdimain.h"

TfrmEdit::TfrmEdit(TSDIAppForm* owner) : QDialog(owner) {
    setObjectName("TfrmEdit");
    setWindowTitle("Edit Message");
    resize(379, 234);
}
