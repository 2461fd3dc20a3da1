// SPDX-License-Identifier: GPL-3.0-or-later
// Progress and prompter stand-ins that record what an operation showed and asked.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "demo/ui.h"

namespace testing_demo {

// Calls are counted or appended to public fields, which a test reads once the operation has run;
// only the prompter's answers are filled beforehand.
class RecordingProgress final : public demo::Progress {
  public:
    void start(int maximum) override {
        ++starts;
        this->maximum = maximum;
        visible = true;
    }
    void update(const std::string& label, int position) override {
        updates.emplace_back(label, position);
    }
    void finish() override {
        ++finishes;
        visible = false;
    }
    // -1 until the first start, so a start with maximum 0 can be told from none.
    int starts = 0, finishes = 0, maximum = -1;
    bool visible = false;
    std::vector<std::pair<std::string, int>> updates;
};

class RecordingPrompter final : public demo::Prompter {
  public:
    void message(const std::string& text) override { messages.push_back(text); }
    bool ask(const std::string& question) override {
        questions.push_back(question);
        // Answers are used up front to back, and a question past the last gets false: with {true},
        // two questions return true, then false.
        if (answers.empty()) return false;
        bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    std::vector<std::string> messages, questions;
    std::vector<bool> answers;
};

} // namespace testing_demo
