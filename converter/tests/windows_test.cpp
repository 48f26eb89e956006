// The windows are wired, named and placed: controls at their positions with their texts, and a
// click reaching the state and coming back as the visible window.

#include "captions.h"
#include "converterstate.h"
#include "drops.h"
#include "keyboard_walk.h"
#include "scripted_host.h"
#include "sheetcore/sheetfile.h"
#include "temp_folder.h"
#include "toolkit/drop.h"
#include "windows.h"

#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QtTest>

#include <cstdlib>
#include <filesystem>

using morvand::ConverterState;
using morvand::ConverterWindows;
using morvand::Window;
using testsupport::focusName;
using testsupport::focusWalk;
using testsupport::pressKey;

// Qt Test runs all the slots on one object, so host, temp and folder are shared between the tests,
// while each test makes its own state and windows. What a test leaves in the host is still there
// for the next one, which is why picture loaders are set back to nullptr and recorded dialogs are
// cleared before they are counted.
class ConverterWindowTests : public QObject {
    Q_OBJECT

  private:
    testsupport::ScriptedHost host;
    testsupport::TempFolder temp{"morvand-window"};
    // Initialised from temp, so it must stay declared after it. The path ends in a separator,
    // which lets the tests append a bare file name.
    QString folder = QString::fromStdString(temp.withSeparator());

    // A failing QVERIFY returns from this helper only, not from the test that called it.
    void startUp(ConverterState& state) {
        QVERIFY(state.startUp(host, false, folder.toStdString()));
    }

  private slots:
    // Qt Test calls this once before the other slots. The base.bmp written here lies in the folder
    // that each start-up is given, and it later serves as the good picture in the drop test.
    void initTestCase() {
        testsupport::prepareTestApplication();
        sheetcore::Palette palette{};
        palette[9] = {255, 0, 128};
        sheetcore::writeSheetFile(temp / "base.bmp", sheetcore::Sheet{}, palette);
    }

    // The captions' font takes no characters from other faces, so each must be in its own.
    void everyCaptionIsInTheFaceOfItsFont() {
        QCOMPARE(testsupport::captionCharactersNotInTheirFace(), QStringList());
    }

