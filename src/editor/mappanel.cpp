// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/mappanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

#include "editor/qtext.h"

namespace editor {

// Joins a canvas to a row of controls and keeps the two height boxes in step with the level the
// canvas shows. A new level goes to the canvas first, because ResetHeights then reads the boxes'
// range back from the canvas's own bounds. A change of either box by the user comes through
// HeightsChanged and reaches the canvas as one HeightRange; the fit button is wired straight to
// the canvas.
MapPanel::MapPanel(QWidget* parent)
    : QWidget(parent), canvas_(new MapCanvas(this)), levelLabel_(new QLabel(this)),
      noteLabel_(new QLabel(this)), fitButton_(new QToolButton(this)),
      lowHeight_(new QSpinBox(this)), highHeight_(new QSpinBox(this)) {
    setObjectName("mapPanel");
    levelLabel_->setObjectName("mapLevel");
    levelLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    noteLabel_->setObjectName("mapNote");
    noteLabel_->setWordWrap(true);
    noteLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    noteLabel_->setContentsMargins(4, 0, 4, 2);
    noteLabel_->setForegroundRole(QPalette::PlaceholderText);
    fitButton_->setObjectName("mapFitButton");
    fitButton_->setText("&Fit");
    fitButton_->setToolTip("Show the whole level (F)");
    lowHeight_->setObjectName("mapLowHeight");
    highHeight_->setObjectName("mapHighHeight");
    lowHeight_->setToolTip("Leave out what lies below this height");
    highHeight_->setToolTip("Leave out what lies above this height");
    for (QSpinBox* box : {lowHeight_, highHeight_}) {
        box->setSingleStep(16);
        box->setAccelerated(true);
        // Typing 128 reports one value when the entry is finished, not 1, 12 and 128 in turn, each
        // of which would redraw with a passing limit.
        box->setKeyboardTracking(false);
        connect(box, &QSpinBox::valueChanged, this, &MapPanel::HeightsChanged);
    }
    connect(fitButton_, &QToolButton::clicked, canvas_, &MapCanvas::fit);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(levelLabel_, 1);
    auto* heights = new QLabel("&Heights", this);
    heights->setBuddy(lowHeight_);
    row->addWidget(heights);
    row->addWidget(lowHeight_);
    row->addWidget(new QLabel("to", this));
    row->addWidget(highHeight_);
    row->addWidget(fitButton_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row);
    column->addWidget(noteLabel_);
    column->addWidget(canvas_, 1);
    ResetHeights();
}

void MapPanel::setLevel(std::shared_ptr<const demo::map::Path> path,
                        std::shared_ptr<const demo::map::Geometry> geometry, const QString& note) {
    // The label reads path here because the call to the canvas below moves it away.
    levelLabel_->setText(path ? QString("Level %1: %2").arg(path->level).arg(ToQt(path->map))
                              : QString());
    noteLabel_->setText(note);
    // The same level after an edit returns false, so the user's height limits stay as they were.
    if (canvas_->setLevel(std::move(path), std::move(geometry), note)) ResetHeights();
}

void MapPanel::clear() {
    levelLabel_->clear();
    noteLabel_->clear();
    canvas_->clear();
    ResetHeights();
}

void MapPanel::ResetHeights() {
    const demo::map::Bounds b = canvas_->levelBounds();
    // Rounded outwards to whole numbers, so that heights from -24.5 to 200.25 give the range -25
    // to 201. An empty box gives 0 to 0 and disables both boxes.
    const int low = b.empty() ? 0 : static_cast<int>(std::floor(b.mins[2]));
    const int high = b.empty() ? 0 : static_cast<int>(std::ceil(b.maxs[2]));
    // Without the blockers the calls below could run HeightsChanged while one box still held the
    // old level's range.
    const QSignalBlocker blockLow(lowHeight_), blockHigh(highHeight_);
    lowHeight_->setRange(low, high);
    highHeight_->setRange(low, high);
    lowHeight_->setValue(low);
    highHeight_->setValue(high);
    lowHeight_->setEnabled(!b.empty());
    highHeight_->setEnabled(!b.empty());
    canvas_->setHeights({});
}

void MapPanel::HeightsChanged() {
    demo::map::HeightRange range;
    // A box at its end sets no limit, so that what lies at the level's very edge stays shown.
    if (lowHeight_->value() > lowHeight_->minimum())
        range.low = static_cast<float>(lowHeight_->value());
    // With a range of -25 to 201 and the boxes at 0 and 201, low becomes 0 and high keeps its
    // default.
    if (highHeight_->value() < highHeight_->maximum())
        range.high = static_cast<float>(highHeight_->value());
    canvas_->setHeights(range);
}

} // namespace editor
