// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace platform {

// Walks the text as pairs of description and patterns. Away from Windows, "Quake demos
// (*.dem)|*.dem|All Files (*.*)|*.*" becomes "Quake demos (*.dem);;All files (*)".
QString QtFilter(const QString& pipeFilter) {
    if (pipeFilter.isEmpty()) return {};
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Asking for i + 1 as well drops a last description that has no patterns, instead of reading
    // past the end of the list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
#ifndef Q_OS_WIN
        // "*.*" is every file only on Windows; elsewhere it hides the names without a dot.
        if (patterns == "*.*") {
            patterns = "*";
            // The description is replaced too: one such as "All Files (*.*)" keeps its own
            // parentheses below, and Qt would go on filtering by "*.*".
            desc = "All files (*)";
        }
#endif
        // Qt reads the patterns from the parentheses; descriptions that already show them
        // ("Quake demos (*.dem)") keep their text.
        if (!desc.contains(QLatin1Char('('))) desc += " (" + patterns + ")";
        filters << desc;
    }
    return filters.join(";;");
}

namespace {
QString title() {
    return QApplication::applicationName();
}

// Shared by the open and save choosers; each caller then sets the accept mode and file mode that
// make it one or the other.
void configure(QFileDialog& d, const FileChoice& c) {
    d.setWindowTitle(c.caption);
    d.setDirectory(c.folder);
    d.setNameFilter(QtFilter(c.filter));
    if (!c.defaultSuffix.isEmpty()) d.setDefaultSuffix(c.defaultSuffix);
    // Qt's option is the negative one, hence the inversion: a choice that leaves confirmOverwrite
    // at false replaces files without asking.
    d.setOption(QFileDialog::DontConfirmOverwrite, !c.confirmOverwrite);
    // Comes after setDirectory, so that a bare name is taken as one in the chosen folder.
    if (!c.name.isEmpty()) d.selectFile(c.name);
}
} // namespace

void QtBoxes::message(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title(), text, QMessageBox::Ok, parent_);
    box.exec();
}

void QtBoxes::error(const QString& text) {
    QMessageBox box(QMessageBox::Critical, title(), text, QMessageBox::Ok, parent_);
    box.exec();
}

// Help closes the box and is returned like any other answer, so a caller that passes withHelp has
// to ask again to get a Yes or No.
Answer QtBoxes::question(const QString& text, bool withHelp) {
    auto buttons = QMessageBox::Yes | QMessageBox::No;
    if (withHelp) buttons |= QMessageBox::Help;
    QMessageBox box(QMessageBox::NoIcon, title(), text, buttons, parent_);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::Help:
        return Answer::Help;
    // Escape and the close box end here too, so only a pressed Yes counts as consent.
    default:
        return Answer::No;
    }
}

Answer QtBoxes::saveChanges(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title(), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent_);
    // Access keys as the Yes and No of the other questions have them.
    box.button(QMessageBox::Save)->setText(QMessageBox::tr("&Save"));
    box.button(QMessageBox::Discard)->setText(QMessageBox::tr("&Discard"));
    // Enter keeps the changes and Escape leaves everything as it was; neither can discard them.
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return Answer::Yes;
    case QMessageBox::Discard:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

Answer QtBoxes::questionYesToAll(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title(), text,
                    QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::Cancel, parent_);
    // Enter on an unread box must not agree to one item, let alone to all of them.
    box.setDefaultButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::YesToAll:
        return Answer::YesToAll;
    default:
        return Answer::Cancel;
    }
}

