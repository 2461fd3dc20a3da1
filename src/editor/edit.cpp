// SPDX-License-Identifier: GPL-3.0-or-later
// The message editor: decoding into the field grid, the value dialog, and storing on OK.
#include "editor/edit.h"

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
#include "editor/editvalu.h"
#include "editor/qtext.h"
#include "editor/quaketext.h"
#include "editor/sdimain.h"
#include "platform/boxes.h"

namespace {
// Shows the fields of one message as table rows and writes the changed values back into it. The
// caller sets Msg and Block, runs DecodeMsg, and shows the dialog when that returns 0. Each Value
// cell holds its text twice, raw under kBytesRole and in display form; SetValue writes both, while
// ValueText reads the raw one back. A double click or F2 passes a value through the owner's value
// dialog and sets Changed. OK encodes the rows when Changed is set, using the protocol DecodeMsg
// found.
constexpr int kValueColumn = 2;
// The cell shows control bytes as pictures; the bytes themselves are kept under this role.
// The cell's bytes, as the Quake text delegate reads them.
constexpr int kBytesRole = editor::kRawTextRole;

// Where the dialog was laid out, moved in as far as needed to keep it whole on a smaller screen.
QPoint DesignPosition(const QSize& size) {
    QPoint at(512, 307);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect screen = s->availableGeometry();
        // QRect::right() is left + width - 1, hence the + 1. On an 800 by 600 area at 0,0 a 379 by
        // 234 dialog moves to x = min(512, 800 - 379) = 421 and keeps y = 307. The outer max wins
        // when the dialog is larger than the area, so its top left corner stays in view.
        at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - size.width())));
        at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - size.height())));
    }
    return at;
}
} // namespace

TfrmEdit::TfrmEdit(TSDIAppForm* owner) : QDialog(owner), owner_(*owner) {
    setObjectName("TfrmEdit");
    setWindowTitle(kEditCaption);
    resize(379, 234);
    // Must follow resize, since the position is worked out from the size.
    move(DesignPosition(size()));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(false);
    // Filled for the protocol listed_ starts with, so that ShowKinds can rely on listed_ matching
    // the box from the first call.
    for (const demo::KindEntry& e : demo::KindList(listed_))
        ComboBox1->addItem(editor::ToQt(e.name), e.code);

    StringGrid1 = new QTableWidget(0, 3, this);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->verticalHeader()->setMinimumSectionSize(16);
    StringGrid1->verticalHeader()->setDefaultSectionSize(16);
    StringGrid1->horizontalHeader()->setSectionsClickable(false);
    StringGrid1->horizontalHeader()->setHighlightSections(false);
    StringGrid1->setColumnWidth(0, 122);
    StringGrid1->setColumnWidth(1, 90);
    // The widths add up to 343, within the 363 that the margins leave of the starting 379. The
    // horizontal scroll bar is off, so wider columns would push part of the values out of reach.
    StringGrid1->setColumnWidth(2, 131);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StringGrid1->setWordWrap(false);
    StringGrid1->setItemDelegateForColumn(kValueColumn,
                                          new editor::QuakeTextDelegate(0, StringGrid1));

    Button1 = new QPushButton("&Ok", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton("&Cancel", this);
    Button2->setObjectName("Button2");
    Button2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(ComboBox1);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(buttons);

    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { StringGrid1DblClick(); });
    StringGrid1->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &TfrmEdit::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmEdit::Button2Click);
    FormCreate();
}

void TfrmEdit::FormCreate() {
    StringGrid1->setHorizontalHeaderLabels({"Parameter", "Type", "Value"});
    StringGrid1->setShowGrid(true);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TfrmEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a showing counts: coming back from the value dialog is no new showing.
    if (!event->spontaneous()) FormActivate();
}

