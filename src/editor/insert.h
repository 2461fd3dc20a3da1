// TfrmInsert: the chooser of the kind of message that Edit/Insert Msg adds; its OK makes the new
// record from the kind's template.
#pragma once

#include <QDialog>

#include <memory>

#include "demo/model.h"

class QListWidget;
class QPushButton;

class TSDIAppForm;

inline constexpr const char* kInsertCaption = "Choose message to insert";

class TfrmInsert final : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmInsert(TSDIAppForm* owner);

    QListWidget* ListBox1; // the editor's 35 kind names, item index = kind code
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // The record made by the last OK, for the main window to link into a chain.
    std::unique_ptr<demo::TMsg> NewMsg;

    // OK and double-click: closes with OK and the new record in NewMsg for an insertable kind;
    // with Cancel when nothing is chosen, and after a message for any other kind.
    void OKBtnClick();

  private:
    void FormCreate();
    TSDIAppForm& owner_;
};
