// SPDX-License-Identifier: GPL-3.0-or-later
// The boxes a program shows its user: messages, questions, input boxes and file choosers,
// behind one interface so that tests answer them from a script instead of a person.
#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

class QWidget;

namespace platform {

enum class Answer { Yes, No, Help, YesToAll, Cancel };

struct FileChoice {
    QString caption;
    QString folder;                // initial folder
    QString filter;                // "Quake demos (*.dem)|*.dem|All Files (*.*)|*.*" style
    QString defaultSuffix;         // "dem": added when the typed name has no suffix
    bool confirmOverwrite = false; // save choosers: ask before replacing a file
    QString name;                  // the file name the chooser starts with; empty for none
};

// "Desc|*.a;*.b|All|*.*" to Qt's "Desc (*.a *.b);;All (*.*)".
QString QtFilter(const QString& pipeFilter);

class Boxes {
  public:
    virtual ~Boxes() = default;
    // A plain message box with an OK button, captioned with the application title.
    virtual void message(const QString& text) = 0;
    // An error box for failures (the platform's standard error box).
    virtual void error(const QString& text) = 0;
    // Yes and No, no icon. With help, a Help button as well.
    virtual Answer question(const QString& text, bool withHelp = false) = 0;
    // Whether to keep unsaved changes: Save (Yes), Discard (No) and Cancel, which Escape and
    // closing the box give too.
    virtual Answer saveChanges(const QString& text) = 0;
    // Yes, Yes to All and Cancel, no icon, for a question asked once per item of a run. Where
    // there is no such box, question() asks it, and its No is Cancel.
    virtual Answer questionYesToAll(const QString& text) {
        return question(text) == Answer::Yes ? Answer::Yes : Answer::Cancel;
    }
    // An input box; nothing when cancelled.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt,
                                         const QString& value) = 0;
    virtual std::optional<QString> openFile(const FileChoice& choice) = 0;
    // Several files at once, in the order the chooser reports them; empty when cancelled.
    virtual QStringList openFiles(const FileChoice& choice) = 0;
    virtual std::optional<QString> saveFile(const FileChoice& choice) = 0;
    virtual std::optional<QString> chooseFolder(const QString& caption, const QString& folder) = 0;
};

// Real dialogs, parented to a window.
class QtBoxes final : public Boxes {
  public:
    explicit QtBoxes(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void message(const QString& text) override;
    void error(const QString& text) override;
    Answer question(const QString& text, bool withHelp) override;
    Answer saveChanges(const QString& text) override;
    Answer questionYesToAll(const QString& text) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& value) override;
    std::optional<QString> openFile(const FileChoice& choice) override;
    QStringList openFiles(const FileChoice& choice) override;
    std::optional<QString> saveFile(const FileChoice& choice) override;
    std::optional<QString> chooseFolder(const QString& caption, const QString& folder) override;

  private:
    QWidget* parent_;
};

// Answers from a script and records every box shown, for tests.
class ScriptedBoxes final : public Boxes {
  public:
    enum class Kind { Message, Error, Question, Input, OpenFile, OpenFiles, SaveFile, Folder };
    struct Shown {
        Kind kind;
        QString text;      // message, question or caption
        FileChoice choice; // for file choosers
    };

    // Answers are taken in order; a box with no answer left is cancelled (question: No, save
    // question and question with Yes to All: Cancel). Every kind of question takes its answers
    // from one list.
    void answerQuestion(Answer a) { questions_.push_back(a); }
    void answerInput(const std::optional<QString>& v) { inputs_.push_back(reply(v)); }
    void answerFile(const std::optional<QString>& path) { files_.push_back(reply(path)); }
    void answerFiles(QStringList paths) { fileLists_.push_back(std::move(paths)); }
    void answerFolder(const std::optional<QString>& path) { folders_.push_back(reply(path)); }

    const std::vector<Shown>& shown() const { return shown_; }
    // The texts of the message and error boxes shown so far.
    QStringList messages() const;
    QStringList questions() const;
    void clear() { shown_.clear(); }

    void message(const QString& text) override;
    void error(const QString& text) override;
    Answer question(const QString& text, bool withHelp) override;
    Answer saveChanges(const QString& text) override;
    Answer questionYesToAll(const QString& text) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& value) override;
    std::optional<QString> openFile(const FileChoice& choice) override;
    QStringList openFiles(const FileChoice& choice) override;
    std::optional<QString> saveFile(const FileChoice& choice) override;
    std::optional<QString> chooseFolder(const QString& caption, const QString& folder) override;

  private:
    struct Reply {
        bool given = false;
        QString value;
    };
    static std::optional<QString> take(std::deque<Reply>& q);
    std::vector<Shown> shown_;
    std::deque<Answer> questions_;
    static Reply reply(const std::optional<QString>& v) {
        return {v.has_value(), v.value_or(QString())};
    }
    std::deque<Reply> inputs_;
    std::deque<Reply> files_;
    std::deque<QStringList> fileLists_;
    std::deque<Reply> folders_;
};

} // namespace platform
