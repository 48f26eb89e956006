/*
 * Runs two converter states through the same start-up, hands one a file through an answered dialog
 * and the other the same path through openGivenPicture, then compares what they are left with.
 * Each parameter is a file that is a picture, is absent or holds plain text, and the test makes it
 * on disk before either state starts. The two sides have a scripted host each, so their dialogs
 * and messages can be set against each other.
 */
#include "converterstate.h"
#include "scripted_host.h"
#include "sheetcore/sheetfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using morvand::ConverterState;

namespace {

sheetcore::Palette greys() {
    sheetcore::Palette palette{};
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        palette[static_cast<std::size_t>(i)] = {v, v, v};
    }
    return palette;
}

struct GivenCase {
    const char* name;
    const char* file;
    enum Kind { Picture, Missing, NotAPicture } kind;
};

// The folder name holds the process id and the case name, so test processes running side by side
// do not delete each other's files.
class GivenPictureTest : public ::testing::TestWithParam<GivenCase> {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("morvand-given-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(folder);
        fs::create_directories(folder / "pictures");
        sheetcore::writeSheetFile(folder / "base.bmp", sheetcore::Sheet{}, greys());
    }
    void TearDown() override { fs::remove_all(folder); }

    // Start-up through the mode window, as the program runs it before the picture is opened.
    static void start(ConverterState& s, testsupport::ScriptedHost& h, const fs::path& folder) {
        ASSERT_TRUE(s.startUp(h, false, folder.string()));
        s.confirmMode();
        ASSERT_TRUE(s.finishStartUp(h));
    }

    fs::path folder;
};

TEST_P(GivenPictureTest, LoadsAsTheDialogDoes) {
    const fs::path path = folder / "pictures" / GetParam().file;
    if (GetParam().kind == GivenCase::Picture) {
        sheetcore::Sheet sheet;
        // The xor gives a pattern that differs along both axes: pixel (5, 3) gets index 6, which
        // greys() makes the colour (6, 6, 6).
        for (int y = 0; y < sheetcore::SheetHeight; ++y)
            for (int x = 0; x < sheetcore::SheetWidth; ++x)
                sheet.at(x, y) = static_cast<std::uint8_t>(x ^ y);
        sheetcore::writeSheetFile(path, sheet, greys());
    } else if (GetParam().kind == GivenCase::NotAPicture) {
        std::ofstream(path) << "no picture here";
    }

    testsupport::ScriptedHost dialogHost, givenHost;
    ConverterState viaDialog, given;
    start(viaDialog, dialogHost, folder);
    start(given, givenHost, folder);
    dialogHost.answerDialog(path.string());
    viaDialog.loadPicture(dialogHost);
    given.openGivenPicture(givenHost, path.string());

    EXPECT_TRUE(givenHost.dialogs.empty());
    EXPECT_EQ(given.imageLoaded, viaDialog.imageLoaded);
    // Comparing the two states alone would also pass if both failed alike; this ties the result to
    // the kind of file.
    EXPECT_EQ(given.imageLoaded, GetParam().kind == GivenCase::Picture);
    EXPECT_EQ(given.cmdSelectEnabled, viaDialog.cmdSelectEnabled);
    EXPECT_EQ(given.visible, viaDialog.visible);
    EXPECT_EQ(given.lastFolder, viaDialog.lastFolder);
    EXPECT_EQ(given.dialogFileName, viaDialog.dialogFileName);
    EXPECT_EQ(given.picSelect.pixels(), viaDialog.picSelect.pixels());
    // The sizes are asserted, not just expected, because the loop indexes both lists by the length
    // of one.
    ASSERT_EQ(givenHost.messages.size(), dialogHost.messages.size());
    for (std::size_t i = 0; i < givenHost.messages.size(); ++i) {
        EXPECT_EQ(givenHost.messages[i].text, dialogHost.messages[i].text);
        EXPECT_EQ(givenHost.messages[i].title, dialogHost.messages[i].title);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, GivenPictureTest,
                         ::testing::Values(GivenCase{"Picture", "hero.bmp", GivenCase::Picture},
                                           GivenCase{"Missing", "nobody.png", GivenCase::Missing},
                                           GivenCase{"NotAPicture", "text.png",
                                                     GivenCase::NotAPicture}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
