/*
 * Measures how long converting character artwork into sheets takes: one block in memory through
 * convertcore::Convert, and a whole picture through batch::runConvert with its files on disk. Both
 * draw their input with characterPixel and take their palette from benchPalette, so the two
 * figures rest on the same artwork. All input is prepared before the timed loops. The batch run
 * keeps its files in a temporary folder, which it removes after its loop.
 */
#include "commands.h"
#include "convertcore.h"
#include "sheetcore/sheetfile.h"

#include <QCoreApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A template palette like the shipped one: a colour cube, ramps, black and pink.
sheetcore::Palette benchPalette() {
    sheetcore::Palette p{};
    int n = 0;
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                // n counts 0 to 215, so the cube fills entries 20 to 235 and leaves both ends of
                // the palette to the ramps below.
                p[static_cast<std::size_t>(20 + n++)] = {static_cast<std::uint8_t>(51 * r),
                                                         static_cast<std::uint8_t>(51 * g),
                                                         static_cast<std::uint8_t>(51 * b)};
            }
        }
    }
    for (int i = 0; i < 20; ++i) {
        const auto v = static_cast<std::uint8_t>(8 + 12 * i);
        p[static_cast<std::size_t>(i)] = {v, v, static_cast<std::uint8_t>(v / 2)};
    }
    for (int i = 236; i < 256; ++i) {
        p[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i - 100),
                                          static_cast<std::uint8_t>(255 - i), 90};
    }
    // Replaces an entry of the ramp just written, so it has to come after that loop. The cube
    // holds no such pink, as 128 is not a multiple of 51.
    p[240] = {255, 0, 128};
    return p;
}

// A character frame as pixel art has it: a body in a few shades per frame that mostly miss the
// palette, a black outline and highlights, on a key-coloured background. `unique` gives every
// body pixel a colour of its own instead, the worst case for colour matching.
sheetcore::PackedColour characterPixel(int x, int y, bool unique = false) {
    const int fx = x % 32;
    const int fy = y % 32;
    // Frames are 32 x 32, two to a row: x = 40, y = 70 gives fx 8, fy 6 in frame 2 * 2 + 1 = 5.
    const int frame = (y / 32) * 2 + x / 32;
    const int dx = fx - 16 + (frame % 3) - 1;
    const int dy = fy - 16;
    // Counting dx twice makes the body narrower than it is tall: below 120 it reaches 7 pixels to
    // either side and 10 up and down. Its centre shifts by up to a pixel with the frame.
    const int d2 = dx * dx * 2 + dy * dy;
    if (d2 < 120) {
        if (unique) {
            return sheetcore::packColour(static_cast<std::uint8_t>(180 - 3 * fy + frame),
                                         static_cast<std::uint8_t>(120 + 2 * fx - fy),
                                         static_cast<std::uint8_t>(60 + 4 * (fx ^ fy) % 90));
        }
        // Within the body this is at most 14 * 3 + 9 * 2 = 60. The lowest base values then give 61
        // - 60 = 1 for green and 47 - 30 = 17 for blue, so no channel wraps below zero. Keep that
        // in mind when changing a base colour or a step.
        const int shade = 14 * (fy / 8) + 9 * (fx / 11);
        static constexpr int Bases[4][3] = {
            {233, 181, 143}, {187, 61, 47}, {83, 121, 197}, {227, 203, 97}};
        const int* base = Bases[frame % 4];
        return sheetcore::packColour(static_cast<std::uint8_t>(base[0] - shade),
                                     static_cast<std::uint8_t>(base[1] - shade),
                                     static_cast<std::uint8_t>(base[2] - shade / 2));
    }
    if (d2 < 170) {
        return 0;
    }
    // Body and outline have returned by now, so highlights fall on the background only. Adding the
    // frame number moves their pattern from one frame to the next.
    if ((fx * 7 + fy * 3 + frame) % 41 == 0) {
        return sheetcore::packColour(250, 250, 221);
    }
    return sheetcore::packColour(0, 128, 128);
}

convertcore::SourceBlock characterBlock(bool unique) {
    convertcore::SourceBlock block;
    for (int y = 0; y < convertcore::BlockHeight; ++y) {
        for (int x = 0; x < convertcore::BlockWidth; ++x) {
            block.at(x, y) = characterPixel(x, y, unique);
        }
    }
    return block;
}

void BM_ConvertBlock(benchmark::State& state) {
    const convertcore::SourceBlock block = characterBlock(state.range(1) != 0);
    const sheetcore::Palette palette = benchPalette();
    const auto mode = static_cast<std::int16_t>(state.range(0));
    sheetcore::Sheet sheet;
    for (auto _ : state) {
        convertcore::Convert(block, palette, mode, sheet);
        // Together with ClobberMemory this makes the compiler treat the pixels as read, so it
        // cannot drop a conversion whose result nobody uses.
        benchmark::DoNotOptimize(sheet.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
// Arguments: the outline mode, and 1 for a block whose body pixels all differ.
BENCHMARK(BM_ConvertBlock)
    ->Args({convertcore::ClearOutline, 0})
    ->Args({convertcore::BlurredOutline, 0})
    ->Args({convertcore::ClearOutline, 1})
    ->Unit(benchmark::kMicrosecond);

// ombatch convert --all over a 512 x 512 picture: 32 blocks, 32 sheet files.
void BM_BatchAllBlocks(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "convert-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path dir = pattern;
    sheetcore::writeSheetFile(dir / "base.bmp", sheetcore::Sheet{}, benchPalette());
    QImage image(512, 512, QImage::Format_RGB32);
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            // The 64 x 128 block repeats 8 times across and 4 times down, which makes the 32
            // blocks counted as items below.
            const sheetcore::Rgb c = sheetcore::unpackColour(characterPixel(x % 64, y % 128));
            image.setPixel(x, y, qRgb(c.red, c.green, c.blue));
        }
    }
    image.save(QString::fromStdString((dir / "chars.bmp").string()));
    const std::vector<std::string> args = {
        "--all",    "--template",           (dir / "base.bmp").string(),
        "--output", (dir / "out").string(), (dir / "chars.bmp").string()};
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        if (batch::runConvert(args, out, err) != 0) {
            // Leaving by break rather than return still reaches remove_all, so a failed run clears
            // its folder too.
            state.SkipWithError(err.str().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 32);
    fs::remove_all(dir);
}
BENCHMARK(BM_BatchAllBlocks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The picture reader's plugins want an application object, as in ombatch.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