std::optional<QString> QtBoxes::input(const QString& caption, const QString& prompt,
                                      const QString& value) {
    // Tells a cancelled box from an accepted empty text: the first gives nullopt, the second an
    // empty string, which callers must be ready for.
    bool ok = false;
    QString v = QInputDialog::getText(parent_, caption, prompt, QLineEdit::Normal, value, &ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<QString> QtBoxes::openFile(const FileChoice& choice) {
    QFileDialog d(parent_);
    configure(d, choice);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    // Only a file that exists can be accepted, unlike in saveFile().
    d.setFileMode(QFileDialog::ExistingFile);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    return d.selectedFiles().first();
}

QStringList QtBoxes::openFiles(const FileChoice& choice) {
    QFileDialog d(parent_);
    configure(d, choice);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFiles);
    // Cancelling is reported as an empty list, so there is no optional to test here.
    if (d.exec() != QDialog::Accepted) return {};
    return d.selectedFiles();
}

std::optional<QString> QtBoxes::saveFile(const FileChoice& choice) {
    QFileDialog d(parent_);
    configure(d, choice);
    d.setAcceptMode(QFileDialog::AcceptSave);
    // Lets the user type the name of a file that does not exist yet.
    d.setFileMode(QFileDialog::AnyFile);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    return d.selectedFiles().first();
}

std::optional<QString> QtBoxes::chooseFolder(const QString& caption, const QString& folder) {
    QString f = QFileDialog::getExistingDirectory(parent_, caption, folder);
    // Qt returns an empty path when the chooser is cancelled; it becomes nullopt, as in the other
    // choosers.
    if (f.isEmpty()) return std::nullopt;
    return f;
}

// Gives nullopt in two cases: the script has run out, or the next reply was scripted as a cancel
// (given is false). The second uses up its place in the queue, so later replies stay in step with
// their boxes. A scripted empty string is still a value.
std::optional<QString> ScriptedBoxes::take(std::deque<Reply>& q) {
    if (q.empty()) return std::nullopt;
    const Reply r = q.front();
    q.pop_front();
    if (!r.given) return std::nullopt;
    return r.value;
}

// Messages and errors come out mixed, in the order they were shown; shown() tells them apart.
QStringList ScriptedBoxes::messages() const {
    QStringList out;
    for (const Shown& s : shown_)
        if (s.kind == Kind::Message || s.kind == Kind::Error) out << s.text;
    return out;
}

QStringList ScriptedBoxes::questions() const {
    QStringList out;
    for (const Shown& s : shown_)
        if (s.kind == Kind::Question) out << s.text;
    return out;
}

void ScriptedBoxes::message(const QString& text) {
    shown_.push_back({Kind::Message, text, {}});
}

void ScriptedBoxes::error(const QString& text) {
    shown_.push_back({Kind::Error, text, {}});
}

// The box is recorded before an answer is looked for, so it shows up in questions() even when the
// script is empty. The scripted answer is returned unchecked, whether or not the real box has such
// a button.
Answer ScriptedBoxes::question(const QString& text, bool) {
    shown_.push_back({Kind::Question, text, {}});
    if (questions_.empty()) return Answer::No;
    Answer a = questions_.front();
    questions_.pop_front();
    return a;
}

Answer ScriptedBoxes::saveChanges(const QString& text) {
    shown_.push_back({Kind::Question, text, {}});
    // Running out means Cancel here, not the No of question(), because No would mean discarding
    // the changes.
    if (questions_.empty()) return Answer::Cancel;
    Answer a = questions_.front();
    questions_.pop_front();
    return a;
}

Answer ScriptedBoxes::questionYesToAll(const QString& text) {
    shown_.push_back({Kind::Question, text, {}});
    // Cancel again, so an unscripted run stops at its first item.
    if (questions_.empty()) return Answer::Cancel;
    Answer a = questions_.front();
    questions_.pop_front();
    return a;
}

// Records caption and prompt as one text with a line break between them. The proposed value is not
// recorded, nor is it used as the answer when the script has none.
std::optional<QString> ScriptedBoxes::input(const QString& caption, const QString& prompt,
                                            const QString&) {
    shown_.push_back({Kind::Input, caption + QLatin1Char('\n') + prompt, {}});
    return take(inputs_);
}

std::optional<QString> ScriptedBoxes::openFile(const FileChoice& choice) {
    shown_.push_back({Kind::OpenFile, choice.caption, choice});
    // Draws on the same queue as saveFile(), so a test must script open and save replies in the
    // order the boxes will appear.
    return take(files_);
}

QStringList ScriptedBoxes::openFiles(const FileChoice& choice) {
    shown_.push_back({Kind::OpenFiles, choice.caption, choice});
    // An empty list stands for a cancelled chooser, whether it was scripted or the script ran out.
    if (fileLists_.empty()) return {};
    QStringList l = fileLists_.front();
    fileLists_.pop_front();
    return l;
}

std::optional<QString> ScriptedBoxes::saveFile(const FileChoice& choice) {
    shown_.push_back({Kind::SaveFile, choice.caption, choice});
    return take(files_);
}

std::optional<QString> ScriptedBoxes::chooseFolder(const QString& caption, const QString&) {
    // Only the caption is kept; the starting folder cannot be checked through shown().
    shown_.push_back({Kind::Folder, caption, {}});
    return take(folders_);
}

} // namespace platform
