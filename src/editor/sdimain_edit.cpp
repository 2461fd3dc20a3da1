// The main window's editing commands: clipboard, deletion, insertion, the message editor and
// find. They come with their own work; until then the menu items do nothing.
#include "editor/sdimain.h"

// The store is not there yet, so there is nothing to release.
void TSDIAppForm::ClearClipboard() {}

void TSDIAppForm::Copy1Click() {}
void TSDIAppForm::Cut1Click() {}
void TSDIAppForm::Paste1Click() {}
void TSDIAppForm::InsertMsg1Click() {}
void TSDIAppForm::Delete1Click() {}
void TSDIAppForm::ListBox1DblClick() {}
void TSDIAppForm::Find1Click() {}
