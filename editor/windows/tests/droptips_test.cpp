/*
 * Drives the editor windows with a scripted host and a temporary template folder, then observes
 * them from outside through file drops and synthetic tooltip events. init builds a new host, state
 * and windows for each test row, so messages recorded by one row cannot reach the next. A drop is
 * judged by three things together: the host's recorded messages, the document in the state, and
 * the window caption. Tooltip checks go through tipAt, which sends the help event itself and reads
 * the global QToolTip, so an earlier tip has to be gone before the next is requested.
 */
#include "colourpicker.h"
#include "drops.h"
#include "editorstate.h"
#include "editorwindows.h"
#include "geometry.h"
#include "imagebutton.h"
#include "numberedsheet.h"
#include "scripted_host.h"
#include "sheetcore/sheetfile.h"
#include "temp_folder.h"
#include "tips.h"
#include "toolkit/drop.h"
#include "toolkit/surfaceview.h"

#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QPushButton>
#include <QToolTip>
#include <QUrl>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace zelkin;
namespace fs = std::filesystem;

// Files dropped on the editor's main window, and the tooltips of its controls and the picker.
class DropTipsTest : public QObject {
    Q_OBJECT

  private slots:
    // The same temporary folder serves all rows, while the host, state and windows are replaced.
    // The windows are synced only after startUp has loaded the template, so they show the loaded
    // document before a test starts.
    void init() {
        palette = zelkin::testing::numberedPalette();
        sheet = zelkin::testing::numberedSheet();
        zelkin::testing::writeNumberedTemplate(temp.path());
        host = std::make_unique<testsupport::ScriptedHost>();
        state = std::make_unique<EditorState>();
        windows = std::make_unique<EditorWindows>(*state, *host);
        QVERIFY(state->startUp(*host, false, temp.path().string()));
        windows->sync();
        QVERIFY(QTest::qWaitForWindowExposed(&windows->mainWindow));
    }
    // The windows go before the state they were built on. The host is left in place until the next
    // init replaces it, when nothing uses it any longer.
    void cleanup() {
        QToolTip::hideText();
        windows.reset();
        state.reset();
    }

