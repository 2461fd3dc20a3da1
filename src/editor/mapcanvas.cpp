// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/mapcanvas.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "editor/qtext.h"
#include "mapdraw/mappainter.h"

namespace editor {

namespace {

// Draws a level from above with the player's path over it, and turns mouse and keys into moves of
// the view or choices of blocks. Painting, picking and panning share view_, which converts between
// pixels and level units; level y grows upwards, pixel y downwards. Handlers change the members
// and call update, and paintEvent draws from them, the map from a kept pixmap and the run anew
// over it. Chosen blocks leave as signals, while the selection and the block texts are fetched
// through callbacks. While fitted_ holds, a resize fits the level again.
constexpr double kPickRadius = 8;     // pixels around a point that a click takes for it
constexpr double kDragDistance = 4;   // pixels a press moves before it is a drag
constexpr double kWheelFactor = 1.25; // the zoom of one step of the wheel
constexpr double kMaxScale = 64;      // pixels per unit at the closest zoom

demo::map::Rgb FromQt(const QColor& c) {
    return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
            static_cast<std::uint8_t>(c.blue())};
}

// A colour of the light palette as it reads on a dark background: towards white.
demo::map::Rgb Lighter(demo::map::Rgb c) {
    // Goes two fifths of the way to 255: 0 becomes 102, 100 becomes 162 and 255 stays, so the sum
    // cannot overflow the byte.
    const auto up = [](std::uint8_t v) { return static_cast<std::uint8_t>(v + (255 - v) * 2 / 5); };
    return {up(c.r), up(c.g), up(c.b)};
}

} // namespace

MapCanvas::MapCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName("mapCanvas");
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the widget before painting, so paintEvent must cover every pixel; the
    // pixmap filled with the background does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setStatusTip("Click the path to choose a block, drag to select blocks, right-drag to move, "
                 "wheel to zoom, F to fit the level");
}

// Keeps zoom, place and heights when the same level comes again, as after an edit, and fits the
// view for another one. Returns whether it was another.
bool MapCanvas::setLevel(std::shared_ptr<const demo::map::Path> path,
                         std::shared_ptr<const demo::map::Geometry> geometry, const QString& note) {
    // Has to be worked out before the members are replaced. The geometry is compared by its
    // address, so the same map read anew counts as another level.
    const bool sameLevel = path && path_ && path->level == path_->level &&
                           path->map == path_->map && geometry == geometry_;
    path_ = std::move(path);
    geometry_ = std::move(geometry);
    note_ = note;
    if (!sameLevel) {
        heights_ = {};
        fit();
    }
    update();
    return !sameLevel;
}

// The entities must be those at the given block, since drawing and tooltips use both together.
void MapCanvas::setCurrent(std::optional<std::size_t> block,
                           std::vector<demo::map::MapEntity> entities) {
    current_ = block;
    entities_ = std::move(entities);
    update();
}

void MapCanvas::clear() {
    path_.reset();
    geometry_.reset();
    note_.clear();
    current_.reset();
    entities_.clear();
    heights_ = {};
    // The key holds only the geometry's address, which a later geometry could be given once this
    // one is released; the old layer would then pass for its picture.
    layerKey_.reset();
    fit();
}

// The size is always the widget's own, whatever the given view carries.
void MapCanvas::setView(const demo::map::View& view) {
    view_ = view;
    view_.width = width();
    view_.height = height();
    update();
}

// Either part may be missing: without a map the path alone gives the bounds.
demo::map::Bounds MapCanvas::levelBounds() const {
    demo::map::Bounds b;
    if (geometry_) b.add(geometry_->bounds);
    if (path_) b.add(path_->bounds);
    return b;
}

// A widget can have no width or height yet, so at least one pixel is assumed for the scale.
void MapCanvas::fit() {
    view_ = demo::map::FitView(levelBounds(), std::max(1, width()), std::max(1, height()));
    fitted_ = true;
    update();
}

// The heights are part of the layer's key, so an update is enough to have the map drawn again.
void MapCanvas::setHeights(demo::map::HeightRange heights) {
    heights_ = heights;
    update();
}

void MapCanvas::zoomAt(QPointF pixel, double factor) {
    // The limits follow from the scale that fits the level: at 0.1 pixels per unit they are 0.025
    // and 64. A tiny level that fits at 100 gets 100 as its upper limit, so its fitted view stays
    // within reach.
    const double fitScale =
        demo::map::FitView(levelBounds(), std::max(1, width()), std::max(1, height())).scale;
    // From a quarter of the whole level to a few pixels a unit.
    const double scale =
        std::clamp(view_.scale * factor, fitScale / 4, std::max(kMaxScale, fitScale));
    if (scale == view_.scale) return;
    // Passes on the factor left after the limits: from 60, a step of 1.25 would give 75, is cut to
    // 64, and the factor becomes about 1.07.
    view_.zoomAt(pixel.x(), pixel.y(), scale / view_.scale);
    fitted_ = false;
    update();
}

