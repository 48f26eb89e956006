// Runs under several QT_SCALE_FACTOR values (see CMakeLists.txt): on a screen with more device
// pixels than logical ones, a surface must still show whole pixels of its own colours: every
// device pixel exactly one surface pixel's colour, never a blend, each surface pixel a block of
// whole device pixels (at 1.5 alternately one and two wide), none lost, none out of order.

#include "toolkit/surfaceview.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>

namespace {

using sheetcore::packColour;
using sheetcore::PackedColour;

constexpr int Width = 13, Height = 9;

// Every pixel differs from its neighbours in each channel, so that any blend or shift shows.
PackedColour patternColour(int x, int y) {
    return packColour(static_cast<std::uint8_t>(37 * x + 11), static_cast<std::uint8_t>(53 * y + 7),
                      static_cast<std::uint8_t>((x + y) % 2 ? 250 : 5));
}

// The surface pixel whose colour this is, or nothing for a colour the surface does not hold.
std::optional<QPoint> sourceOf(QRgb rgb) {
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const auto c = sheetcore::unpackColour(patternColour(x, y));
            if (qRgb(c.red, c.green, c.blue) == (rgb | 0xFF000000u))
                return QPoint(x, y);
        }
    return std::nullopt;
}

struct Placement {
    const char* name;
    int x, y;
    bool border;
};

class ScaledSurfaceTest : public testing::TestWithParam<Placement> {};

// A view of the surface placed in a small window on the screen, shown and painted.
struct ShownView {
    QWidget window;
    toolkit::SurfaceView view;
    ShownView(sheetcore::Surface& surface, const Placement& place)
        : view(surface, &window, place.border) {
        window.setFixedSize(120, 90);
        view.placeAt(place.x, place.y);
        window.show();
        QCoreApplication::processEvents();
    }
};

TEST_P(ScaledSurfaceTest, ShowsWholeSurfacePixels) {
    const Placement& place = GetParam();
    sheetcore::Surface surface(Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            surface.PSet(x, y, patternColour(x, y));

    ShownView shown(surface, place);
    QWidget& window = shown.window;

    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = shot.devicePixelRatio();
    EXPECT_DOUBLE_EQ(ratio,
                     qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
    const QPoint origin = shown.view.mapTo(&window, shown.view.contentsRect().topLeft());
    // The device pixels whose centres lie inside the surface; one that a window edge halves
    // belongs to whichever side painted last.
    const auto first = [&](int logical) {
        return static_cast<int>(std::floor(logical * ratio - 0.5)) + 1;
    };
    const int left = first(origin.x()), right = first(origin.x() + Width);
    const int top = first(origin.y()), bottom = first(origin.y() + Height);
    const int narrow = static_cast<int>(std::floor(ratio)),
              wide = static_cast<int>(std::ceil(ratio));

    std::set<std::pair<int, int>> seen;
    for (int dy = top; dy < bottom; ++dy) {
        int runStart = left;
        std::optional<QPoint> previous;
        for (int dx = left; dx <= right; ++dx) {
            std::optional<QPoint> here;
            if (dx < right) {
                here = sourceOf(shot.pixel(dx, dy));
                ASSERT_TRUE(here) << "device pixel " << dx << "," << dy << " shows a blend "
                                  << std::hex << shot.pixel(dx, dy);
                seen.insert({here->x(), here->y()});
            }
            if (previous && (!here || *here != *previous)) {
                if (here) {
                    ASSERT_EQ(here->x(), previous->x() + 1)
                        << "at device pixel " << dx << "," << dy;
                }
                // Runs cut by the edge of the surface may be shorter.
                const int run = dx - runStart;
                if (runStart != left && here) {
                    EXPECT_TRUE(run == narrow || run == wide) << "run of " << run << " at " << dx;
                }
                runStart = dx;
            }
            previous = here;
        }
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(Width * Height)) << "surface pixels lost";
}

// Small changes shown one after another, each repainting only around itself, leave on screen
// what a repaint of the whole view shows: on a scaled screen the repainted device pixels must
// reach past every edge a changed pixel's block touches.
TEST_P(ScaledSurfaceTest, SmallRepaintsLeaveWhatAWholeRepaintShows) {
    const Placement& place = GetParam();
    sheetcore::Surface surface(Width * 4, Height * 4);
    ShownView shown(surface, place);
    QWidget& window = shown.window;
    const int w = surface.width(), h = surface.height();
    for (int i = 0; i < 300; ++i) {
        const int x = (i * 7) % w;
        const int y = (i * 13) % h;
        const PackedColour colour = patternColour(i % Width, (i / Width) % Height);
        switch (i % 4) {
        case 0:
            surface.PSet(x, y, colour);
            break;
        case 1:
            surface.Line(x, y, (x + 17) % w, (y + 11) % h, colour);
            break;
        case 2:
            surface.Line(x, y, (x + 5) % w, (y + 3) % h, colour, sheetcore::LineShape::Box);
            break;
        default: {
            sheetcore::Surface block(2, 3, colour);
            BitBlt(surface, x, y, 2, 3, block, 0, 0, sheetcore::SRCCOPY);
            surface.Refresh();
        }
        }
        QCoreApplication::processEvents();
    }
    auto screen = [&window] {
        return window.screen()
            ->grabWindow(window.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage stepped = screen();
    shown.view.repaint();
    const QImage whole = screen();
    ASSERT_EQ(stepped.size(), whole.size());
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            ASSERT_EQ(stepped.pixel(x, y), whole.pixel(x, y)) << "device pixel " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Places, ScaledSurfaceTest,
                         testing::Values(Placement{"EvenPlace", 30, 40, true},
                                         Placement{"OddPlace", 31, 41, true},
                                         Placement{"Borderless", 17, 23, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
