#include "sheetcore/surface.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace sheetcore {

namespace {

// Pixels hold 24-bit colours only, so that Point's -1 for "outside" can never be a pixel.
constexpr PackedColour ColourMask = 0xFFFFFF;

// Bresenham from a towards b, b itself left out, as a pen moving to b draws it. Coordinates
// are widened so that far-off points cannot overflow the error term.
template <typename Visit> void forEachLinePixel(PixelPoint a, PixelPoint b, Visit visit) {
    std::int64_t x = a.x;
    std::int64_t y = a.y;
    const std::int64_t dx = std::abs(std::int64_t{b.x} - x);
    const std::int64_t dy = -std::abs(std::int64_t{b.y} - y);
    const int stepX = a.x < b.x ? 1 : -1;
    const int stepY = a.y < b.y ? 1 : -1;
    std::int64_t error = dx + dy;
    while (x != b.x || y != b.y) {
        visit(static_cast<int>(x), static_cast<int>(y));
        const std::int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

// Four at a time, so that the compiler stores them as one vector.
void fillPixels(PackedColour* pixels, std::size_t count, PackedColour colour) {
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        pixels[i] = colour;
        pixels[i + 1] = colour;
        pixels[i + 2] = colour;
        pixels[i + 3] = colour;
    }
    for (; i < count; ++i)
        pixels[i] = colour;
}

// A pattern fixed to the position rather than to the stroke: the same figure drawn twice
// in xor mode meets the same pixels, whichever way and in whatever pieces it was drawn.
bool onDot(int x, int y) {
    // Unsigned, so that far-off points wrap instead of overflowing; parity survives the wrap.
    return ((static_cast<unsigned>(x) + static_cast<unsigned>(y)) & 1U) == 0;
}

// One row of a raster operation; the choice of operation stays outside the pixel loop.
void combineRow(RasterOp op, PackedColour* target, const PackedColour* source, std::size_t count) {
    switch (op) {
    case SRCCOPY:
        std::copy_n(source, count, target);
        break;
    case SRCAND:
        for (std::size_t k = 0; k < count; ++k) {
            target[k] &= source[k];
        }
        break;
    case SRCPAINT:
        for (std::size_t k = 0; k < count; ++k) {
            target[k] |= source[k];
        }
        break;
    }
}

// A copy of a w x h rectangle between two rasters, cut to what lies inside both.
struct Transfer {
    int dx = 0;
    int dy = 0;
    int sx = 0;
    int sy = 0;
    int width = 0;
    int height = 0;
};

bool clipTransfer(Transfer& t, int targetWidth, int targetHeight, int sourceWidth,
                  int sourceHeight) {
    std::int64_t dx = t.dx, dy = t.dy, sx = t.sx, sy = t.sy, w = t.width, h = t.height;
    if (dx < 0) {
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (sx < 0) {
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    w = std::min({w, targetWidth - dx, sourceWidth - sx});
    h = std::min({h, targetHeight - dy, sourceHeight - sy});
    if (w <= 0 || h <= 0) {
        return false;
    }
    t = Transfer{static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(sx),
                 static_cast<int>(sy), static_cast<int>(w),  static_cast<int>(h)};
    return true;
}

template <typename Match>
std::vector<Span> scanRegion(const Surface& surface, int x, int y, Match match) {
    std::vector<Span> spans;
    if (!surface.contains(x, y) || !match(surface.Point(x, y))) {
        return spans;
    }
    const int width = surface.width();
    const int height = surface.height();
    const Pixels& pixels = surface.pixels();
    // Marking what has been taken is what ends the walk, whatever the pixels' colours are.
    std::vector<std::uint8_t> taken(pixels.size(), 0);
    auto index = [width](int px, int py) {
        return static_cast<std::size_t>(py) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(px);
    };
    auto open = [&](int px, int py) {
        const std::size_t i = index(px, py);
        return taken[i] == 0 && match(pixels[i]);
    };

    std::vector<PixelPoint> seeds{{x, y}};
    while (!seeds.empty()) {
        const PixelPoint seed = seeds.back();
        seeds.pop_back();
        if (!open(seed.x, seed.y)) {
            continue;
        }
        int left = seed.x;
        int right = seed.x;
        while (left > 0 && open(left - 1, seed.y)) {
            --left;
        }
        while (right < width - 1 && open(right + 1, seed.y)) {
            ++right;
        }
        std::fill(taken.begin() + static_cast<std::ptrdiff_t>(index(left, seed.y)),
                  taken.begin() + static_cast<std::ptrdiff_t>(index(right, seed.y)) + 1,
                  std::uint8_t{1});
        spans.push_back(Span{seed.y, left, right});

        for (const int row : {seed.y - 1, seed.y + 1}) {
            if (row < 0 || row >= height) {
                continue;
            }
            bool inRun = false;
            for (int px = left; px <= right; ++px) {
                if (open(px, row)) {
                    if (!inRun) {
                        seeds.push_back(PixelPoint{px, row});
                    }
                    inRun = true;
                } else {
                    inRun = false;
                }
            }
        }
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x1 < b.x1; });
    return spans;
}

// Pixels of a slanted line in pieces of its length, each piece's bounding rectangle apart: a
// long diagonal covers a small part of its bounding rectangle.
constexpr int LinePieces = 6;

} // namespace

PixelRect PixelRect::united(const PixelRect& other) const {
    if (other.empty())
        return *this;
    if (empty())
        return other;
    const int left = std::min(x, other.x);
    const int top = std::min(y, other.y);
    const int right = std::max(x + width, other.x + other.width);
    const int bottom = std::max(y + height, other.y + other.height);
    return {left, top, right - left, bottom - top};
}

PixelRect PixelRect::intersected(const PixelRect& other) const {
    const int left = std::max(x, other.x);
    const int top = std::max(y, other.y);
    const int right = std::min(x + width, other.x + other.width);
    const int bottom = std::min(y + height, other.y + other.height);
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

void ChangedArea::add(const PixelRect& rect) {
    if (rect.empty())
        return;
    // Most steps note one pixel or one cell to begin with.
    if (count_ == 0) {
        parts_[0] = rect;
        count_ = 1;
        return;
    }
    for (int i = 0; i < count_; ++i) {
        const PixelRect& part = parts_[static_cast<std::size_t>(i)];
        if (part.united(rect) == part)
            return;
    }
    if (count_ < MaxParts) {
        parts_[static_cast<std::size_t>(count_++)] = rect;
        return;
    }
    auto area = [](const PixelRect& r) { return std::int64_t{r.width} * r.height; };
    std::size_t best = 0;
    std::int64_t bestGrowth = -1;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const std::int64_t growth = area(parts_[i].united(rect)) - area(parts_[i]);
        if (bestGrowth < 0 || growth < bestGrowth) {
            best = i;
            bestGrowth = growth;
        }
    }
    parts_[best] = parts_[best].united(rect);
}

PixelRect ChangedArea::bounds() const {
    PixelRect all;
    for (const PixelRect& part : parts())
        all = all.united(part);
    return all;
}

bool ChangedArea::contains(int x, int y) const {
    for (const PixelRect& part : parts())
        if (part.contains(x, y))
            return true;
    return false;
}

std::vector<PixelPoint> linePixels(PixelPoint a, PixelPoint b) {
    std::vector<PixelPoint> points;
    forEachLinePixel(a, b, [&points](int x, int y) { points.push_back(PixelPoint{x, y}); });
    return points;
}

Surface::Surface(int width, int height, PackedColour backColour)
    : BackColor(backColour & ColourMask), width_(std::max(width, 0)), height_(std::max(height, 0)),
      blank_(backColour & ColourMask) {}

Surface::Surface(const Surface& other)
    : width_(other.width_), height_(other.height_), blank_(other.blank_), pixels_(other.pixels_) {
    takeDrawingState(other);
}

Surface::Surface(Surface&& other) noexcept
    : width_(other.width_), height_(other.height_), blank_(other.blank_),
      pixels_(std::move(other.pixels_)) {
    other.pixels_.clear();
    takeDrawingState(other);
}

Surface& Surface::operator=(const Surface& other) {
    if (this != &other) {
        width_ = other.width_;
        height_ = other.height_;
        blank_ = other.blank_;
        pixels_ = other.pixels_;
        takeDrawingState(other);
        notify(whole());
    }
    return *this;
}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        width_ = other.width_;
        height_ = other.height_;
        blank_ = other.blank_;
        pixels_ = std::move(other.pixels_);
        other.pixels_.clear();
        takeDrawingState(other);
        notify(whole());
    }
    return *this;
}