    // Each row fills either the file name to open or the start of the expected message. The test
    // picks its branch by whether the file name is empty, so a row with both empty would accept
    // whatever message came.
    void droppedSheetOpensAsLoadWould_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("opens");   // the file name opened, or empty
        QTest::addColumn<QString>("message"); // the start of the message, or empty
        QTest::addRow("good") << QStringList{"hero.bmp"} << "hero.bmp" << QString();
        QTest::addRow("bad") << QStringList{"bad.bmp"} << QString()
                             << "ファイルを読み込めませんでした。";
        QTest::addRow("two") << QStringList{"hero.bmp", "bad.bmp"} << QString()
                             << QString::fromUtf8(toolkit::DropSeveralText);
        QTest::addRow("folder") << QStringList{"sub"} << QString()
                                << QString::fromUtf8(toolkit::DropFolderText);
    }

    void droppedSheetOpensAsLoadWould() {
        QFETCH(QStringList, names);
        QFETCH(QString, opens);
        QFETCH(QString, message);
        const fs::path dir = temp.path() / "drops";
        // Creates both the drop folder and its subfolder, and succeeds if an earlier row already
        // made them.
        fs::create_directories(dir / "sub");
        sheetcore::Sheet other;
        // The diagonal pattern changes from pixel to pixel, so this sheet cannot be mistaken for
        // the template's. Values stay within 0 to 199: the last pixel gives (639 + 95) % 200 =
        // 134.
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 640; ++x)
                other.at(x, y) = static_cast<std::uint8_t>((x + y) % 200);
        sheetcore::writeSheetFile(dir / "hero.bmp", other, palette);
        // The unnamed stream closes at the end of this statement, so the two-byte file is complete
        // on disk before the drop.
        std::ofstream(dir / "bad.bmp") << "BM";
        QStringList paths;
        for (const QString& name : names)
            paths.append(QString::fromStdString((dir / name.toStdString()).string()));
        const QString captionBefore = windows->mainWindow.windowTitle();

        // The drop itself must report success in the refused rows too; there, refusal shows only
        // in the message checked below.
        QVERIFY(testsupport::dropOn(&windows->mainWindow, paths));

        // No row may open a dialog: a drop already names its file.
        QVERIFY(host->dialogs.empty());
        if (!opens.isEmpty()) {
            QVERIFY(host->messages.empty());
            QCOMPARE(QString::fromStdString(state->document.fileName()), opens);
            QCOMPARE(state->document.currentFolder, dir.string() + "/");
            QVERIFY(state->model().sheet == other);
            QVERIFY(windows->mainWindow.windowTitle().contains(opens));
        } else {
            // A refused drop gives exactly one message and leaves the document, the sheet and the
            // caption as they were.
            QCOMPARE(host->messages.size(), std::size_t{1});
            QVERIFY2(QString::fromStdString(host->messages[0].text).startsWith(message),
                     host->messages[0].text.c_str());
            QCOMPARE(state->document.fileName(), std::string("base.bmp"));
            QVERIFY(state->model().sheet == sheet);
            QCOMPARE(windows->mainWindow.windowTitle(), captionBefore);
        }
    }

    // The tip a widget shows with the pointer at `at` inside its border.
    static QString tipAt(QWidget* widget, QPoint at) {
        // A hidden tip lingers a moment; the next one must not be taken for it.
        QToolTip::hideText();
        (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
        // The border is skipped, so callers give positions in the drawing area. With a border of 2
        // pixels, (3, 3) becomes (5, 5) in the widget.
        const QPoint pos = widget->contentsRect().topLeft() + at;
        QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
        QCoreApplication::sendEvent(widget, &help);
        // An empty string stands for no tip, which lets callers compare against QString().
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    void controlsSayWhatTheyDo() {
        MainWindow& w = windows->mainWindow;
        for (int i = 0; i < ToolCount; ++i) {
            const QString tip = QString::fromUtf8(toolRow(static_cast<CanvasTool>(i)).tooltip);
            // The raised and the pressed picture of a tool are separate widgets, so both must
            // carry the tip.
            QCOMPARE(w.toolButtons[static_cast<std::size_t>(i)]->toolTip(), tip);
            QCOMPARE(w.pressedToolButtons[static_cast<std::size_t>(i)]->toolTip(), tip);
        }
        // A literal is checked as well, because comparing the table with itself would not notice
        // wrong text in the table.
        QVERIFY(w.toolButtons[0]->toolTip().startsWith(QStringLiteral("鉛筆")));
        QCOMPARE(w.loadCellButton->toolTip(), QString::fromUtf8(tips::LoadCell));
        QCOMPARE(w.registerButton->toolTip(), QString::fromUtf8(tips::RegisterCell));
        QCOMPARE(w.switchButton->toolTip(), QString::fromUtf8(tips::SwitchCanvas));
    }

    void paletteSlotSaysItsCurrentEntry() {
        MainWindow& w = windows->mainWindow;
        // Reads the slot's index at the moment of the call, so the same lambda gives the old text
        // before the pick and the new text after it.
        const auto expected = [this](int slot) {
            const std::int16_t index = state->bar.slotIndex[static_cast<std::size_t>(slot)];
            return QString::fromStdString(
                tips::paletteSlot(slot, index, palette[static_cast<std::size_t>(index)]));
        };
        QCOMPARE(tipAt(w.swatches[2], QPoint(3, 3)), expected(2));
        // Slot 2 takes entry 200 from the picker; its tip follows.
        QTest::mouseClick(w.swatches[2], Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        ColourPicker& picker = windows->picker();
        QVERIFY(picker.isVisible());
        // A point in the drawing area, 5 pixels into the entry's box. tipAt adds the border by
        // itself; the click below takes widget coordinates and must add it by hand.
        const QPoint cell(pickerBoxLeft(200) + 5, pickerBoxTop(200) + 5);
        QCOMPARE(tipAt(picker.pickerGrid, cell),
                 QString::fromStdString(tips::pickerCell(200, palette[200])));
        QTest::mouseClick(picker.pickerGrid, Qt::LeftButton, Qt::NoModifier,
                          picker.pickerGrid->contentsRect().topLeft() + cell);
        QCOMPARE(state->bar.slotIndex[2], std::int16_t{200});
        QCOMPARE(tipAt(w.swatches[2], QPoint(3, 3)), expected(2));
        QVERIFY(tipAt(w.swatches[2], QPoint(3, 3)).contains(QStringLiteral("色番号 200（赤 200")));
    }

    // At (16, 40) only x lies on a separator line, y being in the middle of a row; that is already
    // enough for no tip.
    void pickerLinesAndSheetCells() {
        QTest::mouseClick(windows->mainWindow.swatches[0], Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(5, 5));
        // A separator line belongs to no entry: no tip.
        QCOMPARE(tipAt(windows->picker().pickerGrid, QPoint(16, 40)), QString());
        QCOMPARE(tipAt(windows->picker().pickerGrid,
                       QPoint(pickerBoxLeft(31) + 1, pickerBoxTop(31) + 1)),
                 QString::fromStdString(tips::pickerCell(31, palette[31])));
        QTest::mouseClick(windows->picker().returnButton, Qt::LeftButton);

        toolkit::SurfaceView* view = windows->mainWindow.sheetView;
        QCOMPARE(tipAt(view, QPoint(100, 50)),
                 QStringLiteral("セル 2, 1\nクリックで、このセルを選択します"));
        // Cells are 48 pixels wide, so 640 pixels hold 13 whole columns and 16 pixels over. 639 /
        // 48 would give column 13, but the tip must name the last whole one, 12.
        QCOMPARE(tipAt(view, QPoint(639, 0)),
                 QStringLiteral("セル 12, 0\nクリックで、このセルを選択します"));
    }

  private:
    testsupport::TempFolder temp{"zelkin-droptips"};
    sheetcore::Palette palette{};
    sheetcore::Sheet sheet;
    // Members are destroyed in reverse order, so the windows go first, then the state, then the
    // host, even when cleanup has not run.
    std::unique_ptr<testsupport::ScriptedHost> host;
    std::unique_ptr<EditorState> state;
    std::unique_ptr<EditorWindows> windows;
};

QTEST_MAIN(DropTipsTest)
#include "droptips_test.moc"
