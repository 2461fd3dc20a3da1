// SPDX-License-Identifier: GPL-3.0-or-later
// Support for the tests of the Edit menu: a demo for them, focus and selection in the lists, and
// the editing dialogs answered through their real controls.
#pragma once

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <string>
#include <vector>

#include "demo/model.h"
#include "demo/reader.h"
#include "editor/insertdialog.h"
#include "editor/messageeditordialog.h"
#include "editor/qtext.h"
#include "editor/valueeditdialog.h"
#include "editor_support.h"
#include "support/doc_builder.h"

namespace editor_test {

// Block 0: time, updatestat 3 100, print "hi!\n", updatename 2 "Ren\xE9" and a nop.
// Block 1: time, serverinfo, setview 5. Block 2: no messages. Block 3: time, a 4-letter print.
// Block 4: time and a print "find me".
inline std::vector<td::Bytes> EditBlocks() {
    return {td::Block({td::Time(0.5f), td::UpdateStat(3, 100), td::Print("hi!\n"),
                       td::UpdateName(2, "Ren\xE9"), td::Nop()}),
            td::Block({td::Time(1.0f), td::Serverinfo(), td::Setview(5)}), td::Block({}),
            td::Block({td::Time(1.5f), td::Print("four")}),
            td::Block({td::Time(2.0f), td::Print("find me")})};
}
inline td::Bytes EditDemo() {
    return td::Demo("2", EditBlocks());
}

// The demo opened in a fresh program run; the boxes record only what comes after.
inline void OpenEditDemo(Session& s, const td::Bytes& bytes = EditDemo()) {
    s.open(s.writeDemo("edit.dem", bytes));
    s.script().clear();
}

inline demo::MessageBlock& BlockOf(Session& s, int index) {
    return *s.ui->doc.blocks[static_cast<std::size_t>(index)].block;
}
inline demo::Message& RecordOf(Session& s, int block, int row) {
    demo::Message* r = BlockOf(s, block).m.get();
    for (int i = 0; i < row; ++i)
        r = r->next.get();
    return *r;
}
// A record's bytes: its own, or those at its place in the work file.
inline td::Bytes BytesOf(Session& s, const demo::Message& r) {
    return td::RecordBytes(r, Session::read(s.workFile()));
}

// The item texts of the block list, as the document holds them.
inline QStringList Items(Session& s) {
    QStringList out;
    for (const std::string& t : td::ItemTexts(s.ui->doc.blocks))
        out << QString::fromStdString(t);
    return out;
}

// The block list's rows as the window names the document's items: the number each block had at
// load, with its place in the list beside it where the two differ.
inline QStringList RowNames(Session& s) {
    QStringList out;
    for (std::size_t i = 0; i < s.ui->doc.blocks.size(); ++i)
        out << editor::BlockName(s.ui->doc.blocks[i], static_cast<int>(i));
    return out;
}

// Selects the blocks of the list (the last one current) and gives the list the focus.
inline void SelectBlocks(Session& s, const std::vector<int>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        s.clickBlock(rows[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    s.ui->blockList->setFocus();
}

// The block list with block as its only selected block and the focus.
inline void FocusBlock(Session& s, int block) {
    s.clickBlock(block);
    s.ui->blockList->setFocus();
}
// The message view of block with row selected and the focus.
inline void FocusMessage(Session& s, int block, int row) {
    s.clickBlock(block);
    s.clickMessage(row);
    s.ui->messageList->setFocus();
}

// What a modal dialog showed while it was answered.
struct Seen {
    QPointer<QWidget> dialog;
    QString caption;
    bool stillOpen = false; // after the answer's last click
};

// A value dialog answer: the text typed (replacing the selected old text; nothing typed deletes
// it) and OK or Cancel.
struct ValueAnswer {
    ValueAnswer(const QString& typed, bool ok = true) : typed(typed), ok(ok) {}
    QString typed;
    bool ok;
    // Filled in while the dialog was shown.
    QString shownText;
    QString selectedText;
    bool editHadFocus = false;
    QString caption;
    bool stillOpen = false;
};

// Types text into w key by key, any character (QTest's key clicks take ASCII only).
inline void Type(QWidget* w, const QString& text) {
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
        QApplication::sendEvent(w, &release);
    }
}

// Double-clicks row of the editor's grid; answers the value dialog if it comes.
inline QPointer<QWidget> EditRow(editor::MessageEditorDialog* editor, int row, ValueAnswer& a) {
    QTableWidget* grid = Child<QTableWidget>(editor, "fieldGrid");
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    return RunModal(
        [&] {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        },
        [&](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>("valueEdit");
            if (!edit) return;
            a.caption = w->windowTitle();
            a.shownText = edit->text();
            a.selectedText = edit->selectedText();
            a.editHadFocus = w->focusWidget() == edit;
            if (a.typed.isEmpty())
                QTest::keyClick(edit, Qt::Key_Delete); // the selected old text
            else
                Type(edit, a.typed);
            QTest::mouseClick(w->findChild<QPushButton*>(a.ok ? "okButton" : "cancelButton"),
                              Qt::LeftButton);
            a.stillOpen = w->isVisible();
        });
}

// One edit of the editor's answer: a grid row and what the value dialog gets.
struct RowEdit {
    int row;
    ValueAnswer answer;
};

// What the editor showed and how the answer ended.
struct EditorSeen {
    QPointer<QWidget> dialog;
    QString kindShown;
    bool kindEnabled = true;
    QStringList cells; // "Parameter|Type|Value" per grid row, value as its bytes in Latin-1
    bool changedAtStart = true;
    bool stillOpen = false;
};

inline QStringList GridCells(const editor::MessageEditorDialog* e) {
    QStringList out;
    for (int r = 0; r < Child<QTableWidget>(e, "fieldGrid")->rowCount(); ++r)
        out << Child<QTableWidget>(e, "fieldGrid")->item(r, 0)->text() + "|" +
                   Child<QTableWidget>(e, "fieldGrid")->item(r, 1)->text() + "|" +
                   editor::ToQt(e->valueText(r));
    return out;
}

// Runs trigger (which opens the editor), makes the edits through the value dialog and presses
// the button named ("okButton" OK, "cancelButton" Cancel).
inline EditorSeen RunEditor(const std::function<void()>& trigger, std::vector<RowEdit>& edits,
                            const char* button = "okButton") {
    EditorSeen seen;
    seen.dialog = RunModal(trigger, [&](QWidget* w) {
        auto* e = qobject_cast<editor::MessageEditorDialog*>(w);
        if (!e) return;
        seen.kindShown = Child<QComboBox>(e, "kindBox")->currentText();
        seen.kindEnabled = Child<QComboBox>(e, "kindBox")->isEnabled();
        seen.cells = GridCells(e);
        seen.changedAtStart = e->changed();
        for (RowEdit& edit : edits)
            EditRow(e, edit.row, edit.answer);
        QTest::mouseClick(e->findChild<QPushButton*>(button), Qt::LeftButton);
        seen.stillOpen = e->isVisible();
    });
    return seen;
}

// RunModal for a command that shows several modal dialogs one after another: the n-th dialog
// goes to the n-th answer and is closed after it; one beyond the answers is closed unanswered.
// Returns every dialog that came, in order. Dialogs an answer opens itself are its own affair.
inline std::vector<QPointer<QWidget>>
RunModals(const std::function<void()>& trigger,
          const std::vector<std::function<void(QWidget*)>>& answers) {
    std::vector<QPointer<QWidget>> seen;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        timer.stop();
        seen.emplace_back(w);
        if (seen.size() <= answers.size()) answers[seen.size() - 1](w);
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        timer.start();
    });
    timer.start();
    trigger();
    timer.stop();
    return seen;
}

