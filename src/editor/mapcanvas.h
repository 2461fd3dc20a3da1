// SPDX-License-Identifier: GPL-3.0-or-later
// MapCanvas: the level seen from above, as the map view shows it: the map's walls and floors (or
// a grid), the player's path with the selected blocks bold, the current block's marker and the
// entities of the current block. A click on the path chooses its block, a drag selects the blocks
// whose path lies in the rectangle, the wheel zooms around the pointer, a right or middle drag
// pans, F fits the level; the tooltip names the block and the entity under the pointer.
#pragma once

#include <QPixmap>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "demo/mapdraw.h"

namespace editor {

class MapCanvas final : public QWidget {
    Q_OBJECT
  public:
    using Ranges = std::vector<std::pair<int, int>>; // first and last block, inclusive

    explicit MapCanvas(QWidget* parent = nullptr);

    // The level shown: its path, and its map's faces (nullptr: not found, note says where the
    // view looked; the panel shows it over the canvas, where it can wrap). Another level, or
    // another map, fits the view to it; the same level again (after an edit) keeps the view where
    // the user left it. True for another level or map.
    bool setLevel(std::shared_ptr<const demo::map::Path> path,
                  std::shared_ptr<const demo::map::Geometry> geometry, const QString& note);
    // The current block and the entities shown after it.
    void setCurrent(std::optional<std::size_t> block, std::vector<demo::map::MapEntity> entities);
    void clear();

    const demo::map::Path* path() const { return path_.get(); }
    const demo::map::Geometry* geometry() const { return geometry_.get(); }
    QString note() const { return note_; }
    std::optional<std::size_t> current() const { return current_; }
    const std::vector<demo::map::MapEntity>& entities() const { return entities_; }

    const demo::map::View& view() const { return view_; }
    void setView(const demo::map::View& view);
    // Shows the whole level: its map, or its path when the map is not known.
    void fit();
    // The heights shown; the others are left out of the picture and of the clicks.
    demo::map::HeightRange heights() const { return heights_; }
    void setHeights(demo::map::HeightRange heights);
    // The level's box: its map's and its path's.
    demo::map::Bounds levelBounds() const;

    // The block whose point is drawn nearest to a pixel, within a few pixels; nothing elsewhere.
    std::optional<std::size_t> blockAt(QPointF pixel) const;
    // The blocks whose points lie in a rectangle of pixels, within the heights shown.
    Ranges blocksIn(QRectF pixels) const;
    // The tooltip of a pixel: the block and the entity under it.
    QString tooltipAt(QPointF pixel) const;

    // The block list's selection when the canvas is drawn, and a block's name and time for its
    // tooltip ("block 12, 3.25 s").
    std::function<Ranges()> selected;
    std::function<QString(std::size_t)> blockText;

    // The picture as it is drawn now, the map's layer and the run's.
    std::vector<demo::map::Shape> picture() const;

    QSize sizeHint() const override { return {360, 360}; }
    QSize minimumSizeHint() const override { return {120, 120}; }

  signals:
    void blockClicked(int block);
    void blocksSelected(const editor::MapCanvas::Ranges& ranges);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

  private:
    demo::map::Scene scene() const;
    demo::map::Palette palette() const;
    void zoomAt(QPointF pixel, double factor);

    std::shared_ptr<const demo::map::Path> path_;
    std::shared_ptr<const demo::map::Geometry> geometry_;
    QString note_;
    std::optional<std::size_t> current_;
    std::vector<demo::map::MapEntity> entities_;
    demo::map::View view_;
    demo::map::HeightRange heights_;
    bool fitted_ = false; // the view was fitted since the last level change or resize to nothing

    // The map's layer as last drawn, and what it was drawn of: it is drawn again only when one
    // of them changes, so that a repaint of the run costs the path, not the map.
    QPixmap mapLayer_;
    struct LayerKey {
        const void* geometry = nullptr;
        double scale = 0, centreX = 0, centreY = 0;
        int width = 0, height = 0;
        float low = 0, high = 0;
        QRgb background = 0;
        bool operator==(const LayerKey&) const = default;
    };
    std::optional<LayerKey> layerKey_;

    // A drag with the left button (a selection) or the right or middle one (a pan).
    QPointF pressedAt_;
    Qt::MouseButton pressedButton_ = Qt::NoButton;
    bool dragged_ = false;
    QPointF dragTo_;
};

} // namespace editor
