/*
 * Drives an ExtractorState through select, convert and display without a window, with a scripted
 * host in place of real dialogs and message boxes. A test queues dialog answers on the host, calls
 * a state method with that host, then reads back the state's fields, the recorded dialogs and
 * messages, and the files on disk. Convert works from the paths the last select left in the state,
 * and display loads the file a convert wrote, so the calls have to come in that order. The button
 * flags are folded into one Phase, which the tests compare after a step.
 */
#include "child_process.h"
#include "dialog_request.h"
#include "extractcore.h"
#include "extractorstate.h"
#include "same_file.h"
#include "scripted_host.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using quistle::ExtractorState;
using testsupport::openDialog;
using testsupport::ScriptedHost;
using toolkit::MessageButtons;
using toolkit::MessageIcon;

namespace {

using testsupport::Bytes;

// The build defines EXTRACTOR_CASES as a string literal. Each case used here is a subfolder
// holding a .DTX file and the expected.bmp that must come out of it.
const fs::path Cases = EXTRACTOR_CASES;

using testsupport::patternBytes;
using testsupport::readBytes;
using testsupport::writeBytes;

// The three states of the window by the buttons they enable.
enum class Phase { Idle, ReadyToCopy, Copied, Other };

// Folds the four button flags into one value so that a test can compare a whole state at once.
// Flag combinations outside the three named states come back as Other, so a comparison with a
// named phase also checks that the remaining buttons are right.
Phase phaseOf(const ExtractorState& s) {
    // Select and finish stay enabled in each named phase, so losing either of them is already
    // Other, whatever convert and display say.
    if (!s.cmdSelectEnabled || !s.cmdFinishEnabled)
        return Phase::Other;
    if (!s.cmdConvertEnabled && !s.cmdDisplayEnabled)
        return Phase::Idle;
    if (s.cmdConvertEnabled && !s.cmdDisplayEnabled)
        return Phase::ReadyToCopy;
    if (!s.cmdConvertEnabled && s.cmdDisplayEnabled)
        return Phase::Copied;
    // Reached only with convert and display both enabled, which none of the three named states
    // has.
    return Phase::Other;
}

// Lets a failed comparison print the phase by name instead of as raw bytes. It has to stay in the
// namespace of Phase, where GoogleTest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, Phase phase) {
    // Indexed by the enumerator's value, so the order must follow the enum: Copied is 2 and picks
    // the third name. A new enumerator needs its name here at the same position.
    const char* names[] = {"Idle", "ReadyToCopy", "Copied", "Other"};
    return out << names[static_cast<int>(phase)];
}

// True also for a surface without pixels, as all_of holds on an empty range. The start test
// therefore checks the width and height as well.
bool allGrey(const sheetcore::Surface& surface) {
    return std::all_of(surface.pixels().begin(), surface.pixels().end(),
                       [](sheetcore::PackedColour c) { return c == sheetcore::GreyColour; });
}

// A host that can look at the state at the moment a dialog opens.
class ObservingHost : public ScriptedHost {
  public:
    // Empty unless a test sets it. It runs at the start of each file dialog, before the scripted
    // answer is taken, so it sees what the state looks like while the dialog is open.
    std::function<void()> onDialog;
    std::optional<toolkit::FileChoice>
    fileDialog(const toolkit::FileDialogRequest& request) override {
        // Calling an empty std::function throws, and the tests that do not observe anything leave
        // it unset.
        if (onDialog)
            onDialog();
        return ScriptedHost::fileDialog(request);
    }
};

// Common ground for the tests that begin after a successful start. GoogleTest builds a new fixture
// for each test, so the state, the host and the temporary folder are not shared between tests.
class Extractor : public ::testing::Test {
  protected:
    // The false says that no other instance is running. A fatal failure in SetUp keeps the test
    // body from running on a state that never started.
    void SetUp() override { ASSERT_TRUE(state.startUp(host, false, "/opt/quistle")); }

    // Chooses both files and expects the selection to succeed.
    void select(const fs::path& source, const fs::path& destination) {
        // Answers are taken in the order they are queued, so the source has to come before the
        // destination.
        host.answerDialog(source.string());
        host.answerDialog(destination.string());
        state.chooseFiles(host);
        // A fatal assertion in a helper returns from the helper only. The calling test goes on,
        // with the failure recorded.
        ASSERT_EQ(phaseOf(state), Phase::ReadyToCopy);
    }

    // The names in the temporary folder. Comparing the full list shows that a copy left no extra
    // file behind, which checking the destination alone would miss.
    std::vector<std::string> entries() const { return temp.names(); }

    // Has to be declared before dir, which is initialised from temp.path(); members are
    // initialised in the order of declaration.
    testsupport::TempFolder temp{"quistle"};
    fs::path dir = temp.path();
    ObservingHost host;
    ExtractorState state;
};

