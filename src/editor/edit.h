// TfrmEdit: the message editor, a grid of one message's fields.
#pragma once

#include <QDialog>

class TSDIAppForm;

class TfrmEdit final : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmEdit(TSDIAppForm* owner);
};
