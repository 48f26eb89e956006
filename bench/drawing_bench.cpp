// Each drawing step as the handler runs it, followed by the repaint of the canvas and its
// preview that the step asked for, the way a window shows the step at its next turn of the
// event loop: a pencil press, a fill of the whole cell, a line and a box band move, a line
// commit, a paste drag step and an undo.

#include "editorstate.h"
#include "scripted_host.h"
#include "sheetcore/sheetfile.h"
#include "toolkit/surfaceview.h"

#include <QApplication>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace zelkin;

namespace {

// A started editor with cell (0, 0) on picEdit and both canvas surfaces on screen.
struct Editor {
    fs::path folder;
    testsupport::ScriptedHost host;
    EditorState state;
    std::unique_ptr<toolkit::SurfaceView> canvas;
    std::unique_ptr<toolkit::SurfaceView> preview;

    Editor() {
        folder = fs::temp_directory_path() / ("zelkin-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        sheetcore::Palette palette{};
        for (int i = 0; i < 256; ++i)
            palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                                    static_cast<std::uint8_t>(255 - i),
                                                    static_cast<std::uint8_t>(i / 2)};
        sheetcore::Sheet sheet;
        for (int y = 0; y < sheetcore::SheetHeight; ++y)
            for (int x = 0; x < sheetcore::SheetWidth; ++x)
                sheet.at(x, y) = static_cast<std::uint8_t>((x / 7 + y / 5) % 256);
        sheetcore::writeSheetFile(folder / "base.bmp", sheet, palette);
        if (!state.startUp(host, false, folder.string()))
            std::abort();
        state.loadCell(host);
        canvas = std::make_unique<toolkit::SurfaceView>(state.side(Side::Edit).canvas);
        preview = std::make_unique<toolkit::SurfaceView>(state.side(Side::Edit).preview);
        canvas->show();
        preview->show();
        // Until the platform has exposed them, repaint() would not paint at all.
        while (!canvas->windowHandle() || !canvas->windowHandle()->isExposed())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    ~Editor() {
        canvas.reset();
        preview.reset();
        fs::remove_all(folder);
    }
    // The views repaint what the step told them had changed, no more. Everything posted is
    // handled, as the event loop would: events left behind pile up, and every later look for
    // the repaint requests would go through them.
    void repaint() { QCoreApplication::sendPostedEvents(); }
    void press(int c, int r, MouseButton button = MouseButton::Left) {
        state.canvasMouseDown(host, Side::Edit, button, {}, 6 * c + 3, 6 * r + 3);
    }
    void move(int c, int r) { state.canvasMouseMove(host, Side::Edit, {}, 6 * c + 3, 6 * r + 3); }
    void release(int c, int r, MouseButton button = MouseButton::Left) {
        state.canvasMouseUp(host, Side::Edit, button, {}, 6 * c + 3, 6 * r + 3);
    }
};

void BM_PencilPress(benchmark::State& bench) {
    Editor e;
    int i = 0;
    for (auto _ : bench) {
        e.press(i % 48, (i / 48) % 48);
        e.repaint();
        ++i;
    }
}
BENCHMARK(BM_PencilPress)->Unit(benchmark::kMicrosecond);

void BM_FillWholeCell(benchmark::State& bench) {
    Editor e;
    e.state.selectTool(1);
    // One colour over the whole cell, filled alternately with two others: 2304 pixels a time.
    for (int r = 0; r < 48; ++r)
        for (int c = 0; c < 48; ++c)
            e.state.paintPixel(Side::Edit, c, r, 10);
    int i = 0;
    for (auto _ : bench) {
        e.press(5, 5, i % 2 == 0 ? MouseButton::Left : MouseButton::Right);
        e.repaint();
        ++i;
    }
    bench.counters["pixels"] = 48 * 48;
}
BENCHMARK(BM_FillWholeCell)->Unit(benchmark::kMicrosecond);

void bandMove(benchmark::State& bench, int tool) {
    Editor e;
    e.state.selectTool(tool);
    e.press(2, 2);
    int i = 0;
    for (auto _ : bench) {
        // Long bands across the whole canvas, to a different end each step.
        e.move(47 - i % 10, 40 + i % 8);
        e.repaint();
        ++i;
    }
    e.release(10, 10);
}
void BM_LineBandMove(benchmark::State& bench) {
    bandMove(bench, 2);
}
void BM_BoxBandMove(benchmark::State& bench) {
    bandMove(bench, 3);
}
BENCHMARK(BM_LineBandMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoxBandMove)->Unit(benchmark::kMicrosecond);

void BM_BoxCommitWholeCell(benchmark::State& bench) {
    Editor e;
    e.state.selectTool(3);
    int i = 0;
    for (auto _ : bench) {
        e.press(0, 0);
        e.release(47, 47, i % 2 == 0 ? MouseButton::Left : MouseButton::Right);
        e.repaint();
        ++i;
    }
}
BENCHMARK(BM_BoxCommitWholeCell)->Unit(benchmark::kMicrosecond);

void BM_PasteDragStep(benchmark::State& bench) {
    Editor e;
    e.state.selectTool(5);
    e.press(0, 0);
    e.release(23, 23);
    e.state.setPasteMode({true, true}); // see-through mirrored: the most work per step
    e.state.openPasteMode();
    e.state.preparePaste();
    e.press(1, 1);
    int i = 0;
    for (auto _ : bench) {
        e.move(1 + i % 20, 1 + i % 17);
        e.repaint();
        ++i;
    }
    e.release(1, 1);
}
BENCHMARK(BM_PasteDragStep)->Unit(benchmark::kMicrosecond);

void BM_PasteCommit(benchmark::State& bench) {
    Editor e;
    e.state.selectTool(5);
    e.press(0, 0);
    e.release(23, 23);
    e.state.setPasteMode({true, true});
    for (auto _ : bench) {
        bench.PauseTiming();
        e.state.openPasteMode();
        e.state.preparePaste();
        bench.ResumeTiming();
        e.press(5, 5, MouseButton::Right);
        e.repaint();
    }
}
BENCHMARK(BM_PasteCommit)->Unit(benchmark::kMicrosecond);

void BM_Undo(benchmark::State& bench) {
    Editor e;
    for (auto _ : bench) {
        bench.PauseTiming();
        e.press(3, 3);
        bench.ResumeTiming();
        e.state.undoLast();
        e.repaint();
    }
}
BENCHMARK(BM_Undo)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
