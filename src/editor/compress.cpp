// TfrmCompress: the form, created once at program start; its controls come with its command.
#include "editor/compress.h"

#include "editor/sdimain.h"

TfrmCompress::TfrmCompress(TSDIAppForm* owner) : QDialog(owner) {
    setObjectName("TfrmCompress");
    setWindowTitle("Demo Compression settings");
    resize(420, 300);
}
