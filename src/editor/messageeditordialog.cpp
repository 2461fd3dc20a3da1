// SPDX-License-Identifier: GPL-3.0-or-later
// The message editor: decoding into the field grid, the value dialog, and storing on OK.
#include "editor/messageeditordialog.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "demo/catalogue.h"
#include "demo/codec.h"
#include "demo/editing.h"
#include "demo/errors.h"
#include "editor/dialogframe.h"
#include "editor/qtext.h"
#include "editor/quaketext.h"
#include "editor/valueeditdialog.h"
#include "platform/boxes.h"

namespace editor {

namespace {
// Edits the fields of one message as text. setMessage finds the protocol in effect, decodes the
// message and fills the grid; EditRowValue then passes one value at a time through the value
// dialog and back into its cell, and OkClick encodes the whole grid into the message. block_,
// message_ and protocol_ carry the target from the decoding to the encoding, and changed_ decides
// whether OK stores at all. The value dialog has to be set before a row is edited, and setMessage
// has to return true before the dialog is shown.
constexpr int kValueColumn = 2;
constexpr QSize kDesignSize(379, 234);
constexpr int kValueWidth = 131; // at the design width
// The cell shows control bytes as pictures; the bytes themselves are kept under this role.
// The cell's bytes, as the Quake text delegate reads them.
constexpr int kBytesRole = kRawTextRole;

// Where the dialog was laid out, moved in as far as needed to keep it whole on a smaller screen.
QPoint DesignPosition(const QSize& size) {
    QPoint at(512, 307);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect screen = s->availableGeometry();
        // QRect::right() is the last column inside the rectangle, hence the + 1. For a width of
        // 379 on a screen 800 wide from 0, x moves from 512 to 421. The left edge is applied last,
        // so a dialog wider than the screen still shows its left side.
        at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - size.width())));
        at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - size.height())));
    }
    return at;
}
} // namespace

MessageEditorDialog::MessageEditorDialog(const demo::Document& doc, platform::Boxes& boxes,
                                         QWidget* parent)
    : QDialog(parent), doc_(doc), boxes_(boxes) {
    setObjectName("MessageEditorDialog");
    setWindowTitle(kEditCaption);

    kindBox_ = new QComboBox(this);
    kindBox_->setObjectName("kindBox");
    kindBox_->setEditable(false);
    // Filled for listed_'s initial protocol, so that ShowKinds may skip the work when the first
    // message has the same one.
    for (const demo::KindEntry& e : demo::KindList(listed_))
        kindBox_->addItem(ToQt(e.name), e.code);

    fieldGrid_ = new QTableWidget(0, 3, this);
    fieldGrid_->setObjectName("fieldGrid");
    fieldGrid_->verticalHeader()->hide();
    fieldGrid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fieldGrid_->verticalHeader()->setMinimumSectionSize(16);
    fieldGrid_->verticalHeader()->setDefaultSectionSize(16);
    fieldGrid_->horizontalHeader()->setSectionsClickable(false);
    fieldGrid_->horizontalHeader()->setHighlightSections(false);
    fieldGrid_->setColumnWidth(0, 122);
    fieldGrid_->setColumnWidth(1, 90);
    fieldGrid_->setColumnWidth(kValueColumn, kValueWidth);
    fieldGrid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fieldGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    fieldGrid_->setWordWrap(false);
    fieldGrid_->setItemDelegateForColumn(kValueColumn, new QuakeTextDelegate(0, fieldGrid_));

    okButton_ = new QPushButton("&Ok", this);
    okButton_->setObjectName("okButton");
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton("&Cancel", this);
    cancelButton_->setObjectName("cancelButton");
    cancelButton_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(kindBox_);
    layout->addWidget(fieldGrid_, 1);
    layout->addLayout(buttons);

    connect(fieldGrid_, &QTableWidget::cellDoubleClicked, this, [this] { EditRowValue(); });
    // The filter sees F2 before the grid handles the key itself.
    fieldGrid_->installEventFilter(this);
    connect(okButton_, &QPushButton::clicked, this, &MessageEditorDialog::OkClick);
    connect(cancelButton_, &QPushButton::clicked, this, &MessageEditorDialog::CancelClick);
    SetInitialState();
    // More room shows more of a long value and more fields at once.
    FrameDialog(*this, DialogSize::Grows, kDesignSize);
    // The position is clamped with the dialog's size, so it follows the framing.
    move(DesignPosition(size()));
}

void MessageEditorDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // At a width of 479, 100 more than the design, the column is 231 wide; at or below the design
    // width it stays 131.
    fieldGrid_->setColumnWidth(kValueColumn,
                               kValueWidth + std::max(0, width() - kDesignSize.width()));
}

void MessageEditorDialog::SetInitialState() {
    fieldGrid_->setHorizontalHeaderLabels({"Parameter", "Type", "Value"});
    fieldGrid_->setShowGrid(true);
    fieldGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    fieldGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing straight into a cell would change its shown text but not the bytes under kBytesRole,
    // which are what OK stores.
    fieldGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void MessageEditorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a showing counts: coming back from the value dialog is no new showing.
    if (!event->spontaneous()) PrepareShowing();
}

