// SPDX-License-Identifier: GPL-3.0-or-later
// TimelinePanel: the whole demo at a glance under the two lists: the clock as a line over the
// blocks, the events as marks in their colours, the clock's faults in red, the selected and the
// current blocks highlighted. A click chooses a block, a drag selects a stretch, the wheel
// zooms around the pointer, the arrows move the current block.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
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

    // The block under x, and the x of a block's column.
    int blockAt(int x) const;
    int xOf(int block) const;
    // The area the blocks are drawn in.
    QRect plotRect() const;

    // A block's name in its tooltip, as the block list names it; "Block" and its place when
    // unset or empty.
    std::function<QString(int)> blockName;

    QSize sizeHint() const override { return {600, kHeight}; }
    static constexpr int kHeight = 136;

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
    QString tooltipFor(int block) const;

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
        std::uint32_t present = 0; // the event kinds of the whole demo
        float lo = 0, hi = 0;      // the clock's range over the shown blocks
        bool any = false;
    };
    const Columns& columns(int width) const;

    const demo::Timeline& timeline_;
    std::function<Ranges()> selected_;
    mutable Columns columns_;
    int current_ = -1;
    int first_ = 0;
    int count_ = 0;    // 0: every block
    int pressed_ = -1; // the block a drag started at
    bool dragged_ = false;
};

} // namespace editor
