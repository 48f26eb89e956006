/*
 * Drives the commands that leave a sheet, and the saves, loads and drawing steps around them, to
 * pin down when the editor asks about unsaved work and what each answer does. A test prepares
 * files and state through UnsavedBase, queues answers on the scripted host, runs a command and
 * then reads the outcome from the editor state, the host's records and the bytes on disk. The
 * later tables check the two kinds of mark behind the question: one on the sheet, and one for each
 * canvas side. Answers have to be queued before the call that uses them, because messages and
 * dialogs are answered while the command is still running.
 */
#include "editorfixture.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace zelkin;
using namespace zelkin::testing;
using testsupport::readBytes;
using toolkit::MessageAnswer;
using toolkit::MessageButtons;
using toolkit::MessageIcon;

namespace {

// questionsAsked finds the question by comparing this exact text. If the editor's wording changed
// and this did not, the tests expecting no question would go on passing without checking anything.
constexpr const char* SaveChangesText = "シートの変更を保存しますか？";
constexpr const char* ProgramTitle = "ＯＭＢＲＥＬＴ用キャラクターエディタ";

// A command that leaves the sheet, and what it looks like when it has gone on.
struct Command {
    // Becomes part of the generated test name, so it has to be unique within the table and made of
    // letters, digits or underscores; hence CloseBox without a space.
    const char* name;
    bool countsCanvases; // a canvas drawn on and not registered counts as unsaved work
    // Runs the command; `next` is a sheet that Load and a drop open.
    void (*run)(EditorState&, testsupport::ScriptedHost&, const fs::path& next);
    // Judged after the run from what the command left behind, so it must look at something that
    // was not already true before the command started.
    bool (*wentOn)(const EditorState&, const testsupport::ScriptedHost&);
};

// googletest finds this by argument-dependent lookup, so it must stay in Command's own namespace.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const Command& c, std::ostream* out) {
    *out << c.name;
}

// The tests start from base.bmp or hero.bmp, so the name next.bmp can only come from the command
// having opened that file.
bool loadedNext(const EditorState& s, const testsupport::ScriptedHost&) {
    return s.document.fileName() == "next.bmp";
}
bool ended(const EditorState& s, const testsupport::ScriptedHost&) {
    return s.windows.ended;
}

const Command New{
    "New", false,
    [](EditorState& s, testsupport::ScriptedHost& h, const fs::path&) { s.newSheet(h); },
    // New went on when its own question came.
    [](const EditorState&, const testsupport::ScriptedHost& h) {
        // This relies on run() emptying the messages first. The question appearing is enough; its
        // answer is not looked at.
        return std::any_of(h.messages.begin(), h.messages.end(),
                           [](const auto& m) { return m.text == "ファイルを新規作成しますか？"; });
    }};
const Command Load{"Load", false,
                   [](EditorState& s, testsupport::ScriptedHost& h, const fs::path& next) {
                       // The open dialog chooses `next`; a save dialog takes the scripted answer.
                       h.dialogResponder = [&h, next](const toolkit::FileDialogRequest& request)
                           -> std::optional<toolkit::FileChoice> {
                           // Load can raise two dialogs in one run: a save dialog after Yes, then
                           // its own open dialog. Telling them apart by kind keeps the queue for
                           // the save: a queued saved.bmp goes to the first and next.bmp to the
                           // second.
                           if (request.kind == toolkit::FileDialogRequest::Kind::Open)
                               return toolkit::FileChoice{next.string(), next.filename().string()};
                           // Calling front() on an empty queue is undefined, so a save dialog with
                           // no scripted answer gets no choice instead.
                           if (h.dialogAnswers.empty())
                               return std::nullopt;
                           // Copied out before pop_front, which destroys the queued element.
                           auto answer = h.dialogAnswers.front();
                           h.dialogAnswers.pop_front();
                           return answer;
                       };
                       s.openSheet(h);
                       // Removed again so that a later open dialog in the same test is not
                       // answered with next.
                       h.dialogResponder = nullptr;
                   },
                   loadedNext};
const Command Drop{"Drop", false,
                   [](EditorState& s, testsupport::ScriptedHost& h, const fs::path& next) {
                       // The path is handed over directly, so unlike Load this needs no open
                       // dialog.
                       s.openDroppedFile(h, next.string());
                   },
                   loadedNext};