bool MessageEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == fieldGrid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Without a current row F2 goes on to the base class like other keys.
        if (key == Qt::Key_F2 && fieldGrid_->currentRow() >= 0) {
            EditRowValue();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MessageEditorDialog::PrepareShowing() {
    // A change made in an earlier showing must not make OK store in this one.
    changed_ = false;
}

void MessageEditorDialog::ShowKinds(const demo::Protocol& protocol) {
    if (protocol == listed_) return;
    kindBox_->clear();
    for (const demo::KindEntry& e : demo::KindList(protocol))
        kindBox_->addItem(ToQt(e.name), e.code);
    // Updated together with the box; the early return above relies on listed_ naming what the box
    // holds.
    listed_ = protocol;
}

bool MessageEditorDialog::setMessage(demo::MessageBlock& block, demo::Message& message) {
    // These are set before anything can fail, so after a false return message() names the new
    // message while the grid still holds its earlier rows.
    block_ = &block;
    message_ = &message;
    // Two failures are told apart: a thrown demo::Error means the bytes could not be read or
    // decoded, while an empty rows means that the kind is not editable.
    std::optional<demo::FieldRows> rows;
    try {
        // The serverinfos in front of the message may need their bytes from the work file too.
        protocol_ = demo::ProtocolAt(block, demo::RowOf(block, &message), doc_.workFile);
        rows = demo::DecodeMsg(message, doc_.workFile, '.', protocol_);
    } catch (const demo::Error& e) {
        boxes_.error(FromLocalPath(e.what()));
        return false;
    }
    ShowKinds(protocol_);
    // The message's first byte picks the entry. It is read only after decoding, which loads the
    // bytes of a message that had none.
    kindBox_->setCurrentIndex(
        demo::KindListIndex(demo::KindList(protocol_), (*message.data)[0], protocol_));
    kindBox_->setEnabled(false);
    kindBox_->repaint();
    if (!rows) {
        boxes_.message(demo::kNotEditableText);
        return false;
    }

    fieldGrid_->clearContents();
    fieldGrid_->setRowCount(static_cast<int>(rows->size()));
    for (int r = 0; r < fieldGrid_->rowCount(); ++r) {
        const demo::FieldRow& field = (*rows)[static_cast<std::size_t>(r)];
        fieldGrid_->setItem(r, 0, new QTableWidgetItem(ToQt(field.parameter)));
        fieldGrid_->setItem(r, 1, new QTableWidgetItem(ToQt(field.type)));
        // SetValue looks the cell up and writes through it, so an item has to be in place first.
        fieldGrid_->setItem(r, kValueColumn, new QTableWidgetItem);
        SetValue(r, ToQt(field.value));
    }
    // Makes the first row current, so that F2 works at once.
    fieldGrid_->setCurrentCell(0, 0);
    fieldGrid_->scrollToTop();
    return true;
}

void MessageEditorDialog::SetValue(int row, const QString& text) {
    QTableWidgetItem* cell = fieldGrid_->item(row, kValueColumn);
    // The bytes and their display are written together here, so that what the user sees matches
    // what values() returns.
    cell->setData(kBytesRole, text);
    cell->setText(ListText(FromQt(text)));
}

std::string MessageEditorDialog::valueText(int row) const {
    const QTableWidgetItem* cell = fieldGrid_->item(row, kValueColumn);
    return cell ? FromQt(cell->data(kBytesRole).toString()) : std::string();
}

std::vector<std::string> MessageEditorDialog::values() const {
    std::vector<std::string> all;
    for (int r = 0; r < fieldGrid_->rowCount(); ++r)
        all.push_back(valueText(r));
    return all;
}

void MessageEditorDialog::EncodeMsg() {
    // Every row is passed in grid order, changed or not, with the same '.' and protocol that
    // decoding used, so that the texts are read back the way they were written.
    demo::EncodeMsg(*block_, *message_, values(), '.', protocol_);
}

void MessageEditorDialog::EditRowValue() {
    const int row = fieldGrid_->currentRow();
    const QTableWidgetItem* parameter = row >= 0 ? fieldGrid_->item(row, 0) : nullptr;
    // A row whose Parameter cell is empty has no value to edit, and an empty grid has no current
    // row.
    if (!parameter || parameter->text().isEmpty()) return;
    ValueEditDialog& value = *valueDialog_;
    value.setText(ToQt(valueText(row)));
    if (value.exec() != QDialog::Accepted) return;
    SetValue(row, value.text());
    // Set on every accepted edit, even when the text is the same as before.
    changed_ = true;
}

void MessageEditorDialog::OkClick() {
    // With nothing changed OK ends like Cancel: the message keeps its bytes and the caller gets
    // Rejected.
    if (!changed_) {
        reject();
        return;
    }
    try {
        EncodeMsg();
    } catch (const demo::Error& e) {
        // The dialog stays open with the typed values, to be corrected or cancelled.
        boxes_.error(ToQt(e.what()));
        // changed_ stays true, so the next OK encodes again.
        return;
    }
    accept();
}

void MessageEditorDialog::CancelClick() {
    reject();
}

} // namespace editor
