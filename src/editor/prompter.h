// SPDX-License-Identifier: GPL-3.0-or-later
// The library's questions and messages, answered through the window's boxes.
#pragma once

#include "demo/ui.h"
#include "editor/qtext.h"
#include "platform/boxes.h"

namespace editor {

class BoxesPrompter final : public demo::Prompter {
  public:
    explicit BoxesPrompter(platform::Boxes& boxes) : boxes_(boxes) {}
    void message(const std::string& text) override { boxes_.message(ToQt(text)); }
    bool ask(const std::string& question) override {
        return boxes_.question(ToQt(question)) == platform::Answer::Yes;
    }

  private:
    platform::Boxes& boxes_;
};

} // namespace editor