const Command Exit{
    "Exit", true,
    [](EditorState& s, testsupport::ScriptedHost& h, const fs::path&) { s.exitProgram(h); }, ended};
const Command CloseBox{
    "CloseBox", true,
    [](EditorState& s, testsupport::ScriptedHost& h, const fs::path&) { s.closeMainWindow(h); },
    ended};

// Public, so that the steps of the tables below reach it.
class UnsavedBase : public EditorFixture {
  public:
    using EditorFixture::folder;
    using EditorFixture::host;
    using EditorFixture::state;

    // The base class goes first because folder is used right after it. The template's bytes are
    // read before any command runs, so a test can later show that base.bmp was left alone.
    void SetUp() override {
        EditorFixture::SetUp();
        fs::create_directories(folder / "work");
        hero = folder / "work" / "hero.bmp";
        next = folder / "work" / "next.bmp";
        sheetcore::writeSheetFile(hero, patternSheet(5), palette);
        sheetcore::writeSheetFile(next, patternSheet(9), palette);
        templateBytes = readBytes(folder / "base.bmp");
    }
    // The sheet gets a name of its own.
    void loadHero() {
        host.answerDialog(hero.string());
        state.openSheet(host);
        // A failed ASSERT leaves only this helper, not the test that called it; the test would
        // carry on with the wrong sheet and fail further down as well.
        ASSERT_EQ(state.document.fileName(), "hero.bmp");
    }
    // A dot drawn on the active canvas and the canvas registered into cell (3, 1).
    void registerACell() {
        // Sheet cells are 48 pixels wide and high and the 5 lands inside one: x is 149 and 149 /
        // 48 gives column 3, y is 53 and gives row 1.
        state.sheetViewMouseDown(Left, {}, 3 * 48 + 5, 48 + 5);
        // Registering clears the canvas's own mark, as CanvasCleanedTest checks, so what remains
        // unsaved afterwards is the sheet alone. That counts for all the commands, not just Exit
        // and CloseBox.
        state.paintPixel(state.activeSide(), 4, 4, 200);
        state.registerCell();
        ASSERT_TRUE(state.document.sheetModified);
    }
    // Returns the title of each save question, so a caller can check both how often it came and
    // under which title. Other messages, such as New's own question, are left out.
    std::vector<std::string> questionsAsked() const {
        std::vector<std::string> titles;
        for (const testsupport::MessageCall& m : host.messages)
            if (m.text == SaveChangesText)
                titles.push_back(m.title);
        return titles;
    }
    // Runs a command from a clean record with the first answers scripted.
    void run(const Command& c, std::vector<MessageAnswer> answers) {
        // Records and message answers from the preparation are dropped here, so index 0 is the
        // command's first message or dialog. Queued dialog answers are not touched, which lets a
        // test call answerDialog or cancelDialog before run().
        host.messages.clear();
        host.dialogs.clear();
        host.busyChanges.clear();
        host.messageAnswers.assign(answers.begin(), answers.end());
        c.run(state, host, next);
    }

    fs::path hero, next;
    testsupport::Bytes templateBytes;
};

// --- The three answers on each command ---

class UnsavedCommandTest : public UnsavedBase, public ::testing::WithParamInterface<Command> {};

TEST_P(UnsavedCommandTest, YesSavesUnderTheSheetsOwnNameAndTheCommandGoesOn) {
    const Command& c = GetParam();
    loadHero();
    registerACell();
    // Encoded before the run, because a command that goes on may replace the model with another
    // sheet.
    const auto expected = sheetcore::encodeSheetFile(state.model().sheet, state.model().palette);
    run(c, {MessageAnswer::Yes});
    ASSERT_GE(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, SaveChangesText);
    EXPECT_EQ(host.messages[0].title, ProgramTitle);
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(questionsAsked().size(), 1u);
    EXPECT_EQ(readBytes(hero), expected);
    // Only the first pair is checked: busy on, then off, around the save. The size is asserted
    // first so that the indexing below stays in range.
    ASSERT_GE(host.busyChanges.size(), 2u);
    EXPECT_EQ(host.busyChanges[0], true);
    EXPECT_EQ(host.busyChanges[1], false);
    // Written as Overwrite-save writes, without asking a second time.
    for (const testsupport::MessageCall& m : host.messages)
        EXPECT_NE(m.text, "ファイルを上書きしますか？");
    EXPECT_TRUE(c.wentOn(state, host));
}

