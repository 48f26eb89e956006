/*
 * Times the basic operations on sheets one by one: palette search, cell copies, reading, encoding
 * and writing a sheet file, and drawing on a Surface. Fixed inputs from gamePalette and
 * markedSheet keep the figures comparable between runs. Setup stays outside the timed loops,
 * except for the PaletteMatcher, whose construction is part of what is measured. Benchmarks that
 * need a file hold a BenchFolder, which removes the folder when the function ends.
 */
#include "sheetcore/sheet.h"
#include "sheetcore/sheetfile.h"
#include "sheetcore/surface.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace sheetcore;

namespace {

// Like a game palette: a 6 x 6 x 6 colour cube, then a ramp of greys at the end.
Palette gamePalette() {
    Palette palette{};
    for (int i = 0; i < 216; ++i) {
        // Red changes fastest and blue slowest: entry 100 is 100 % 6 = 4, 16 % 6 = 4 and 100 / 36
        // = 2, so (204, 204, 102).
        palette[static_cast<std::size_t>(i)] =
            Rgb{static_cast<std::uint8_t>(i % 6 * 51), static_cast<std::uint8_t>(i / 6 % 6 * 51),
                static_cast<std::uint8_t>(i / 36 * 51)};
    }
    for (int i = 216; i < 256; ++i) {
        // Runs from 8 to 39 * 6 + 8 = 242, so it fits a byte. None of these greys is a multiple of
        // 51, so none repeats a grey of the cube and every colour in the palette is unique.
        const auto level = static_cast<std::uint8_t>((i - 216) * 6 + 8);
        palette[static_cast<std::size_t>(i)] = Rgb{level, level, level};
    }
    return palette;
}

void BM_NearestMatchedLate(benchmark::State& state) {
    const Palette palette = gamePalette();
    // Entry 250 is the grey 34 * 6 + 8 = 212 and occurs once, so a search from the front that
    // stops at an equal colour has 250 entries to pass first.
    const Rgb colour = palette[250];
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            nearestPaletteIndex(palette, colour.red, colour.green, colour.blue));
    }
}
BENCHMARK(BM_NearestMatchedLate);

void BM_NearestNoExactMatch(benchmark::State& state) {
    const Palette palette = gamePalette();
    for (auto _ : state) {
        // This colour is neither in the cube, as 128 is not a multiple of 51, nor a grey, so no
        // entry can end the search with an exact match.
        benchmark::DoNotOptimize(nearestPaletteIndex(palette, 255, 0, 128));
    }
}
BENCHMARK(BM_NearestNoExactMatch);

// Turning a whole cell back into indices after a fill: one search per pixel.
void BM_NearestFilledCell(benchmark::State& state) {
    const Palette palette = gamePalette();
    const bool exact = state.range(0) != 0;
    std::vector<Rgb> cell;
    for (int y = 0; y < CellSize; ++y) {
        for (int x = 0; x < CellSize; ++x) {
            // The steps 7 and 13 make neighbouring pixels ask for entries far apart: x = 10, y = 5
            // takes entry 70 + 65 = 135.
            Rgb c = palette[static_cast<std::size_t>((x * 7 + y * 13) % 256)];
            if (!exact) {
                c.red = static_cast<std::uint8_t>(c.red ^ 1); // near every entry, equal to none
            }
            cell.push_back(c);
        }
    }
    for (auto _ : state) {
        int sum = 0;
        for (const Rgb& c : cell) {
            sum += nearestPaletteIndex(palette, c.red, c.green, c.blue);
        }
        benchmark::DoNotOptimize(sum);
    }
    // Items are pixels, so the reported rate is searches per second and can be set beside that of
    // BM_MatcherFilledCell.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cell.size()));
}
BENCHMARK(BM_NearestFilledCell)->Arg(1)->Arg(0)->ArgNames({"exact"})->Unit(benchmark::kMicrosecond);

// The same cell through one matcher, as a fill that turns a whole cell back into indices does.
void BM_MatcherFilledCell(benchmark::State& state) {
    const Palette palette = gamePalette();
    std::vector<Rgb> cell;
    for (int i = 0; i < CellSize * CellSize; ++i) {
        // i % CellSize is the column and i / CellSize the row, which gives the same colours in the
        // same order as BM_NearestFilledCell with exact 0.
        Rgb c = palette[static_cast<std::size_t>((i % CellSize * 7 + i / CellSize * 13) % 256)];
        c.red = static_cast<std::uint8_t>(c.red ^ 1);
        cell.push_back(c);
    }
    for (auto _ : state) {
        // Built anew for each cell, so its setup cost counts and nothing it may have worked out
        // carries over to the next pass.
        const PaletteMatcher matcher(palette);
        int sum = 0;
        for (const Rgb& c : cell) {
            sum += matcher.nearest(c.red, c.green, c.blue);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cell.size()));
}
BENCHMARK(BM_MatcherFilledCell)->Unit(benchmark::kMicrosecond);

