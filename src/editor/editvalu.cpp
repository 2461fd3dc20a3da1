// TfrmEditValue: the form, created once at program start; its controls come with its command.
#include "editor/editvalu.h"

#include "editor/sdimain.h"

TfrmEditValue::TfrmEditValue(TSDIAppForm* owner) : QDialog(owner) {
    setObjectName("TfrmEditValue");
    setWindowTitle("Edit ");
    resize(313, 101);
}