// ---- start ----------------------------------------------------------------------------------

TEST(Start, PreparesTheIdleStateWithTheProgramFolder) {
    // Each pair is the folder passed in and the SystemDrive expected. A missing final slash is
    // added, a present one is not doubled, and the root stays a single slash.
    const std::pair<const char*, const char*> folders[] = {
        {"/opt/quistle", "/opt/quistle/"},
        {"/opt/quistle/", "/opt/quistle/"},
        {"/", "/"},
    };
    for (const auto& [folder, systemDrive] : folders) {
        ScriptedHost host;
        ExtractorState state;
        EXPECT_TRUE(state.startUp(host, false, folder));
        EXPECT_EQ(state.SystemDrive, systemDrive);
        EXPECT_EQ(state.T, "*.dtx");
        // Without a start folder argument both dialog folders, U for the source and V for the
        // destination, fall back to the program folder.
        EXPECT_EQ(state.U, systemDrive);
        EXPECT_EQ(state.V, systemDrive);
        EXPECT_EQ(phaseOf(state), Phase::Idle);
        EXPECT_EQ(state.focus, "cmdSelect");
        EXPECT_TRUE(host.messages.empty());
        EXPECT_TRUE(allGrey(state.picDisplay));
        // Guards the grey check above, which an empty surface would pass too.
        EXPECT_EQ(state.picDisplay.width(), 481);
        EXPECT_EQ(state.picDisplay.height(), 313);
    }
}

// The optional fourth argument moves only U and V; SystemDrive still follows the program folder.
// It gets the same final slash: "/home/user" becomes "/home/user/".
TEST(Start, BothDialogsStartInTheStartFolder) {
    ScriptedHost host;
    ExtractorState state;
    EXPECT_TRUE(state.startUp(host, false, "/usr/share/ombrelt/", "/home/user"));
    EXPECT_EQ(state.SystemDrive, "/usr/share/ombrelt/");
    EXPECT_EQ(state.U, "/home/user/");
    EXPECT_EQ(state.V, "/home/user/");
    // One cancel is enough, because only the request of the first dialog is looked at.
    host.cancelDialog();
    state.chooseFiles(host);
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].initialFolder, "/home/user/");
}

// With the second argument true, startUp shows one warning and returns false, which is the
// caller's sign not to go on.
TEST(Start, ASecondInstanceIsToldAndEnds) {
    ScriptedHost host;
    ExtractorState state;
    EXPECT_FALSE(state.startUp(host, true, "/opt/quistle"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "本プログラムは既に起動されて居ます！");
    EXPECT_EQ(host.messages[0].title, "警告");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(host.dialogs.empty());
}

// ---- select ---------------------------------------------------------------------------------

TEST_F(Extractor, SelectAsksForBothFilesWithTheirDialogs) {
    host.answerDialog("/data/game/I0000001.DTX");
    host.answerDialog("/out/I0000001.bmp");
    state.chooseFiles(host);

    // The destination dialog still opens in /opt/quistle/ although the source came from
    // /data/game/: its folder is V, which choosing a source does not touch. Its proposed name does
    // follow the source, with .DTX replaced by .bmp.
    ASSERT_EQ(host.dialogs.size(), 2u);
    EXPECT_EQ(host.dialogs[0], openDialog("変換元ファイルの指定")
                                   .extension(".dtx")
                                   .filter("DTX FILES (I*.DTX)|I*.dtx|ALL FILES (*.*)|*.*", 1)
                                   .folder("/opt/quistle/")
                                   .name("*.dtx")
                                   .mustExist(true));
    // A new file is the usual destination, so it is chosen through an open dialog that takes one.
    EXPECT_EQ(host.dialogs[1], openDialog("変換先ファイルの指定")
                                   .extension(".bmp")
                                   .filter("BMP FILES (I*.BMP)|I*.bmp|ALL FILES (*.*)|*.*", 1)
                                   .folder("/opt/quistle/")
                                   .name("I0000001.bmp")
                                   .mustExist(false));

    EXPECT_EQ(state.LoadFile, "/data/game/I0000001.DTX");
    EXPECT_EQ(state.SaveFile, "/out/I0000001.bmp");
    EXPECT_EQ(state.txtLoad, "/data/game/I0000001.DTX");
    EXPECT_EQ(state.txtSave, "/out/I0000001.bmp");
    // A chosen path is split at its last slash: the source gives T its name and U its folder with
    // the slash kept, the destination gives V its folder.
    EXPECT_EQ(state.T, "I0000001.DTX");
    EXPECT_EQ(state.U, "/data/game/");
    EXPECT_EQ(state.V, "/out/");
    EXPECT_EQ(phaseOf(state), Phase::ReadyToCopy);
    EXPECT_EQ(state.focus, "cmdConvert");
    EXPECT_TRUE(host.messages.empty());
}

// The dropped file takes the first dialog's place; everything after it is 選択's.
TEST_F(Extractor, ADroppedFileIsTheSourceAndOnlyTheDestinationIsAskedFor) {
    // A single answer, for the destination. If the drop opened a source dialog as well, that
    // dialog would take it and the count below would be off.
    host.answerDialog("/out/I0000001.bmp");
    state.dropSource(host, "/data/game/I0000001.DTX");

    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0], openDialog("変換先ファイルの指定")
                                   .extension(".bmp")
                                   .filter("BMP FILES (I*.BMP)|I*.bmp|ALL FILES (*.*)|*.*", 1)
                                   .folder("/opt/quistle/")
                                   .name("I0000001.bmp")
                                   .mustExist(false));
    EXPECT_EQ(state.LoadFile, "/data/game/I0000001.DTX");
    EXPECT_EQ(state.SaveFile, "/out/I0000001.bmp");
    EXPECT_EQ(state.txtLoad, "/data/game/I0000001.DTX");
    EXPECT_EQ(state.T, "I0000001.DTX");
    EXPECT_EQ(state.U, "/data/game/");
    EXPECT_EQ(state.V, "/out/");
    EXPECT_EQ(phaseOf(state), Phase::ReadyToCopy);
    EXPECT_EQ(state.focus, "cmdConvert");
}

