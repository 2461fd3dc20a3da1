// SPDX-License-Identifier: GPL-3.0-or-later
// InsertDialog: the chooser of the kind of message that Edit/Insert Msg adds; its OK makes the new
// record from the kind's template.
#pragma once

#include <QDialog>

#include <memory>

#include "demo/model.h"
#include "demo/protocol.h"

class QListWidget;
class QPushButton;

namespace platform {
class Boxes;
}

namespace editor {

inline constexpr const char* kInsertCaption = "Choose message to insert";

class InsertDialog final : public QDialog {
    Q_OBJECT
  public:
    // A kind that cannot be inserted is refused through boxes.
    InsertDialog(platform::Boxes& boxes, QWidget* parent);

    // The record made by the last OK, for the main window to link into a chain.
    std::unique_ptr<demo::TMsg> newMessage;

    // Lists the kinds of the protocol in effect at the insertion point, whose template OK then
    // makes. A kind chosen before stays chosen when the new list holds it; otherwise nothing is.
    void ShowKinds(const demo::Protocol& protocol);

  private:
    // OK and double-click: closes with OK and the new record in newMessage for an insertable kind;
    // with Cancel when nothing is chosen, and after a message for any other kind.
    void OkClick();
    void SetInitialState();
    void FillKinds();
    platform::Boxes& boxes_;
    demo::Protocol protocol_ = demo::kNetQuake;

    // The kind list of the protocol in effect where the message goes (KindList), the kind code
    // of each entry as its Qt::UserRole data.
    QListWidget* kindList_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

} // namespace editor
