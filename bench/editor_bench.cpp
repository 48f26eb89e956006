/*
 * Times the editor's own handlers without a window: loading and registering a cell, redrawing the
 * canvas, setting up the palette bar and painting single pixels. Each benchmark builds its own
 * StartedEditor before its loop, so none sees what another left behind. The editor gets a
 * QuietHost in place of a user interface, so no dialog can hold up a measurement.
 */
#include "editorstate.h"
#include "sheetcore/sheetfile.h"
#include "toolkit/picture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

// Answers OK to everything and lets nothing wait: only the handlers' own work is measured.
class QuietHost : public toolkit::Host {
  public:
    toolkit::MessageAnswer message(const std::string&, const std::string&, toolkit::MessageIcon,
                                   toolkit::MessageButtons) override {
        return toolkit::MessageAnswer::Ok;
    }
    std::optional<toolkit::FileChoice> fileDialog(const toolkit::FileDialogRequest&) override {
        // No choice, as when the user cancels the dialog.
        return std::nullopt;
    }
    void beep() override {}
    void setBusy(bool) override {}
    void yieldEvents() override {}
    sheetcore::Image loadPicture(const std::string& path) override {
        return toolkit::loadPictureFile(path);
    }
};

// A started editor over a template with every index in use and no repeated colour.
struct StartedEditor {
    StartedEditor() {
        std::string pattern = (fs::temp_directory_path() / "zelkin-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        folder = pattern;
        sheetcore::Palette palette{};
        // Red equals the index, so no two entries can be equal even though i * 7 wraps: entry 40
        // has 280 - 256 = 24 for blue.
        for (int i = 0; i < 256; ++i)
            palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                                    static_cast<std::uint8_t>(255 - i),
                                                    static_cast<std::uint8_t>(i * 7)};
        sheetcore::Sheet sheet;
        for (int y = 0; y < sheetcore::SheetHeight; ++y)
            for (int x = 0; x < sheetcore::SheetWidth; ++x)
                sheet.at(x, y) = static_cast<std::uint8_t>((x * 3 + y * 5) % 256);
        // The template has to be in the folder before startUp is given that folder.
        sheetcore::writeSheetFile(folder / "base.bmp", sheet, palette);
        if (!state.startUp(host, false, folder.string()))
            throw std::runtime_error("the editor did not start");
        // The click at (250, 58) lies 10 pixels inside the 48 x 48 cell in column 5, row 1,
        // counted from 0.
        state.sheetViewMouseDown(zelkin::MouseButton::Left, {}, 5 * 48 + 10, 48 + 10);
    }
    ~StartedEditor() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path folder;
    // Members are destroyed in reverse order, so the host outlives the state that is handed it.
    QuietHost host;
    zelkin::EditorState state;
};

void BM_CellLoad(benchmark::State& bench) {
    StartedEditor editor;
    for (auto _ : bench) {
        editor.state.loadCell(editor.host);
        benchmark::DoNotOptimize(editor.state.model().editBuffer.pixels.data());
    }
}
BENCHMARK(BM_CellLoad)->Unit(benchmark::kMicrosecond);

void BM_Register(benchmark::State& bench) {
    StartedEditor editor;
    editor.state.loadCell(editor.host);
    for (auto _ : bench) {
        // Nothing edits the cell between passes, so each one registers the same pixels that
        // loadCell brought in.
        editor.state.registerCell();
        benchmark::DoNotOptimize(editor.state.model().sheet.pixels.data());
    }
}
BENCHMARK(BM_Register)->Unit(benchmark::kMicrosecond);

void BM_WholeCanvasRepaint(benchmark::State& bench) {
    StartedEditor editor;
    editor.state.loadCell(editor.host);
    for (auto _ : bench) {
        editor.state.drawSide(zelkin::Side::Edit);
        benchmark::DoNotOptimize(editor.state.side(zelkin::Side::Edit).canvas.pixels().data());
    }
}
BENCHMARK(BM_WholeCanvasRepaint)->Unit(benchmark::kMicrosecond);

void BM_InitPaletteBar(benchmark::State& bench) {
    StartedEditor editor;
    for (auto _ : bench) {
        // Needs the palette only, so no cell is loaded first.
        editor.state.bar.init(editor.state.model().palette);
        benchmark::DoNotOptimize(editor.state.bar.slotIndex.data());
    }
}
BENCHMARK(BM_InitPaletteBar)->Unit(benchmark::kMicrosecond);

void BM_PaintPixel(benchmark::State& bench) {
    StartedEditor editor;
    int n = 0;
    for (auto _ : bench) {
        // Walks the cell row by row and starts again after 48 * 48 = 2304 pixels. The index wraps
        // at 256: n = 300 paints column 12, row 6 with index 44.
        editor.state.paintPixel(zelkin::Side::Edit, n % 48, (n / 48) % 48,
                                static_cast<std::uint8_t>(n));
        ++n;
    }
}
BENCHMARK(BM_PaintPixel)->Unit(benchmark::kNanosecond);

} // namespace