TEST_P(UnsavedCommandTest, YesOnASheetWithoutANameOfItsOwnSavesAsAndGoesOn) {
    const Command& c = GetParam();
    registerACell(); // still named base.bmp
    const auto expected = sheetcore::encodeSheetFile(state.model().sheet, state.model().palette);
    const fs::path saved = folder / "work" / "saved.bmp";
    host.answerDialog(saved.string());
    run(c, {MessageAnswer::Yes});
    // The save dialog has to be the first one. Load follows it with an open dialog, so the total
    // is not fixed here.
    ASSERT_FALSE(host.dialogs.empty());
    EXPECT_EQ(host.dialogs[0].title, "保存ファイルの指定");
    EXPECT_EQ(host.dialogs[0].kind, toolkit::FileDialogRequest::Kind::Save);
    EXPECT_EQ(readBytes(saved), expected);
    EXPECT_EQ(readBytes(folder / "base.bmp"), templateBytes);
    EXPECT_TRUE(c.wentOn(state, host));
}

TEST_P(UnsavedCommandTest, NoGoesOnWithoutSaving) {
    const Command& c = GetParam();
    loadHero();
    const auto before = readBytes(hero);
    registerACell();
    run(c, {MessageAnswer::No});
    EXPECT_EQ(questionsAsked(), std::vector<std::string>{ProgramTitle});
    EXPECT_EQ(readBytes(hero), before);
    // Load brings its open dialog, so one is allowed; the loop then makes sure it was not a save
    // dialog.
    EXPECT_TRUE(host.dialogs.size() <= 1u);
    for (const auto& dialog : host.dialogs)
        EXPECT_EQ(dialog.kind, toolkit::FileDialogRequest::Kind::Open);
    EXPECT_TRUE(c.wentOn(state, host));
}

TEST_P(UnsavedCommandTest, CancelDoesNothing) {
    const Command& c = GetParam();
    loadHero();
    const auto before = readBytes(hero);
    registerACell();
    const sheetcore::Sheet sheetBefore = state.model().sheet;
    const std::string caption = state.document.caption();
    // Emptied so that finding picEdit afterwards proves the cancelled command set the focus
    // itself.
    state.windows.focus.clear();
    run(c, {MessageAnswer::Cancel});
    // Exactly one message also means that New stopped before reaching its own question.
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.dialogs.empty());
    EXPECT_EQ(readBytes(hero), before);
    EXPECT_FALSE(c.wentOn(state, host));
    EXPECT_EQ(state.model().sheet, sheetBefore);
    EXPECT_EQ(state.document.caption(), caption);
    EXPECT_TRUE(state.document.sheetModified);
    EXPECT_TRUE(state.windows.mainVisible);
    EXPECT_EQ(state.windows.focus, "picEdit");
}

TEST_P(UnsavedCommandTest, AnOverwriteThatFailsSaysWhyAndStopsTheCommand) {
    const Command& c = GetParam();
    loadHero();
    registerACell();
    // The file's place is taken by a directory that is not empty, which can neither be opened for
    // writing nor replaced by renaming a file over it. The document keeps its name, so Yes still
    // takes the overwrite path.
    fs::remove(hero);
    fs::create_directories(hero / "inside"); // cannot be replaced
    run(c, {MessageAnswer::Yes});
    // The save question and then the error. A third message would mean New had gone on to its own
    // question.
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].title, "エラー");
    EXPECT_FALSE(c.wentOn(state, host));
    EXPECT_EQ(state.document.fileName(), "hero.bmp");
    EXPECT_TRUE(state.document.sheetModified);
    EXPECT_TRUE(fs::is_directory(hero / "inside"));
}

TEST_P(UnsavedCommandTest, WithNothingUnsavedThereIsNoExtraQuestion) {
    const Command& c = GetParam();
    loadHero();
    run(c, {});
    // Counts save questions rather than messages, because New asks its own question even when
    // nothing is unsaved.
    EXPECT_TRUE(questionsAsked().empty());
    EXPECT_TRUE(c.wentOn(state, host));
}

