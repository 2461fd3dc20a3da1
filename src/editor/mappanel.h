// SPDX-License-Identifier: GPL-3.0-or-later
// MapPanel: the dock of View/Map: the map canvas of the current level under a row of its
// controls (the level's name, the heights shown from and to, for levels whose floors lie above
// each other, and a button that fits the level) and a line that says where the map was found,
// or where it was looked for.
#pragma once

#include <QWidget>

#include "editor/mapcanvas.h"

class QLabel;
class QSpinBox;
class QToolButton;

namespace editor {

class MapPanel final : public QWidget {
    Q_OBJECT
  public:
    explicit MapPanel(QWidget* parent = nullptr);

    MapCanvas* canvas() const { return canvas_; }
    // As MapCanvas::setLevel; the heights' boxes take the level's range, all of it shown.
    void setLevel(std::shared_ptr<const demo::map::Path> path,
                  std::shared_ptr<const demo::map::Geometry> geometry, const QString& note);
    void clear();

  private:
    // The heights' boxes' range from the level's box; their ends mean no limit.
    void ResetHeights();
    void HeightsChanged();

    MapCanvas* canvas_;
    QLabel* levelLabel_;
    QLabel* noteLabel_;
    QToolButton* fitButton_;
    QSpinBox* lowHeight_;
    QSpinBox* highHeight_;
};

} // namespace editor
