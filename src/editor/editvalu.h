// TfrmEditValue: the box in which the message editor takes one field's new value.
#pragma once

#include <QDialog>

class TSDIAppForm;

class TfrmEditValue final : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmEditValue(TSDIAppForm* owner);
};