TEST_P(UnsavedCommandTest, ACanvasDrawnOnCountsOnlyForExitAndTheCloseBox) {
    const Command& c = GetParam();
    loadHero();
    state.paintPixel(Side::Sub, 1, 1, 9);
    run(c, {MessageAnswer::Cancel});
    // The dot is never registered, so the sheet itself is unmodified. New, Load and Drop do not
    // ask about saving here, so the scripted Cancel proves nothing about whether they go on, and
    // that is checked only for the two that count canvases.
    EXPECT_EQ(questionsAsked().size(), c.countsCanvases ? 1u : 0u);
    if (c.countsCanvases) {
        EXPECT_FALSE(c.wentOn(state, host));
    }
}

// Seven tests run for five commands, 35 in all, named like
// Commands/UnsavedCommandTest.CancelDoesNothing/Load.
INSTANTIATE_TEST_SUITE_P(Commands, UnsavedCommandTest,
                         ::testing::Values(New, Load, Drop, Exit, CloseBox),
                         [](const auto& info) { return std::string(info.param.name); });

// A Save-as that does not write stops the command, and the sheet stays unsaved.
enum class SaveFailure { DialogCancelled, ProtectedName, Unwritable };

class UnsavedSaveFailureTest
    : public UnsavedBase,
      public ::testing::WithParamInterface<std::tuple<Command, SaveFailure>> {};

TEST_P(UnsavedSaveFailureTest, StopsTheCommand) {
    const auto& [c, failure] = GetParam();
    // The sheet is still named base.bmp, so answering Yes has to go through a save dialog, where
    // the failure is arranged.
    registerACell();
    // BASE.BMP differs from the template's name in case and lies in another folder, yet has to be
    // refused. The folder named missing is never created, so the last path cannot be written.
    if (failure == SaveFailure::DialogCancelled)
        host.cancelDialog();
    else if (failure == SaveFailure::ProtectedName)
        host.answerDialog((folder / "work" / "BASE.BMP").string());
    else
        host.answerDialog((folder / "missing" / "saved.bmp").string());
    run(c, {MessageAnswer::Yes});
    // One dialog in total: a failed save is not followed by a second attempt, nor by Load's open
    // dialog.
    EXPECT_EQ(host.dialogs.size(), 1u);
    EXPECT_FALSE(c.wentOn(state, host));
    EXPECT_TRUE(state.document.sheetModified);
    EXPECT_EQ(readBytes(folder / "base.bmp"), templateBytes);
    EXPECT_FALSE(fs::exists(folder / "work" / "BASE.BMP"));
    // Cancelling the dialog adds nothing to the save question, so 1; a refused or failed write
    // adds one message, so 2.
    EXPECT_EQ(host.messages.size(), failure == SaveFailure::DialogCancelled ? 1u : 2u);
}

