/*
 * Runs drawing operations on small surfaces and checks that the areas passed to onChanged cover
 * the pixels that really changed. A copy taken before the operation is compared with the surface
 * afterwards, so the expected change is measured, not listed. The listener is attached after the
 * setup, and Refresh is called after the operation, because raster operations and flood fills
 * report nothing until then. The last test checks ChangedArea by itself: it may merge rectangles
 * to stay within its number of parts, but may not lose a pixel.
 */
#include "sheetcore/surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace sheetcore {
namespace {

constexpr int Width = 23;
constexpr int Height = 17;

Surface noisySurface(unsigned seed) {
    Surface surface(Width, Height);
    std::mt19937 random(seed);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            surface.pixelRef(x, y) = static_cast<PackedColour>(random() & 0xFFFFFF);
    // Shown once, so that what the operation under test reports is its own.
    surface.Refresh();
    return surface;
}

struct ChangeCase {
    std::string name;
    std::function<void(Surface& target, Surface& other)> operation;
    // Whether the reported area must leave some of the surface out: a small figure must not
    // repaint the whole view.
    bool small;
};

std::vector<ChangeCase> changeCases() {
    std::vector<ChangeCase> cases = {
        {"PSet", [](Surface& s, Surface&) { s.PSet(4, 9, 0x123456); }, true},
        {"PSet outside", [](Surface& s, Surface&) { s.PSet(-1, 9, 0x123456); }, true},
        {"row", [](Surface& s, Surface&) { s.Line(2, 3, 19, 3, 0x00FF00); }, true},
        {"row leftward", [](Surface& s, Surface&) { s.Line(19, 3, 2, 3, 0x00FF00); }, true},
        {"column", [](Surface& s, Surface&) { s.Line(7, 1, 7, 15, 0x00FF00); }, true},
        {"column upward", [](Surface& s, Surface&) { s.Line(7, 15, 7, 1, 0x00FF00); }, true},
        {"slanted", [](Surface& s, Surface&) { s.Line(1, 2, 21, 14, 0x0000FF); }, true},
        {"slanted backward", [](Surface& s, Surface&) { s.Line(21, 2, 1, 14, 0x0000FF); }, true},
        {"steep", [](Surface& s, Surface&) { s.Line(3, 0, 9, 16, 0x0000FF); }, true},
        {"slanted far off", [](Surface& s, Surface&) { s.Line(-40, -30, 60, 50, 0xFF); }, true},
        {"line by points", [](Surface& s, Surface&) { s.lineByPoints(2, 15, 20, 1, 0xFF00FF); },
         true},
        {"box", [](Surface& s, Surface&) { s.Line(2, 2, 20, 14, 0xABCDEF, LineShape::Box); }, true},
        {"box beyond the edges",
         [](Surface& s, Surface&) { s.Line(-5, -5, 30, 30, 0xABCDEF, LineShape::Box); }, false},
        {"filled box",
         [](Surface& s, Surface&) { s.Line(15, 10, 3, 4, 0x777777, LineShape::FilledBox); }, true},
        {"BitBlt copy", [](Surface& s, Surface& o) { BitBlt(s, 3, 4, 6, 5, o, 1, 2, SRCCOPY); },
         true},
        {"BitBlt and, clipped",
         [](Surface& s, Surface& o) { BitBlt(s, -2, 12, 9, 9, o, 0, 0, SRCAND); }, true},
        {"BitBlt paint", [](Surface& s, Surface& o) { BitBlt(s, 18, 0, 9, 4, o, 3, 3, SRCPAINT); },
         true},
        {"BitBlt within itself",
         [](Surface& s, Surface&) { BitBlt(s, 5, 6, 8, 7, s, 7, 8, SRCCOPY); }, true},
        {"StretchBlt",
         [](Surface& s, Surface& o) { StretchBlt(s, 2, 3, 8, 6, o, 1, 1, 4, 3, SRCCOPY); }, true},
        {"StretchBlt clipped",
         [](Surface& s, Surface& o) { StretchBlt(s, 17, 12, 12, 9, o, 0, 0, 4, 3, SRCAND); }, true},
        {"StretchBlt within itself",
         [](Surface& s, Surface&) { StretchBlt(s, 0, 0, 6, 6, s, 10, 10, 3, 3, SRCCOPY); }, true},
        {"Cls", [](Surface& s, Surface&) { s.Cls(); }, false},
        {"setPicture", [](Surface& s, Surface&) { s.setPicture(Image(5, 4)); }, false},
        {"copy assignment", [](Surface& s, Surface& o) { s = o; }, false},
        {"pixelRef noted",
         [](Surface& s, Surface&) {
             // pixelRef hands out a reference, so the surface cannot see which pixels are written
             // through it. markChanged names them: {11, 5, 2, 2} covers columns 11 and 12 of rows
             // 5 and 6. The next case leaves the call out and therefore makes no demand for a
             // small area.
             s.pixelRef(11, 5) ^= 0xFFFFFF;
             s.pixelRef(12, 6) ^= 0xFFFFFF;
             s.markChanged({11, 5, 2, 2});
         },
         true},
        {"pixelRef not noted", [](Surface& s, Surface&) { s.pixelRef(11, 5) ^= 0xFFFFFF; }, false},
        {"pixelRef noted, then a line",
         [](Surface& s, Surface&) {
             s.pixelRef(0, 16) ^= 0xFFFFFF;
             s.markChanged({0, 16, 1, 1});
             s.Line(20, 0, 22, 2, 0x010203);
         },
         true},
    };
    // Each figure again in xor with dots: the pattern skips pixels, never adds any outside.
    const std::size_t plain = cases.size();
    for (std::size_t i = 0; i < plain; ++i) {
        ChangeCase dotted = cases[i];
        dotted.name += " (xor, dotted)";
        // The operation is copied into the lambda, because push_back may move the vector's
        // elements and a reference to cases[i] would then dangle.
        dotted.operation = [operation = cases[i].operation](Surface& s, Surface& o) {
            s.DrawMode = DrawModeXorPen;
            s.DrawStyle = DrawStyleDot;
            operation(s, o);
        };
        cases.push_back(dotted);
    }
    return cases;
}

// Every pixel an operation changes lies in what the surface reports, by the time the change is
// shown (at once, or at the Refresh that raster operations wait for).
TEST(SurfaceChanges, EveryChangedPixelIsReported) {
    for (const ChangeCase& c : changeCases()) {
        for (unsigned seed : {1U, 2U}) {
            Surface surface = noisySurface(seed);
            Surface other = noisySurface(seed + 10);
            const Surface before = surface;
            std::vector<ChangedArea> reported;
            surface.onChanged = [&reported](const ChangedArea& area) { reported.push_back(area); };
            c.operation(surface, other);
            surface.Refresh();
            ASSERT_EQ(surface.width(), before.width()) << c.name;
            int changed = 0;
            for (int y = 0; y < Height; ++y) {
                for (int x = 0; x < Width; ++x) {
                    if (surface.Point(x, y) == before.Point(x, y))
                        continue;
                    ++changed;
                    bool found = false;
                    for (const ChangedArea& area : reported)
                        found = found || area.contains(x, y);
                    EXPECT_TRUE(found) << c.name << ": (" << x << ", " << y << ") not reported";
                }
            }
            // Sums the parts of all reports, counting a pixel again where parts overlap. A small
            // case must stay below 23 * 17 = 391, so neither one report of the whole surface nor
            // many overlapping ones would pass.
            std::int64_t covered = 0;
            for (const ChangedArea& area : reported) {
                for (const PixelRect& part : area.parts()) {
                    EXPECT_FALSE(part.empty()) << c.name;
                    // Cutting a part to the surface must leave it as it was, which holds only if
                    // it lies wholly inside.
                    EXPECT_EQ(part.intersected({0, 0, Width, Height}), part)
                        << c.name << ": reported beyond the surface";
                    covered += std::int64_t{part.width} * part.height;
                }
            }
            if (c.small) {
                EXPECT_LT(covered, Width * Height) << c.name << ": " << changed << " pixels";
            }
        }
    }
}

TEST(SurfaceChanges, FloodFillReportsTheRegionAtRefresh) {
    Surface surface(Width, Height);
    // A 9 by 7 box with a 4 by 3 box of another colour inside leaves a ring of 63 - 12 = 51 pixels
    // to fill. The reported bounds are those of the ring, x 4 to 12 and y 3 to 9, hence {4, 3, 9,
    // 7}.
    surface.Line(4, 3, 12, 9, 0x111111, LineShape::FilledBox);
    surface.Line(6, 5, 9, 7, 0x222222, LineShape::FilledBox);
    surface.FillColor = 0x333333;
    const Surface before = surface;
    std::vector<ChangedArea> reported;
    surface.onChanged = [&reported](const ChangedArea& area) { reported.push_back(area); };
    ExtFloodFill(surface, 4, 3, 0x111111);
    EXPECT_TRUE(reported.empty());
    surface.Refresh();
    ASSERT_EQ(reported.size(), 1U);
    int changed = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            if (surface.Point(x, y) != before.Point(x, y)) {
                ++changed;
                EXPECT_TRUE(reported[0].contains(x, y)) << x << ", " << y;
            }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(reported[0].bounds(), (PixelRect{4, 3, 9, 7}));
}

// Raster operations wait for Refresh; several of them are shown together there.
TEST(SurfaceChanges, WaitingChangesAccumulateUntilRefresh) {
    Surface surface = noisySurface(3);
    const Surface other = noisySurface(4);
    std::vector<ChangedArea> reported;
    surface.onChanged = [&reported](const ChangedArea& area) { reported.push_back(area); };
    BitBlt(surface, 0, 0, 2, 2, other, 5, 5, SRCCOPY);
    BitBlt(surface, 20, 14, 3, 3, other, 5, 5, SRCCOPY);
    EXPECT_TRUE(reported.empty());
    surface.Refresh();
    ASSERT_EQ(reported.size(), 1U);
    EXPECT_TRUE(reported[0].contains(0, 0));
    EXPECT_TRUE(reported[0].contains(22, 16));
    // The two copies lie in opposite corners. One rectangle round both would span the surface and
    // contain this untouched pixel, so the waiting area must keep them as separate parts.
    EXPECT_FALSE(reported[0].contains(10, 8));
    // Told once: the next Refresh has nothing new to show.
    surface.Refresh();
    // The listener is still called when nothing is waiting, with an empty area.
    ASSERT_EQ(reported.size(), 2U);
    EXPECT_TRUE(reported[1].empty());
}

TEST(ChangedAreaTest, KeepsFewPartsAndLosesNoPixel) {
    ChangedArea area;
    std::vector<PixelRect> added;
    // Forty rectangles of 1 to 3 by 1 to 4 pixels, scattered so that they cannot all stay separate
    // within MaxParts. The area may then cover more than was added, which is allowed here.
    for (int i = 0; i < 40; ++i) {
        const PixelRect rect{(i * 7) % 50, (i * 11) % 40, 1 + i % 3, 1 + i % 4};
        area.add(rect);
        added.push_back(rect);
    }
    EXPECT_LE(area.parts().size(), static_cast<std::size_t>(ChangedArea::MaxParts));
    for (const PixelRect& rect : added)
        for (int y = rect.y; y < rect.y + rect.height; ++y)
            for (int x = rect.x; x < rect.x + rect.width; ++x)
                EXPECT_TRUE(area.contains(x, y)) << x << ", " << y;
    area.add({});
    EXPECT_FALSE(area.empty());
    area.clear();
    EXPECT_TRUE(area.empty());
}

} // namespace
} // namespace sheetcore