// The state is ready to copy when the drop arrives. The drop replaces LoadFile at once, but the
// cancelled destination leaves both boxes empty and convert disabled, so the earlier selection can
// no longer be converted.
TEST_F(Extractor, ADropOnAFinishedCopyStartsOverAsSelectDoes) {
    host.answerDialog("/data/I0000001.DTX");
    host.answerDialog("/out/I0000001.bmp");
    state.chooseFiles(host);
    host.cancelDialog();
    state.dropSource(host, "/data/I0000002.DTX");
    EXPECT_EQ(state.LoadFile, "/data/I0000002.DTX");
    EXPECT_EQ(state.txtLoad, "");
    EXPECT_EQ(state.txtSave, "");
    EXPECT_FALSE(state.cmdConvertEnabled);
    // The last of three dialogs: two from the first selection and one from the drop. The proposal
    // follows the dropped I0000002.DTX, not the earlier source.
    EXPECT_EQ(host.dialogs.back().initialName, "I0000002.bmp");
}

TEST_F(Extractor, TheNextSelectStartsWhereTheLastOneChose) {
    select("/data/game/I0000001.DTX", "/out/I0000001.bmp");
    // Forgets the dialogs of the first selection, so that the counts and indexes below start from
    // zero.
    host.dialogs.clear();
    state.chooseFiles(host); // cancelled at the first dialog
    ASSERT_EQ(host.dialogs.size(), 1u);
    // The source dialog offers the earlier choice again: U as the folder and T as the name, where
    // a fresh start would offer "*.dtx".
    EXPECT_EQ(host.dialogs[0].initialFolder, "/data/game/");
    EXPECT_EQ(host.dialogs[0].initialName, "I0000001.DTX");

    host.dialogs.clear();
    // Only the source is answered; with the queue then empty, the destination dialog counts as
    // cancelled. That is enough to see its request.
    host.answerDialog("/data/game/I0000002.DTX");
    state.chooseFiles(host);
    ASSERT_EQ(host.dialogs.size(), 2u);
    // The folder comes from the last accepted destination, while the name comes from the source
    // chosen just now.
    EXPECT_EQ(host.dialogs[1].initialFolder, "/out/");
    EXPECT_EQ(host.dialogs[1].initialName, "I0000002.bmp");
}

// One row of the name table: the path picked as source and the three strings the state derives
// from it.
struct NameCase {
    const char* source;
    const char* folder;   // U afterwards
    const char* title;    // T afterwards
    const char* proposed; // the destination dialog's initial name
};

// Extractor already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class SelectNames : public Extractor, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SelectNames, FolderTitleAndProposedName) {
    host.answerDialog(GetParam().source);
    host.answerDialog("/out/x.bmp");
    state.chooseFiles(host);

    EXPECT_EQ(state.U, GetParam().folder);
    EXPECT_EQ(state.T, GetParam().title);
    ASSERT_EQ(host.dialogs.size(), 2u);
    EXPECT_EQ(host.dialogs[1].initialName, GetParam().proposed);
    EXPECT_EQ(phaseOf(state), Phase::ReadyToCopy);
}