void Surface::materialize() const {
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), blank_);
}

void Surface::takeDrawingState(const Surface& other) {
    DrawMode = other.DrawMode;
    DrawStyle = other.DrawStyle;
    FillColor = other.FillColor;
    FillStyle = other.FillStyle;
    BackColor = other.BackColor;
    Enabled = other.Enabled;
}

void Surface::plot(int x, int y, PackedColour colour) {
    if (!contains(x, y)) {
        return;
    }
    PackedColour& pixel = raw(x, y);
    if (DrawMode == DrawModeXorPen) {
        pixel = (pixel ^ colour) & ColourMask;
    } else {
        pixel = colour & ColourMask;
    }
}

// A run of pixels with the pen, cut to the surface first; the same pixels as walking the run
// pixel by pixel with plot(), dots included, since dots depend on the position alone.
void Surface::run(int x, int y, int stepX, int stepY, std::int64_t count, PackedColour colour) {
    if (count <= 0) {
        return;
    }
    if (DrawStyle == DrawStyleDot && !onDot(x, y)) {
        // Along a row or a column every other pixel is on the pattern.
        x += stepX;
        y += stepY;
        --count;
    }
    const std::int64_t stride = DrawStyle == DrawStyleDot ? 2 : 1;
    const std::int64_t steps = (count + stride - 1) / stride;
    const auto step =
        static_cast<std::size_t>(stride) * (stepY != 0 ? static_cast<std::size_t>(width_) : 1U);
    std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                     static_cast<std::size_t>(x);
    const PackedColour pen = colour & ColourMask;
    PackedColour* const pixels = &raw(0, 0);
    if (DrawMode == DrawModeXorPen) {
        for (std::int64_t k = 0; k < steps; ++k, at += step) {
            pixels[at] = (pixels[at] ^ colour) & ColourMask;
        }
    } else {
        for (std::int64_t k = 0; k < steps; ++k, at += step) {
            pixels[at] = pen;
        }
    }
}

