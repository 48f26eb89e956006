/*
 * Plays keys into the real windows and checks where the focus lands and what changed in the editor
 * state. init waits until the main window is active and the canvas has the focus, because key
 * presses go to the focused widget and the tests start from there. Where focus or state may settle
 * only after events are processed, the checks retry; elsewhere they compare at once. Message boxes
 * run their own event loop, so the test of the exit question sets a timer to answer the box before
 * pressing the key that opens it.
 */
#include "editorstate.h"
#include "editorwindows.h"
#include "focusframe.h"
#include "imagebutton.h"
#include "keyboard_walk.h"
#include "numberedsheet.h"
#include "sheetcore/sheetfile.h"
#include "temp_folder.h"
#include "toolkit/qthost.h"
#include "toolkit/surfaceview.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace zelkin;
using testsupport::focusName;
using testsupport::focusWalk;
using testsupport::pressKey;

// The main window and the picker with the keyboard alone: every control a mouse presses is
// reached with Tab and answers keys, and the focus shows. The windows run with the real host,
// so that a question is a real message box answered with real keys.
class KeyboardTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { testsupport::prepareTestApplication(); }

    // The host is created before the windows although its dialogs need a window as parent.
    void init() {
        zelkin::testing::writeNumberedTemplate(temp.path());
        state = std::make_unique<EditorState>();
        // The lambda looks at windows each time it is called, not when the host is built. It
        // therefore gives null until the windows exist and again once they are released.
        host = std::make_unique<toolkit::QtHost>(
            [this]() -> QWidget* { return windows ? windows->dialogParent() : nullptr; });
        windows = std::make_unique<EditorWindows>(*state, *host);
        windows->onEnd = [this] { ++ends; };
        QVERIFY(state->startUp(*host, false, temp.path().string()));
        windows->sync();
        // Waits for activation, not mere exposure: a window that is not active gives none of its
        // widgets the keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(&windows->mainWindow));
        QTRY_COMPARE(focusName(), QStringLiteral("picEdit"));
        // Cleared last, so that ends counts only what happens within the test itself.
        ends = 0;
    }
    // The windows are released before the host and the state they were given by reference.
    void cleanup() {
        windows.reset();
        host.reset();
        state.reset();
    }

    // Every control a mouse presses, in the order of the window's rows; the pressed tool's
    // picture takes no press and is left out, the inactive canvas too.
    void tabReachesEveryControlAMousePresses() {
        // The list starts and finishes with picEdit, since the walk is a full round.
        QStringList expected{QStringLiteral("picEdit"), QStringLiteral("imgReg"),
                             QStringLiteral("imgEdit")};
        // Starts at 1 because tool 0, the pencil, is current after start-up and its raised button
        // is hidden.
        for (int i = 1; i < ToolCount; ++i)
            expected << QStringLiteral("imgToolU(%1)").arg(i);
        expected << QStringLiteral("imgChg") << QStringLiteral("cmdCopy")
                 << QStringLiteral("cmdClip");
        for (int k = 0; k < 10; ++k)
            expected << QStringLiteral("picPalette(%1)").arg(k);
        expected << QStringLiteral("cmdUndo") << QStringLiteral("cmdAnime")
                 << QStringLiteral("cmdNew") << QStringLiteral("cmdLoad")
                 << QStringLiteral("cmdOverw") << QStringLiteral("cmdSave")
                 << QStringLiteral("cmdExit") << QStringLiteral("picMain")
                 << QStringLiteral("picEdit");
        // One key press fewer than names, as the starting control is in the list too. With six
        // tools there are 30 names and 29 steps.
        const auto steps = static_cast<int>(expected.size()) - 1;
        QCOMPARE(focusWalk(steps), expected);
        // The forward walk ended on picEdit, where the backward one begins, so the same list
        // reversed is the expected result.
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(focusWalk(steps, true), expected);
    }

    void spaceAndReturnOnAToolButtonChooseItAndGiveTheCanvasTheKeys_data() {
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("key");
        // Tool 0 is left out because it is already current, so choosing it would prove nothing.
        for (int tool = 1; tool < ToolCount; ++tool)
            for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
                QTest::addRow("tool %d key %x", tool, static_cast<int>(key))
                    << tool << static_cast<int>(key);
    }
    void spaceAndReturnOnAToolButtonChooseItAndGiveTheCanvasTheKeys() {
        QFETCH(int, tool);
        QFETCH(int, key);
        ImageButton* button = windows->mainWindow.toolButtons[static_cast<std::size_t>(tool)];
        // Focus is set directly with the reason Tab would give, so this test does not depend on
        // the tab order.
        button->setFocus(Qt::TabFocusReason);
        QCOMPARE(focusName(), button->objectName());
        pressKey(static_cast<Qt::Key>(key));
        QCOMPARE(static_cast<int>(state->canvases.currentTool), tool);
        QCOMPARE(focusName(), QStringLiteral("picEdit"));
        // Back to the pencil the same way: its button is the first tool button again.
        windows->mainWindow.toolButtons[0]->setFocus(Qt::TabFocusReason);
        // The pencil's raised button can take the focus only because choosing another tool has
        // made it visible again.
        pressKey(Qt::Key_Space);
        QCOMPARE(state->canvases.currentTool, CanvasTool::PencilTool);
    }

    void otherKeysOnAnImageButtonPressNothing() {
        ImageButton* button = windows->mainWindow.switchButton;
        button->setFocus(Qt::TabFocusReason);
        for (Qt::Key key : {Qt::Key_A, Qt::Key_P, Qt::Key_1})
            pressKey(key);
        // Space counts as a press only without Ctrl. A press would have switched to the other
        // canvas and moved the focus there, so the side and the focus together show that nothing
        // happened.
        pressKey(Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(state->activeSide(), Side::Edit);
        QCOMPARE(focusName(), QStringLiteral("imgChg"));
    }

    void imgChgImgEditAndImgRegAnswerTheirKeys() {
        MainWindow& w = windows->mainWindow;
        w.switchButton->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_Space);
        QCOMPARE(state->activeSide(), Side::Sub);
        QCOMPARE(focusName(), QStringLiteral("picSubs"));

        // Cell (2, 1) holds index 15 everywhere; it is chosen in the sheet view by keys.
        w.sheetView->setFocus(Qt::TabFocusReason);
        // From cell (0, 0), two steps right and one down reach (2, 1).
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
            pressKey(key);
        QCOMPARE(state->model().selectedCell, (sheetcore::Cell{2, 1}));
        QCOMPARE(focusName(), QStringLiteral("picMain"));
        // The cell goes to whichever canvas is active; the switch above made that the sub canvas,
        // so subBuffer is filled and picSubs gets the keys.
        w.loadCellButton->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_Return);
        QCOMPARE(state->model().subBuffer.at(20, 20), 15);
        QCOMPARE(focusName(), QStringLiteral("picSubs"));

        pressKey(Qt::Key_Space); // the pencil key paints the cursor pixel (0, 0)
        QCOMPARE(state->model().subBuffer.at(0, 0), state->bar.foreIndex);
        w.registerButton->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_Space);
        // Registering writes the canvas back to the selected cell. With cells of 48 pixels, its
        // pixel (0, 0) lands on the sheet at (2 * 48, 1 * 48) = (96, 48).
        QCOMPARE(state->model().sheet.at(96, 48), state->bar.foreIndex);
        QCOMPARE(focusName(), QStringLiteral("picSubs"));
    }

    void returnOnTheSheetViewLoadsTheSelectedCell() {
        windows->mainWindow.sheetView->setFocus(Qt::TabFocusReason);
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right})
            pressKey(key);
        // Return loads the cell as the load button does, here into the edit canvas because no
        // switch took place. Pixel (47, 47) is the last of the cell, so the check reaches its far
        // corner.
        pressKey(Qt::Key_Return);
        // Cell (3, 1) holds index 3 + 13 = 16.
        QCOMPARE(state->model().editBuffer.at(47, 47), 16);
        QCOMPARE(focusName(), QStringLiteral("picEdit"));
    }

    // The pictures that take keys frame themselves while they have them, and only then.
    void theFocusedControlShowsAFrame() {
        MainWindow& w = windows->mainWindow;
        QWidget* controls[] = {w.sheetView, w.swatches[3], w.canvas[0]};
        for (QWidget* control : controls) {
            auto* frame = control->findChild<FocusFrame*>();
            QVERIFY2(frame, qPrintable(control->objectName()));
            control->setFocus(Qt::TabFocusReason);
            QVERIFY2(frame->isVisible(), qPrintable(control->objectName()));
            // Any other control would do; the focus only has to leave the one under test.
            w.newButton->setFocus(Qt::TabFocusReason);
            QVERIFY2(!frame->isVisible(), qPrintable(control->objectName()));
        }
        // An image button draws its frame over its picture's edge.
        const QImage unfocused = w.registerButton->grab().toImage();
        // The button has no frame widget to look for, so two pictures of it, without and with the
        // focus, are compared.
        w.registerButton->setFocus(Qt::TabFocusReason);
        const QImage focused = w.registerButton->grab().toImage();
        QCOMPARE(focused.pixelColor(0, 0), QColor(Qt::white));
        QVERIFY(focused != unfocused);
    }

    void slotKeysChooseColoursAndOpenThePickerWhoseGridAnswersArrows() {
        MainWindow& w = windows->mainWindow;
        w.swatches[4]->setFocus(Qt::TabFocusReason);
        // On a colour slot, Space sets the foreground and hands the keys to the canvas, B sets the
        // background, and Shift+Space opens the picker for that slot.
        pressKey(Qt::Key_Space);
        QCOMPARE(state->bar.foreIndex, state->bar.slotIndex[4]);
        QCOMPARE(focusName(), QStringLiteral("picEdit"));
        w.swatches[6]->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_B);
        QCOMPARE(state->bar.backIndex, state->bar.slotIndex[6]);

        w.swatches[5]->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_Space, Qt::ShiftModifier);
        ColourPicker& picker = windows->picker();
        QVERIFY(picker.isVisible());
        QTRY_COMPARE(focusName(), QStringLiteral("cmdReturn"));
        // The picker opens with the focus on its return button; one step back reaches the grid.
        pressKey(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusName(), QStringLiteral("picCol"));
        QVERIFY(picker.cursorFrame->isVisible());

        const int start = state->bar.slotIndex[5];
        QCOMPARE(state->bar.pickerCursor, start);
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Right);
        // The grid is 16 entries wide, so Down adds 16 and Right adds 1.
        const int entry = start + 17;
        QCOMPARE(state->bar.pickerCursor, entry);
        // The frame stands round the entry's box, inside the grid's border.
        picker.cursorFrame->repaint();
        const QImage shot = picker.pickerGrid->grab().toImage();
        // The picture includes the grid's border of 2 pixels, and boxes repeat every 16. Entry 37,
        // for example, is in column 5 and row 2, which gives left 82 and top 34.
        const int left = 2 + 16 * (entry % 16);
        const int top = 2 + 16 * (entry / 16);
        QCOMPARE(shot.pixelColor(left, top), QColor(Qt::white));
        // The frame's far corner is 16 pixels on, at the start of the next box, so the frame
        // surrounds the box without covering its inside.
        QCOMPARE(shot.pixelColor(left + 16, top + 16), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(left + 8, top + 8),
                 QColor(entry, 7, 9)); // the entry's own colour inside

        // Shift+Return takes the entry for both the slot and the foreground, and closes the
        // picker.
        pressKey(Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(!picker.isVisible());
        QCOMPARE(state->bar.slotIndex[5], entry);
        QCOMPARE(state->bar.foreIndex, entry);
        QTRY_COMPARE(focusName(), QStringLiteral("picEdit"));
    }

    // The undo button has no mnemonic; Ctrl+Z presses it from the canvas.
    void ctrlZPressesUndo() {
        // The test saves the undo copy and raises the ready flag itself, because the pixel below
        // is painted directly on the state. The copy must come first, or it would already hold the
        // new pixel.
        state->saveUndo();
        state->undo.ready = true;
        const std::uint8_t before = state->model().editBuffer.at(5, 5);
        // Adding 1 gives a different value even at 255, where the cast wraps to 0.
        state->paintPixel(Side::Edit, 5, 5, static_cast<std::uint8_t>(before + 1));
        pressKey(Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(state->model().editBuffer.at(5, 5), before);
        // Undo uses up the saved copy, so the flag must be down afterwards.
        QVERIFY(!state->undo.ready);
        QTRY_COMPARE(focusName(), QStringLiteral("picEdit"));
    }

    // The sequence after which the editor once ended without a word: Shift+Tab to 終了, Space,
    // Escape in the question, Shift+P. The editor must still be there and answer keys.
    void exitRefusedWithEscapeLeavesTheEditorAnswering() {
        QString asked;
        QTimer answer;
        // Space on the exit button does not return until the message box closes, so the answer has
        // to come from a timer running inside the box's own event loop. The captured locals
        // outlive the timer's use of them.
        connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Ticks before the box is up are ignored and the timer tries again 20 ms later.
            if (box == nullptr || !box->isVisible())
                return;
            // Stopped before Escape is sent, so no later tick can send a second one.
            answer.stop();
            // Title and text are joined to check both at once; if no box had appeared, the string
            // would still be empty.
            asked = box->windowTitle() + QLatin1Char('|') + box->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        answer.start(20);

        while (focusName() != QStringLiteral("cmdExit")) {
            pressKey(Qt::Key_Tab, Qt::ShiftModifier);
            // Coming back to picEdit means a full round without meeting the exit button; failing
            // here keeps the loop from running for ever.
            QVERIFY(focusName() != QStringLiteral("picEdit"));
        }
        pressKey(Qt::Key_Space);
        QCOMPARE(asked, QStringLiteral("終了|終了しますか？"));
        QVERIFY(!state->windows.ended);
        QCOMPARE(ends, 0);
        QVERIFY(windows->mainWindow.isVisible());
        QTRY_COMPARE(focusName(), QStringLiteral("picEdit"));

        pressKey(Qt::Key_P, Qt::ShiftModifier);
        QVERIFY(state->canvases.pencilMarkerShown);
        QVERIFY(windows->mainWindow.marker[0]->isVisible());
        // The cursor moves from (0, 0) to (1, 0) and Space paints there, which proves that the
        // canvas still answers keys after the refused exit.
        pressKey(Qt::Key_Right);
        pressKey(Qt::Key_Space);
        QCOMPARE(state->model().editBuffer.at(1, 0), state->bar.foreIndex);
        QCOMPARE(ends, 0);
        QVERIFY(windows->mainWindow.isVisible());
    }

  private:
    testsupport::TempFolder temp{"zelkin-keyboard"};
    // Declared so that the windows, coming last, are destroyed first if cleanup has not released
    // them.
    std::unique_ptr<EditorState> state;
    std::unique_ptr<toolkit::QtHost> host;
    std::unique_ptr<EditorWindows> windows;
    int ends = 0;
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