std::string
saveFailureName(const ::testing::TestParamInfo<std::tuple<Command, SaveFailure>>& info) {
    // Indexed by the enum's value, so the order must match SaveFailure. Load with ProtectedName,
    // value 1, gives LoadProtectedName.
    static const char* const failures[] = {"DialogCancelled", "ProtectedName", "Unwritable"};
    return std::string(std::get<0>(info.param).name) +
           failures[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Commands, UnsavedSaveFailureTest,
                         ::testing::Combine(::testing::Values(New, Load, Drop, Exit, CloseBox),
                                            ::testing::Values(SaveFailure::DialogCancelled,
                                                              SaveFailure::ProtectedName,
                                                              SaveFailure::Unwritable)),
                         saveFailureName);

// --- The modified flag ---

struct FlagStep {
    const char* name;
    // A plain function pointer, so the lambdas in the tables cannot capture anything and reach the
    // fixture through their argument.
    void (*step)(UnsavedBase&);
};
void PrintTo(const FlagStep& s, std::ostream* out) {
    *out << s.name;
}

using UnsavedFlagTest = UnsavedBase;

class SheetClearedTest : public UnsavedFlagTest, public ::testing::WithParamInterface<FlagStep> {};

TEST_P(SheetClearedTest, RegisteringMarksTheSheetAndThisClearsIt) {
    // Gives the sheet a name of its own; under the template's name the OverwriteSave row would be
    // refused and the flag would stay set.
    loadHero();
    EXPECT_FALSE(state.document.sheetModified);
    registerACell();
    GetParam().step(*this);
    EXPECT_FALSE(state.document.sheetModified);
    // Passing true counts drawn canvases as well, so the step must leave no mark on either side.
    EXPECT_FALSE(state.hasUnsavedWork(true));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SheetClearedTest,
    ::testing::Values(FlagStep{"New", [](UnsavedBase& t) { t.run(New, {MessageAnswer::No}); }},
                      FlagStep{"Load", [](UnsavedBase& t) { t.run(Load, {MessageAnswer::No}); }},
                      FlagStep{"Drop", [](UnsavedBase& t) { t.run(Drop, {MessageAnswer::No}); }},
                      FlagStep{"OverwriteSave",
                               [](UnsavedBase& t) {
                                   auto& f = t;
                                   f.state.overwriteSave(f.host);
                               }},
                      FlagStep{"SaveAs",
                               [](UnsavedBase& t) {
                                   auto& f = t;
                                   f.host.answerDialog((f.folder / "work" / "other.bmp").string());
                                   f.state.saveAs(f.host);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnsavedFlagTest, AFailedOrRefusedSaveLeavesTheSheetUnsaved) {
    registerACell();
    state.overwriteSave(host); // refused: the template's name
    EXPECT_TRUE(state.document.sheetModified);
    // A different folder does not help: the file name alone is enough for the refusal.
    host.answerDialog((folder / "work" / "base.bmp").string());
    state.saveAs(host); // refused: the template's name
    EXPECT_TRUE(state.document.sheetModified);
    host.answerDialog((folder / "missing" / "saved.bmp").string());
    state.saveAs(host); // cannot be written
    EXPECT_TRUE(state.document.sheetModified);
    // This step relies on the failed save-as having left the document with a name other than the
    // template's; otherwise overwriteSave would be refused before it asked anything.
    host.messageAnswers.push_back(MessageAnswer::Cancel);
    state.overwriteSave(host); // the name is its own now; answered Cancel
    EXPECT_TRUE(state.document.sheetModified);
    state.overwriteSave(host); // the folder is still missing
    EXPECT_TRUE(state.document.sheetModified);
    host.cancelDialog();
    state.saveAs(host);
    EXPECT_TRUE(state.document.sheetModified);
}

// Every writer of a canvas buffer marks its side, and none of them marks the sheet.
class CanvasDrawnTest : public UnsavedFlagTest, public ::testing::WithParamInterface<FlagStep> {};

// Canvas cells are 6 pixels wide and high and the 3 aims at the middle: column 2 gives x = 15, and
// 15 / 6 is 2 again. The release matters for line and box, which paint in paintBandCells when the
// band ends; pencil and fill paint on the press. Both events share one point, so a band covers a
// single cell.
void pressAt(UnsavedBase& t, int tool, int c, int r) {
    auto& f = t;
    f.state.selectTool(tool);
    const int x = 6 * c + 3, y = 6 * r + 3;
    f.state.canvasMouseDown(f.host, Side::Edit, Left, {}, x, y);
    f.state.canvasMouseUp(f.host, Side::Edit, Left, {}, x, y);
}

TEST_P(CanvasDrawnTest, DrawingMarksTheCanvas) {
    // A cell whose pixels differ from the drawing colours, so that every tool changes one.
    state.sheetViewMouseDown(Left, {}, 7 * 48 + 5, 5);
    // The press at x = 341 chose column 7 of row 0. fillPress returns before marking anything when
    // the pressed pixel already has the fill colour, so a cell of such pixels would make the Fill
    // row fail.
    state.loadCell(host);
    ASSERT_FALSE(state.hasUnsavedWork(true));
    GetParam().step(*this);
    EXPECT_TRUE(state.canvases.drawnOn[static_cast<std::size_t>(Side::Edit)]);
    EXPECT_FALSE(state.canvases.drawnOn[static_cast<std::size_t>(Side::Sub)]);
    EXPECT_FALSE(state.document.sheetModified);
    EXPECT_TRUE(state.hasUnsavedWork(true));
    // With false only the sheet counts, and drawing on a canvas does not change the sheet until it
    // is registered.
    EXPECT_FALSE(state.hasUnsavedWork(false));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CanvasDrawnTest,
    ::testing::Values(
        FlagStep{"Pencil", [](UnsavedBase& t) { pressAt(t, 0, 2, 2); }},
        FlagStep{"Fill", [](UnsavedBase& t) { pressAt(t, 1, 2, 2); }},
        FlagStep{"Line", [](UnsavedBase& t) { pressAt(t, 2, 2, 2); }},
        FlagStep{"Box", [](UnsavedBase& t) { pressAt(t, 3, 2, 2); }},
        FlagStep{"Key",
                 [](UnsavedBase& t) {
                     auto& f = t;
                     f.state.canvasKeyDown(f.host, Side::Edit, 'F', {});
                 }},
        FlagStep{"Undo",
                 [](UnsavedBase& t) {
                     auto& f = t;
                     pressAt(t, 0, 2, 2);
                     f.state.loadCell(f.host); // the canvas is as loaded; the undo slot is not
                     // The pencil's mark must be gone here, or the final check would pass without
                     // undoLast having marked anything.
                     ASSERT_FALSE(f.state.hasUnsavedWork(true));
                     f.state.undoLast();
                 }},
        FlagStep{"Paste",
                 [](UnsavedBase& t) {
                     auto& f = t;
                     f.state.selectTool(5);
                     f.state.canvasMouseDown(f.host, Side::Edit, Left, {}, 3, 3);
                     // 27 / 6 is 4, so the band runs from cell (0, 0) to (4, 4). Both ends belong
                     // to it, which makes a clip of 5 by 5.
                     f.state.canvasMouseUp(f.host, Side::Edit, Left, {}, 6 * 4 + 3, 6 * 4 + 3);
                     ASSERT_FALSE(f.state.hasUnsavedWork(true)) << "cutting a clip draws nothing";
                     f.state.preparePaste();
                     EXPECT_TRUE(f.state.hasUnsavedWork(true)) << "a placed paste counts";
                     // Leaving the side writes the placed paste into its buffer; the second switch
                     // makes Edit active again.
                     f.state.switchCanvas(); // sets it down
                     f.state.switchCanvas();
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

struct CleanCase {
    FlagStep step;
    // Whether the Edit side's mark must be gone after the step. The rows with false guard against
    // clearing too much.
    bool cleaned;
};
void PrintTo(const CleanCase& c, std::ostream* out) {
    *out << c.step.name;
}

class CanvasCleanedTest : public UnsavedFlagTest,
                          public ::testing::WithParamInterface<CleanCase> {};

TEST_P(CanvasCleanedTest, ALoadOrARegistrationOfThatCanvasOrASheetLoadCleansIt) {
    state.paintPixel(Side::Edit, 3, 3, 40);
    GetParam().step.step(*this);
    // The mark is the opposite of cleaned. The rows expecting it to stay also prove that
    // paintPixel set it in the first place.
    EXPECT_EQ(state.canvases.drawnOn[static_cast<std::size_t>(Side::Edit)], !GetParam().cleaned);
}

// New and Load run without scripted answers because a drawn canvas alone does not make them ask
// about saving.
INSTANTIATE_TEST_SUITE_P(
    Steps, CanvasCleanedTest,
    ::testing::Values(CleanCase{{"CellLoaded",
                                 [](UnsavedBase& t) {
                                     auto& f = t;
                                     f.state.loadCell(f.host);
                                 }},
                                true},
                      CleanCase{{"Registered", [](UnsavedBase& t) { t.state.registerCell(); }},
                                true},
                      CleanCase{{"New", [](UnsavedBase& t) { t.run(New, {}); }}, true},
                      CleanCase{{"Load", [](UnsavedBase& t) { t.run(Load, {}); }}, true},
                      CleanCase{{"CellLoadedOntoTheOtherSide",
                                 [](UnsavedBase& t) {
                                     auto& f = t;
                                     // The other side is now the active one, so the load replaces
                                     // that canvas and the dot on Edit is still unregistered work.
                                     f.state.switchCanvas();
                                     f.state.loadCell(f.host);
                                 }},
                                false},
                      CleanCase{{"RegisteredFromTheOtherSide",
                                 [](UnsavedBase& t) {
                                     auto& f = t;
                                     // Registration takes the active canvas, now the other side,
                                     // so Edit's dot has not reached the sheet and must keep its
                                     // mark.
                                     f.state.switchCanvas();
                                     f.state.registerCell();
                                 }},
                                false},
                      CleanCase{{"Saved",
                                 [](UnsavedBase& t) {
                                     auto& f = t;
                                     f.host.answerDialog(
                                         (f.folder / "work" / "other.bmp").string());
                                     // Saving writes the sheet, and an unregistered dot is not
                                     // part of it, so the canvas still holds unsaved work.
                                     f.state.saveAs(f.host);
                                 }},
                                false}),
    [](const auto& info) { return std::string(info.param.step.name); });

} // namespace
