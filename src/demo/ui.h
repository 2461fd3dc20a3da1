// SPDX-License-Identifier: GPL-3.0-or-later
// What long operations need from whoever runs them: a progress display and the user's answers.
// The editor answers with its progress window and message boxes, the command line with a
// terminal bar and its options; the library never knows which.
#pragma once

#include <exception>
#include <string>

namespace demo {

class Progress {
  public:
    virtual ~Progress() = default;
    // Range 0..maximum, position 0, then shown (not modal).
    virtual void start(int maximum) = 0;
    // New label and bar position, made visible at once.
    virtual void update(const std::string& label, int position) = 0;
    // Hidden; called on every way out of an operation.
    virtual void finish() = 0;
    // True once whoever runs the operation wants it to stop (Ctrl-C, the program being ended).
    // Operations ask after each update and before they replace any file.
    virtual bool stopRequested() const { return false; }
};

// How a long operation ends when it was asked to stop: its temporary files are removed and
// every file it would have replaced is as it was. Not an Error: nothing went wrong.
class Interrupted final : public std::exception {
  public:
    const char* what() const noexcept override { return "interrupted"; }
};

// Throws Interrupted when the operation was asked to stop.
inline void StopPoint(const Progress& p) {
    if (p.stopRequested()) throw Interrupted();
}

// An update, followed by the operation's chance to stop.
inline void Report(Progress& p, const std::string& label, int position) {
    p.update(label, position);
    StopPoint(p);
}

class NullProgress final : public Progress {
  public:
    void start(int) override {}
    void update(const std::string&, int) override {}
    void finish() override {}
};

// Plain message boxes and Yes/No questions.
class Prompter {
  public:
    virtual ~Prompter() = default;
    virtual void message(const std::string& text) = 0;
    virtual bool ask(const std::string& question) = 0;
};

// Shows nothing and answers No: for callers that run without a user.
class SilentPrompter final : public Prompter {
  public:
    void message(const std::string&) override {}
    bool ask(const std::string&) override { return false; }
};

// The progress display to report to: the one given, or one that shows nothing.
inline Progress& ProgressOrNone(Progress* progress) {
    static NullProgress none;
    return progress ? *progress : none;
}

// The one to ask: the one given, or one that shows nothing and answers No.
inline Prompter& PrompterOrSilent(Prompter* prompter) {
    static SilentPrompter silent;
    return prompter ? *prompter : silent;
}

// The bar's range for operations that report a share of the work: within 16 bits, as the
// bars of the editor and the terminal take.
constexpr int kBarMaximum = 32000;

// A bar over a count of steps that keeps the bar's 16-bit range: up to kBarMaximum steps the
// bar counts them one by one; above that it runs to kBarMaximum in proportion.
class BarScale {
  public:
    static constexpr long long kMaximum = kBarMaximum;
    explicit BarScale(long long steps) : steps_(steps) {}
    int maximum() const { return static_cast<int>(steps_ > kMaximum ? kMaximum : steps_); }
    int at(long long step) const {
        return static_cast<int>(steps_ > kMaximum ? step * kMaximum / steps_ : step);
    }

  private:
    long long steps_;
};

// Calls finish() on the way out of a scope, however it is left.
class ProgressScope {
  public:
    ProgressScope(Progress& p, int maximum) : p_(p) { p_.start(maximum); }
    ~ProgressScope() { p_.finish(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

  private:
    Progress& p_;
};

} // namespace demo
