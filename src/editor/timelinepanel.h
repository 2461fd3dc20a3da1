// SPDX-License-Identifier: GPL-3.0-or-later
// TimelinePanel: the whole demo at a glance under the two lists: the clock as a line over the
// blocks, the events as marks in their colours, the clock's faults in red, the selected and the
// current blocks highlighted, a time axis under them and the map's name at each level change.
// A click chooses a block, a drag selects a stretch, the wheel zooms around the pointer, the
// arrows move the current block.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace demo {
class Timeline;
}

namespace editor {

class TimelinePanel final : public QWidget {
    Q_OBJECT
  public:
    // The blocks selected in the block list, as ranges of first and last block (inclusive).
    using Ranges = std::vector<std::pair<int, int>>;
    // selected gives the block list's selection when the panel is drawn.
    TimelinePanel(const demo::Timeline& timeline, std::function<Ranges()> selected,
                  QWidget* parent = nullptr);

    void setCurrent(int block);
    int current() const { return current_; }
    // The blocks shown, first and count; all of them after a load.
    int firstShown() const { return first_; }
    int countShown() const;
    // Shows every block again (after a load), or keeps the zoom within the blocks there are.
    void showAll();
    void fit();
    // Shows count blocks from first (kept within the blocks there are), as the wheel zooms.
    void showBlocks(int first, int count);

    // The block under x, and the x of a block's column.
    int blockAt(int x) const;
    int xOf(int block) const;
    // The area the blocks are drawn in: under the legend and the maps' names, over the axis.
    QRect plotRect() const;

    // A text drawn at a place: a time on the axis, a map's name at its level change.
    struct Label {
        int x; // where its mark is
        QString text;
    };
    // The time axis of the shown blocks: a mark where the clock passes each multiple of a step
    // that follows the zoom (1 s, 5 s, 10 s, 30 s, 1 min, 5 min ...), labelled "5 s" or
    // "2 min", only those whose labels do not overlap.
    std::vector<Label> axisLabels() const;
    // The maps the shown level changes load, at their blocks, only those whose names do not
    // overlap.
    std::vector<Label> mapLabels() const;
    // The tooltip of a block: its name, its time to two decimals, its clock's faults and its
    // events in the game's characters.
    QString tooltipFor(int block) const;

    // A block's name in its tooltip, as the block list names it; "Block" and its place when
    // unset or empty.
    std::function<QString(int)> blockName;

    QSize sizeHint() const override { return {600, kHeight}; }
    QSize minimumSizeHint() const override;
    static constexpr int kHeight = 180;

  signals:
    void blockClicked(int block);
    void rangeSelected(int from, int to); // inclusive, from <= to
    void moveCurrent(int delta);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

  private:
    int total() const;
    // The legend's entries laid out in rows within the width, and its height.
    struct LegendEntry {
        QRect swatch;
        QPoint text;
        QColor colour;
        QString name;
    };
    std::vector<LegendEntry> legend(int& height) const;
    QFont smallFont() const;
    // An event kind's colour on this panel's background.
    QColor colourOf(std::size_t kind) const;

    // What the blocks of one pixel column hold together.
    struct Column {
        std::uint32_t events = 0;
        std::uint8_t faults = 0;
        bool timed = false;
        float lo = 0, hi = 0;
    };
    // The columns of the shown blocks, made again only when the timeline, the zoom or the width
    // changed: a repaint of a long demo then costs its width, not its blocks.
    struct Columns {
        std::uint64_t version = ~std::uint64_t{0};
        int first = -1, count = -1, width = -1;
        std::vector<Column> cols;
        float lo = 0, hi = 0; // the clock's range over the shown blocks
        bool any = false;
        double travel = 0; // the clock's forward steps over the shown blocks, in seconds
        std::vector<std::pair<int, std::string>> maps; // the column of each map's level change
    };
    const Columns& columns(int width) const;

    const demo::Timeline& timeline_;
    std::function<Ranges()> selected_;
    mutable Columns columns_;
    // The event kinds of the whole demo, for the legend, as of the timeline's version.
    mutable std::uint64_t presentVersion_ = ~std::uint64_t{0};
    mutable std::uint32_t present_ = 0;
    int current_ = -1;
    int first_ = 0;
    int count_ = 0;    // 0: every block
    int pressed_ = -1; // the block a drag started at
    bool dragged_ = false;
};

} // namespace editor
