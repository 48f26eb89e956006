#include "editorfixture.h"
#include "toolkit/qthost.h"

#include <QFile>

#include <algorithm>
#include <dirent.h>
#include <memory>

using namespace zelkin;
using namespace zelkin::testing;

namespace {

// The names in a folder as the file system holds them.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    while (const dirent* entry = dir ? ::readdir(dir.get()) : nullptr)
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            names.push_back(entry->d_name);
    std::sort(names.begin(), names.end());
    return names;
}

// A sheet from an archive of another encoding: its name is not UTF-8, so Qt shows it with U+FFFD.
class RawNameTest : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        fs::create_directories(sheets);
        sheetcore::writeSheetFile(sheets / RawName, patternSheet(9), palette);
        // The dialog as Qt runs it: the offered name is shown decoded and accepted as shown.
        host.dialogResponder =
            [](const toolkit::FileDialogRequest& request) -> std::optional<toolkit::FileChoice> {
            const QString shown = QFile::decodeName(
                QByteArray::fromStdString(request.initialFolder + request.initialName));
            const auto path = toolkit::fileSystemPath(shown, request);
            EXPECT_TRUE(path.has_value());
            if (!path)
                return std::nullopt;
            return toolkit::FileChoice{*path, path->substr(path->find_last_of('/') + 1)};
        };
    }
    static constexpr const char* RawName = "e_\xe9.bmp";
    fs::path sheets = folder / "sheets";
};

TEST_F(RawNameTest, SavingUnderTheOfferedNameWritesTheOriginal) {
    state.openGivenFile(host, (sheets / RawName).string());
    ASSERT_EQ(state.document.fileName(), RawName);
    state.model().sheet.at(0, 0) = static_cast<std::uint8_t>(state.model().sheet.at(0, 0) ^ 0xFF);
    const sheetcore::Sheet edited = state.model().sheet;

    state.saveAs(host);
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].initialName, RawName);
    EXPECT_EQ(entries(sheets), std::vector<std::string>{RawName});
    sheetcore::Sheet saved;
    sheetcore::Palette savedPalette{};
    sheetcore::readSheetFile(sheets / RawName, saved, savedPalette);
    EXPECT_EQ(saved, edited);
    EXPECT_NE(saved, patternSheet(9));
    EXPECT_EQ(state.document.fileName(), RawName);

    // Overwrite goes to the same file afterwards.
    state.model().sheet.at(1, 0) = static_cast<std::uint8_t>(state.model().sheet.at(1, 0) ^ 0xFF);
    host.messageAnswers.push_back(toolkit::MessageAnswer::Ok);
    state.overwriteSave(host);
    sheetcore::readSheetFile(sheets / RawName, saved, savedPalette);
    EXPECT_EQ(saved, state.model().sheet);
    EXPECT_EQ(entries(sheets), std::vector<std::string>{RawName});
}

// A valid UTF-8 name holding U+FFFD reads the same in the dialog, but it is another file.
TEST_F(RawNameTest, SavingUnderTheOfferedNameLeavesALookAlikeAlone) {
    const fs::path lookAlike = sheets / "e_\xef\xbf\xbd.bmp";
    sheetcore::writeSheetFile(lookAlike, patternSheet(4), palette);
    state.openGivenFile(host, (sheets / RawName).string());
    ASSERT_EQ(state.document.fileName(), RawName);
    state.model().sheet.at(0, 0) = static_cast<std::uint8_t>(state.model().sheet.at(0, 0) ^ 0xFF);
    const sheetcore::Sheet edited = state.model().sheet;

    state.saveAs(host);
    sheetcore::Sheet saved;
    sheetcore::Palette savedPalette{};
    sheetcore::readSheetFile(sheets / RawName, saved, savedPalette);
    EXPECT_EQ(saved, edited);
    sheetcore::readSheetFile(lookAlike, saved, savedPalette);
    EXPECT_EQ(saved, patternSheet(4));
}

} // namespace
