/*
 * Drives the paste-mode dialog and the clip editor with simulated mouse and key events, then
 * checks both the editor state and the widgets. One state, one host and one set of windows serve
 * the whole run. Qt Test calls the slots in the order they are declared, so a test may depend on
 * what an earlier one left: the held clip, the paste options or the chosen tool. Moving or
 * removing a test can therefore break those after it.
 */
#include "editorstate.h"
#include "editorwindows.h"
#include "imagebutton.h"
#include "scripted_host.h"
#include "sheetcore/sheetfile.h"
#include "toolkit/surfaceview.h"
#include "windowchecks.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace zelkin;

// The paste-mode dialog and the clip editor: their controls, and that clicks reach the state and
// the state reaches them.
class ClipWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before the tests; if a check fails here, Qt Test runs none of them. It leaves a
    // loaded cell and a held clip for the tests below.
    void initTestCase() {
        QVERIFY(dir.isValid());
        sheetcore::Sheet sheet;
        // Neighbouring pixels differ in both directions, and the largest value, 47 + 47 = 94, fits
        // in a byte.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                sheet.at(x, y) = static_cast<std::uint8_t>(x + y);
        testing::writeTemplate(dir, 40, sheet);
        // The template is written first, because start-up is given the directory that holds it.
        QVERIFY(state.startUp(host, false, dir.path().toStdString()));
        windows = std::make_unique<EditorWindows>(state, host);
        windows->sync();
        // Focus and activation depend on the window really being on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&windows->mainWindow));
        // Cell (0, 0) on picEdit, then a 4 x 3 clip from (2, 2).
        QTest::mouseClick(windows->mainWindow.loadCellButton, Qt::LeftButton);
        QTest::mouseClick(windows->mainWindow.toolButtons[5], Qt::LeftButton);
        auto* canvas = windows->mainWindow.canvas[0];
        // Pixels are counted from inside the view's border, so the contents' corner is added to
        // each position.
        const QPoint origin = canvas->contentsRect().topLeft();
        // A cell pixel is 6 screen pixels wide, and 3 more hits its middle: pixel (2, 2) is at
        // offset (15, 15) and (5, 4) at (33, 27). Both ends belong to the clip, so it is 5 - 2 + 1
        // = 4 wide and 4 - 2 + 1 = 3 high.
        QTest::mousePress(canvas, Qt::LeftButton, {}, origin + QPoint(6 * 2 + 3, 6 * 2 + 3));
        QTest::mouseMove(canvas, origin + QPoint(6 * 5 + 3, 6 * 4 + 3));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, origin + QPoint(6 * 5 + 3, 6 * 4 + 3));
        QCOMPARE(state.clip.state, ClipState::ClipHeld);
        // QCOMPARE wants the same type on both sides, hence the explicit 16-bit values.
        QCOMPARE(state.clip.width, std::int16_t{4});
        QCOMPARE(state.clip.height, std::int16_t{3});
    }

    // Places are relative to each control's parent, so the options count from their group box
    // while the boxes and the buttons count from the dialog.
    void pasteModeDialogStandsAsDrawn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        const auto row = [](const char* name, QRect r, const QString& text = {}) {
            QTest::newRow(name) << QString::fromLatin1(name) << r << text;
        };
        row("frmClip", {8, 0, 241, 97});
        row("optOverWrite", {16, 24, 209, 25}, QStringLiteral("切取図形を其の儘、貼り付ける"));
        row("optSeeThrough", {16, 56, 209, 25}, QStringLiteral("背景色を透かして、貼り付ける"));
        row("Frame1", {8, 104, 241, 97});
        row("optUpRight", {16, 16, 217, 41}, QStringLiteral("切取図形を其の儘、貼り付ける"));
        row("optSideAlt", {16, 48, 217, 41}, QStringLiteral("図形を左右反転し、貼り付ける"));
        row("cmdOK", {8, 208, 113, 33}, QStringLiteral("OK"));
        row("cmdCancel", {136, 208, 113, 33}, QStringLiteral("CANCEL"));
    }

    void pasteModeDialogStandsAsDrawn() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        // The first call builds the dialog and later ones return the same object, so the rows
        // share one dialog, which need not be shown.
        PasteModeDialog& dialog = windows->pasteMode();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("貼付モード"));
        QCOMPARE(dialog.size(), QSize(264, 253));
        // The search goes down through all levels, which is how it reaches the options inside the
        // group boxes.
        auto* widget = dialog.findChild<QWidget*>(name);
        QVERIFY2(widget, qPrintable(name));
        QCOMPARE(widget->geometry(), geometry);
        // A group box is not a button, so its row has no text and only its place is checked.
        if (auto* b = qobject_cast<QAbstractButton*>(widget))
            QCOMPARE(b->text(), text);
    }

    // Swatches are 31 pixels apart, so swatch 9 is at 7 + 279 = 286. Labels do not keep exactly to
    // that step: label 2 is at 70, not 69, and label 9 at 287, so several are checked.
    void clipEditorStandsAsDrawn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        const auto row = [](const char* name, QRect r) {
            QTest::newRow(name) << QString::fromLatin1(name) << r;
        };
        row("picClip", {8, 8, 293, 293});
        row("lblPalette(0)", {7, 304, 17, 17});
        row("lblPalette(2)", {70, 304, 17, 17});
        row("lblPalette(9)", {287, 304, 17, 17});
        row("picPalette(0)", {7, 320, 17, 17});
        row("picPalette(9)", {286, 320, 17, 17});
        row("cmdExit", {8, 344, 297, 33});
    }

    void clipEditorStandsAsDrawn() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        ClipEditor& editor = windows->clipEditor();
        QCOMPARE(editor.windowTitle(), QStringLiteral("切抜圖編集"));
        QCOMPARE(editor.size(), QSize(311, 385));
        auto* widget = editor.findChild<QWidget*>(name);
        QVERIFY2(widget, qPrintable(name));
        QCOMPARE(widget->geometry(), geometry);
    }

    // Follows one paste from opening the dialog to committing on the canvas. It needs the options
    // still at their start values, so it must precede the tests that click them.
    void copyOpensTheDialogAndOkPlacesThePaste() {
        PasteModeDialog& dialog = windows->pasteMode();
        QVERIFY(!dialog.isVisible());
        QTest::mouseClick(windows->mainWindow.copyButton, Qt::LeftButton);
        // Showing a window and moving the focus can take several turns of the event loop, so these
        // checks retry until they hold or time out.
        QTRY_VERIFY(dialog.isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.okButton));
        QVERIFY(dialog.asIsOption->isChecked());
        QVERIFY(dialog.uprightOption->isChecked());
        QTest::mouseClick(dialog.seeThroughOption, Qt::LeftButton);
        QTest::mouseClick(dialog.mirroredOption, Qt::LeftButton);
        // The options reach the state when clicked, before OK is pressed. The extra parentheses
        // keep the macro from splitting its argument at the comma in the braces.
        QCOMPARE(state.clip.mode, (PasteModeChoice{true, true}));
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        // OK only places the paste; the clip is not committed yet.
        QCOMPARE(state.clip.state, ClipState::PastePlaced);
        QTRY_VERIFY(!dialog.isVisible());
        QTRY_COMPARE(QApplication::focusWidget(),
                     static_cast<QWidget*>(windows->mainWindow.canvas[0]));
        // The right button on the canvas commits, and the pencil is the tool again.
        auto* canvas = windows->mainWindow.canvas[0];
        QTest::mousePress(canvas, Qt::RightButton, {}, canvas->contentsRect().center());
        QTest::mouseRelease(canvas, Qt::RightButton, {}, canvas->contentsRect().center());
        // The clip is held again after the commit, which lets the following tests open the dialog
        // without marking a new one.
        QCOMPARE(state.clip.state, ClipState::ClipHeld);
        QVERIFY(windows->mainWindow.pressedToolButtons[0]->isVisible());
        QVERIFY(!windows->mainWindow.pressedToolButtons[5]->isVisible());
    }

    // Starts from see-through and mirrored, as the previous test left them. Clicking the as-is
    // option changes only the first, giving {false, true}, and CANCEL does not take that back.
    void cancelHidesTheDialogAndKeepsTheOptions() {
        PasteModeDialog& dialog = windows->pasteMode();
        QTest::mouseClick(windows->mainWindow.copyButton, Qt::LeftButton);
        QTRY_VERIFY(dialog.isVisible());
        QTest::mouseClick(dialog.asIsOption, Qt::LeftButton);
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(state.clip.mode, (PasteModeChoice{false, true}));
        QCOMPARE(state.clip.state, ClipState::ClipHeld);
        // Opening the dialog again shows that the buttons still agree with the kept mode.
        QTest::mouseClick(windows->mainWindow.copyButton, Qt::LeftButton);
        QTRY_VERIFY(dialog.isVisible());
        QVERIFY(dialog.asIsOption->isChecked());
        QVERIFY(dialog.mirroredOption->isChecked());
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    }

    void clipEditorOpensModallyAndPaintsWithItsPen() {
        ClipEditor& editor = windows->clipEditor();
        // Makes the palette entry in slot 4 the drawing colour before the editor opens, so that
        // the editor should start with slot 4 as its pen.
        state.bar.foreIndex = state.bar.slotIndex[4];
        QTest::mouseClick(windows->mainWindow.clipButton, Qt::LeftButton);
        QTRY_VERIFY(editor.isVisible());
        QCOMPARE(editor.windowModality(), Qt::ApplicationModal);
        // Yellow text marks the pen's slot; slot 3 is checked as well, to show that the mark is
        // not on every label.
        QCOMPARE(editor.slotLabels[4]->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        QVERIFY(editor.slotLabels[3]->palette().color(QPalette::WindowText) != QColor(255, 255, 0));
        // The swatch of slot 6 becomes the pen; a click on the view paints clip pixel (1, 0).
        QTest::mousePress(editor.swatches[6], Qt::LeftButton, {},
                          editor.swatches[6]->contentsRect().center());
        QCOMPARE(state.clip.penSlot, std::int16_t{6});
        QCOMPARE(editor.slotLabels[6]->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        const QPoint origin = editor.view->contentsRect().topLeft();
        // Offset (9, 3) is 6 + 3 across and 0 + 3 down, the middle of clip pixel (1, 0).
        QTest::mousePress(editor.view, Qt::LeftButton, {}, origin + QPoint(6 + 3, 3));
        // The clip stores the palette index that the slot refers to, not the slot number 6.
        QCOMPARE(state.clip.indices.at(1, 0), static_cast<std::uint8_t>(state.bar.slotIndex[6]));
        // The picture includes the view's border, so the same origin is added when the painted
        // pixel is read back.
        const QImage shot = editor.view->grab().toImage();
        const auto colour = sheetcore::unpackColour(state.entryColour(state.bar.slotIndex[6]));
        QCOMPARE(shot.pixelColor(origin + QPoint(6 + 3, 3)),
                 QColor(colour.red, colour.green, colour.blue));
        QTest::mouseClick(editor.returnButton, Qt::LeftButton);
        QTRY_VERIFY(!editor.isVisible());
        QTRY_COMPARE(QApplication::focusWidget(),
                     static_cast<QWidget*>(windows->mainWindow.canvas[0]));
    }

    void escapeCancelsThePasteModeAndLeavesTheClipEditor() {
        PasteModeDialog& dialog = windows->pasteMode();
        QTest::mouseClick(windows->mainWindow.copyButton, Qt::LeftButton);
        // Waits until the dialog is the active window, so that Escape arrives in the situation a
        // user would be in.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&dialog));
        // Sent to a button, which has no use for Escape; Qt then offers the key to the parent
        // widgets.
        QTest::keyClick(dialog.okButton, Qt::Key_Escape);
        QVERIFY(!state.windows.pasteModeVisible);
        // Checked without a retry: the dialog has to be hidden by the time the key press has been
        // handled.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(state.clip.state, ClipState::ClipHeld);

        ClipEditor& editor = windows->clipEditor();
        QTest::mouseClick(windows->mainWindow.clipButton, Qt::LeftButton);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&editor));
        QTest::keyClick(editor.returnButton, Qt::Key_Escape);
        QVERIFY(!state.windows.clipEditorVisible);
        QVERIFY(!editor.isVisible());
    }

    // A window manager that minimises the modal clip editor anyway leaves a blocked main
    // window; a key or a click on it brings the editor back.
    void inputOnTheMainWindowBringsTheMinimisedClipEditorBack() {
        ClipEditor& editor = windows->clipEditor();
        QTest::mouseClick(windows->mainWindow.clipButton, Qt::LeftButton);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&editor));
        editor.showMinimized();
        QTRY_VERIFY(editor.isMinimized());
        // Tries a key first and then, below, a click, since each has to restore the editor by
        // itself.
        QTest::keyClick(windows->mainWindow.canvas[0], Qt::Key_Space);
        QTRY_VERIFY(!editor.isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&editor));
        editor.showMinimized();
        QTRY_VERIFY(editor.isMinimized());
        QTest::mouseClick(windows->mainWindow.loadButton, Qt::LeftButton);
        QTRY_VERIFY(!editor.isMinimized());
        // The click fell on the load button, so an empty list shows that it brought the editor
        // back without also opening a file dialog.
        QVERIFY(host.dialogs.empty());
        QVERIFY(state.windows.clipEditorVisible);
        QTest::mouseClick(editor.returnButton, Qt::LeftButton);
        QTRY_VERIFY(!editor.isVisible());
    }

    // Paints one pixel and undoes it, comparing the whole edit buffer each time.
    void undoButtonTakesTheLastStrokeBack() {
        QTest::mouseClick(windows->mainWindow.toolButtons[0], Qt::LeftButton);
        // A copy, not a reference, since the buffer itself changes with the stroke.
        const sheetcore::CellBuffer before = state.model().editBuffer;
        auto* canvas = windows->mainWindow.canvas[0];
        const QPoint at = canvas->contentsRect().topLeft() + QPoint(6 * 30 + 3, 6 * 30 + 3);
        QTest::mousePress(canvas, Qt::RightButton, {}, at);
        QTest::mouseRelease(canvas, Qt::RightButton, {}, at);
        // Without this check the comparison after the undo would also succeed if nothing had been
        // painted.
        QVERIFY(state.model().editBuffer != before);
        QTest::mouseClick(windows->mainWindow.undoButton, Qt::LeftButton);
        QVERIFY(state.model().editBuffer == before);
    }

  private:
    // The windows are declared last and so destroyed first, while the state and the host they
    // refer to still exist. The directory, declared first, is removed last.
    QTemporaryDir dir;
    testsupport::ScriptedHost host;
    EditorState state;
    std::unique_ptr<EditorWindows> windows;
};

QTEST_MAIN(ClipWindowsTest)
#include "clipwindows_test.moc"