void Surface::row(int y, std::int64_t fromX, std::int64_t toX, PackedColour colour) {
    if (y < 0 || y >= height_) {
        return;
    }
    const std::int64_t from = std::max<std::int64_t>(fromX, 0);
    const std::int64_t to = std::min<std::int64_t>(toX, width_ - 1);
    if (from <= to)
        pending_.add(PixelRect{static_cast<int>(from), y, static_cast<int>(to - from + 1), 1});
    run(static_cast<int>(from), y, 1, 0, to - from + 1, colour);
}

void Surface::column(int x, std::int64_t fromY, std::int64_t toY, PackedColour colour) {
    if (x < 0 || x >= width_) {
        return;
    }
    const std::int64_t from = std::max<std::int64_t>(fromY, 0);
    const std::int64_t to = std::min<std::int64_t>(toY, height_ - 1);
    if (from <= to)
        pending_.add(PixelRect{x, static_cast<int>(from), 1, static_cast<int>(to - from + 1)});
    run(x, static_cast<int>(from), 0, 1, to - from + 1, colour);
}

void Surface::walk(int x1, int y1, int x2, int y2, PackedColour colour) {
    const bool dotted = DrawStyle == DrawStyleDot;
    const std::int64_t length =
        std::max(std::abs(std::int64_t{x2} - x1), std::abs(std::int64_t{y2} - y1));
    const std::int64_t piece = std::max<std::int64_t>(1, (length + LinePieces - 1) / LinePieces);
    const PixelRect surface = whole();
    // Bounds of the piece being walked, in 64 bits so that far-off ends cannot overflow.
    std::int64_t left = 0, top = 0, right = -1, bottom = -1, taken = 0;
    auto notePiece = [&] {
        if (right < left || bottom < top)
            return;
        const std::int64_t l = std::max<std::int64_t>(left, 0);
        const std::int64_t t = std::max<std::int64_t>(top, 0);
        const std::int64_t r = std::min<std::int64_t>(right, width_ - 1);
        const std::int64_t b = std::min<std::int64_t>(bottom, height_ - 1);
        if (l <= r && t <= b)
            pending_.add(PixelRect{static_cast<int>(l), static_cast<int>(t),
                                   static_cast<int>(r - l + 1), static_cast<int>(b - t + 1)}
                             .intersected(surface));
        right = left - 1;
        taken = 0;
    };
    forEachLinePixel(PixelPoint{x1, y1}, PixelPoint{x2, y2}, [&](int x, int y) {
        if (taken == 0) {
            left = right = x;
            top = bottom = y;
        } else {
            left = std::min<std::int64_t>(left, x);
            right = std::max<std::int64_t>(right, x);
            top = std::min<std::int64_t>(top, y);
            bottom = std::max<std::int64_t>(bottom, y);
        }
        if (++taken == piece)
            notePiece();
        if (!dotted || onDot(x, y)) {
            plot(x, y, colour);
        }
    });
    notePiece();
}