    // Each row is one run of the test of the same name. The number in "which" counts from 1 and
    // picks the window from an array, so the order there must match: main, selection, display,
    // mode.
    void windowsHaveTheirCaptionsAndDrawingAreas_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("size");
        QTest::newRow("main") << 1 << "Form1"
                              << "ＲＰＧツクール→ＯＭＢＲＥＬＴ" << QSize(250, 160);
        QTest::newRow("selection") << 2 << "Form2"
                                   << "選択画面" << QSize(660, 448);
        QTest::newRow("display") << 3 << "Form3"
                                 << "表示画面" << QSize(660, 165);
        QTest::newRow("mode") << 4 << "Form4"
                              << "モード選択" << QSize(262, 272);
    }
    void windowsHaveTheirCaptionsAndDrawingAreas() {
        QFETCH(int, which);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QSize, size);
        ConverterState state;
        ConverterWindows windows(state, host);
        QWidget* forms[] = {&windows.mainWindow, &windows.selectionWindow, &windows.displayWindow,
                            &windows.modeWindow};
        QWidget* w = forms[which - 1];
        QCOMPARE(w->objectName(), name);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->size(), size);
        // Minimum and maximum equal to the size mean that the user cannot resize the window.
        QCOMPARE(w->minimumSize(), size);
        QCOMPARE(w->maximumSize(), size);
        const Qt::WindowFlags flags = w->windowFlags();
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    }

    // The rectangles are relative to the control's parent. The two options therefore start at x 16
    // within frmOption, which itself stands at x 8 in the window. The picture boxes include their
    // borders: 644 x 388 for the selection is 640 x 384 with a line of 2 pixels on each side.
    void controlsArePlacedWithTheirTexts_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::newRow("picMain") << 1 << "picMain" << QRect(40, 16, 68, 132) << "";
        QTest::newRow("cmdLoad") << 1 << "cmdLoad" << QRect(144, 16, 65, 25) << "原画読込";
        QTest::newRow("cmdSelect") << 1 << "cmdSelect" << QRect(144, 48, 65, 25) << "原画選択";
        QTest::newRow("cmdSave") << 1 << "cmdSave" << QRect(144, 80, 65, 25) << "登録";
        QTest::newRow("cmdExit1") << 1 << "cmdExit" << QRect(144, 122, 65, 25) << "終了";
        QTest::newRow("picSelect") << 2 << "picSelectArea" << QRect(8, 8, 644, 388) << "";
        QTest::newRow("cmdExit2") << 2 << "cmdExit" << QRect(8, 408, 644, 33) << "選　択　終　了";
        QTest::newRow("imgDisplay") << 3 << "imgDisplay" << QRect(8, 8, 644, 100) << "";
        QTest::newRow("cmdExit3") << 3 << "cmdExit" << QRect(8, 120, 644, 33) << "表　示　終　了";
        QTest::newRow("lblTitle") << 4 << "lblTitle" << QRect(8, 8, 239, 21)
                                  << "外輪郭變換モードの設定";
        QTest::newRow("txtExplain") << 4 << "txtExplain" << QRect(8, 40, 241, 73) << "";
        QTest::newRow("frmOption") << 4 << "frmOption" << QRect(8, 120, 241, 89) << "";
        QTest::newRow("optMode0") << 4 << "optMode0" << QRect(16, 16, 217, 25)
                                  << "黒の外輪郭を曖昧にする。";
        QTest::newRow("optMode1") << 4 << "optMode1" << QRect(16, 48, 217, 25)
                                  << "黒の外輪郭を明瞭にする。";
        QTest::newRow("cmdExit4") << 4 << "cmdExit" << QRect(8, 216, 241, 41) << "戻る";
    }
    void controlsArePlacedWithTheirTexts() {
        QFETCH(int, which);
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        ConverterState state;
        ConverterWindows windows(state, host);
        QWidget* forms[] = {&windows.mainWindow, &windows.selectionWindow, &windows.displayWindow,
                            &windows.modeWindow};
        // The search starts at one window, as each of the four has its own cmdExit. It goes down
        // through all levels, which is how the options inside frmOption are found.
        auto* control = forms[which - 1]->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QCOMPARE(control->geometry(), geometry);
        // Texts are compared for buttons and labels only; the empty text in the rows for the
        // explanation and the option frame is a filler that is not looked at.
        if (auto* b = qobject_cast<QAbstractButton*>(control)) {
            QCOMPARE(b->text(), text);
        } else if (auto* l = qobject_cast<QLabel*>(control)) {
            QCOMPARE(l->text(), text);
            QVERIFY(l->alignment().testFlag(Qt::AlignHCenter));
        }
    }

    void explanationHasItsFourLinesInDarkBlueOnGrey() {
        ConverterState state;
        ConverterWindows windows(state, host);
        const QString text = windows.modeWindow.explanation->toPlainText();
        QCOMPARE(
            text,
            QString("黒色で描画された外側の輪郭の變換モー\nドを設定します。明瞭を選択した場合に\n"
                    "は、外側の輪郭線には、アンチエイリア\n"
                    "スを施しません。デフォルトは、明瞭ですが、好みに合わせて選択して下さい。"
                    "\n"));
        // The colours come from a style sheet, which Qt works into the palettes when a widget is
        // polished, at the latest when it is shown. The window is therefore shown before they are
        // read.
        windows.modeWindow.show();
        const QPalette palette = windows.modeWindow.explanation->viewport()->palette();
        QCOMPARE(palette.color(QPalette::Base), QColor(192, 192, 192));
        QCOMPARE(windows.modeWindow.explanation->palette().color(QPalette::Text),
                 QColor(0, 0, 192));
        windows.modeWindow.hide();
    }

    // The first sync() brings the state to the screen: the constructor shows no window, and the
    // buttons get their enabled state from there too. Clear is checked because optMode0 is false
    // after start-up.
    void startUpShowsOnlyTheModeWindowWithClearSelected() {
        ConverterState state;
        startUp(state);
        ConverterWindows windows(state, host);
        windows.sync();
        QVERIFY(windows.modeWindow.isVisible());
        QVERIFY(windows.modeWindow.isModal());
        QVERIFY(!windows.mainWindow.isVisible());
        QVERIFY(windows.modeWindow.clearOption->isChecked());
        QVERIFY(!windows.modeWindow.blurredOption->isChecked());
        QVERIFY(!windows.mainWindow.selectButton->isEnabled());
        QVERIFY(!windows.mainWindow.saveButton->isEnabled());
        QVERIFY(windows.mainWindow.loadButton->isEnabled());
        windows.modeWindow.hide();
    }

    void modeWindowButtonsReachTheState() {
        ConverterState state;
        startUp(state);
        ConverterWindows windows(state, host);
        windows.sync();
        // No sync() is needed after a click, since the windows run it themselves after each
        // handler. The option only sets optMode0; OutlineMode is read after the back button has
        // confirmed the choice.
        QTest::mouseClick(windows.modeWindow.blurredOption, Qt::LeftButton);
        QVERIFY(state.optMode0);
        QTest::mouseClick(windows.modeWindow.backButton, Qt::LeftButton);
        QCOMPARE(state.OutlineMode, std::int16_t{0});
        QVERIFY(!windows.modeWindow.isVisible());
        QVERIFY(windows.mainWindow.isVisible());
        windows.mainWindow.hide();
    }

    void escapeDoesNotLeaveTheModeWindow() {
        ConverterState state;
        startUp(state);
        ConverterWindows windows(state, host);
        windows.sync();
        // QDialog answers Escape by calling reject(), which ModeWindow overrides with an empty
        // body, so the window must still be there.
        QTest::keyClick(&windows.modeWindow, Qt::Key_Escape);
        QVERIFY(windows.modeWindow.isVisible());
        windows.modeWindow.hide();
    }

    void modalLoopEndsWhenTheModeIsChosen() {
        ConverterState state;
        startUp(state);
        ConverterWindows windows(state, host);
        // The click has to be queued beforehand, because runModeWindow() blocks in the dialog's
        // own event loop. The timer fires inside that loop, the handler confirms the mode, and the
        // sync() after it calls done(), which ends the loop. If that chain broke, the test would
        // hang here.
        QTimer::singleShot(0, [&] { windows.modeWindow.backButton->click(); });
        windows.runModeWindow();
        QCOMPARE(state.visible, Window::Main);
        QVERIFY(state.finishStartUp(host));
        // finishStartUp() was called on the state directly and not through a button, so the
        // windows must be brought up to date by hand.
        windows.sync();
        QVERIFY(windows.mainWindow.isVisible());
        // Asks the window for its own focus widget, which is set even while the window is not the
        // active one.
        QCOMPARE(windows.mainWindow.focusWidget(), windows.mainWindow.loadButton);
        windows.mainWindow.hide();
    }

    void pressInTheSelectionMovesTheBoxAndConfirmReturns() {
        ConverterState state;
        startUp(state);
        state.confirmMode();
        QVERIFY(state.finishStartUp(host));
        // The loader stands in for reading the file, so no hero.bmp has to exist. Its 640 x 384
        // picture just fills the selection box, and nothing has to scroll.
        host.pictureLoader = [](const std::string&) {
            return sheetcore::Image(640, 384, sheetcore::packColour(10, 20, 30));
        };
        host.answerDialog(folder.toStdString() + "hero.bmp");
        ConverterWindows windows(state, host);
        windows.sync();
        windows.mainWindow.loadButton->click();
        QVERIFY(windows.selectionWindow.isVisible());
        QVERIFY(!windows.mainWindow.isVisible());
        QVERIFY(windows.mainWindow.selectButton->isEnabled());
        // The view inside the bordered box has no border of its own: its pixels are the
        // picture's.
        QTest::mouseClick(windows.selectionWindow.pictureView, Qt::LeftButton, {},
                          QPoint(130, 300));
        // Blocks are 64 x 128 pixels, and the press at (130, 300) is rounded down to whole blocks:
        // 130 / 64 gives column 2 and 300 / 128 gives row 2.
        QCOMPARE(state.blockColumn, std::int16_t{2});
        QCOMPARE(state.blockRow, std::int16_t{2});
        windows.selectionWindow.doneButton->click();
        QVERIFY(windows.mainWindow.isVisible());
        QVERIFY(!windows.selectionWindow.isVisible());
        QVERIFY(windows.mainWindow.saveButton->isEnabled());
        windows.mainWindow.hide();
        // The host outlives this test, and the lambda would otherwise answer for files in later
        // ones.
        host.pictureLoader = nullptr;
    }

    // Start-up to the main window with a picture loaded and a block chosen, or not.
    void startToMainWindow(ConverterState& state, ConverterWindows& windows, bool chosen) {
        startUp(state);
        // Shows the mode window first, as in a real start. The steps below act on the state
        // directly, so a second sync() has to follow them before the main window appears.
        windows.sync();
        state.confirmMode();
        QVERIFY(state.finishStartUp(host));
        windows.sync();
        if (chosen) {
            host.pictureLoader = [](const std::string&) {
                return sheetcore::Image(1000, 600, sheetcore::packColour(10, 20, 30));
            };
            // The answer must be waiting before the click, because the load handler asks for the
            // file while click() is still running.
            host.answerDialog(folder.toStdString() + "hero.bmp");
            windows.mainWindow.loadButton->click();
            // Confirms without a press in the picture, so the block taken is the one the state
            // already holds.
            windows.selectionWindow.doneButton->click();
            host.pictureLoader = nullptr;
        }
        // Qt gives the keyboard focus to a window's widget only once the window is active; the
        // tests that send keys or ask for the focused name rely on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&windows.mainWindow));
    }

    void modeWindowByKeyboard() {
        ConverterState state;
        startUp(state);
        ConverterWindows windows(state, host);
        windows.sync();
        QVERIFY(QTest::qWaitForWindowActive(&windows.modeWindow));
        // The focus frame shows from the start, on the chosen option.
        QVERIFY(windows.modeWindow.testAttribute(Qt::WA_KeyboardFocusChange));
        // The walks below list the starting control and then one name for each step, so two steps
        // give three names. Passing true walks backwards.
        QCOMPARE(focusName(), QString("optMode1"));
        // The explanation takes no focus; the options count as one stop.
        QCOMPARE(focusWalk(2), (QStringList{"optMode1", "cmdExit", "optMode1"}));
        QCOMPARE(focusWalk(2, true), (QStringList{"optMode1", "cmdExit", "optMode1"}));
        // An arrow key in a group of radio buttons moves the focus and also checks the button it
        // lands on, so the state hears of the new mode without a click.
        pressKey(Qt::Key_Up);
        QCOMPARE(focusName(), QString("optMode0"));
        QVERIFY(state.optMode0);
        // Return on an option takes the mode with 戻る.
        pressKey(Qt::Key_Return);
        QCOMPARE(state.visible, Window::Main);
        QCOMPARE(state.OutlineMode, std::int16_t{0});
        QVERIFY(!windows.modeWindow.isVisible());
        windows.mainWindow.hide();
    }

    void mainWindowTabSkipsThePictureAndDisabledButtons() {
        ConverterState state;
        ConverterWindows windows(state, host);
        startToMainWindow(state, windows, false);
        QVERIFY(windows.mainWindow.testAttribute(Qt::WA_KeyboardFocusChange));
        QCOMPARE(windows.mainWindow.blockView->focusPolicy(), Qt::NoFocus);
        // Selecting and saving are disabled until a picture is loaded, which leaves two stops; the
        // second step is already back at the first button.
        QCOMPARE(focusWalk(2), (QStringList{"cmdLoad", "cmdExit", "cmdLoad"}));
        QCOMPARE(focusWalk(2, true), (QStringList{"cmdLoad", "cmdExit", "cmdLoad"}));
        windows.mainWindow.hide();
    }

    void mainWindowTabVisitsEveryButtonOnceABlockIsChosen() {
        ConverterState state;
        ConverterWindows windows(state, host);
        startToMainWindow(state, windows, true);
        // Confirming a block puts the focus on the save button, so both walks start there. Four
        // steps pass all four buttons and come round to the start, and the backward list is the
        // forward one reversed.
        QCOMPARE(focusName(), QString("cmdSave"));
        QCOMPARE(focusWalk(4),
                 (QStringList{"cmdSave", "cmdExit", "cmdLoad", "cmdSelect", "cmdSave"}));
        QCOMPARE(focusWalk(4, true),
                 (QStringList{"cmdSave", "cmdSelect", "cmdLoad", "cmdExit", "cmdSave"}));
        windows.mainWindow.hide();
    }

    // Return presses the focused button as Space does, the two the handlers focus included.
    void returnPressesTheFocusedButtonInTheMainWindow_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("return") << Qt::Key_Return;
        QTest::newRow("enter") << Qt::Key_Enter;
        QTest::newRow("space") << Qt::Key_Space;
    }
    void returnPressesTheFocusedButtonInTheMainWindow() {
        QFETCH(Qt::Key, key);
        ConverterState state;
        ConverterWindows windows(state, host);
        startToMainWindow(state, windows, false);
        // The shared host still holds what earlier runs recorded, and the count below must be of
        // this key press alone.
        host.dialogs.clear();
        QCOMPARE(focusName(), QString("cmdLoad")); // 原画読込 after start-up
        // Cancelling keeps the test short: the dialog is recorded with its title, but nothing is
        // loaded and the main window stays.
        host.cancelDialog();
        pressKey(key);
        QCOMPARE(host.dialogs.size(), std::size_t{1});
        QCOMPARE(host.dialogs.back().title, std::string("読込ファイルの指定"));

        ConverterState chosenState;
        // The first pair of windows is still on screen here. startToMainWindow() waits until the
        // new main window is active, so the next key goes to that one.
        ConverterWindows chosenWindows(chosenState, host);
        startToMainWindow(chosenState, chosenWindows, true);
        // Loading the picture on the way here opened a dialog of its own, which must not be
        // counted with the save dialog.
        host.dialogs.clear();
        QCOMPARE(focusName(), QString("cmdSave")); // 登録 after choosing a block
        host.cancelDialog();
        pressKey(key);
        QCOMPARE(host.dialogs.size(), std::size_t{1});
        QCOMPARE(host.dialogs.back().title, std::string("保存ファイルの指定"));
        windows.mainWindow.hide();
        chosenWindows.mainWindow.hide();
    }

    void selectionWindowIsLeftByKeyboard() {
        ConverterState state;
        ConverterWindows windows(state, host);
        startToMainWindow(state, windows, true);
        // One step back from the save button, where startToMainWindow() leaves the focus once a
        // block is chosen.
        pressKey(Qt::Key_Tab, Qt::ShiftModifier); // to 原画選択
        QCOMPARE(focusName(), QString("cmdSelect"));
        pressKey(Qt::Key_Return);
        QVERIFY(windows.selectionWindow.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&windows.selectionWindow));
        QVERIFY(windows.selectionWindow.testAttribute(Qt::WA_KeyboardFocusChange));
        // Neither the picture nor its scroll box holds the focus: 選択終了 has it and keeps it.
        QCOMPARE(focusWalk(2), (QStringList{"cmdExit", "cmdExit", "cmdExit"}));
        QCOMPARE(focusWalk(1, true), (QStringList{"cmdExit", "cmdExit"}));
        pressKey(Qt::Key_Return);
        QVERIFY(!windows.selectionWindow.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&windows.mainWindow));
        QCOMPARE(focusName(), QString("cmdSave"));
        windows.mainWindow.hide();
    }

    void displayWindowIsLeftByKeyboard() {
        ConverterState state;
        ConverterWindows windows(state, host);
        startToMainWindow(state, windows, true);
        // Queued before the key press, since saving asks for its file name at once. With a name
        // given, the display window opens in place of the main one.
        host.answerDialog(folder.toStdString() + "sheet.bmp");
        pressKey(Qt::Key_Return); // 登録
        QVERIFY(windows.displayWindow.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&windows.displayWindow));
        QCOMPARE(focusWalk(2), (QStringList{"cmdExit", "cmdExit", "cmdExit"}));
        pressKey(Qt::Key_Return); // 表示終了
        QVERIFY(!windows.displayWindow.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&windows.mainWindow));
        // The focus comes back on the select button, ready for the next block, and not on the save
        // button that was pressed.
        QCOMPARE(focusName(), QString("cmdSelect"));
        windows.mainWindow.hide();
        // The folder is shared by all the tests, so the saved sheet is taken away again.
        std::filesystem::remove(folder.toStdString() + "sheet.bmp");
    }

    // A picture larger than the box scrolls, with scroll bars only then, and a press counts in
    // the picture's own pixels wherever it has been scrolled to.
    void largePictureScrollsInTheSelectionBox() {
        ConverterState state;
        ConverterWindows windows(state, host);
        startToMainWindow(state, windows, false);
        // One loader serves both halves of the test and goes by the end of the path: large.bmp is
        // bigger than the box both ways, and any other name gives a 200 x 100 picture that fits.
        host.pictureLoader = [](const std::string& path) {
            return path.ends_with("large.bmp")
                       ? sheetcore::Image(1000, 600, sheetcore::packColour(10, 20, 30))
                       : sheetcore::Image(200, 100, sheetcore::packColour(10, 20, 30));
        };
        host.answerDialog(folder.toStdString() + "small.bmp");
        windows.mainWindow.loadButton->click();
        QVERIFY(windows.selectionWindow.isVisible());
        QScrollArea* area = windows.selectionWindow.pictureArea;
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());
        // The box of 644 x 388 less its border of 2 pixels on each side. With no scroll bars
        // showing, nothing else is taken from the view.
        QCOMPARE(area->viewport()->size(), QSize(640, 384));
        windows.selectionWindow.doneButton->click();

        host.answerDialog(folder.toStdString() + "large.bmp");
        windows.mainWindow.loadButton->click();
        QVERIFY(windows.selectionWindow.isVisible());
        QCOMPARE(windows.selectionWindow.pictureView->size(), QSize(1000, 600));
        QCOMPARE(area->geometry(), QRect(8, 8, 644, 388));
        QVERIFY(area->horizontalScrollBar()->isVisible());
        QVERIFY(area->verticalScrollBar()->isVisible());
        // The ranges depend on the picture and on the space the bars themselves take, so the test
        // scrolls to whatever maximum they report.
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        // The lower right corner of the picture is in sight now; press in its last block.
        const QPoint inView = area->viewport()->rect().bottomRight() - QPoint(5, 5);
        const QPoint inPicture =
            windows.selectionWindow.pictureView->mapFrom(area->viewport(), inView);
        // QRect::bottomRight() is the last pixel inside the rectangle, here (999, 599) of the 1000
        // x 600 picture; 5 less each way gives (994, 594).
        QCOMPARE(inPicture, QPoint(994, 594));
        QTest::mouseClick(windows.selectionWindow.pictureView, Qt::LeftButton, {}, inPicture);
        // 994 / 64 is 15 and 594 / 128 is 4, both rounded down. Had the press been counted from
        // the corner of the view and not of the picture, the numbers would be smaller.
        QCOMPARE(state.blockColumn, std::int16_t{15});
        QCOMPARE(state.blockRow, std::int16_t{4});
        windows.selectionWindow.doneButton->click();
        // Opened again, the window shows the chosen block.
        area->horizontalScrollBar()->setValue(0);
        area->verticalScrollBar()->setValue(0);
        // The bars were put back to 0 first, so the block can only be in sight below if opening
        // the window scrolled to it.
        windows.mainWindow.selectButton->click();
        // A scrolled view lies at a negative position within the viewport; negated, that position
        // is the picture's pixel at the upper left of what is seen.
        const QRect seen(-windows.selectionWindow.pictureView->pos(), area->viewport()->size());
        // Block (15, 4) starts at 15 * 64 = 960 and 4 * 128 = 512. The picture ends at 1000 x 600,
        // so only 40 x 88 pixels of the block exist, and all of them must be seen.
        QVERIFY(seen.contains(QRect(960, 512, 40, 88)));
        windows.selectionWindow.doneButton->click();
        windows.mainWindow.hide();
        host.pictureLoader = nullptr;
    }

    // What 原画読込 says of the file when its dialog gives it, or nothing.
    std::vector<testsupport::MessageCall> loadThroughTheDialog(const QString& path) {
        // Has a host and a state of its own, so the messages returned are from this one load. The
        // steps are not checked with QVERIFY, which returns without a value and so does not fit a
        // function that returns one.
        testsupport::ScriptedHost dialogHost;
        ConverterState state;
        state.startUp(dialogHost, false, folder.toStdString());
        state.confirmMode();
        state.finishStartUp(dialogHost);
        dialogHost.answerDialog(path.toStdString());
        state.loadPicture(dialogHost);
        return dialogHost.messages;
    }

    void droppedFileLoadsAsLoadWould_data() {
        QTest::addColumn<bool>("onSelection"); // dropped on the selection window, else the main
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("loads");   // the name loaded, or empty
        QTest::addColumn<QString>("message"); // the start of the message, or empty
        const QString several = QString::fromUtf8(toolkit::DropSeveralText);
        const QString folderText = QString::fromUtf8(toolkit::DropFolderText);
        // Five kinds of drop on each of two windows make ten rows. An empty "loads" marks a drop
        // that must be refused, and then "message" says how the refusal begins.
        for (const bool onSelection : {false, true}) {
            const char* where = onSelection ? "selection: " : "main: ";
            QTest::addRow("%sgood", where)
                << onSelection << QStringList{"good.bmp"} << "good.bmp" << QString();
            QTest::addRow("%sbad", where) << onSelection << QStringList{"bad.bmp"} << QString()
                                          << "原画を読み込めませんでした。";
            QTest::addRow("%smissing", where) << onSelection << QStringList{"gone.bmp"} << QString()
                                              << "原画を読み込めませんでした。";
            QTest::addRow("%stwo", where)
                << onSelection << QStringList{"good.bmp", "bad.bmp"} << QString() << several;
            QTest::addRow("%sfolder", where)
                << onSelection << QStringList{"sub"} << QString() << folderText;
        }
    }

    void droppedFileLoadsAsLoadWould() {
        QFETCH(bool, onSelection);
        QFETCH(QStringList, names);
        QFETCH(QString, loads);
        QFETCH(QString, message);
        // The body runs once for each row in the same folder, so the copy must be allowed to
        // replace the one from the row before.
        std::filesystem::copy_file(temp / "base.bmp", temp / "good.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
        // Starts with the letters of a bitmap but ends after four bytes, so it fails in the
        // reading and not for want of a file. The missing case is gone.bmp, which is not created
        // here.
        testsupport::writeBytes(temp / "bad.bmp", {'B', 'M', 0, 0});
        std::filesystem::create_directories(temp / "sub");
        // A first picture, 640 x 384 of one colour, to tell from the dropped one.
        testsupport::ScriptedHost dropHost;
        ConverterState state;
        QVERIFY(state.startUp(dropHost, false, folder.toStdString()));
        state.confirmMode();
        QVERIFY(state.finishStartUp(dropHost));
        ConverterWindows windows(state, dropHost);
        windows.sync();
        // The selection window is on screen only once a picture has been loaded, so those rows
        // load one through the dialog first.
        if (onSelection) {
            dropHost.pictureLoader = [](const std::string&) {
                return sheetcore::Image(640, 384, sheetcore::packColour(10, 20, 30));
            };
            dropHost.answerDialog(folder.toStdString() + "first.bmp");
            windows.mainWindow.loadButton->click();
            // Taken away before the drop, or the fixed picture would answer for the dropped file
            // as well.
            dropHost.pictureLoader = nullptr;
            QVERIFY(windows.selectionWindow.isVisible());
        }
        const std::string before = state.sourcePath;
        QStringList paths;
        for (const QString& name : names)
            paths.append(folder + name);

        // The cast gives both arms of the choice one type; pointers to two different window
        // classes have none in common by themselves.
        QVERIFY(testsupport::dropOn(onSelection ? static_cast<QWidget*>(&windows.selectionWindow)
                                                : &windows.mainWindow,
                                    paths));

        if (!loads.isEmpty()) {
            QCOMPARE(QString::fromStdString(state.sourcePath), folder + loads);
            // The dropped path is split as a dialog's would be: the folder with its separator, and
            // the bare name.
            QCOMPARE(QString::fromStdString(state.lastFolder), folder);
            QCOMPARE(QString::fromStdString(state.dialogFileName), loads);
            QVERIFY(windows.selectionWindow.isVisible());
            QVERIFY(!windows.mainWindow.isVisible());
            // good.bmp is a copy of the blank base.bmp, which shows black, while the first picture
            // was (10, 20, 30) throughout. Black here means that the dropped file replaced it.
            QCOMPARE(state.picSelect.Point(100, 50), sheetcore::BlackColour);
            QVERIFY(dropHost.messages.empty());
        } else {
            QCOMPARE(state.sourcePath, before);
            QCOMPARE(dropHost.messages.size(), std::size_t{1});
            QVERIFY2(QString::fromStdString(dropHost.messages[0].text).startsWith(message),
                     dropHost.messages[0].text.c_str());
            // True for the bad and the missing file, which are also put through the dialog. The
            // folder and the pair of files are checked against the toolkit's texts alone.
            if (names.size() == 1 && names[0].endsWith(".bmp")) {
                // Word for word what the dialog's path says of the same file.
                const auto dialogMessages = loadThroughTheDialog(paths[0]);
                QCOMPARE(dialogMessages.size(), std::size_t{1});
                QCOMPARE(dropHost.messages[0].text, dialogMessages[0].text);
                QCOMPARE(dropHost.messages[0].title, dialogMessages[0].title);
            }
            // The window that was there stays.
            QCOMPARE(windows.selectionWindow.isVisible(), onSelection);
        }
        // The one dialog on the selection window is that of the first picture; the drop itself
        // must open none.
        QVERIFY(dropHost.dialogs.size() == (onSelection ? 1u : 0u));
        windows.mainWindow.hide();
        windows.selectionWindow.hide();
    }

    // The display window shows the result; it takes no file.
    void displayWindowTakesNoDrop() {
        testsupport::ScriptedHost dropHost;
        ConverterState state;
        QVERIFY(state.startUp(dropHost, false, folder.toStdString()));
        ConverterWindows windows(state, dropHost);
        // Dropping is set up in the ConverterWindows constructor for the main and selection
        // windows alone, so no sync() is needed before asking.
        QVERIFY(!windows.displayWindow.acceptDrops());
        QVERIFY(!windows.modeWindow.acceptDrops());
        QVERIFY(windows.mainWindow.acceptDrops());
        QVERIFY(windows.selectionWindow.acceptDrops());
    }

    void exitEndsTheProgram() {
        ConverterState state;
        startUp(state);
        state.confirmMode();
        ConverterWindows windows(state, host);
        bool ended = false;
        // Set before the click, because it is called from the sync() that follows the exit
        // handler, when the state is first seen to have ended.
        windows.onEnd = [&] { ended = true; };
        windows.sync();
        windows.mainWindow.exitButton->click();
        QVERIFY(ended);
        QVERIFY(!windows.mainWindow.isVisible());
    }
};

QTEST_MAIN(ConverterWindowTests)
#include "windows_test.moc"
