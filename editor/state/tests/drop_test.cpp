/*
 * Checks opening a dropped file, and an editor whose dialogs start in a folder other than the
 * program folder. The drop test sends a second editor through the Load dialog on the same path and
 * demands the same result from both, messages included. The start folder tests also keep two
 * editors over one program folder, with the fixture's own as the yardstick. Dialog answers are
 * handed to the scripted host before the call that asks for them.
 */
#include "editorfixture.h"

#include <fstream>

using namespace zelkin;
using namespace zelkin::testing;

namespace {

// A file dropped on the main window is opened as Load opens the file its dialog gives.
struct DropCase {
    const char* name;
    const char* file;
    // Sheet writes a valid file, Bad one that is no usable picture, and Missing writes nothing, so
    // the path does not exist.
    enum Kind { Sheet, Bad, Missing } kind;
};

class DropTest : public EditorFixture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, OpensAsLoadDoesWithoutTheDialog) {
    const DropCase& c = GetParam();
    // A folder of its own, so that a move of currentFolder away from the program folder can be
    // seen.
    const fs::path dir = folder / "dropped";
    fs::create_directories(dir);
    const fs::path path = dir / c.file;
    // Salt 23 makes the sheet differ from the fixture's, which uses 0, so an open that did nothing
    // fails.
    if (c.kind == DropCase::Sheet)
        sheetcore::writeSheetFile(path, patternSheet(23), distinctPalette());
    else if (c.kind == DropCase::Bad)
        std::ofstream(path) << "BM, and nothing of a picture after it";

    testsupport::ScriptedHost loadHost;
    EditorState loaded;
    ASSERT_TRUE(loaded.startUp(loadHost, false, folder.string()));
    loadHost.answerDialog(path.string());
    loaded.openSheet(loadHost);

    const std::string captionBefore = state.document.caption();
    const std::size_t messagesBefore = host.messages.size();
    state.openDroppedFile(host, path.string());

    EXPECT_TRUE(host.dialogs.empty()) << "no dialog is shown";
    EXPECT_EQ(state.document.caption(), loaded.document.caption());
    EXPECT_EQ(state.document.currentFolder, loaded.document.currentFolder);
    EXPECT_EQ(state.document.fileName(), loaded.document.fileName());
    EXPECT_EQ(state.model().sheet, loaded.model().sheet);
    EXPECT_EQ(state.model().palette, loaded.model().palette);
    EXPECT_EQ(state.document.sheetView.pixels(), loaded.document.sheetView.pixels());
    EXPECT_EQ(state.bar.slotIndex, loaded.bar.slotIndex);
    EXPECT_EQ(state.windows.focus.name(), loaded.windows.focus.name());
    // Has to stop the test on a mismatch, as the loop indexes host.messages by loadHost's count.
    ASSERT_EQ(host.messages.size() - messagesBefore, loadHost.messages.size());
    for (std::size_t i = 0; i < loadHost.messages.size(); ++i) {
        EXPECT_EQ(host.messages[messagesBefore + i].text, loadHost.messages[i].text);
        EXPECT_EQ(host.messages[messagesBefore + i].title, loadHost.messages[i].title);
        EXPECT_EQ(host.messages[messagesBefore + i].icon, loadHost.messages[i].icon);
    }

    // Two equal results could both be wrong, so the outcome is also checked against fixed values.
    if (c.kind == DropCase::Sheet) {
        EXPECT_EQ(state.document.fileName(), c.file);
        EXPECT_EQ(state.document.currentFolder, dir.string() + "/");
        EXPECT_EQ(state.model().sheet, patternSheet(23));
        EXPECT_NE(state.document.caption(), captionBefore);
        EXPECT_EQ(host.messages.size(), messagesBefore);
    } else {
        ASSERT_EQ(host.messages.size(), messagesBefore + 1);
        EXPECT_EQ(host.messages.back().title, "エラー");
        EXPECT_EQ(host.messages.back().icon, toolkit::MessageIcon::Critical);
        // What the user had stays.
        EXPECT_EQ(state.document.caption(), captionBefore);
        EXPECT_EQ(state.document.currentFolder, folder.string() + "/");
        EXPECT_EQ(state.model().sheet, sheet);
    }
}

