// TfrmTimeBase: the time step and the choice of blocks for Edit/Fix Time.
#pragma once

#include <QDialog>

class TSDIAppForm;

class TfrmTimeBase final : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmTimeBase(TSDIAppForm* owner);
};
