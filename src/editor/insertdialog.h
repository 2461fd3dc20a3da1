// SPDX-License-Identifier: GPL-3.0-or-later
// InsertDialog: the chooser of the kind of message that Edit/Insert Msg adds; its OK makes the new
// record from the kind's template, which the choice returns.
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

    // Shows the kinds of protocol, the one in effect at the insertion point, and returns the
    // record OK made from the chosen kind's template, for the caller to link into a chain; none
    // after Cancel or a refused kind.
    std::unique_ptr<demo::Message> choose(const demo::Protocol& protocol);

    // Lists the kinds of protocol, whose template OK then makes. A kind chosen before stays
    // chosen when the new list holds it; otherwise nothing is.
    void showKinds(const demo::Protocol& protocol);

  private:
    // OK and double-click: closes with OK and the new record in chosen_ for an insertable kind;
    // with Cancel when nothing is chosen, and after a message for any other kind.
    void OkClick();
    void SetInitialState();
    void FillKinds();
    platform::Boxes& boxes_;
    demo::Protocol protocol_ = demo::kNetQuake;
    std::unique_ptr<demo::Message> chosen_; // made by OK, until choose returns it

    // The kind list of the protocol in effect where the message goes (KindList), the kind code
    // of each entry as its Qt::UserRole data.
    QListWidget* kindList_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

} // namespace editor
