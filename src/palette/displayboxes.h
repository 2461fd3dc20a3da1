// SPDX-License-Identifier: GPL-3.0-or-later
// Boxes as the user sees them: the program's texts break their lines with a carriage return,
// which the underlying boxes are handed as a line feed.
#pragma once

#include "platform/boxes.h"

namespace palette {

// A carriage return not followed by a line feed becomes a line feed.
QString DisplayText(const QString& text);

class DisplayBoxes final : public platform::Boxes {
  public:
    explicit DisplayBoxes(platform::Boxes& inner) : inner_(inner) {}
    void message(const QString& text) override { inner_.message(DisplayText(text)); }
    void error(const QString& text) override { inner_.error(DisplayText(text)); }
    platform::Answer question(const QString& text, bool withHelp) override {
        return inner_.question(DisplayText(text), withHelp);
    }
    platform::Answer saveChanges(const QString& text) override {
        return inner_.saveChanges(DisplayText(text));
    }
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& value) override {
        return inner_.input(caption, DisplayText(prompt), value);
    }
    std::optional<QString> openFile(const platform::FileChoice& choice) override {
        return inner_.openFile(choice);
    }
    QStringList openFiles(const platform::FileChoice& choice) override {
        return inner_.openFiles(choice);
    }
    std::optional<QString> saveFile(const platform::FileChoice& choice) override {
        return inner_.saveFile(choice);
    }
    std::optional<QString> chooseFolder(const QString& caption, const QString& folder) override {
        return inner_.chooseFolder(caption, folder);
    }

  private:
    platform::Boxes& inner_;
};

} // namespace palette
