/*
 * Checks that opening a file named at program start ends exactly as choosing it in Load's dialog
 * does. Each case creates its file, runs one editor through openGivenFile and a second, equally
 * started one through openSheet, and compares the two outcomes. An outcome gathers messages,
 * names, focus, sheet, palette, view and bar, so a difference in any of them fails the test. For
 * paths that cannot be opened, everything but one added error message must also equal the state
 * before.
 */
#include "editorfixture.h"

#include <fstream>

using namespace zelkin;
using namespace zelkin::testing;

namespace {

// What a file named when the program starts can be, and whether it opens.
struct GivenCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* file; // relative to a folder of its own
    enum Kind { Sheet, Missing, Folder, CutShort, NotAPicture } kind;
};

class GivenFileTest : public EditorFixture, public ::testing::WithParamInterface<GivenCase> {
  protected:
    // Creates what the case describes and returns its path. For Missing only the surrounding
    // folder is made.
    fs::path make(const GivenCase& c) {
        const fs::path dir = folder / "given";
        fs::create_directories(dir);
        const fs::path path = dir / c.file;
        switch (c.kind) {
        case GivenCase::Sheet:
            sheetcore::writeSheetFile(path, patternSheet(17), distinctPalette());
            break;
        case GivenCase::Folder:
            fs::create_directories(path);
            break;
        case GivenCase::CutShort: {
            sheetcore::writeSheetFile(path, patternSheet(5), distinctPalette());
            // 3000 bytes keep the 1078 before the pixels and 1922 of the pixel bytes, which is
            // three rows of 640 and 2 bytes.
            fs::resize_file(path, 3000);
            break;
        }
        case GivenCase::NotAPicture:
            std::ofstream(path) << "plain text, no picture";
            break;
        case GivenCase::Missing:
            break;
        }
        return path;
    }

    struct Outcome {
        std::vector<std::string> messages;
        std::string caption, folder, fileName, focus;
        sheetcore::Sheet sheet;
        sheetcore::Palette palette{};
        sheetcore::Pixels view;
        std::array<std::int16_t, 10> bar{};
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };
    static Outcome outcome(const EditorState& s, const testsupport::ScriptedHost& h) {
        Outcome o;
        // Each message is flattened into one string, so the defaulted comparison of Outcome covers
        // title, text, icon and buttons.
        for (const auto& m : h.messages)
            o.messages.push_back(m.title + "|" + m.text + "|" +
                                 std::to_string(static_cast<int>(m.icon)) + "|" +
                                 std::to_string(static_cast<int>(m.buttons)));
        o.caption = s.document.caption();
        o.folder = s.document.currentFolder;
        o.fileName = s.document.fileName();
        o.focus = s.windows.focus.name();
        o.sheet = s.model().sheet;
        o.palette = s.model().palette;
        o.view = s.document.sheetView.pixels();
        o.bar = s.bar.slotIndex;
        return o;
    }
};

TEST_P(GivenFileTest, OpensAsLoadDoes) {
    const fs::path path = make(GetParam());

    // The same file through Load's dialog, in a second editor started alike.
    testsupport::ScriptedHost loadHost;
    EditorState loaded;
    // Started on the same folder as the fixture's editor, so both begin with the same template.
    ASSERT_TRUE(loaded.startUp(loadHost, false, folder.string()));
    loadHost.answerDialog(path.string());
    loaded.openSheet(loadHost);

    // Messages are judged against this count, so any recorded earlier do not matter.
    const Outcome before = outcome(state, host);
    state.openGivenFile(host, path.string());
    const Outcome given = outcome(state, host);
    EXPECT_TRUE(given == outcome(loaded, loadHost));
    EXPECT_TRUE(host.dialogs.empty()) << "no dialog is shown";

    if (GetParam().kind == GivenCase::Sheet) {
        EXPECT_EQ(state.document.fileName(), GetParam().file);
        EXPECT_EQ(state.document.currentFolder, (folder / "given").string() + "/");
        EXPECT_EQ(state.model().sheet, patternSheet(17));
        EXPECT_EQ(given.messages.size(), before.messages.size());
    } else {
        ASSERT_EQ(given.messages.size(), before.messages.size() + 1);
        EXPECT_EQ(host.messages.back().title, "エラー");
        EXPECT_EQ(host.messages.back().icon, toolkit::MessageIcon::Critical);
        // Nothing the user had changes.
        Outcome unchanged = given;
        // The added message is the one permitted difference, so it is taken out before the rest is
        // compared.
        unchanged.messages = before.messages;
        EXPECT_TRUE(unchanged == before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, GivenFileTest,
    ::testing::Values(GivenCase{"Sheet", "hero.bmp", GivenCase::Sheet},
                      GivenCase{"SheetWithJapaneseName", "主人公.bmp", GivenCase::Sheet},
                      GivenCase{"Missing", "nobody.bmp", GivenCase::Missing},
                      GivenCase{"Folder", "folder.bmp", GivenCase::Folder},
                      GivenCase{"CutShort", "short.bmp", GivenCase::CutShort},
                      GivenCase{"NotAPicture", "text.bmp", GivenCase::NotAPicture}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