std::optional<std::size_t> MapCanvas::blockAt(QPointF pixel) const {
    if (!path_) return std::nullopt;
    // The nearest drawn point: points outside the heights shown are not drawn.
    const auto [x, y] = view_.toLevel(pixel.x(), pixel.y());
    // The radius is turned into level units, so it looks the same at any zoom: 8 pixels at 0.5
    // pixels per unit are 16 units.
    const auto point =
        path_->nearest(static_cast<float>(x), static_cast<float>(y),
                       static_cast<float>(kPickRadius / view_.scale), heights_.low, heights_.high);
    if (!point) return std::nullopt;
    return path_->points[*point].block;
}

MapCanvas::Ranges MapCanvas::blocksIn(QRectF pixels) const {
    Ranges ranges;
    if (!path_) return ranges;
    // The upper edge has the larger level y, so y0 is not below y1 here.
    const auto [x0, y0] = view_.toLevel(pixels.left(), pixels.top());
    const auto [x1, y1] = view_.toLevel(pixels.right(), pixels.bottom());
    for (const auto& [first, last] :
         path_->blocksIn(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                         static_cast<float>(y1), heights_.low, heights_.high))
        ranges.emplace_back(static_cast<int>(first), static_cast<int>(last));
    return ranges;
}

QString MapCanvas::tooltipAt(QPointF pixel) const {
    QStringList lines;
    if (const auto block = blockAt(pixel)) {
        QString text = blockText ? blockText(*block) : QString("block %1").arg(*block);
        if (!text.isEmpty()) text[0] = text[0].toUpper();
        lines << text;
    }
    // The entity drawn nearest to the pointer.
    const demo::map::MapEntity* nearest = nullptr;
    // Squares are compared, so no root is needed. Starting from 64, an entity must be nearer than
    // 8 pixels, and of two equally near the first wins.
    double bestDistance = kPickRadius * kPickRadius;
    for (const demo::map::MapEntity& e : entities_) {
        if (!heights_.contains(e.origin[2])) continue;
        const auto [x, y] = view_.toPixel(e.origin[0], e.origin[1]);
        const double d = (x - pixel.x()) * (x - pixel.x()) + (y - pixel.y()) * (y - pixel.y());
        if (d < bestDistance) {
            bestDistance = d;
            nearest = &e;
        }
    }
    if (nearest) {
        const QString what =
            QString("%1 (%2)").arg(ToQt(nearest->model), ToQt(demo::map::ClassName(nearest->kind)));
        lines << (nearest->number == demo::map::kStaticEntity
                      ? "Static entity: " + what
                      : QString("Entity %1: %2").arg(nearest->number).arg(what));
    }
    return lines.join('\n');
}

demo::map::Palette MapCanvas::palette() const {
    demo::map::Palette p = demo::map::LightPalette();
    // Named with its class, since this method hides the widget's own palette().
    const QPalette& qp = QWidget::palette();
    const QColor base = qp.color(QPalette::Base);
    p.background = FromQt(base);
    p.text = FromQt(qp.color(QPalette::Text));
    p.selected = FromQt(qp.color(QPalette::Highlight));
    // A dark theme: the map colours are derived from the base colour, and the fixed light ones are
    // raised by Lighter.
    if (base.lightness() < 128) {
        // Floors a little lighter than the background, walls lighter still.
        p.floorLow = FromQt(base.lighter(140));
        p.floorHigh = FromQt(base.lighter(220));
        p.wall = FromQt(qp.color(QPalette::Text).darker(130));
        p.grid = FromQt(base.lighter(160));
        p.path = Lighter(p.path);
        p.current = Lighter(p.current);
        for (demo::map::Rgb& c : p.classes)
            c = Lighter(c);
    }
    return p;
}

// Geometry and path are lent as plain pointers, so a scene must not be kept beyond the canvas's
// hold on them.
demo::map::Scene MapCanvas::scene() const {
    demo::map::Scene s;
    s.geometry = geometry_.get();
    s.path = path_.get();
    // Negative or reversed ranges are left out before the cast, which would turn -1 into a huge
    // block number.
    if (selected)
        for (const auto& [first, last] : selected())
            if (first >= 0 && last >= first)
                s.selected.emplace_back(static_cast<std::size_t>(first),
                                        static_cast<std::size_t>(last));
    s.current = current_;
    s.entities = entities_;
    s.heights = heights_;
    return s;
}

std::vector<demo::map::Shape> MapCanvas::picture() const {
    return demo::map::Compose(scene(), view_, palette());
}

