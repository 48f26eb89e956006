// The editor's animation window and `ombatch anime` show the same cells as the same pictures:
// the frames the window steps through, taken from its own surfaces, against the frames of the
// GIF written for the same cells.

#include "commands.h"
#include "editorstate.h"
#include "readgif.h"
#include "scripted_host.h"
#include "sheetcore/sheetfile.h"
#include "temp_folder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The frames of a GIF as colours, through its colour maps.
std::vector<std::vector<sheetcore::PackedColour>> gifFrames(const fs::path& path, int& width,
                                                            int& height) {
    const batchtests::ReadGif read = batchtests::readGif(path);
    GifFileType* gif = read.get();
    width = gif->SWidth;
    height = gif->SHeight;
    std::vector<std::vector<sheetcore::PackedColour>> frames;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const ColorMapObject* map =
            image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
        if (map == nullptr || image.ImageDesc.Width != width || image.ImageDesc.Height != height)
            throw std::runtime_error("a frame without colours or not the whole picture");
        std::vector<sheetcore::PackedColour> colours;
        for (int p = 0; p < width * height; ++p) {
            const int index = image.RasterBits[p];
            if (index >= map->ColorCount)
                throw std::runtime_error("an index past the colour map");
            const GifColorType& c = map->Colors[index];
            colours.push_back(sheetcore::packColour(c.Red, c.Green, c.Blue));
        }
        frames.push_back(std::move(colours));
    }
    return frames;
}

struct FramesCase {
    const char* name;
    std::vector<sheetcore::Cell> cells; // at most six, the window's limit
};

class AnimationWindowAndGif : public ::testing::TestWithParam<FramesCase> {};

TEST_P(AnimationWindowAndGif, ShowTheSamePictures) {
    const FramesCase& c = GetParam();
    testsupport::TempFolder temp("anime-window");
    // Every entry its own colour and every cell its own pattern, entry 31 included.
    sheetcore::Palette palette{};
    for (int i = 0; i < 256; ++i)
        palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(255 - i),
                                                static_cast<std::uint8_t>(i * 5 + 3),
                                                static_cast<std::uint8_t>(i)};
    sheetcore::Sheet sheet;
    for (int y = 0; y < sheetcore::SheetHeight; ++y)
        for (int x = 0; x < sheetcore::SheetWidth; ++x)
            sheet.at(x, y) = static_cast<std::uint8_t>((x * 11 + y * 5 + (x / 48) * 17) % 256);
    sheetcore::writeSheetFile(temp / "base.bmp", sheet, palette);
    sheetcore::writeSheetFile(temp / "sheet.bmp", sheet, palette);

    // The editor, with the sheet opened and the cells chosen on the strip as a user clicks them.
    testsupport::ScriptedHost host;
    zelkin::EditorState state;
    ASSERT_TRUE(state.startUp(host, false, temp.path().string()));
    state.openGivenFile(host, (temp / "sheet.bmp").string());
    ASSERT_TRUE(host.messages.empty());
    state.openAnimation();
    for (const sheetcore::Cell& cell : c.cells)
        state.animationStripMouseDown(toolkit::MouseButton::Left, {}, 48 * cell.column + 20,
                                      48 * cell.row + 20);
    ASSERT_EQ(state.animation.frameCount, static_cast<std::int16_t>(c.cells.size()));

    std::vector<std::string> args = {(temp / "sheet.bmp").string(), "--cells"};
    for (const sheetcore::Cell& cell : c.cells)
        args.push_back(std::to_string(cell.column) + "," + std::to_string(cell.row));
    args.insert(args.end(), {"-o", (temp / "out.gif").string()});
    std::ostringstream out, err;
    ASSERT_EQ(batch::runAnime(args, out, err), 0) << err.str();
    int width = 0;
    int height = 0;
    const auto frames = gifFrames(temp / "out.gif", width, height);
    ASSERT_EQ(width, sheetcore::CellSize);
    ASSERT_EQ(height, sheetcore::CellSize);
    ASSERT_EQ(frames.size(), c.cells.size());

    // Twice round, so that the window's return to the first frame is compared as well.
    for (std::size_t press = 0; press < 2 * c.cells.size(); ++press) {
        state.animationStep();
        const std::size_t k = press % c.cells.size();
        const sheetcore::Surface& shown = state.animation.display;
        ASSERT_EQ(shown.width(), width);
        ASSERT_EQ(shown.height(), height);
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                wrong += shown.Point(x, y) != frames[k][static_cast<std::size_t>(y * width + x)];
        EXPECT_EQ(wrong, 0) << "press " << press << ", frame " << k;
        // And both are the cell's sheet pixels in the sheet's palette.
        EXPECT_EQ(
            frames[k][0],
            sheetcore::packColour(palette[sheet.at(48 * c.cells[k].column, 48 * c.cells[k].row)]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnimationWindowAndGif,
    ::testing::Values(FramesCase{"OneCell", {{0, 0}}},
                      FramesCase{"AsTheSessionRun", {{2, 0}, {4, 1}, {0, 0}}},
                      FramesCase{"SixWithRepeatsAndTheLastStripColumn",
                                 {{11, 1}, {3, 0}, {11, 1}, {0, 1}, {11, 0}, {7, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