// The rows cover the edges of splitting a path. Without a slash the folder is empty; directly
// under the root it is "/". Without a dot in the name .bmp is simply appended, so README gives
// README.bmp. In "/v1.2/data" the last dot belongs to the folder, and the proposal must be
// "data.bmp", not something cut at "/v1".
INSTANTIATE_TEST_SUITE_P(
    Table, SelectNames,
    ::testing::Values(
        NameCase{"/data/game/I0000001.DTX", "/data/game/", "I0000001.DTX", "I0000001.bmp"},
        NameCase{"/I000001.DTX", "/", "I000001.DTX", "I000001.bmp"},
        NameCase{"I0000001.DTX", "", "I0000001.DTX", "I0000001.bmp"},
        NameCase{"/d/A.DTX", "/d/", "A.DTX", "A.bmp"},
        NameCase{"/d/README", "/d/", "README", "README.bmp"},
        NameCase{"/data/my chars/hero walk.dtx", "/data/my chars/", "hero walk.dtx",
                 "hero walk.bmp"},
        NameCase{"/v1.2/data", "/v1.2/", "data", "data.bmp"},
        NameCase{"/ゲーム/画像データ.dtx", "/ゲーム/", "画像データ.dtx", "画像データ.bmp"}));

// One row per dialog at which the user gives up. The name becomes part of the test's name.
struct FailureCase {
    const char* name;
    int answered; // dialogs answered before the one that is cancelled
};

class SelectFailure : public Extractor, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SelectFailure, EmptiesTheBoxesAndStaysIdleKeepingWhatWasChosen) {
    // An accepted selection comes first, so that the values kept can be told from fresh defaults.
    select("/data/old/I0000001.DTX", "/out/old/I0000001.bmp");
    // A copy taken by value, since chooseFiles changes the state itself and the old values are
    // needed for comparison afterwards.
    const ExtractorState before = state;
    // With 0 answers the cancel meets the source dialog, with 1 it meets the destination dialog.
    if (GetParam().answered >= 1)
        host.answerDialog("/data/new/I0000002.DTX");
    host.cancelDialog();

    state.chooseFiles(host);

    // The boxes are emptied even where LoadFile and SaveFile keep their values, so the boxes and
    // the stored paths may differ after a cancel.
    EXPECT_EQ(state.txtLoad, "");
    EXPECT_EQ(state.txtSave, "");
    EXPECT_EQ(phaseOf(state), Phase::Idle);
    EXPECT_EQ(state.focus, "cmdSelect");
    EXPECT_TRUE(host.messages.empty());
    // The source is stored as soon as its dialog is accepted, before the destination is asked for.
    // A cancel at the second dialog does not take it back.
    if (GetParam().answered >= 1) {
        EXPECT_EQ(state.LoadFile, "/data/new/I0000002.DTX");
        EXPECT_EQ(state.U, "/data/new/");
        EXPECT_EQ(state.T, "I0000002.DTX");
    } else {
        EXPECT_EQ(state.LoadFile, before.LoadFile);
        EXPECT_EQ(state.U, before.U);
        EXPECT_EQ(state.T, before.T);
    }
    // The destination values change only when the second dialog is accepted, which happens in
    // neither row.
    EXPECT_EQ(state.SaveFile, before.SaveFile);
    EXPECT_EQ(state.V, before.V);
}

