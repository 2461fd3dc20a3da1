// TfrmInsert: the form, created once at program start; its controls come with its command.
#include "editor/insert.h"

#include "editor/sdimain.h"

TfrmInsert::TfrmInsert(TSDIAppForm* owner) : QDialog(owner) {
    setObjectName("TfrmInsert");
    setWindowTitle("Choose message to insert");
    resize(313, 214);
}
