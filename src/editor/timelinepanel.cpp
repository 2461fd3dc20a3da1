// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/timelinepanel.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "demo/catalogue.h"
#include "demo/eventcolours.h"
#include "demo/timeline.h"
#include "editor/eventcolours.h"
#include "editor/qtext.h"
#include "editor/quaketext.h"

namespace editor {

namespace {

// Height in pixels of the row for the clock's faults, at the top of the plot.
constexpr int kFaultStrip = 6;
constexpr int kLane = 3; // each event kind's lane under the clock
constexpr int kMarks = static_cast<int>(demo::kEventKinds) * kLane;
constexpr int kMargin = 4;
constexpr int kTick = 4;     // an axis mark's length under the blocks
constexpr int kLabelGap = 8; // the least room between two labels

const QColor kFault(230, 0, 0);

// The axis' steps in seconds, from the finest.
constexpr std::array<int, 11> kSteps{1, 5, 10, 30, 60, 300, 600, 1800, 3600, 18000, 36000};

// A time on the axis: whole minutes as "2 min" where the step is minutes, else seconds as
// "45 s" and past a minute as "1:05".
QString AxisText(int seconds, int step) {
    if (step >= 60) return QString("%1 min").arg(seconds / 60);
    if (seconds < 60) return QString("%1 s").arg(seconds);
    // The seconds are padded to two digits, so 65 gives "1:05". Minutes do not roll over into
    // hours: 3725 gives "62:05".
    return QString("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

} // namespace

// The timeline is held by reference and must outlive the panel. The selection is not stored:
// paintEvent calls selected_ at each repaint, so a change of selection needs an update() to show.
TimelinePanel::TimelinePanel(const demo::Timeline& timeline, std::function<Ranges()> selected,
                             QWidget* parent)
    : QWidget(parent), timeline_(timeline), selected_(std::move(selected)) {
    setObjectName("timelinePanel");
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

int TimelinePanel::total() const {
    return static_cast<int>(timeline_.blocks().size());
}

int TimelinePanel::countShown() const {
    return count_ > 0 ? count_ : total();
}

void TimelinePanel::showAll() {
    first_ = 0;
    count_ = 0;
    update();
}

// For a timeline whose number of blocks changed. A zoom wider than the blocks left becomes "every
// block"; otherwise the view slides back until it ends within them: 50 blocks shown from 60, with
// 80 left, are then shown from 30.
void TimelinePanel::fit() {
    if (count_ > total()) count_ = 0;
    first_ = std::clamp(first_, 0, std::max(0, total() - countShown()));
    update();
}

// The block is taken unchecked; paintEvent leaves out the mark when it lies outside the shown
// blocks or the timeline.
void TimelinePanel::setCurrent(int block) {
    current_ = block;
    update();
}

QFont TimelinePanel::smallFont() const {
    QFont small = font();
    // A font sized in pixels reports a point size of -1, which the lower bound turns into 6 as
    // well.
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
    return small;
}

QColor TimelinePanel::colourOf(std::size_t kind) const {
    const QColor c = EventColour(static_cast<demo::EventKind>(kind));
    if (palette().color(QPalette::Base).lightness() >= 128) return c;
    // Towards white on a dark background, so that the darker kinds stay visible.
    const auto up = [](int v) { return v + (255 - v) * 2 / 5; };
    // Two fifths of the way to 255 in each channel: 0 becomes 102, 100 becomes 162, and 255 stays.
    return QColor(up(c.red()), up(c.green()), up(c.blue()));
}

// Lays the entries out for the present width and gives the height they take. plotRect calls this
// for each layout question, so the scan over all blocks is kept in present_ until the timeline's
// version changes.
std::vector<TimelinePanel::LegendEntry> TimelinePanel::legend(int& height) const {
    if (presentVersion_ != timeline_.version()) {
        present_ = 0;
        for (const demo::TimelineBlock& b : timeline_.blocks())
            present_ |= b.events;
        presentVersion_ = timeline_.version();
    }
    const QFontMetrics fm(smallFont());
    const int row = fm.height() + 2;
    std::vector<LegendEntry> entries;
    for (std::size_t k = 0; k < demo::kEventKinds; ++k)
        if (present_ & (1u << k))
            entries.push_back(
                {{}, {}, colourOf(k), ToQt(demo::EventName(static_cast<demo::EventKind>(k)))});
    // Listed whether or not the demo has such faults, so the legend has at least this entry.
    entries.push_back({{}, {}, kFault, "clock fault"});
    // Left to right, a new row where the next entry would pass the right edge.
    int x = kMargin, y = 2;
    for (LegendEntry& e : entries) {
        const int w = 11 + fm.horizontalAdvance(e.name);
        // The first entry of a row stays there even when it is wider than the panel; wrapping it
        // would only leave an empty row.
        if (x > kMargin && x + w > width() - kMargin) {
            x = kMargin;
            y += row;
        }
        // The swatch is 8 pixels wide and the text starts 11 from the entry's left, the same 11
        // that w counts.
        e.swatch = QRect(x, y + (row - 8) / 2, 8, 8);
        e.text = QPoint(x + 11, y + (row - fm.height()) / 2 + fm.ascent());
        x += w + 10;
    }
    height = y + row;
    return entries;
}

// The legend's height depends on how its entries wrap, so a narrower panel can have a lower plot.
// The result may be empty in a small panel, and the users of its width test for that.
QRect TimelinePanel::plotRect() const {
    int legendHeight = 0;
    legend(legendHeight);
    const int row = QFontMetrics(smallFont()).height() + 2;
    // The maps' names in a row of their own over the blocks, the axis under them.
    return rect().adjusted(kMargin, legendHeight + row, -kMargin, -(kMargin + kTick + row));
}

QSize TimelinePanel::minimumSizeHint() const {
    const int row = QFontMetrics(smallFont()).height() + 2;
    // The three rows are one of the legend, the maps' names and the axis' texts; 24 pixels are
    // left for the clock and the gap under it.
    return {200, 2 + 3 * row + kFaultStrip + kMarks + 24 + kTick + kMargin};
}

// A count of every block is stored as 0, so the view still shows all when the timeline grows. A
// count of 0 or less therefore also shows all. With 100 blocks, 20 from 90 become 20 from 80.
void TimelinePanel::showBlocks(int first, int count) {
    count_ = std::clamp(count, 0, total());
    if (count_ == total()) count_ = 0;
    first_ = std::clamp(first, 0, std::max(0, total() - countShown()));
    update();
}

// An x outside the plot gives the nearest shown block; -1 comes only when there is nothing to show
// or no width. With 10 blocks shown from 20 over 100 pixels, 35 pixels in is 20 + floor(3.5) = 23.
int TimelinePanel::blockAt(int x) const {
    const QRect plot = plotRect();
    const int n = countShown();
    if (n <= 0 || plot.width() <= 0) return -1;
    const double f = static_cast<double>(x - plot.left()) / plot.width();
    const int b = first_ + static_cast<int>(std::floor(f * n));
    return std::clamp(b, first_, first_ + n - 1);
}

// The half aims at the middle of the block's stretch: with 10 blocks shown from 20 over 100
// pixels, block 23 lies 3.5 * 10 = 35 pixels in. A block outside the view gets an x outside the
// plot.
int TimelinePanel::xOf(int block) const {
    const QRect plot = plotRect();
    const int n = countShown();
    if (n <= 0) return plot.left();
    return plot.left() +
           static_cast<int>((static_cast<double>(block - first_) + 0.5) * plot.width() / n);
}

// Returns a reference to the one cache, which a call with another width, or after a change of zoom
// or timeline, overwrites. paintEvent holds it across axisLabels and mapLabels, which is sound
// because they ask for the same width.
const TimelinePanel::Columns& TimelinePanel::columns(int width) const {
    Columns& c = columns_;
    const int n = countShown();
    if (c.version == timeline_.version() && c.first == first_ && c.count == n && c.width == width)
        return c;
    const auto& blocks = timeline_.blocks();
    // The key is stored before the early return, so an empty view is cached too.
    c = Columns{timeline_.version(), first_, n, width, {}, 0, 0, false, 0, {}};
    if (width <= 0 || n <= 0) return c;
    constexpr std::uint32_t kLevel = demo::EventBit(demo::EventKind::LevelChange);
    float last = 0;
    bool timed = false;
    c.cols.assign(static_cast<std::size_t>(width), Column{});
    const int end = std::min(first_ + n, static_cast<int>(blocks.size()));
    for (int x = 0; x < width; ++x) {
        // Column x holds the blocks b0 to b1 - 1. Ten blocks over four columns give column 1 the
        // blocks 2 to 4. With fewer blocks than columns, b0 + 1 keeps one block in each, and
        // neighbouring columns repeat it. The products are made in long long, as x * n could
        // overflow an int.
        const int b0 = first_ + static_cast<int>(static_cast<long long>(x) * n / width);
        const int b1 = std::min(
            end,
            std::max(b0 + 1, first_ + static_cast<int>(static_cast<long long>(x + 1) * n / width)));
        Column& col = c.cols[static_cast<std::size_t>(x)];
        std::uint32_t events = 0;
        std::uint8_t faults = 0;
        for (int b = b0; b < b1; ++b) {
            const demo::TimelineBlock& t = blocks[static_cast<std::size_t>(b)];
            events |= t.events;
            faults |= t.anomalies;
            if (t.events & kLevel) [[unlikely]]
                if (const std::string_view map = demo::MapOf(t); !map.empty())
                    c.maps.emplace_back(x, std::string(map));
            if (!t.hasTime) continue;
            // A step backwards adds nothing, but the count goes on from the lower time: 10, 12, 3,
            // 5 make 2 + 2 = 4 seconds. A block repeated in the next column adds nothing either.
            if (timed && t.time > last) c.travel += static_cast<double>(t.time) - last;
            last = t.time;
            timed = true;
            if (!col.timed) {
                col.lo = col.hi = t.time;
                col.timed = true;
            } else {
                col.lo = std::min(col.lo, t.time);
                col.hi = std::max(col.hi, t.time);
            }
        }
        col.events |= events;
        col.faults |= faults;
        // The whole view's range, from its columns'.
        if (col.timed) {
            c.lo = c.any ? std::min(c.lo, col.lo) : col.lo;
            c.hi = c.any ? std::max(c.hi, col.hi) : col.hi;
            c.any = true;
        }
    }
    return c;
}

std::vector<TimelinePanel::Label> TimelinePanel::axisLabels() const {
    const QRect plot = plotRect();
    const Columns& shown = columns(plot.width());
    std::vector<Label> labels;
    if (shown.cols.empty() || shown.travel <= 0) return labels;
    const QFontMetrics fm(smallFont());
    // The finest step whose marks are far enough apart for their labels.
    const double perPixel = shown.travel / plot.width();
    // Room for a typical text, used to choose the step; the real widths are checked for each label
    // below.
    const int room = fm.horizontalAdvance("00 min") + kLabelGap;
    // Stays at the coarsest step when none is wide enough. For 600 seconds over 500 pixels, a
    // pixel is 1.2 seconds; if room is 60, a step of 60 gives 50 pixels, too few, and 300 gives
    // 250.
    int step = kSteps.back();
    for (int s : kSteps)
        if (s / perPixel >= room) {
            step = s;
            break;
        }
    int right = std::numeric_limits<int>::min();
    bool timed = false;
    float last = 0;
    for (int c = 0; c < plot.width(); ++c) {
        const Column& col = shown.cols[static_cast<std::size_t>(c)];
        if (!col.timed) continue;
        const auto passed = static_cast<long long>(std::floor(col.hi / step));
        // A mark needs a multiple of the step between the last timed column and this one. With a
        // step of 10, going from 18 to 21 marks 20, and a jump from 18 to 47 marks just 40. The
        // first timed column has nothing to compare with and gets no mark.
        if (timed && col.hi > last && passed > static_cast<long long>(std::floor(last / step))) {
            const QString text = AxisText(static_cast<int>(passed * step), step);
            const int x = plot.left() + c, w = fm.horizontalAdvance(text);
            // The text is centred on its mark but kept inside the panel. paintEvent repeats this
            // formula, so both must change together or texts may overlap.
            const int left = std::clamp(x - w / 2, 0, std::max(0, width() - w));
            if (left > right + kLabelGap) {
                labels.push_back({x, text});
                right = left + w;
            }
        }
        // Taken over after a step backwards too, so times passed a second time are marked again.
        last = col.hi;
        timed = true;
    }
    return labels;
}

std::vector<TimelinePanel::Label> TimelinePanel::mapLabels() const {
    const QRect plot = plotRect();
    const Columns& shown = columns(plot.width());
    const QFontMetrics fm(smallFont());
    std::vector<Label> labels;
    int right = std::numeric_limits<int>::min();
    for (const auto& [c, map] : shown.maps) {
        const QString text = ToQt(map);
        const int x = plot.left() + c;
        // The name starts just right of its line and is pulled left at the panel's edge;
        // paintEvent places it by the same formula.
        const int left = std::min(x + 3, width() - kMargin - fm.horizontalAdvance(text));
        // A map left out here loses its line in paintEvent as well, as that draws from these
        // labels.
        if (left <= right + kLabelGap) continue;
        labels.push_back({x, text});
        right = left + fm.horizontalAdvance(text);
    }
    return labels;
}

void TimelinePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    const QRect plot = plotRect();
    const int n = countShown();
    const Columns& shown = columns(plot.width());
    const QColor text = pal.color(QPalette::Text);

    // The legend: the kinds this demo has, and the faults, in as many rows as the width needs.
    const QFont small = smallFont();
    p.setFont(small);
    const QFontMetrics fm(small);
    int legendHeight = 0;
    for (const LegendEntry& e : legend(legendHeight)) {
        p.fillRect(e.swatch, e.colour);
        p.setPen(text);
        p.drawText(e.text, e.name);
    }
    // Without blocks the legend is still drawn; the divisions by n and the column work below need
    // both values above 0.
    if (n <= 0 || plot.width() <= 0) return;

    const int width = plot.width();
    // What remains between the fault strip and the event lanes, less two empty rows of pixels
    // above the lanes.
    const QRect clock(plot.left(), plot.top() + kFaultStrip, width,
                      plot.height() - kFaultStrip - kMarks - 2);
    const int marksTop = plot.bottom() - kMarks + 1;

    const std::vector<Column>& cols = shown.cols;
    const float lo = shown.lo, hi = shown.hi;
    // The column of a shown block: the one whose stretch of blocks holds it.
    const auto columnOf = [&](int b) {
        for (int c = std::clamp(static_cast<int>(static_cast<long long>(b - first_) * width / n), 0,
                                width - 1);
             c >= 0; --c)
            if (first_ + static_cast<int>(static_cast<long long>(c) * n / width) <= b) return c;
        return 0;
    };

    // The selection by its ranges: the columns each one covers, marked in one row of pixels
    // that is drawn stretched over the blocks' height (one draw however scattered it is).
    if (selected_) {
        // Premultiplied to match the image's format, since the pixels are written directly.
        const QRgb selection = qPremultiply(qRgba(pal.color(QPalette::Highlight).red(),
                                                  pal.color(QPalette::Highlight).green(),
                                                  pal.color(QPalette::Highlight).blue(), 70));
        QImage row(width, 1, QImage::Format_ARGB32_Premultiplied);
        row.fill(Qt::transparent);
        auto* pixels = reinterpret_cast<QRgb*>(row.bits());
        bool any = false;
        for (const auto& [from, to] : selected_()) {
            // Only ranges that meet the view go on, so the ends can be cut to it below.
            if (to < first_ || from >= first_ + n) continue;
            const int c0 = columnOf(std::max(from, first_));
            // The range's end is inclusive. One that reaches past the view fills up to the last
            // column, and the bound at c0 keeps at least one column for a range narrower than a
            // pixel.
            const int c1 = to + 1 < first_ + n ? std::max(c0, columnOf(to + 1) - 1) : width - 1;
            std::fill(pixels + c0, pixels + c1 + 1, selection);
            any = true;
        }
        if (any) p.drawImage(QRect(plot.left(), plot.top(), width, plot.height()), row);
    }

    // Clock faults at the top: backwards and gaps strong, blocks without a clock faint.
    for (int c = 0; c < width; ++c) {
        const std::uint8_t f = cols[static_cast<std::size_t>(c)].faults;
        if (!f) continue;
        QColor red = kFault;
        // One strong fault is enough to make the whole column strong, whatever else its blocks
        // have.
        if (!(f & (demo::kBackwards | demo::kGap))) red.setAlpha(90);
        p.fillRect(QRect(plot.left() + c, plot.top(), 1, kFaultStrip), red);
    }

    // The clock, from its lowest value at the bottom to its highest at the top.
    const double span = hi > lo ? static_cast<double>(hi) - lo : 1.0;
    auto yOf = [&](float t) {
        return clock.bottom() - static_cast<int>((t - lo) / span * (clock.height() - 1));
    };
    p.setPen(QPen(pal.color(QPalette::Text), 1));
    QPoint last;
    bool have = false;
    for (int c = 0; c < width; ++c) {
        const Column& col = cols[static_cast<std::size_t>(c)];
        if (!col.timed) continue;
        const QPoint top(plot.left() + c, yOf(col.hi)), bottom(plot.left() + c, yOf(col.lo));
        // Joins the previous timed column's highest value to this one's lowest, then draws the
        // column's own range upright. Columns without a time are bridged by the line.
        if (have) p.drawLine(last, bottom);
        p.drawLine(bottom, top);
        last = top;
        have = true;
    }

    // The events, each kind in its lane.
    std::array<QColor, demo::kEventKinds> colours;
    // Worked out once per repaint, not for each mark, since colourOf consults the palette.
    for (std::size_t k = 0; k < colours.size(); ++k)
        colours[k] = colourOf(k);
    for (int c = 0; c < width; ++c) {
        const std::uint32_t e = cols[static_cast<std::size_t>(c)].events;
        if (!e) continue;
        for (std::size_t k = 0; k < demo::kEventKinds; ++k)
            if (e & (1u << k))
                p.fillRect(QRect(plot.left() + c, marksTop + static_cast<int>(k) * kLane, 2, kLane),
                           colours[k]);
    }

    // The time axis under the blocks, with faint lines up through the clock.
    QColor grid = text;
    grid.setAlpha(40);
    const int axisTop = plot.bottom() + 1;
    for (const Label& l : axisLabels()) {
        p.fillRect(QRect(l.x, clock.top(), 1, clock.height()), grid);
        p.fillRect(QRect(l.x, axisTop, 1, kTick), text);
        const int w = fm.horizontalAdvance(l.text);
        p.setPen(text);
        // The same place that axisLabels assumed when it dropped overlapping texts.
        p.drawText(QPoint(std::clamp(l.x - w / 2, 0, std::max(0, this->width() - w)),
                          axisTop + kTick + fm.ascent()),
                   l.text);
    }
    // Each level change's map over its block, with a line down through the blocks.
    const QColor level = colourOf(static_cast<std::size_t>(demo::EventKind::LevelChange));
    for (const Label& l : mapLabels()) {
        p.fillRect(QRect(l.x, plot.top(), 1, plot.height()), level);
        const int w = fm.horizontalAdvance(l.text);
        p.setPen(text);
        p.drawText(
            QPoint(std::min(l.x + 3, this->width() - kMargin - w), plot.top() - fm.descent() - 1),
            l.text);
    }

    // The current block over everything.
    if (current_ >= first_ && current_ < first_ + n && current_ < total())
        p.fillRect(QRect(plot.left() + columnOf(current_) - 1, plot.top(), 3, plot.height()),
                   pal.color(QPalette::Highlight));
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
        // One pixel less each way, because a rectangle drawn with a pen reaches one pixel past its
        // width and height.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

QColor EventColour(demo::EventKind kind) {
    const auto& c = demo::EventRgb(kind);
    return QColor(c[0], c[1], c[2]);
}

} // namespace editor