INSTANTIATE_TEST_SUITE_P(Table, SelectFailure,
                         ::testing::Values(FailureCase{"SourceCancelled", 0},
                                           FailureCase{"DestinationCancelled", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Looks at the state from inside the dialogs, because the end result alone cannot show whether the
// reset came before or after they opened.
TEST_F(Extractor, SelectAfterACopyDisablesDisplayAndEmptiesTheBoxesBeforeTheDialogsOpen) {
    fs::copy_file(Cases / "small" / "I0000001.DTX", dir / "I0000001.DTX");
    select(dir / "I0000001.DTX", dir / "I0000001.bmp");
    state.extractPicture(host);
    ASSERT_EQ(phaseOf(state), Phase::Copied);

    std::vector<Phase> phases;
    std::vector<std::string> boxes;
    // The callback refers to local vectors by reference while host outlives them, so no dialog may
    // open once the test body has returned.
    host.onDialog = [&] {
        phases.push_back(phaseOf(state));
        boxes.push_back(state.txtLoad + "|" + state.txtSave);
    };
    host.answerDialog((dir / "I0000001.DTX").string());
    host.cancelDialog();
    state.chooseFiles(host);

    EXPECT_EQ(phases, (std::vector<Phase>{Phase::Idle, Phase::Idle}));
    // Each entry is the source box, a bar and the destination box. At the first dialog both are
    // empty; at the second the new source is already shown and the destination is not.
    EXPECT_EQ(boxes, (std::vector<std::string>{"|", (dir / "I0000001.DTX").string() + "|"}));
    EXPECT_EQ(phaseOf(state), Phase::Idle);
}

TEST_F(Extractor, SelectClearsTheShownPictureBeforeTheDialogsOpen) {
    fs::copy_file(Cases / "small" / "I0000001.DTX", dir / "I0000001.DTX");
    select(dir / "I0000001.DTX", dir / "I0000001.bmp");
    state.extractPicture(host);
    state.showPicture(host);
    // Without a picture on the surface beforehand, finding it grey later would prove nothing.
    ASSERT_FALSE(allGrey(state.picDisplay));

    std::vector<bool> grey;
    host.onDialog = [&] { grey.push_back(allGrey(state.picDisplay)); };
    host.cancelDialog();
    state.chooseFiles(host);

    // One entry, as the cancel ends the selection at the first dialog, and the surface was already
    // grey then.
    EXPECT_EQ(grey, std::vector<bool>{true});
}

// ---- the destination is the source ----------------------------------------------------------

using testsupport::SameFileCase;

// Runs once for each way the shared helper knows to give the source file another name.
class SelectSameFile : public Extractor, public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(SelectSameFile, IsRefusedWithAWarning) {
    const Bytes source = patternBytes(500);
    // The file has to exist before otherName is called, since another name can only lead to a file
    // that is there.
    writeBytes(dir / "I0000001.DTX", source);
    const fs::path destination = GetParam().otherName(dir / "I0000001.DTX");
    host.answerDialog((dir / "I0000001.DTX").string());
    host.answerDialog(destination.string());

    state.chooseFiles(host);

    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "警告");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
    EXPECT_NE(host.messages[0].text.find("変換元ファイルそのもの"), std::string::npos);
    // A refusal during select ends like a cancel, in Idle with empty boxes. The refusal during
    // convert, tested below, keeps the selection instead.
    EXPECT_EQ(phaseOf(state), Phase::Idle);
    EXPECT_EQ(state.txtLoad, "");
    EXPECT_EQ(state.txtSave, "");
    // The source must come through byte for byte, as the destination leads to the same data.
    EXPECT_EQ(readBytes(dir / "I0000001.DTX"), source);
}

INSTANTIATE_TEST_SUITE_P(Names, SelectSameFile,
                         ::testing::ValuesIn(testsupport::otherNamesOfTheSameFile()),
                         [](const auto& info) { return std::string(info.param.name); });

// A link made between select and convert is still caught by the copy itself.
TEST_F(Extractor, ConvertRefusesADestinationThatBecameTheSource) {
    const Bytes source = patternBytes(500);
    writeBytes(dir / "I0000001.DTX", source);
    // Accepted at this point because nothing yet exists under the .bmp name; the two paths become
    // one file only with the link below.
    select(dir / "I0000001.DTX", dir / "I0000001.bmp");
    fs::create_hard_link(dir / "I0000001.DTX", dir / "I0000001.bmp");

    state.extractPicture(host);

    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "警告");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Critical);
    EXPECT_NE(host.messages[0].text.find("I0000001.bmp"), std::string::npos);
    EXPECT_EQ(phaseOf(state), Phase::ReadyToCopy);
    // Both names now share one file, so opening the destination for truncation would have emptied
    // the source. Equal bytes show that the refusal came before any writing.
    EXPECT_EQ(readBytes(dir / "I0000001.DTX"), source);
    EXPECT_EQ(entries(), (std::vector<std::string>{"I0000001.DTX", "I0000001.bmp"}));
}

// ---- convert --------------------------------------------------------------------------------

TEST_F(Extractor, ConvertWritesTheCaseOutput) {
    fs::copy_file(Cases / "small" / "I0000001.DTX", dir / "I0000001.DTX");
    select(dir / "I0000001.DTX", dir / "I0000001.bmp");

    state.extractPicture(host);

    // Compared byte for byte with the stored result, not merely as a picture.
    EXPECT_EQ(readBytes(dir / "I0000001.bmp"), readBytes(Cases / "small" / "expected.bmp"));
    EXPECT_EQ(phaseOf(state), Phase::Copied);
    EXPECT_EQ(state.focus, "cmdDisplay");
    EXPECT_TRUE(host.messages.empty());
}

// One folder per case: a DTX file and the bitmap expected from it.
class CaseFolders : public Extractor, public ::testing::WithParamInterface<std::string> {};

