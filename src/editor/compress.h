// TfrmCompress: the settings of File/Compress (which blocks around which events are kept).
#pragma once

#include <QDialog>

class TSDIAppForm;

class TfrmCompress final : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmCompress(TSDIAppForm* owner);
};
