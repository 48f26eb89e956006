// Each folder under cases/ holds a source image, the block and mode to convert (case.txt) and the
// sheet expected when the block is converted into cases/template.bmp. make_cases.py writes them.

#include "convertcore.h"
#include "sheetcore/sheetfile.h"
#include "toolkit/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(CASES_DIR)) {
        if (entry.is_directory()) {
            names.push_back(entry.path().filename().string());
        }
    }
    // Directory iteration comes in no fixed order, so the sort keeps the order of the tests the
    // same from one machine to the next.
    std::sort(names.begin(), names.end());
    return names;
}

class ConversionCase : public ::testing::TestWithParam<std::string> {};

TEST_P(ConversionCase, ConvertsToTheExpectedSheet) {
    const fs::path folder = fs::path(CASES_DIR) / GetParam();
    std::ifstream settings(folder / "case.txt");
    std::string word;
    int column = 0;
    int row = 0;
    // Column, row and mode keep these values when case.txt does not set them, so a case without a
    // mode line is converted in mode 1.
    int mode = 1;
    // A word that is neither keyword is skipped alone, and reading goes on with the word after it.
    while (settings >> word) {
        if (word == "block") {
            settings >> column >> row;
        } else if (word == "mode") {
            settings >> mode;
        }
    }

    sheetcore::Sheet sheet;
    sheetcore::Palette palette;
    sheetcore::readSheetFile(fs::path(CASES_DIR) / "template.bmp", sheet, palette);
    sheetcore::Sheet expected;
    sheetcore::Palette expectedPalette;
    sheetcore::readSheetFile(folder / "expected.bmp", expected, expectedPalette);

    const sheetcore::Image source = toolkit::loadPictureFile((folder / "source.bmp").string());
    convertcore::Convert(convertcore::blockFromImage(source, column, row), palette,
                         static_cast<std::int16_t>(mode), sheet);

    // Sheets hold palette indices, so equal pixels mean equal colours only if expected.bmp carries
    // the template's palette.
    EXPECT_EQ(expectedPalette, palette);
    int wrong = 0;
    for (int y = 0; y < sheetcore::SheetHeight; ++y) {
        for (int x = 0; x < sheetcore::SheetWidth; ++x) {
            // The count goes up for each differing pixel but only the first ten are reported: 50
            // differences give ten messages and a final count of 50.
            if (sheet.at(x, y) != expected.at(x, y) && ++wrong <= 10) {
                ADD_FAILURE() << "sheet pixel (" << x << ", " << y << "): " << int{sheet.at(x, y)}
                              << ", expected " << int{expected.at(x, y)};
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The folder name becomes the test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Folders, ConversionCase, ::testing::ValuesIn(caseNames()),
                         [](const auto& info) { return info.param; });

} // namespace