// Takes each case through the full run: propose a name, select, convert, display, then compare
// both the file and the surface.
TEST_P(CaseFolders, ExtractAndDisplayGiveTheExpectedBitmap) {
    const fs::path folder = Cases / GetParam();
    fs::path source;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".DTX")
            source = entry.path();
    ASSERT_FALSE(source.empty());
    const Bytes expected = readBytes(folder / "expected.bmp");

    // The destination is whatever name the dialog proposes, in a folder of the test's own.
    host.answerDialog(source.string());
    // A first selection only to learn the proposed name. The destination dialog finds no answer
    // and is cancelled, but its request has been recorded.
    state.chooseFiles(host);
    ASSERT_EQ(host.dialogs.size(), 2u);
    const fs::path destination = dir / host.dialogs[1].initialName;
    host.dialogs.clear();
    // Selects again, now with the proposed name placed in the temporary folder, so that nothing is
    // written among the cases.
    select(source, destination);
    state.extractPicture(host);
    state.showPicture(host);

    EXPECT_EQ(readBytes(destination), expected);
    // Display leads back to Idle whether or not the picture could be loaded, so this holds for the
    // empty case too.
    EXPECT_EQ(phaseOf(state), Phase::Idle);
    if (expected.empty()) {
        EXPECT_EQ(host.messages.size(), 1u); // an empty file is no picture
        return;
    }
    EXPECT_TRUE(host.messages.empty());
    // The reference pixels come from the stored bitmap, not from the file just written, so they do
    // not depend on the copy under test.
    const sheetcore::Image image = toolkit::loadPictureFile((folder / "expected.bmp").string());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            ASSERT_EQ(state.picDisplay.Point(x, y), image.at(x, y)) << x << "," << y;
    // The first pixel to the right of the picture and the first one below it stay grey: the
    // picture is neither stretched nor tiled. This needs cases smaller than the 481 x 313 surface.
    EXPECT_EQ(state.picDisplay.Point(image.width, 0), sheetcore::GreyColour);
    EXPECT_EQ(state.picDisplay.Point(0, image.height), sheetcore::GreyColour);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseFolders,
                         ::testing::Values("small", "three-chunks", "header-only"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so "three-chunks" has to become "three_chunks".
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// One row of the length table: how long the source is and how long a file already under the
// destination's name is.
struct LengthCase {
    std::size_t sourceLength;
    std::size_t oldDestinationLength; // 0: no old file
};

class ConvertLengths : public Extractor, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(ConvertLengths, TheDestinationEqualsTheSourceFromByte64) {
    const Bytes source = patternBytes(GetParam().sourceLength);
    writeBytes(dir / "I0000001.DTX", source);
    if (GetParam().oldDestinationLength > 0)
        writeBytes(dir / "I0000001.bmp", patternBytes(GetParam().oldDestinationLength, 3));
    select(dir / "I0000001.DTX", dir / "I0000001.bmp");

    state.extractPicture(host);

    // Up to 64 bytes of source leave an empty file, 65 leave one byte. The size is checked first
    // because begin() + 64 on a shorter source would be out of range.
    const Bytes expected = source.size() > 64 ? Bytes(source.begin() + 64, source.end()) : Bytes{};
    EXPECT_EQ(readBytes(dir / "I0000001.bmp"), expected);
    // Exactly the two files: nothing used during the copy may stay in the folder.
    EXPECT_EQ(entries(), (std::vector<std::string>{"I0000001.DTX", "I0000001.bmp"}));
    EXPECT_EQ(phaseOf(state), Phase::Copied);
    EXPECT_TRUE(host.messages.empty());
}

// The lengths sit on, just above and just below multiples of 8192 after the first 64 bytes. Two
// rows write over a longer old file: a source of 8556 bytes over 73728 old ones must leave exactly
// 8492, with no old tail.
INSTANTIATE_TEST_SUITE_P(Table, ConvertLengths,
                         ::testing::Values(LengthCase{0, 0}, LengthCase{40, 0}, LengthCase{64, 0},
                                           LengthCase{64, 5000}, LengthCase{65, 0},
                                           LengthCase{64 + 8192, 0}, LengthCase{64 + 2 * 8192, 0},
                                           LengthCase{64 + 2 * 8192 + 1, 0},
                                           LengthCase{64 + 2 * 8192 + 8191, 0},
                                           LengthCase{64 + 8192 + 300, 9 * 8192}));

TEST_F(Extractor, AFailedCopyIsReportedAndStaysReadyToCopy) {
    writeBytes(dir / "I0000001.bmp", patternBytes(100, 3));
    // Selecting does not require the source to exist; its absence shows only when convert tries to
    // read it.
    select(dir / "I0000009.DTX", dir / "I0000001.bmp"); // the source is not there

    state.extractPicture(host);

    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "エラー");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
    const std::string& text = host.messages[0].text;
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(text.rfind("ファイルを変換できませんでした。", 0), 0u) << text;
    EXPECT_NE(text.find("I0000009.DTX"), std::string::npos) << text;
    // The reason in Japanese, last.
    EXPECT_EQ(text.substr(text.rfind("\n\n") + 2), "ファイルが見つかりません。") << text;
    EXPECT_EQ(phaseOf(state), Phase::ReadyToCopy);
    EXPECT_EQ(state.focus, "cmdConvert");
    // The old destination keeps its bytes when the copy fails, so a failed convert must not empty
    // or replace it.
    EXPECT_EQ(readBytes(dir / "I0000001.bmp"), patternBytes(100, 3));
    EXPECT_EQ(entries(), (std::vector<std::string>{"I0000001.bmp"}));

    // Once the source is there, the same selection copies.
    fs::copy_file(Cases / "small" / "I0000001.DTX", dir / "I0000009.DTX");
    // No new select is needed: the paths are still in the state and the phase stayed ReadyToCopy.
    state.extractPicture(host);
    EXPECT_EQ(phaseOf(state), Phase::Copied);
    EXPECT_EQ(readBytes(dir / "I0000001.bmp"), readBytes(Cases / "small" / "expected.bmp"));
}