void BM_CellCopy(benchmark::State& state) {
    Sheet sheet;
    CellBuffer buffer;
    for (auto _ : state) {
        // Out of the sheet and back into the same cell: the figure covers both directions
        // together.
        copyCellToBuffer(sheet, {6, 1}, buffer);
        copyBufferToCell(buffer, {6, 1}, sheet);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CellCopy);

class BenchFolder {
  public:
    BenchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sheetcore-bench-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, which is why the pattern is a
        // modifiable copy. The name it makes is unique, so runs side by side do not share a
        // folder.
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~BenchFolder() {
        // The overload with an error code reports failure without throwing, as an exception must
        // not leave a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

Sheet markedSheet() {
    Sheet sheet;
    for (std::size_t i = 0; i < sheet.pixels.size(); ++i) {
        // 251 is prime, so the values pass through all of 0 to 250 before they repeat: pixel 36
        // gets 252 % 251 = 1.
        sheet.pixels[i] = static_cast<std::uint8_t>(i * 7 % 251);
    }
    return sheet;
}

void BM_ReadSheetFile(benchmark::State& state) {
    BenchFolder folder;
    const std::filesystem::path path = folder.path() / "sheet.bmp";
    writeSheetFile(path, markedSheet(), gamePalette());
    Sheet sheet;
    Palette palette{};
    for (auto _ : state) {
        readSheetFile(path, sheet, palette);
        benchmark::DoNotOptimize(sheet.pixels.data());
    }
}
BENCHMARK(BM_ReadSheetFile)->Unit(benchmark::kMicrosecond);

void BM_EncodeSheetFile(benchmark::State& state) {
    const Sheet sheet = markedSheet();
    const Palette palette = gamePalette();
    for (auto _ : state) {
        // No path is involved: this is the cost of forming the file alone, to set beside
        // BM_WriteSheetFile.
        benchmark::DoNotOptimize(encodeSheetFile(sheet, palette));
    }
}
BENCHMARK(BM_EncodeSheetFile)->Unit(benchmark::kMicrosecond);

// Includes the flush to disk that makes the replacement safe.
void BM_WriteSheetFile(benchmark::State& state) {
    BenchFolder folder;
    const std::filesystem::path path = folder.path() / "sheet.bmp";
    const Sheet sheet = markedSheet();
    const Palette palette = gamePalette();
    for (auto _ : state) {
        // The path stays the same, so each pass after the first replaces an existing file.
        writeSheetFile(path, sheet, palette);
    }
}
BENCHMARK(BM_WriteSheetFile)->Unit(benchmark::kMicrosecond);

void BM_StretchBltCell(benchmark::State& state) {
    Surface preview(48, 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            preview.pixelRef(x, y) =
                packColour(static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 5), 40);
        }
    }
    Surface canvas(289, 289);
    for (auto _ : state) {
        // 48 pixels onto 288 makes each one a 6 x 6 square. The canvas has one more row and
        // column, where the last grid lines go.
        StretchBlt(canvas, 0, 0, 288, 288, preview, 0, 0, 48, 48, SRCCOPY);
        benchmark::DoNotOptimize(canvas.pixels().data());
    }
}
BENCHMARK(BM_StretchBltCell)->Unit(benchmark::kMicrosecond);

// The canvas grid: 49 rows and 49 columns across the whole canvas, as a cell load draws it.
void BM_GridLines(benchmark::State& state) {
    Surface canvas(289, 289);
    for (auto _ : state) {
        for (int i = 0; i <= 48; ++i) {
            canvas.Line(0, 6 * i, 289, 6 * i, BlackColour);
            canvas.Line(6 * i, 0, 6 * i, 289, BlackColour);
        }
        benchmark::DoNotOptimize(canvas.pixels().data());
    }
}
BENCHMARK(BM_GridLines)->Unit(benchmark::kMicrosecond);

void BM_FloodFillCell(benchmark::State& state) {
    Surface cell(48, 48, TransparentColour);
    PackedColour current = TransparentColour;
    PackedColour other = BlackColour;
    for (auto _ : state) {
        cell.FillColor = other;
        ExtFloodFill(cell, 24, 24, current, FLOODFILLSURFACE);
        // After a fill the cell holds the other colour, so the two change places. Without the swap
        // the next pass would look for a colour that is no longer there and fill nothing.
        std::swap(current, other);
    }
}
BENCHMARK(BM_FloodFillCell)->Unit(benchmark::kMicrosecond);

void BM_XorBox(benchmark::State& state) {
    Surface canvas(289, 289);
    canvas.DrawMode = DrawModeXorPen;
    canvas.DrawStyle = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Drawing the same box twice with XOR restores the canvas, so the passes alternate between
        // two states and need no clearing.
        canvas.Line(3, 5, 280, 270, WhiteColour, LineShape::Box);
        benchmark::DoNotOptimize(canvas.pixels().data());
    }
}
BENCHMARK(BM_XorBox)->Arg(DrawStyleSolid)->Arg(DrawStyleDot)->ArgNames({"style"});

} // namespace