void MapCanvas::paintEvent(QPaintEvent*) {
    view_.width = width();
    view_.height = height();
    const demo::map::Scene s = scene();
    const demo::map::Palette colours = palette();
    const QColor background(colours.background.r, colours.background.g, colours.background.b);
    // Names what the map layer is drawn from. Anything new that ComposeMap comes to depend on must
    // be added, or the old layer stays. The selection and current block are not in it, so choosing
    // blocks does not redraw the layer.
    const LayerKey key{geometry_.get(), view_.scale,  view_.centreX, view_.centreY,   width(),
                       height(),        heights_.low, heights_.high, background.rgb()};
    const qreal ratio = devicePixelRatioF();
    if (layerKey_ != key) {
        // The same pixmap again while the size stays: a new one costs more than its drawing.
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        if (mapLayer_.size() != pixels) {
            mapLayer_ = QPixmap(pixels);
            mapLayer_.setDevicePixelRatio(ratio);
        }
        // The pixmap still holds the last drawing, or nothing defined when new, so it is filled
        // before anything is drawn.
        mapLayer_.fill(background);
        QPainter layer(&mapLayer_);
        mapdraw::PaintShapes(layer, demo::map::ComposeMap(s, view_, colours));
        layerKey_ = key;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, mapLayer_);
    mapdraw::PaintShapes(p, demo::map::ComposeRun(s, view_, colours));
    if (pressedButton_ == Qt::LeftButton && dragged_) {
        const QColor highlight = QWidget::palette().color(QPalette::Highlight);
        QColor fill = highlight;
        fill.setAlpha(40);
        p.setPen(QPen(highlight, 1, Qt::DashLine));
        p.setBrush(fill);
        p.drawRect(QRectF(pressedAt_, dragTo_).normalized());
    }
    if (hasFocus()) {
        p.setPen(QPen(QWidget::palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // A one pixel pen draws a rectangle one pixel wider and higher than its size, hence the -1
        // to stay inside.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void MapCanvas::resizeEvent(QResizeEvent*) {
    // A fitted view stays fitted; another keeps its centre and scale.
    if (fitted_)
        fit();
    else {
        view_.width = width();
        view_.height = height();
    }
}

void MapCanvas::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    // One button at a time: a second press is ignored until the first button is released.
    if (pressedButton_ != Qt::NoButton) return;
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton &&
        e->button() != Qt::MiddleButton)
        return;
    pressedButton_ = e->button();
    pressedAt_ = dragTo_ = e->position();
    dragged_ = false;
    if (pressedButton_ != Qt::LeftButton) setCursor(Qt::ClosedHandCursor);
}

void MapCanvas::mouseMoveEvent(QMouseEvent* e) {
    if (pressedButton_ == Qt::NoButton) return;
    const QPointF to = e->position();
    // Below 4 pixels from the press it is still a click. dragTo_ stays at the press until then, so
    // a first move of 6 pixels pans by all 6.
    if (!dragged_ && QLineF(pressedAt_, to).length() < kDragDistance) return;
    dragged_ = true;
    if (pressedButton_ != Qt::LeftButton) {
        // The level moves with the pointer.
        view_.centreX -= (to.x() - dragTo_.x()) / view_.scale;
        // Added where x is subtracted, since pixel y runs down and level y up. At 0.5 pixels per
        // unit, 10 pixels down raise the centre by 20 units.
        view_.centreY += (to.y() - dragTo_.y()) / view_.scale;
        fitted_ = false;
    }
    dragTo_ = to;
    update();
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != pressedButton_) return;
    const Qt::MouseButton button = pressedButton_;
    pressedButton_ = Qt::NoButton;
    unsetCursor();
    if (button != Qt::LeftButton) return;
    if (!dragged_) {
        if (const auto block = blockAt(e->position())) emit blockClicked(static_cast<int>(*block));
        return;
    }
    // Cleared before the repaint, so that the rectangle of the drag disappears.
    dragged_ = false;
    update();
    // Normalized because the drag may have gone up or to the left.
    const Ranges ranges = blocksIn(QRectF(pressedAt_, e->position()).normalized());
    if (!ranges.empty()) emit blocksSelected(ranges);
}

void MapCanvas::wheelEvent(QWheelEvent* e) {
    // A step of the wheel is 120: it zooms by 1.25, two at once by 1.5625, one back by 0.8. Finer
    // wheels send less and zoom by a matching part.
    zoomAt(e->position(), std::pow(kWheelFactor, e->angleDelta().y() / 120.0));
    e->accept();
}

void MapCanvas::keyPressEvent(QKeyEvent* e) {
    const QPointF centre(width() / 2.0, height() / 2.0);
    // An eighth of the shorter side, whatever the zoom: 400 by 300 pixels at 0.5 pixels per unit
    // give 37.5 pixels, or 75 units.
    const double step = std::min(width(), height()) / 8.0 / view_.scale; // units
    switch (e->key()) {
    case Qt::Key_F:
    case Qt::Key_Home:
        fit();
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomAt(centre, kWheelFactor);
        return;
    case Qt::Key_Minus:
        zoomAt(centre, 1 / kWheelFactor);
        return;
    case Qt::Key_Left:
        view_.centreX -= step;
        break;
    case Qt::Key_Right:
        view_.centreX += step;
        break;
    case Qt::Key_Up:
        view_.centreY += step;
        break;
    case Qt::Key_Down:
        view_.centreY -= step;
        break;
    default:
        // The base class leaves the key unaccepted, so that a parent can still use it.
        QWidget::keyPressEvent(e);
        return;
    }
    // Only the arrow keys get here; the other cases have returned.
    fitted_ = false;
    update();
}

// Tooltips are made when asked for, since the text depends on the place under the pointer. With
// nothing there, a tip still showing is hidden.
bool MapCanvas::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString text = tooltipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(e);
}

} // namespace editor