void Surface::lineByPoints(int x1, int y1, int x2, int y2, PackedColour colour) {
    walk(x1, y1, x2, y2, colour);
    notify({});
}

void Surface::Line(int x1, int y1, int x2, int y2, PackedColour colour, LineShape shape) {
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    // Only the part on the surface is walked, however large the figure.
    const int fromX = std::max(left, 0);
    const int toX = std::min(right, width_ - 1);
    const int fromY = std::max(top, 0);
    const int toY = std::min(bottom, height_ - 1);

    switch (shape) {
    case LineShape::Line:
        // The grids are rows and columns; walking them point by point was most of a cell load.
        if (y1 == y2 && x1 != x2) {
            // The end point is left out, whichever way the line runs.
            row(y1, x1 < x2 ? x1 : std::int64_t{x2} + 1, x1 < x2 ? std::int64_t{x2} - 1 : x1,
                colour);
        } else if (x1 == x2 && y1 != y2) {
            column(x1, y1 < y2 ? y1 : std::int64_t{y2} + 1, y1 < y2 ? std::int64_t{y2} - 1 : y1,
                   colour);
        } else {
            walk(x1, y1, x2, y2, colour);
        }
        break;
    case LineShape::Box:
        // Each outline pixel exactly once, so that xor drawing does not cancel the corners.
        row(top, left, right, colour);
        if (bottom != top) {
            row(bottom, left, right, colour);
        }
        column(left, std::int64_t{top} + 1, std::int64_t{bottom} - 1, colour);
        if (right != left) {
            column(right, std::int64_t{top} + 1, std::int64_t{bottom} - 1, colour);
        }
        break;
    case LineShape::FilledBox:
        // Solid whatever the line style, like the fill it stands for; row by row, since the
        // program clears whole pictures with it.
        if (fromX <= toX && fromY <= toY)
            pending_.add(PixelRect{fromX, fromY, toX - fromX + 1, toY - fromY + 1});
        for (int y = fromY; fromX <= toX && y <= toY; ++y) {
            PackedColour* const first = &raw(fromX, y);
            PackedColour* const last = first + (toX - fromX) + 1;
            if (DrawMode == DrawModeXorPen) {
                for (PackedColour* pixel = first; pixel < last; ++pixel) {
                    *pixel = (*pixel ^ colour) & ColourMask;
                }
            } else {
                fillPixels(first, static_cast<std::size_t>(last - first), colour & ColourMask);
            }
        }
        break;
    }
    notify({});
}

void Surface::PSet(int x, int y, PackedColour colour) {
    if (contains(x, y)) {
        raw(x, y) = colour & ColourMask;
        notify(PixelRect{x, y, 1, 1});
    } else {
        notify({});
    }
}

