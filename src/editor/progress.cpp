// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window.
#include "editor/progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

#include "editor/qtext.h"
#include "editor/stopsignal.h"

TfrmProgress::TfrmProgress(QWidget* parent) : QDialog(parent) {
    setObjectName("TfrmProgress");
    setWindowTitle("Progress");
    setModal(false);
    resize(359, 110);

    Label1 = new QLabel("Label1", this);
    Label1->setObjectName("Label1");
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    FormCreate();
}

void TfrmProgress::FormCreate() {
    // No system menu and no minimise, maximise or close button: an operation under way cannot
    // be closed from the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void TfrmProgress::start(int maximum) {
    ProgressBar1->setMinimum(0);
    ProgressBar1->setMaximum(maximum);
    ProgressBar1->setValue(0);
    show();
    raise();
    repaint();
}

void TfrmProgress::update(const std::string& label, int position) {
    Label1->setText(editor::ToQt(label));
    // The bar ignores positions outside its range; the reader's unscaled positions for files
    // just above the bar's maximum are meant to show it full.
    ProgressBar1->setValue(std::clamp(position, ProgressBar1->minimum(), ProgressBar1->maximum()));
    repaint();
}

void TfrmProgress::finish() {
    hide();
}

bool TfrmProgress::stopRequested() const {
    return editor::StopSignal() != 0;
}
