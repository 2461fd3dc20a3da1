// SPDX-License-Identifier: GPL-3.0-or-later
// MessageEditorDialog: the message editor, the fields of one message of the open demo in a grid
// whose values change one at a time through the value dialog and are stored back on OK.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "demo/protocol.h"

class QComboBox;
class QPushButton;
class QTableWidget;

namespace demo {
struct Document;
struct Message;
struct MessageBlock;
} // namespace demo

namespace platform {
class Boxes;
}

namespace editor {

class ValueEditDialog;

inline constexpr const char* kEditCaption = "Edit Message";

class MessageEditorDialog final : public QDialog {
    Q_OBJECT
  public:
    // doc is the open document (its work file holds the bytes of messages not yet read); boxes
    // show the refusals and errors.
    MessageEditorDialog(const demo::Document& doc, platform::Boxes& boxes, QWidget* parent);
    // The dialog in which a row's value is edited; set once, before the first showing.
    void setValueDialog(ValueEditDialog* dialog) { valueDialog_ = dialog; }

    // Takes message of block (both belong to the document and must outlive the showing) and
    // lays it out in the grid as it reads under the protocol in effect at its row, giving it
    // its bytes from the work file first when it has none; the kind list becomes that
    // protocol's, its entry for the message selected. True when the dialog can be shown; false
    // when the kind is not editable or the bytes could not be read (the box saying so has been
    // shown). OK then stores the values in the message.
    bool setMessage(demo::MessageBlock& block, demo::Message& message);

    // The message last taken, none before the first.
    const demo::Message* message() const { return message_; }
    // The protocol in effect at the message, which OK writes it for.
    demo::Protocol protocol() const { return protocol_; }
    // A value was changed through the value dialog during the current showing.
    bool changed() const { return changed_; }

    // The bytes a row's Value cell stands for (each character one byte, Latin-1).
    std::string valueText(int row) const;
    // The Value cells of all rows, as OK reads them.
    std::vector<std::string> values() const;

  protected:
    void showEvent(QShowEvent* event) override;
    // The value column takes the width the dialog is given beyond its design width.
    void resizeEvent(QResizeEvent* event) override;
    // F2 on a row of the grid opens its value dialog, as a double click does; Enter presses the
    // default button (the grid never edits in place).
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Rebuilds the message's bytes from the Value cells under protocol_ and corrects its
    // block's len. Throws demo::Error, changing nothing, for a value that does not convert.
    void EncodeMsg();
    void EditRowValue();
    void OkClick();
    void CancelClick();
    void SetInitialState();
    // Fills kindBox_ with the protocol's kind list unless it already shows it.
    void ShowKinds(const demo::Protocol& protocol);
    void PrepareShowing();
    void SetValue(int row, const QString& text);

    const demo::Document& doc_;
    platform::Boxes& boxes_;
    ValueEditDialog* valueDialog_ = nullptr;
    demo::Message* message_ = nullptr;
    demo::MessageBlock* block_ = nullptr;
    demo::Protocol protocol_ = demo::kNetQuake;
    bool changed_ = false;
    demo::Protocol listed_ = demo::kNetQuake; // the protocol whose kinds kindBox_ lists

    // The kind list of the protocol in effect at the message (KindList), the kind code of each
    // entry as its item data.
    QComboBox* kindBox_;
    QTableWidget* fieldGrid_;   // Parameter, Type, Value; one row per field
    QPushButton* okButton_;     // "&Ok"
    QPushButton* cancelButton_; // "&Cancel"
};

} // namespace editor