PackedColour Surface::Point(int x, int y) const {
    if (!contains(x, y)) {
        return -1;
    }
    if (pixels_.empty()) {
        return blank_;
    }
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

void Surface::Cls() {
    if (pixels_.empty()) {
        blank_ = BackColor & ColourMask;
    } else {
        fillPixels(pixels_.data(), pixels_.size(), BackColor & ColourMask);
    }
    notify(whole());
}

void Surface::resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    blank_ = BackColor & ColourMask;
    // The old storage goes: a small picture after a large one keeps nothing of it.
    pixels_ = {};
    notify(whole());
}

void Surface::copyRows(const Image& image, int dx, int dy, int sx, int sy, int width, int height) {
    if (width <= 0) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        const PackedColour* from =
            image.pixels.data() +
            static_cast<std::size_t>(sy + y) * static_cast<std::size_t>(image.width) +
            static_cast<std::size_t>(sx);
        std::transform(from, from + width, &raw(dx, dy + y),
                       [](PackedColour c) { return c & ColourMask; });
    }
}

void Surface::setPicture(const Image& image) {
    blank_ = BackColor & ColourMask;
    if (pixels_.empty()) {
        materialize();
    } else {
        fillPixels(pixels_.data(), pixels_.size(), blank_);
    }
    const int w = std::min(image.width, width_);
    const int h = std::min(image.height, height_);
    copyRows(image, 0, 0, 0, 0, w, h);
    notify(whole());
}

void Surface::takePicture(Image&& image) {
    for (PackedColour& pixel : image.pixels)
        pixel &= ColourMask;
    width_ = std::max(image.width, 0);
    height_ = std::max(image.height, 0);
    blank_ = BackColor & ColourMask;
    pixels_ = std::move(image.pixels);
    if (pixels_.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_))
        pixels_ = {}; // an inconsistent image leaves a blank surface, never a short raster
    image = Image();
    notify(whole());
}

void Surface::Refresh() {
    notify({});
}

void Surface::markChanged(const PixelRect& rect) {
    pending_.add(rect.intersected(whole()));
    unnotedWrites_ = false;
}

void Surface::notify(const PixelRect& rect) {
    if (!onChanged && !unnotedWrites_) [[unlikely]] {
        // Nothing shows the surface: nothing to gather.
        pending_.clear();
        return;
    }
    if (unnotedWrites_ || rect == whole()) {
        // Everything changed, or no one said where: the parts noted before say nothing more.
        pending_.clear();
        pending_.add(whole());
    } else {
        pending_.add(rect);
    }
    unnotedWrites_ = false;
    if (onChanged) {
        onChanged(pending_);
    }
    pending_.clear();
}

void BitBlt(Surface& target, int x, int y, int width, int height, const Surface& source, int sx,
            int sy, RasterOp op) {
    Transfer t{x, y, sx, sy, width, height};
    if (!clipTransfer(t, target.width(), target.height(), source.width(), source.height())) {
        return;
    }
    const auto columns = static_cast<std::size_t>(t.width);
    const auto sourceStride = static_cast<std::size_t>(source.width());
    const PackedColour* from = source.pixels().data() +
                               static_cast<std::size_t>(t.sy) * sourceStride +
                               static_cast<std::size_t>(t.sx);
    // Within one surface the two rectangles may overlap: take the source block first.
    std::vector<PackedColour> block;
    if (&source == &target) {
        block.resize(columns * static_cast<std::size_t>(t.height));
        for (std::size_t j = 0; j < static_cast<std::size_t>(t.height); ++j) {
            std::copy_n(from + j * sourceStride, columns, block.data() + j * columns);
        }
        from = block.data();
    }
    const std::size_t fromStride = block.empty() ? sourceStride : columns;
    target.pending_.add(PixelRect{t.dx, t.dy, t.width, t.height});
    for (int j = 0; j < t.height; ++j) {
        combineRow(op, &target.raw(t.dx, t.dy + j), from + static_cast<std::size_t>(j) * fromStride,
                   columns);
    }
}

