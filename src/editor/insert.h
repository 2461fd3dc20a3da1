// TfrmInsert: the chooser of the kind of message that Edit/Insert Msg adds.
#pragma once

#include <QDialog>

class TSDIAppForm;

class TfrmInsert final : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmInsert(TSDIAppForm* owner);
};
