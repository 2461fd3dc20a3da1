// SPDX-License-Identifier: GPL-3.0-or-later
// ProgressDialog: the one non-modal progress window that loading, saving and the batch operations
// fill with a line of text and a bar_ while they run.
#pragma once

#include <QDialog>

#include "demo/ui.h"

class QLabel;
class QProgressBar;

namespace editor {

class ProgressDialog final : public QDialog, public demo::Progress {
    Q_OBJECT
  public:
    explicit ProgressDialog(QWidget* parent = nullptr);

    // The work runs without handling window messages, so each change is painted at once.
    void start(int maximum) override;
    void update(const std::string& label, int position) override;
    void finish() override;
    // A stop signal (see stopsignal.h) ends the operation under way.
    bool stopRequested() const override;

  private:
    void SetInitialState();

    QLabel* textLabel_;
    QProgressBar* bar_;
};

} // namespace editor
