// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window.
#include "editor/progressdialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

#include "editor/qtext.h"
#include "editor/stopsignal.h"

namespace editor {

ProgressDialog::ProgressDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("ProgressDialog");
    setWindowTitle("Progress");
    setModal(false);
    resize(359, 110);

    textLabel_ = new QLabel("Label1", this);
    textLabel_->setObjectName("textLabel");
    bar_ = new QProgressBar(this);
    bar_->setObjectName("bar");
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->addWidget(textLabel_);
    layout->addWidget(bar_);
    SetInitialState();
}

void ProgressDialog::SetInitialState() {
    // No system menu and no minimise, maximise or close button: an operation under way cannot
    // be closed from the title bar_.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void ProgressDialog::start(int maximum) {
    bar_->setMinimum(0);
    bar_->setMaximum(maximum);
    bar_->setValue(0);
    show();
    raise();
    repaint();
}

void ProgressDialog::update(const std::string& label, int position) {
    textLabel_->setText(ToQt(label));
    // The bar_ ignores positions outside its range; the reader's unscaled positions for files
    // just above the bar_'s maximum are meant to show it full.
    bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
    repaint();
}

void ProgressDialog::finish() {
    hide();
}

bool ProgressDialog::stopRequested() const {
    return StopSignal() != 0;
}

} // namespace editor
