#pragma once

#include "sheetcore/colour.h"
#include "sheetcore/image.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace sheetcore {

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// Pixels of a straight line from a to b, the end point b left out (nothing when a == b).
std::vector<PixelPoint> linePixels(PixelPoint a, PixelPoint b);

struct Span {
    int y = 0;
    int x1 = 0; // inclusive
    int x2 = 0; // inclusive
    friend constexpr bool operator==(const Span&, const Span&) = default;
};

// A rectangle of pixels; empty when either side is not positive.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(int px, int py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    PixelRect united(const PixelRect& other) const;
    PixelRect intersected(const PixelRect& other) const;
    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Where a surface changed since it last told its listener: a few rectangles that together hold
// every changed pixel. A box outline or a long slanted line touches little of its bounding
// rectangle, and a view that repaints the bounding rectangle pays for all of it.
class ChangedArea {
  public:
    static constexpr int MaxParts = 8;
    // Empty rectangles add nothing. With every place taken, the rectangle joins the part it
    // grows the least.
    void add(const PixelRect& rect);
    bool empty() const { return count_ == 0; }
    void clear() { count_ = 0; }
    std::span<const PixelRect> parts() const {
        return {parts_.data(), static_cast<std::size_t>(count_)};
    }
    PixelRect bounds() const;
    bool contains(int x, int y) const;

  private:
    std::array<PixelRect, MaxParts> parts_{};
    int count_ = 0;
};

enum class LineShape { Line, Box, FilledBox };

inline constexpr int DrawModeCopyPen = 13;
inline constexpr int DrawModeXorPen = 7;
inline constexpr int DrawStyleSolid = 0;
inline constexpr int DrawStyleDot = 2;

enum RasterOp : std::uint32_t {
    SRCCOPY = 0x00CC0020,
    SRCAND = 0x008800C6,
    SRCPAINT = 0x00EE0086,
};

enum FloodFillType : int {
    FLOODFILLBORDER = 0,
    FLOODFILLSURFACE = 1,
};

// An exact raster of packed colours with the drawing state of a picture box. Drawing that
// shows at once notifies the listener; BitBlt, StretchBlt and ExtFloodFill wait for Refresh.
// Every notification says where the pixels changed since the one before, so that a view
// repaints only there.
class Surface {
  public:
    Surface(int width, int height, PackedColour backColour = WhiteColour);
    // Copies take the pixels and the drawing state but never the change listener: the listener
    // belongs to the view of one surface, and a copy that kept it would repaint that view. An
    // assigned surface keeps its own listener and tells it about the new pixels.
    Surface(const Surface& other);
    Surface(Surface&& other) noexcept;
    Surface& operator=(const Surface& other);
    Surface& operator=(Surface&& other) noexcept;
    ~Surface() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    // Every pixel, row by row. A surface that has not been drawn on since it was made, resized or
    // cleared holds no storage (see holdsPixels); asking for its pixels gives it some.
    const Pixels& pixels() const {
        if (pixels_.empty()) [[unlikely]]
            materialize();
        return pixels_;
    }
    // Whether the pixels have storage of their own yet. Until a surface is drawn on or shown,
    // every pixel is its clearing colour and costs nothing: the pictures of windows that are
    // never opened take no memory.
    bool holdsPixels() const { return !pixels_.empty(); }

    // Drawing state.
    int DrawMode = DrawModeCopyPen;
    int DrawStyle = DrawStyleSolid;
    PackedColour FillColor = BlackColour;
    int FillStyle = 0;
    PackedColour BackColor;
    bool Enabled = true;

    // The second point is absolute; callers with a relative one add the first.
    void Line(int x1, int y1, int x2, int y2, PackedColour colour,
              LineShape shape = LineShape::Line);
    // A straight line found point by point, whatever its direction: what Line draws, and the
    // measure its shorter ways for rows and columns are held to.
    void lineByPoints(int x1, int y1, int x2, int y2, PackedColour colour);
    void PSet(int x, int y, PackedColour colour);
    PackedColour Point(int x, int y) const; // -1 outside the surface
    void Cls();
    void setPicture(const Image& image);
    // Takes the image's size and its pixels as the surface's own storage, so that a large
    // picture is shown without a second copy of it; the colours are masked as setPicture does.
    void takePicture(Image&& image);
    // New sides, every pixel cleared to BackColor; a view of the surface follows.
    void resize(int width, int height);
    // Shows what changed since the last notification: what the raster operations and
    // markChanged noted, or the whole surface after writes through pixelRef that no one noted.
    void Refresh();

    // Notes where the writes through pixelRef since the last notification or note went, so
    // that the next notification shows only there rather than the whole surface.
    void markChanged(const PixelRect& rect);

    // Raw access for the raster operations; does not notify. Until markChanged says where, the
    // next notification takes every pixel as changed.
    PackedColour& pixelRef(int x, int y) {
        unnotedWrites_ = true;
        return raw(x, y);
    }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Called when the view should show the backing image again, with where it changed.
    std::function<void(const ChangedArea&)> onChanged;

  private:
    friend void BitBlt(Surface&, int, int, int, int, const Surface&, int, int, RasterOp);
    friend void StretchBlt(Surface&, int, int, int, int, const Surface&, int, int, int, int,
                           RasterOp);
    friend void ExtFloodFill(Surface&, int, int, PackedColour, FloodFillType);

    // A pixel for the surface's own drawing, which notes what it draws itself.
    PackedColour& raw(int x, int y) {
        if (pixels_.empty()) [[unlikely]]
            materialize();
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(x)];
    }
    void takeDrawingState(const Surface& other);
    // Gives the pixels their storage, every one the clearing colour.
    void materialize() const;
    PixelRect whole() const { return {0, 0, width_, height_}; }
    // Tells the listener about `rect` together with whatever was noted before.
    void notify(const PixelRect& rect);
    void plot(int x, int y, PackedColour colour);
    // Copies a rectangle of the image that lies inside both, masking each colour.
    void copyRows(const Image& image, int dx, int dy, int sx, int sy, int width, int height);
    void walk(int x1, int y1, int x2, int y2, PackedColour colour);
    // Pen runs along a row or a column, inclusive ends in surface coordinates, cut to the
    // surface.
    void row(int y, std::int64_t fromX, std::int64_t toX, PackedColour colour);
    void column(int x, std::int64_t fromY, std::int64_t toY, PackedColour colour);
    void run(int x, int y, int stepX, int stepY, std::int64_t count, PackedColour colour);

    int width_;
    int height_;
    // What every pixel is while the storage is empty.
    PackedColour blank_;
    mutable Pixels pixels_;
    // Changes not yet told: raster operations wait for Refresh.
    ChangedArea pending_;
    // Written through pixelRef with no note of where.
    bool unnotedWrites_ = false;
};

void BitBlt(Surface& target, int x, int y, int width, int height, const Surface& source, int sx,
            int sy, RasterOp op);
// Whole-number enlargement only: every source pixel becomes a solid block.
void StretchBlt(Surface& target, int x, int y, int width, int height, const Surface& source, int sx,
                int sy, int sourceWidth, int sourceHeight, RasterOp op);

// The 4-connected region of the start pixel's exact colour, as spans.
std::vector<Span> floodRegion(const Surface& surface, int x, int y);
// Paints the region of `colour` connected to (x, y) with the surface's FillColor. Nothing
// happens when the start pixel is not of that colour or lies outside.
void ExtFloodFill(Surface& surface, int x, int y, PackedColour colour,
                  FloodFillType type = FLOODFILLSURFACE);

} // namespace sheetcore