void StretchBlt(Surface& target, int x, int y, int width, int height, const Surface& source, int sx,
                int sy, int sourceWidth, int sourceHeight, RasterOp op) {
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) {
        return;
    }
    // Read from a copy when the source is the target itself, so that nothing is read after
    // it has been written.
    std::optional<Surface> copy;
    if (&source == &target) {
        copy.emplace(source);
    }
    const Surface& from = copy ? *copy : source;

    // Target pixel (i, j) shows source (sx + i * sw / w, sy + j * sh / h): with a whole-number
    // factor every source pixel becomes a solid block. The source column only grows with i,
    // so the columns that land on both surfaces form one run.
    std::int64_t firstI = std::max<std::int64_t>(0, -std::int64_t{x});
    std::int64_t lastI = std::min<std::int64_t>(width, std::int64_t{target.width()} - x);
    auto sourceX = [&](std::int64_t i) { return sx + i * sourceWidth / width; };
    while (firstI < lastI && sourceX(firstI) < 0) {
        ++firstI;
    }
    while (firstI < lastI && sourceX(lastI - 1) >= from.width()) {
        --lastI;
    }
    if (firstI >= lastI) {
        return;
    }
    std::vector<std::size_t> sourceColumns;
    sourceColumns.reserve(static_cast<std::size_t>(lastI - firstI));
    for (std::int64_t i = firstI; i < lastI; ++i) {
        sourceColumns.push_back(static_cast<std::size_t>(sourceX(i)));
    }

    std::vector<PackedColour> row(sourceColumns.size());
    // An enlargement shows each source row on several target rows in turn; it is gathered once.
    std::int64_t gathered = -1;
    const std::int64_t firstJ = std::max<std::int64_t>(0, -std::int64_t{y});
    const std::int64_t lastJ = std::min<std::int64_t>(height, std::int64_t{target.height()} - y);
    // Rows whose source lies outside are skipped, inside the noted rectangle all the same.
    if (firstJ < lastJ)
        target.pending_.add(PixelRect{static_cast<int>(x + firstI), static_cast<int>(y + firstJ),
                                      static_cast<int>(lastI - firstI),
                                      static_cast<int>(lastJ - firstJ)});
    for (std::int64_t j = firstJ; j < lastJ; ++j) {
        const std::int64_t py = sy + j * sourceHeight / height;
        if (py < 0 || py >= from.height()) {
            continue;
        }
        if (py != gathered) {
            const PackedColour* sourceRow =
                from.pixels().data() +
                static_cast<std::size_t>(py) * static_cast<std::size_t>(from.width());
            for (std::size_t k = 0; k < sourceColumns.size(); ++k) {
                row[k] = sourceRow[sourceColumns[k]];
            }
            gathered = py;
        }
        combineRow(op, &target.raw(static_cast<int>(x + firstI), static_cast<int>(y + j)),
                   row.data(), row.size());
    }
}

std::vector<Span> floodRegion(const Surface& surface, int x, int y) {
    const PackedColour colour = surface.Point(x, y);
    return scanRegion(surface, x, y, [colour](PackedColour pixel) { return pixel == colour; });
}

void ExtFloodFill(Surface& surface, int x, int y, PackedColour colour, FloodFillType type) {
    std::vector<Span> spans;
    if (type == FLOODFILLSURFACE) {
        spans = scanRegion(surface, x, y, [colour](PackedColour pixel) { return pixel == colour; });
    } else {
        spans = scanRegion(surface, x, y, [colour](PackedColour pixel) { return pixel != colour; });
    }
    const PackedColour fill = surface.FillColor & ColourMask;
    if (!spans.empty()) {
        // Sorted by row: the first and last give the rows, the columns are looked for.
        int left = spans.front().x1;
        int right = spans.front().x2;
        for (const Span& span : spans) {
            left = std::min(left, span.x1);
            right = std::max(right, span.x2);
        }
        surface.pending_.add(PixelRect{left, spans.front().y, right - left + 1,
                                       spans.back().y - spans.front().y + 1});
    }
    for (const Span& span : spans) {
        for (int px = span.x1; px <= span.x2; ++px) {
            surface.raw(px, span.y) = fill;
        }
    }
}

} // namespace sheetcore
