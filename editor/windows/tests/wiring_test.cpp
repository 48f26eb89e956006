/*
 * Drives the editor's windows with synthetic mouse and key events and compares the state and the
 * visible widgets with what should follow. A fresh host, state and set of windows is built before
 * each test on a template whose cells and palette entries are all told apart by number. Events
 * enter through the widgets, the state changes, and the checks read both ends; where a test writes
 * to the state itself it may need sync() to bring the windows up to date. Messages and file
 * dialogs go to a scripted host, which hands out queued answers and records what it was asked.
 * Checks that depend on the window system, such as focus, activation and minimising, use the QTRY
 * macros because those changes arrive later.
 */
#include "editorstate.h"
#include "editorwindows.h"
#include "imagebutton.h"
#include "numberedsheet.h"
#include "scripted_host.h"
#include "sheetcore/sheetfile.h"
#include "temp_folder.h"
#include "toolkit/surfaceview.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace zelkin;

// The editor's windows wired to a fresh state for every test: real widget events go in, the
// state and what the windows show come out.
class EditorWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    // QtTest runs this before each test slot. The template has to be in the folder before startUp,
    // which gets that folder's path, and the windows are synced only once the state has started.
    void init() {
        zelkin::testing::writeNumberedTemplate(temp.path());
        host = std::make_unique<testsupport::ScriptedHost>();
        state = std::make_unique<EditorState>();
        windows = std::make_unique<EditorWindows>(*state, *host);
        // Counts the calls instead of ending the process, so that a test can tell one end from
        // none or from two.
        windows->onEnd = [this] { ++ends; };
        QVERIFY(state->startUp(*host, false, temp.path().string()));
        windows->sync();
        // Visibility, focus and grabbed pixels mean little before the window is on the screen, so
        // no test begins until it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&windows->mainWindow));
        ends = 0;
    }
    // The windows were built on *state, so they go first. The host stays until the next init
    // replaces it, when no windows are left that were built on it.
    void cleanup() {
        windows.reset();
        state.reset();
    }

    // Lists the top-level windows that exist, shown or hidden, which is how a test tells building
    // from opening. QtTest does not run it as a test, although it stands among the private slots,
    // because it returns a value.
    static QStringList builtWindows() {
        QStringList names;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName().startsWith(QStringLiteral("Form")))
                names << window->objectName();
        // topLevelWidgets() promises no order, and the callers compare whole lists.
        names.sort();
        return names;
    }

    // Only the main window is built at start-up; each other one when it is first opened, and
    // only once.
    void secondaryWindowsAreBuiltWhenFirstOpened() {
        QCOMPARE(builtWindows(), QStringList{QStringLiteral("Form1")});
        QTest::mouseClick(windows->mainWindow.animationButton, Qt::LeftButton);
        QCOMPARE(builtWindows(), (QStringList{QStringLiteral("Form1"), QStringLiteral("Form4")}));
        QVERIFY(windows->animation().isVisible());
        QTest::mouseClick(windows->animation().findChild<QPushButton*>(QStringLiteral("cmdExit")),
                          Qt::LeftButton);
        QVERIFY(!windows->animation().isVisible());
        QTest::mouseClick(windows->mainWindow.swatches[3], Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(8, 8));
        QTest::mouseClick(windows->picker().returnButton, Qt::LeftButton);
        // The second opening has to reuse the first picker: names are not made unique, so a second
        // one would put Form2 into the list below twice.
        QTest::mouseClick(windows->mainWindow.swatches[3], Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(8, 8));
        QVERIFY(windows->picker().isVisible());
        QCOMPARE(builtWindows(), (QStringList{QStringLiteral("Form1"), QStringLiteral("Form2"),
                                              QStringLiteral("Form4")}));
    }

    // Asking for the picker builds it without showing it, which is why its layout can be checked
    // here and the last line still finds it hidden.
    void pickerWindowStandsWhereItBelongs() {
        ColourPicker& picker = windows->picker();
        QCOMPARE(picker.objectName(), QStringLiteral("Form2"));
        QCOMPARE(picker.windowTitle(), QStringLiteral("色選択"));
        QCOMPARE(picker.size(), QSize(276, 321));
        QCOMPARE(picker.pos(), QPoint(76, 101));
        QVERIFY(!(picker.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(picker.windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(picker.pickerGrid->geometry(), QRect(8, 8, 261, 261));
        // The 2-pixel border takes 4 from 261 and leaves 257, which is 16 steps of 16 pixels and
        // one pixel more.
        QCOMPARE(picker.pickerGrid->contentsRect().size(), QSize(257, 257));
        QCOMPARE(picker.returnButton->geometry(), QRect(8, 280, 257, 33));
        QCOMPARE(picker.returnButton->text(), QStringLiteral("戻る"));
        QVERIFY(picker.returnButton->font().bold());
        QVERIFY(!picker.isVisible());
    }

    void shiftClickOnASlotOpensThePickerAndAPickClosesIt() {
        auto* slot = windows->mainWindow.swatches[3];
        QTest::mouseClick(slot, Qt::LeftButton, Qt::ShiftModifier, QPoint(8, 8));
        QVERIFY(windows->picker().isVisible());
        QCOMPARE(state->bar.pickerSlot, 3);
        // The focus moves only when the window system has activated the picker, so this check
        // waits for it.
        QTRY_COMPARE(QApplication::focusWidget(), windows->picker().returnButton);

        // Entry 50: column 2, row 3 of the grid, inside the 2-pixel border.
        QTest::mouseClick(windows->picker().pickerGrid, Qt::LeftButton, Qt::NoModifier,
                          QPoint(2 + 16 * 2 + 5, 2 + 16 * 3 + 5));
        QVERIFY(!windows->picker().isVisible());
        // The grid runs row by row with 16 entries in each, so column 2 of row 3 is 16 * 3 + 2 =
        // 50.
        QCOMPARE(state->bar.slotIndex[3], 50);
        QTRY_COMPARE(QApplication::focusWidget(), windows->mainWindow.canvas[0]);
    }

    // The click falls 16 pixels into the grid, on the line between columns 0 and 1, and 40 pixels
    // down, which is inside row 2 (32 to 47). It belongs to no entry, so the picker beeps and
    // stays open until its button is clicked. The right button with Shift opens the picker as the
    // left one does.
    void aSeparatorClickBeepsAndReturnCloses() {
        QTest::mouseClick(windows->mainWindow.swatches[0], Qt::RightButton, Qt::ShiftModifier,
                          QPoint(8, 8));
        QVERIFY(windows->picker().isVisible());
        QTest::mouseClick(windows->picker().pickerGrid, Qt::LeftButton, Qt::NoModifier,
                          QPoint(2 + 16, 2 + 40));
        QCOMPARE(host->beeps, 1);
        QVERIFY(windows->picker().isVisible());
        QTest::mouseClick(windows->picker().returnButton, Qt::LeftButton);
        QVERIFY(!windows->picker().isVisible());
    }

    void plainSlotClicksChooseTheColours() {
        // Read before the clicks, so that both colours are compared with what the slot held at the
        // start.
        const std::int16_t slot5 = state->bar.slotIndex[5];
        QTest::mouseClick(windows->mainWindow.swatches[5], Qt::LeftButton, Qt::NoModifier,
                          QPoint(8, 8));
        QCOMPARE(state->bar.foreIndex, slot5);
        QTest::mouseClick(windows->mainWindow.swatches[5], Qt::RightButton, Qt::NoModifier,
                          QPoint(8, 8));
        QCOMPARE(state->bar.backIndex, slot5);
        QVERIFY(!windows->picker().isVisible());
    }

    // Each tool has two buttons in the window, a normal and a pressed one, and exactly one of the
    // two is visible: the pressed one for the current tool, the normal one for the rest. The
    // pressed ones let mouse events through to the main window, so the second click is sent there,
    // at the centre of pressed button 3.
    void toolButtonsShowOnlyTheCurrentToolPressed() {
        QTest::mouseClick(windows->mainWindow.toolButtons[3], Qt::LeftButton);
        QCOMPARE(state->canvases.currentTool, CanvasTool::FilledBoxTool);
        QCOMPARE(state->canvases.previousTool, CanvasTool::PencilTool);
        for (int i = 0; i < ToolCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            QCOMPARE(windows->mainWindow.pressedToolButtons[k]->isVisible(), i == 3);
            QCOMPARE(windows->mainWindow.toolButtons[k]->isVisible(), i != 3);
            QVERIFY(windows->mainWindow.pressedToolButtons[k]->testAttribute(
                Qt::WA_TransparentForMouseEvents));
        }
        // A click on the pressed button changes nothing, not even the previous tool.
        QTest::mouseClick(&windows->mainWindow, Qt::LeftButton, Qt::NoModifier,
                          windows->mainWindow.pressedToolButtons[3]->geometry().center());
        // currentTool would read the same after a second choice of tool 3; it is previousTool,
        // still the pencil, that shows the click was ignored.
        QCOMPARE(state->canvases.currentTool, CanvasTool::FilledBoxTool);
        QCOMPARE(state->canvases.previousTool, CanvasTool::PencilTool);
    }

    void theSwitchMovesActivityFocusAndMarker() {
        state->canvases.pencilMarkerShown = true;
        state->canvases.cursorColumn = 4;
        state->canvases.cursorRow = 7;
        // The cursor was set in the state directly, with no widget event to pass it on, so the
        // windows have to be synced by hand.
        windows->sync();
        QVERIFY(windows->mainWindow.marker[0]->isVisible());
        // Column 4 and row 7 fit 6 pixels a step from an offset of 3: 6 * 4 + 3 = 27 and 6 * 7 + 3
        // = 45.
        QCOMPARE(windows->mainWindow.marker[0]->pos(), QPoint(27, 45));
        QTest::mouseClick(windows->mainWindow.switchButton, Qt::LeftButton);
        QVERIFY(!windows->mainWindow.canvas[0]->isEnabled());
        QVERIFY(windows->mainWindow.canvas[1]->isEnabled());
        QVERIFY(!windows->mainWindow.marker[0]->isVisible());
        QVERIFY(windows->mainWindow.marker[1]->isVisible());
        // The state has one cursor for both sides, so the marker turns up at the same place on the
        // other canvas.
        QCOMPARE(windows->mainWindow.marker[1]->pos(), QPoint(27, 45));
        QTRY_COMPARE(QApplication::focusWidget(), windows->mainWindow.canvas[1]);
    }

    void sheetViewClickThenLoadAndRegister() {
        // Cell (2, 1) holds index 2 + 13 = 15 everywhere.
        QTest::mouseClick(windows->mainWindow.sheetView, Qt::LeftButton, Qt::NoModifier,
                          QPoint(2 + 100, 2 + 60));
        // Without the 2-pixel border the click is at (100, 60); with cells of 48 pixels that gives
        // column 100 / 48 = 2 and row 60 / 48 = 1.
        QCOMPARE(state->model().selectedCell, (sheetcore::Cell{2, 1}));
        QTest::mouseClick(windows->mainWindow.loadCellButton, Qt::LeftButton);
        QCOMPARE(state->model().editBuffer.at(20, 20), 15);
        const QImage shot = windows->mainWindow.preview[0]->grab().toImage();
        // The grab includes the border, hence the 2 added to each coordinate. Palette entry 15 of
        // the template is (15, 7, 9), so the colour proves both the index and the palette.
        QCOMPARE(shot.pixelColor(2 + 20, 2 + 20), QColor(15, 7, 9));
        state->paintPixel(Side::Edit, 0, 0, 99);
        QTest::mouseClick(windows->mainWindow.registerButton, Qt::LeftButton);
        // Cell (2, 1) begins at x = 2 * 48 = 96 and y = 1 * 48 = 48, so pixel (0, 0) of the edit
        // buffer lands there.
        QCOMPARE(state->model().sheet.at(96, 48), 99);
    }

    void exitAskedAndConfirmedEndsOnce() {
        host->messageAnswers.push_back(toolkit::MessageAnswer::Cancel);
        QTest::mouseClick(windows->mainWindow.exitButton, Qt::LeftButton);
        QCOMPARE(ends, 0);
        QVERIFY(windows->mainWindow.isVisible());
        // No answer is queued for this click, so it goes by what the scripted host replies when
        // its queue is empty.
        QTest::mouseClick(windows->mainWindow.exitButton, Qt::LeftButton);
        // Ending also closes the window, and that must not count as a second end.
        QCOMPARE(ends, 1);
        QVERIFY(!windows->mainWindow.isVisible());
    }

    void theCloseBoxEndsWithoutAsking() {
        windows->mainWindow.close();
        QCOMPARE(ends, 1);
        QVERIFY(host->messages.empty());
    }

    // With a registered cell unsaved, the close box asks first: キャンセル keeps the window open,
    // いいえ ends as the close box does without unsaved work.
    void theCloseBoxAsksAboutUnsavedWork() {
        // Registering is enough to make the sheet count as unsaved, even with nothing painted
        // before.
        QTest::mouseClick(windows->mainWindow.registerButton, Qt::LeftButton);
        host->messageAnswers.push_back(toolkit::MessageAnswer::Cancel);
        // close() returns false when the window refuses the close event, which is how the
        // cancelled question shows up here.
        QVERIFY(!windows->mainWindow.close());
        QCOMPARE(ends, 0);
        QVERIFY(windows->mainWindow.isVisible());
        QCOMPARE(host->messages.size(), std::size_t{1});
        QCOMPARE(host->messages.back().text, std::string("シートの変更を保存しますか？"));
        QVERIFY(host->messages.back().buttons == toolkit::MessageButtons::YesNoCancel);
        host->messageAnswers.push_back(toolkit::MessageAnswer::No);
        QVERIFY(windows->mainWindow.close());
        QCOMPARE(ends, 1);
        QVERIFY(!windows->mainWindow.isVisible());
        // One question for each attempt to close: the second one asks again instead of remembering
        // the first answer.
        QCOMPARE(host->messages.size(), std::size_t{2});
    }

    // Each button is recognised by the title of the message or dialog it brings up, so two buttons
    // wired to each other's commands would fail here.
    void fileButtonsReachTheirCommands() {
        QTest::mouseClick(windows->mainWindow.overwriteButton, Qt::LeftButton);
        QCOMPARE(host->messages.back().title, std::string("上書禁止"));
        QTest::mouseClick(windows->mainWindow.loadButton, Qt::LeftButton);
        QCOMPARE(host->dialogs.back().title, std::string("読込ファイルの指定"));
        QTest::mouseClick(windows->mainWindow.saveAsButton, Qt::LeftButton);
        QCOMPARE(host->dialogs.back().title, std::string("保存ファイルの指定"));
        host->messageAnswers.push_back(toolkit::MessageAnswer::Cancel);
        QTest::mouseClick(windows->mainWindow.newButton, Qt::LeftButton);
        QCOMPARE(host->messages.back().title, std::string("新規作成"));
    }

    void animationEventsReachTheState() {
        QTest::mouseClick(windows->mainWindow.animationButton, Qt::LeftButton);
        AnimationWindow& animation = windows->animation();
        QVERIFY(state->animation.visible);
        // Cell (2, 1) of the strip becomes the first frame, and a step shows it.
        QTest::mouseClick(animation.strip, Qt::LeftButton, Qt::NoModifier,
                          QPoint(2 + 48 * 2 + 20, 2 + 48 + 20));
        // Without the border the click is at (116, 68), and 116 / 48 = 2, 68 / 48 = 1.
        QCOMPARE(state->animation.frameCount, std::int16_t{1});
        // The right button with Shift chooses too; a click on a frame picture chooses nothing.
        QTest::mouseClick(animation.strip, Qt::RightButton, Qt::ShiftModifier,
                          QPoint(2 + 48 * 3 + 20, 2 + 20));
        QCOMPARE(state->animation.frameCount, std::int16_t{2});
        QTest::mouseClick(animation.findChild<QWidget*>(QStringLiteral("picSelected(0)")),
                          Qt::LeftButton);
        QCOMPARE(state->animation.frameCount, std::int16_t{2});
        QTest::mouseClick(animation.stepButton, Qt::LeftButton);
        // The two chosen cells differ in colour, index 15 for (2, 1) and 3 for (3, 0), so showing
        // the wrong frame would be noticed. Both points lie 20 pixels into the cell.
        QCOMPARE(state->animation.display.Point(20, 20),
                 state->document.sheetView.Point(48 * 2 + 20, 48 + 20));
        QTest::mouseClick(animation.returnButton, Qt::LeftButton);
        QVERIFY(!state->animation.visible);
        QVERIFY(!animation.isVisible());
    }

    // The window manager's close request leaves the animation as "戻る" does: the state says
    // closed, and the next key paints instead of bringing the window back.
    void theAnimationCloseBoxActsAsReturn() {
        QTest::mouseClick(windows->mainWindow.swatches[5], Qt::LeftButton, Qt::NoModifier,
                          QPoint(8, 8));
        // The slot's colour is chosen first so that the pixel painted by the space key further
        // down has a known index.
        const auto pen = static_cast<std::uint8_t>(state->bar.foreIndex);
        QTest::mouseClick(windows->mainWindow.animationButton, Qt::LeftButton);
        QVERIFY(windows->animation().isVisible());
        QVERIFY(windows->animation().close());
        QVERIFY(!state->animation.visible);
        QVERIFY(!windows->animation().isVisible());
        // The key goes to the canvas of the main window, which has to accept input again now that
        // the animation is closed.
        QTest::keyClick(windows->mainWindow.canvas[0], Qt::Key_Space);
        QVERIFY(!windows->animation().isVisible());
        QCOMPARE(
            state->model().editBuffer.at(state->canvases.cursorColumn, state->canvases.cursorRow),
            pen);
    }

    // Each secondary window stands over the main window (WM_TRANSIENT_FOR on X) and has no
    // minimise button.
    void secondaryWindowsBelongToTheMainWindow() {
        // Calling the four accessors builds the windows without opening them; parent, type and
        // flags can be read while they are hidden.
        const std::initializer_list<QWidget*> secondary = {
            &windows->picker(), &windows->pasteMode(), &windows->animation(),
            &windows->clipEditor()};
        for (QWidget* window : secondary) {
            // A widget with a parent is normally embedded in it; the Qt::Dialog type makes it a
            // window of its own that still belongs to the main window.
            QVERIFY2(window->isWindow(), qPrintable(window->objectName()));
            QCOMPARE(window->parentWidget(), &windows->mainWindow);
            QCOMPARE(window->windowType(), Qt::Dialog);
            QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
            QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        }
    }

    // In both windows the key is sent to a child, the grid or the step button, and not to the
    // window itself, so Escape has to work wherever the focus is. The state is checked along with
    // the widget, since a window that merely hid itself would leave the state saying it is open.
    void escapeLeavesThePickerAndTheAnimation() {
        QTest::mouseClick(windows->mainWindow.swatches[3], Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(8, 8));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&windows->picker()));
        QTest::keyClick(windows->picker().pickerGrid, Qt::Key_Escape);
        QVERIFY(!state->windows.pickerVisible);
        QVERIFY(!windows->picker().isVisible());

        QTest::mouseClick(windows->mainWindow.animationButton, Qt::LeftButton);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&windows->animation()));
        QTest::keyClick(windows->animation().stepButton, Qt::Key_Escape);
        QVERIFY(!state->animation.visible);
        QVERIFY(!windows->animation().isVisible());
    }

    // A window manager that minimises the modal animation anyway leaves a blocked main window;
    // a click on it brings the animation back instead of reaching the canvas.
    void aClickOnTheMainWindowBringsTheMinimisedAnimationBack() {
        QTest::mouseClick(windows->mainWindow.animationButton, Qt::LeftButton);
        AnimationWindow& animation = windows->animation();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&animation));
        animation.showMinimized();
        QTRY_VERIFY(animation.isMinimized());
        // Kept for the last check: this is the pixel at the corner the click is aimed at, and it
        // must not be painted.
        const std::uint8_t before = state->model().editBuffer.at(0, 0);
        QTest::mouseClick(windows->mainWindow.canvas[0], Qt::LeftButton, Qt::NoModifier,
                          QPoint(5, 5));
        QTRY_VERIFY(!animation.isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&animation));
        QVERIFY(state->animation.visible);
        QCOMPARE(state->model().editBuffer.at(0, 0), before);
    }

    // The picker does not block the main window, so a slot can be clicked while it is minimised.
    // The click then does two things: it moves the picker from slot 3 to slot 4 and brings the
    // window back.
    void shiftClickBringsTheMinimisedPickerBack() {
        QTest::mouseClick(windows->mainWindow.swatches[3], Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(8, 8));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&windows->picker()));
        windows->picker().showMinimized();
        QTRY_VERIFY(windows->picker().isMinimized());
        QTest::mouseClick(windows->mainWindow.swatches[4], Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(8, 8));
        QCOMPARE(state->bar.pickerSlot, 4);
        QTRY_VERIFY(!windows->picker().isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&windows->picker()));
    }

  private:
    // One folder serves all the tests, and init writes the template into it anew each time.
    // Members are destroyed in reverse order, so the windows go before the state and the host they
    // were built on, and the folder goes last.
    testsupport::TempFolder temp{"zelkin-windows"};
    std::unique_ptr<testsupport::ScriptedHost> host;
    std::unique_ptr<EditorState> state;
    std::unique_ptr<EditorWindows> windows;
    int ends = 0;
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it; QtTest finds the test slots through it.
QTEST_MAIN(EditorWindowsTest)
#include "wiring_test.moc"