// Chooses kind in the chooser (a click on its row, then OK, or a double-click on it).
inline std::function<void(QWidget*)> Choose(int kind, bool doubleClick = false) {
    return [kind, doubleClick](QWidget* w) {
        auto* c = qobject_cast<editor::InsertDialog*>(w);
        if (!c) return;
        QListWidgetItem* item = Child<QListWidget>(c, "kindList")->item(kind);
        Child<QListWidget>(c, "kindList")->scrollToItem(item);
        const QPoint at = Child<QListWidget>(c, "kindList")->visualItemRect(item).center();
        QTest::mouseClick(Child<QListWidget>(c, "kindList")->viewport(), Qt::LeftButton, {}, at);
        if (doubleClick)
            QTest::mouseDClick(Child<QListWidget>(c, "kindList")->viewport(), Qt::LeftButton, {},
                               at);
        else
            QTest::mouseClick(Child<QPushButton>(c, "okButton"), Qt::LeftButton);
    };
}

// Double-click on a row of the message view.
inline void DoubleClickMessage(Session& s, int row) {
    QTableView* view = s.ui->messageList;
    const QRect r = view->visualRect(view->model()->index(row, 0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

// The saved demo read back into a document of its own.
inline demo::LoadResult ReadBack(const QString& path, demo::Document& doc) {
    return demo::ReadDemo(doc, path.toStdString(), demo::ReadOptions{});
}

// File/Save As to path.
inline void Save(Session& s, const QString& path) {
    s.script().answerFile(path);
    s.ui->saveAsAction->trigger();
}

} // namespace editor_test