TEST_F(Extractor, AnUnwritableDestinationIsReported) {
    fs::copy_file(Cases / "small" / "I0000001.DTX", dir / "I0000001.DTX");
    // The folder "gone" does not exist, so this time the destination side fails while the source
    // is readable.
    select(dir / "I0000001.DTX", dir / "gone" / "I0000001.bmp");

    state.extractPicture(host);

    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "エラー");
    EXPECT_NE(host.messages[0].text.find("gone"), std::string::npos);
    EXPECT_NE(host.messages[0].text.find("ファイルが見つかりません。"), std::string::npos);
    EXPECT_EQ(phaseOf(state), Phase::ReadyToCopy);
    // The missing folder must not be created on the way.
    EXPECT_EQ(entries(), (std::vector<std::string>{"I0000001.DTX"}));
}

// ---- display --------------------------------------------------------------------------------

TEST_F(Extractor, DisplayShowsTheWrittenBitmapAtItsOwnSize) {
    fs::copy_file(Cases / "small" / "I0000001.DTX", dir / "I0000001.DTX");
    select(dir / "I0000001.DTX", dir / "I0000001.bmp");
    state.extractPicture(host);

    state.showPicture(host);

    // Display reads the destination file back through the host instead of keeping the converted
    // bytes from before.
    EXPECT_EQ(host.picturesLoaded, std::vector<std::string>{(dir / "I0000001.bmp").string()});
    const auto& pic = state.picDisplay;
    EXPECT_EQ(pic.Point(0, 0), sheetcore::packColour(255, 0, 0));
    EXPECT_EQ(pic.Point(3, 0), sheetcore::packColour(255, 255, 255));
    EXPECT_EQ(pic.Point(2, 1), sheetcore::packColour(255, 0, 255));
    EXPECT_EQ(pic.Point(3, 2), sheetcore::packColour(100, 110, 120));
    // The first pixels past the right and bottom edges of a bitmap 4 wide and 3 high. The next
    // line checks the last pixel of the surface, at 480, 312.
    EXPECT_EQ(pic.Point(4, 0), sheetcore::GreyColour);
    EXPECT_EQ(pic.Point(0, 3), sheetcore::GreyColour);
    EXPECT_EQ(pic.Point(480, 312), sheetcore::GreyColour);
    EXPECT_EQ(phaseOf(state), Phase::Idle);
    EXPECT_EQ(state.focus, "cmdSelect");
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(Extractor, ADestinationThatIsNoPictureIsReported) {
    // Convert drops the first 64 bytes and copies the other 300 without looking at their format,
    // so it succeeds and the failure comes only at display.
    writeBytes(dir / "I0000001.DTX", patternBytes(64 + 300));
    select(dir / "I0000001.DTX", dir / "I0000001.bmp");
    state.extractPicture(host);

    state.showPicture(host);

    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "エラー");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(host.messages[0].text, "変換先ファイルを画像として表示できませんでした。\n" +
                                         (dir / "I0000001.bmp").string() +
                                         "\n\n画像ファイルではないか、読み込めない形式です。");
    EXPECT_TRUE(allGrey(state.picDisplay));
    // A failed display uses up the copy as a good one does; showing again takes a new select and
    // convert.
    EXPECT_EQ(phaseOf(state), Phase::Idle);
    EXPECT_EQ(state.focus, "cmdSelect");
}

