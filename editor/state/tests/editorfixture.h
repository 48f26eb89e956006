#pragma once

// A started editor over a program folder of its own, and the check that a canvas side agrees
// with itself: every canvas block, preview pixel and buffer entry show the same colour.

#include "editorstate.h"
#include "scripted_host.h"
#include "sheetcore/sheetfile.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zelkin::testing {

namespace fs = std::filesystem;

inline constexpr MouseButton Left = MouseButton::Left;
inline constexpr MouseButton Right = MouseButton::Right;
inline constexpr MouseButton Middle = MouseButton::Middle;
inline constexpr Modifiers Shift = toolkit::ShiftHeld;
inline constexpr Modifiers Ctrl{false, true, false};

// Entry i is (i, 255 - i, i / 2): no two entries alike and entry 31 far from TransparentColour.
inline sheetcore::Palette distinctPalette() {
    sheetcore::Palette palette{};
    for (int i = 0; i < 256; ++i)
        palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                                static_cast<std::uint8_t>(255 - i),
                                                static_cast<std::uint8_t>(i / 2)};
    return palette;
}

inline sheetcore::Sheet patternSheet(int salt = 0) {
    sheetcore::Sheet sheet;
    for (int y = 0; y < sheetcore::SheetHeight; ++y)
        for (int x = 0; x < sheetcore::SheetWidth; ++x)
            sheet.at(x, y) = static_cast<std::uint8_t>((x + 3 * y + salt) % 256);
    return sheet;
}

class EditorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        palette = distinctPalette();
        sheet = patternSheet();
        sheetcore::writeSheetFile(folder / "base.bmp", sheet, palette);
        ASSERT_TRUE(state.startUp(host, false, folder.string()));
    }

    // Start-up leaves TransparentColour over index 31; painting every pixel makes a side agree.
    void paintWhole(Side s, int salt) {
        for (int r = 0; r < 48; ++r)
            for (int c = 0; c < 48; ++c)
                state.paintPixel(s, c, r, static_cast<std::uint8_t>((c + 2 * r + salt) % 256));
    }
    sheetcore::PackedColour colourOf(int index) const {
        return sheetcore::packColour(state.model().palette[static_cast<std::size_t>(index)]);
    }
    // The sheet view's pixel as the sheet and palette say, outline left aside.
    sheetcore::PackedColour sheetColour(int x, int y) const {
        return colourOf(state.model().sheet.at(x, y));
    }

    testsupport::TempFolder temp{"zelkin"};
    fs::path folder = temp.path();
    sheetcore::Palette palette{};
    sheetcore::Sheet sheet;
    testsupport::ScriptedHost host;
    EditorState state;
};

// Canvas block, preview pixel and buffer entry of every sheet pixel agree, and the grid has the
// colour of the side's role (black when active, white when not).
inline ::testing::AssertionResult sideAgrees(const EditorState& state, Side s) {
    const CanvasSide& side = state.side(s);
    const sheetcore::PackedColour grid =
        side.canvas.Enabled ? sheetcore::BlackColour : sheetcore::WhiteColour;
    for (int r = 0; r < 48; ++r)
        for (int c = 0; c < 48; ++c) {
            const int index = side.buffer->at(c, r);
            const sheetcore::PackedColour want =
                sheetcore::packColour(state.model().palette[static_cast<std::size_t>(index)]);
            if (side.preview.Point(c, r) != want)
                return ::testing::AssertionFailure()
                       << side.previewName << " (" << c << "," << r << ") is "
                       << side.preview.Point(c, r) << ", buffer index " << index << " gives "
                       << want;
            for (int y = 6 * r + 1; y <= 6 * r + 5; ++y)
                for (int x = 6 * c + 1; x <= 6 * c + 5; ++x)
                    if (side.canvas.Point(x, y) != want)
                        return ::testing::AssertionFailure()
                               << side.canvasName << " pixel (" << x << "," << y << ") of block ("
                               << c << "," << r << ") is " << side.canvas.Point(x, y)
                               << ", buffer gives " << want;
        }
    for (int i = 0; i < 289; ++i)
        for (int k = 0; k <= 48; ++k)
            if (side.canvas.Point(i, 6 * k) != grid || side.canvas.Point(6 * k, i) != grid)
                return ::testing::AssertionFailure()
                       << side.canvasName << " grid line " << k << " is not "
                       << (grid == 0 ? "black" : "white") << " at " << i;
    return ::testing::AssertionSuccess();
}

} // namespace zelkin::testing