// F2 in the grid does what a double click does and goes no further. With no current row the key is
// passed on.
bool TfrmEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F2 && StringGrid1->currentRow() >= 0) {
            StringGrid1DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs at each showing, so a change left from a cancelled one does not cause the next message to
// be encoded. Filling the grid does not set Changed.
void TfrmEdit::FormActivate() {
    Changed = false;
}

void TfrmEdit::ShowKinds(const demo::Protocol& protocol) {
    if (protocol == listed_) return;
    ComboBox1->clear();
    for (const demo::KindEntry& e : demo::KindList(protocol))
        ComboBox1->addItem(editor::ToQt(e.name), e.code);
    listed_ = protocol;
}

// Both failures return before the grid is touched, so after a 1 it still holds the rows of the
// message decoded before. MsgProtocol is kept for EncodeMsg, which has to read the values by the
// same rules.
int TfrmEdit::DecodeMsg() {
    std::optional<demo::FieldRows> rows;
    try {
        // The serverinfos in front of the message may need their bytes from the work file too.
        MsgProtocol = demo::ProtocolAt(*Block, demo::RowOf(*Block, Msg), owner_.doc.WorkFileName);
        rows = demo::DecodeMsg(*Msg, owner_.doc.WorkFileName, '.', MsgProtocol);
    } catch (const demo::Error& e) {
        owner_.boxes.error(editor::FromLocalPath(e.what()));
        return 1;
    }
    ShowKinds(MsgProtocol);
    // The first byte of the message is its kind. It is read after demo::DecodeMsg, which may first
    // have to fetch the bytes, and after ShowKinds, because the index counts within that
    // protocol's list.
    ComboBox1->setCurrentIndex(
        demo::KindListIndex(demo::KindList(MsgProtocol), (*Msg->data)[0], MsgProtocol));
    ComboBox1->setEnabled(false);
    ComboBox1->repaint();
    if (!rows) {
        owner_.boxes.message(demo::kNotEditableText);
        return 1;
    }

    StringGrid1->clearContents();
    StringGrid1->setRowCount(static_cast<int>(rows->size()));
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        const demo::FieldRow& field = (*rows)[static_cast<std::size_t>(r)];
        StringGrid1->setItem(r, 0, new QTableWidgetItem(editor::ToQt(field.parameter)));
        StringGrid1->setItem(r, 1, new QTableWidgetItem(editor::ToQt(field.type)));
        // SetValue writes into an existing item without testing for one, so the empty item has to
        // be placed first.
        StringGrid1->setItem(r, kValueColumn, new QTableWidgetItem);
        SetValue(r, editor::ToQt(field.value));
    }
    // Makes the first field current, so F2 works at once. With no rows there is no current row,
    // which the F2 and double click handlers both test for.
    StringGrid1->setCurrentCell(0, 0);
    StringGrid1->scrollToTop();
    return 0;
}

void TfrmEdit::SetValue(int row, const QString& text) {
    QTableWidgetItem* cell = StringGrid1->item(row, kValueColumn);
    cell->setData(kBytesRole, text);
    cell->setText(editor::ListText(editor::FromQt(text)));
}

// Reads the kept bytes, not the shown text, in which control bytes have become pictures. A row
// without a Value item gives an empty string.
std::string TfrmEdit::ValueText(int row) const {
    const QTableWidgetItem* cell = StringGrid1->item(row, kValueColumn);
    return cell ? editor::FromQt(cell->data(kBytesRole).toString()) : std::string();
}

std::vector<std::string> TfrmEdit::Values() const {
    std::vector<std::string> values;
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        values.push_back(ValueText(r));
    return values;
}

// Values are matched to fields by position, so the rows must still be in the order DecodeMsg laid
// them out. An error passes through to Button1Click.
void TfrmEdit::EncodeMsg() {
    demo::EncodeMsg(*Block, *Msg, Values(), '.', MsgProtocol);
}

void TfrmEdit::StringGrid1DblClick() {
    const int row = StringGrid1->currentRow();
    const QTableWidgetItem* parameter = row >= 0 ? StringGrid1->item(row, 0) : nullptr;
    if (!parameter || parameter->text().isEmpty()) return;
    TfrmEditValue& value = *owner_.frmEditValue;
    value.Edit1->setText(editor::ToQt(ValueText(row)));
    if (value.exec() != QDialog::Accepted) return;
    SetValue(row, value.Edit1->text());
    // Accepting the value dialog counts as a change even when the text is the same as before.
    Changed = true;
}

// With nothing changed, OK ends as a rejection: the message's bytes are not rebuilt, and the
// caller sees the same result as for Cancel.
void TfrmEdit::Button1Click() {
    if (!Changed) {
        reject();
        return;
    }
    try {
        EncodeMsg();
    } catch (const demo::Error& e) {
        // The dialog stays open with the typed values, to be corrected or cancelled.
        owner_.boxes.error(editor::ToQt(e.what()));
        return;
    }
    accept();
}

void TfrmEdit::Button2Click() {
    reject();
}