// The lambda names each run after its case, so a failure reads as Good, Bad or Missing and not as
// a number.
INSTANTIATE_TEST_SUITE_P(Files, DropTest,
                         ::testing::Values(DropCase{"Good", "hero.bmp", DropCase::Sheet},
                                           DropCase{"Bad", "broken.bmp", DropCase::Bad},
                                           DropCase{"Missing", "gone.bmp", DropCase::Missing}),
                         [](const auto& info) { return std::string(info.param.name); });

// Installed, the dialogs start in the home folder while the template stays in the program
// folder, and it still cannot be overwritten from either.
class StartFolderTest : public EditorFixture {
  protected:
    // The base SetUp has to run first: it writes the base.bmp that this second start-up reads from
    // the program folder.
    void SetUp() override {
        EditorFixture::SetUp();
        fs::create_directories(home);
        ASSERT_TRUE(started.startUp(startHost, false, folder.string(), home.string()));
    }
    std::vector<fs::path> homeFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(home))
            files.push_back(entry.path());
        return files;
    }

    // Base class members are built before these, so folder is already set here.
    fs::path home = folder / "home";
    testsupport::ScriptedHost startHost;
    EditorState started;
};

TEST_F(StartFolderTest, DialogsStartThereAndTheTemplateComesFromTheProgramFolder) {
    EXPECT_EQ(started.document.currentFolder, home.string() + "/");
    EXPECT_EQ(started.document.appFolder, folder.string() + "/");
    EXPECT_EQ(started.document.fileName(), "base.bmp");
    EXPECT_EQ(started.model().sheet, sheet);
    EXPECT_EQ(started.model().palette, palette);
    // The rest of the start-up is that of a program started in its own folder.
    EXPECT_EQ(started.document.caption(), state.document.caption());
    EXPECT_EQ(started.document.sheetView.pixels(), state.document.sheetView.pixels());
    EXPECT_TRUE(startHost.messages.empty());

    started.openSheet(startHost);
    started.saveAs(startHost);
    ASSERT_EQ(startHost.dialogs.size(), 2u);
    for (const auto& request : startHost.dialogs) {
        EXPECT_EQ(request.initialFolder, home.string() + "/");
        EXPECT_EQ(request.initialName, "base.bmp");
    }

    // New reads the template where it lies, not in the start folder.
    started.newSheet(startHost);
    // One message in all means that Load and Save As above raised none. The size is tested first
    // so that messages[0] is not read from an empty list.
    EXPECT_TRUE(startHost.messages.size() == 1u && startHost.messages[0].title == "新規作成");
    EXPECT_EQ(started.model().sheet, sheet);
}

TEST_F(StartFolderTest, OverwritingTheTemplateIsStillRefused) {
    const auto templateBytes = fs::file_size(folder / "base.bmp");
    started.overwriteSave(startHost);
    // The second try uses another folder and capitals, so the refusal has to go by the file name
    // and ignore case.
    startHost.answerDialog((home / "BASE.BMP").string());
    started.saveAs(startHost);
    ASSERT_EQ(startHost.messages.size(), 2u);
    for (const auto& message : startHost.messages) {
        EXPECT_EQ(message.text, "此のファイルは上書き出來ません！");
        EXPECT_EQ(message.title, "上書禁止");
    }
    EXPECT_TRUE(homeFiles().empty());
    EXPECT_EQ(fs::file_size(folder / "base.bmp"), templateBytes);
    // An unchanged size alone could hide rewritten pixels, so the template is read back as well.
    sheetcore::Sheet read;
    sheetcore::Palette readPalette{};
    sheetcore::readSheetFile(folder / "base.bmp", read, readPalette);
    EXPECT_EQ(read, sheet);
}

} // namespace
