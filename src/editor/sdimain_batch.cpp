// The main window's batch operations: split, splice, compress and time fixing. They come with
// their own work; until then the menu items do nothing.
#include "editor/sdimain.h"

void TSDIAppForm::Split1Click() {}
void TSDIAppForm::Splice1Click() {}
void TSDIAppForm::Compress2Click() {}
void TSDIAppForm::FixTime1Click() {}

// The split of a multi-level demo comes with File/Split.
void TSDIAppForm::MultiLevelSplit(const QString&) {}