// Under a memory limit too small for the picture, the reason is the memory, as the other
// programs say it; run apart, since the limit stays with the process.
TEST_F(Extractor, ADestinationBeyondTheMemoryLimitIsSaidAsSuch) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "not under AddressSanitizer, which ends the program on a failed allocation";
#endif
    // An 8-bit bitmap of 6000 x 6000 pixels: 36 MB of rows behind its palette.
    constexpr std::uint32_t Side = 6000;
    // Where the pixel rows begin: 14 bytes of file header, 40 of info header and 256 palette
    // entries of 4 bytes, together 1078.
    constexpr std::uint32_t Offset = 14 + 40 + 1024;
    // Starts with 64 zero bytes that convert will drop, so the bitmap proper begins at index 64.
    Bytes bitmap(64 + Offset, 0);
    // Stores a 32-bit value low byte first, as the BMP format wants, at an offset counted from the
    // start of the bitmap. For example put32(10, 1078) writes 0x36, 0x04, 0, 0 from index 74 on.
    auto put32 = [&bitmap](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bitmap[64 + at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    bitmap[64] = 'B';
    bitmap[65] = 'M';
    // The file size field: 1078 + 36000000 = 36001078, well within 32 bits.
    put32(2, Offset + Side * Side);
    put32(10, Offset);
    put32(14, 40);
    put32(18, Side);
    put32(22, Side);
    // The one colour plane the format requires, followed by 8 bits per pixel. Both are 16-bit
    // fields whose high byte is already zero.
    bitmap[64 + 26] = 1;
    bitmap[64 + 28] = 8;
    // Palette entries start at offset 54 and are stored blue, green, red, reserved, so this sets
    // the green of entry i to i.
    for (std::size_t i = 0; i < 256; ++i)
        bitmap[64 + 54 + 4 * i + 1] = static_cast<std::uint8_t>(i);
    // Rows in a BMP are padded to multiples of 4 bytes; 6000 already is one, so Side * Side bytes
    // are the full pixel data.
    bitmap.resize(bitmap.size() + std::size_t{Side} * Side, 7);
    writeBytes(dir / "I0000001.DTX", bitmap);
    select(dir / "I0000001.DTX", dir / "I0000001.bmp");
    state.extractPicture(host);
    // Convert is finished and checked before the limit is set, so a shortage of memory can only
    // hit the display.
    ASSERT_EQ(phaseOf(state), Phase::Copied);

    const int status = testsupport::inChild([&] {
        // Room for the program as it is and a little more, far less than the picture.
        if (!testsupport::limitMemoryToRoomAbove(16 << 20))
            return false;
        // The message is checked inside the child, since only its exit status comes back to the
        // test.
        state.showPicture(host);
        return host.messages.size() == 1 &&
               host.messages[0].text == "変換先ファイルを画像として表示できませんでした。\n" +
                                            (dir / "I0000001.bmp").string() +
                                            "\n\nメモリが足りません。";
    });
    // WIFEXITED comes first because the exit code means something only after a normal exit; a
    // child ended by a signal has to fail here as well.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == testsupport::ChildTrue) << status;
}

// ---- the state table ------------------------------------------------------------------------

TEST_F(Extractor, EachSelectionAllowsOneCopyAndEachCopyOneDisplay) {
    fs::copy_file(Cases / "small" / "I0000001.DTX", dir / "I0000001.DTX");
    struct Step {
        const char* event;
        Phase after;
    };
    // Walks one state through the events in order. A second select while ReadyToCopy is allowed, a
    // select after a copy drops the pending display, and a cancel gives up the selection made just
    // before it.
    const Step steps[] = {
        {"select", Phase::ReadyToCopy}, {"convert", Phase::Copied},     {"display", Phase::Idle},
        {"select", Phase::ReadyToCopy}, {"select", Phase::ReadyToCopy}, {"convert", Phase::Copied},
        {"select", Phase::ReadyToCopy}, {"cancel", Phase::Idle},
    };
    for (const Step& step : steps) {
        // Turned into a std::string so that the comparisons below look at the text; comparing two
        // const char* would compare addresses.
        const std::string event = step.event;
        if (event == "select") {
            host.answerDialog((dir / "I0000001.DTX").string());
            host.answerDialog((dir / "I0000001.bmp").string());
            state.chooseFiles(host);
        } else if (event == "cancel") {
            host.cancelDialog();
            state.chooseFiles(host);
        } else if (event == "convert") {
            state.extractPicture(host);
        } else {
            state.showPicture(host);
        }
        EXPECT_EQ(phaseOf(state), step.after) << "after " << event;
    }
    EXPECT_TRUE(host.messages.empty());
}

// finish only raises a flag on the state; closing the window is left to the window, which has its
// own test.
TEST_F(Extractor, FinishEndsTheProgram) {
    EXPECT_FALSE(state.ended);
    state.finish();
    EXPECT_TRUE(state.ended);
}

} // namespace
