// TfrmTimeBase: the form, created once at program start; its controls come with its command.
#include "editor/timebase.h"

#include "editor/sdimain.h"

TfrmTimeBase::TfrmTimeBase(TSDIAppForm* owner) : QDialog(owner) {
    setObjectName("TfrmTimeBase");
    setWindowTitle("Modify time");
    resize(313, 214);
}
