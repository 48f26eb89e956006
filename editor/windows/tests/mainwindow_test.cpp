/*
 * Checks the main window as it stands right after start-up: size, caption, position of the
 * controls, fonts, tool pictures and the first pixels of the canvas. A single window is built in
 * initTestCase and shared by the tests, which look at it without pressing keys or buttons. A test
 * that changed the tool, the side or the focus would therefore upset later ones that expect the
 * starting state. Expected positions are literal rectangles, while the tool buttons are also
 * checked against their own table.
 */
#include "artwork.h"
#include "captions.h"
#include "editorstate.h"
#include "editorwindows.h"
#include "imagebutton.h"
#include "scripted_host.h"
#include "sheetcore/sheetfile.h"
#include "toolkit/surfaceview.h"
#include "windowchecks.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace zelkin;

class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // The state loads the template first, and sync then brings the window into line with it. A
    // failure here stops the run, since all the tests need form.
    void initTestCase() {
        QVERIFY(dir.isValid());
        testing::writeTemplate(dir, 0);
        QVERIFY(state.startUp(host, false, dir.path().toStdString()));
        windows = std::make_unique<EditorWindows>(state, host);
        windows->sync();
        form = &windows->mainWindow;
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }

    void windowIsFixedAtItsDrawingArea() {
        QCOMPARE(form->objectName(), QStringLiteral("Form1"));
        // QWidget::size leaves out the title bar and the window frame, so this is the drawing area
        // alone.
        QCOMPARE(form->size(), QSize(660, 485));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form->windowTitle(),
                 QStringLiteral("ＯＭＢＲＥＬＴ用キャラクターエディタ       FILE : base.bmp"));
    }

    void controlsStandWhereTheyBelong_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        // The text is optional: rows for pictures leave it empty, rows for buttons and labels give
        // the caption.
        const auto row = [](const char* name, QRect r, const QString& text = {}) {
            QTest::newRow(name) << QString::fromLatin1(name) << r << text;
        };
        row("cmdNew", {8, 8, 112, 25}, QStringLiteral("新規作成 (&N)"));
        row("cmdLoad", {144, 8, 112, 25}, QStringLiteral("読込編集 (&O)"));
        row("cmdOverw", {272, 8, 112, 25}, QStringLiteral("上書保存 (&S)"));
        row("cmdSave", {404, 8, 112, 25}, QStringLiteral("變名保存 (&A)"));
        row("cmdExit", {536, 8, 112, 25}, QStringLiteral("終了 (&X)"));
        // The outer size counts a border of 2 pixels on each side: 640 + 4 by 100 = 96 + 4.
        row("picMain", {8, 40, 644, 100});
        row("picEdit", {8, 152, 293, 293});
        row("picSubs", {360, 152, 293, 293});
        row("imgReg", {300, 154, 32, 32});
        row("imgEdit", {329, 154, 32, 32});
        row("picReal", {304, 192, 52, 52});
        row("imgToolU(0)", {305, 255, 25, 25});
        row("imgToolU(1)", {330, 255, 25, 25});
        // A pressed picture takes the place of the raised one, so rows may name either of the two.
        row("imgToolD(3)", {330, 280, 25, 25});
        row("imgToolU(4)", {305, 305, 25, 25});
        row("imgToolU(5)", {330, 305, 25, 25});
        row("picAuxs", {304, 340, 52, 52});
        row("imgChg", {306, 392, 52, 52});
        row("cmdCopy", {5, 453, 50, 25}, QStringLiteral("コピー"));
        row("cmdClip", {56, 453, 49, 25}, QStringLiteral("クリップ"));
        row("lblPalette(0)", {104, 456, 17, 17}, QStringLiteral("0"));
        row("picPalette(0)", {119, 456, 17, 17});
        row("lblPalette(9)", {383, 456, 17, 17}, QStringLiteral("9"));
        row("picPalette(9)", {398, 456, 17, 17});
        row("Label1", {419, 457, 47, 15}, QStringLiteral("描画色"));
        row("picFore", {467, 456, 17, 17});
        row("Label2", {484, 457, 47, 15}, QStringLiteral("背景色"));
        row("picBack", {532, 456, 17, 17});
        row("cmdUndo", {557, 453, 49, 25}, QStringLiteral("アンドゥ"));
        row("cmdAnime", {606, 453, 50, 25}, QStringLiteral("アニメ"));
        // Both pencil markers have the same starting place; they are hidden until needed, but
        // their geometry is still checked.
        row("imgPencilE", {3, 3, 32, 32});
        row("imgPencilS", {3, 3, 32, 32});
    }

    void controlsStandWhereTheyBelong() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        testing::checkControlPlace(*form, name, geometry, text);
    }

    // The captions' font takes no characters from other faces, so each must be in its own.
    // The undo slot and the clip are held as indices: no picture of them lies off the window.
    void everyControlLiesInsideTheWindow() {
        for (const char* name : {"picUndo", "picClip", "picJob1", "picJob2", "picJob3", "picMsk1",
                                 "picMsk3", "picWork"})
            QVERIFY2(!form->findChild<QWidget*>(QString::fromLatin1(name)), name);
        // Only direct children are tested, because a widget's geometry is relative to its parent
        // and deeper ones would be measured from another origin.
        for (QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(form->rect().contains(child->geometry()), qPrintable(child->objectName()));
    }

    // A tool is its row: the row alone gives its button a glyph of its own, a tooltip and a
    // place inside the window that no other control shares.
    void everyToolRowHasAGlyphATooltipAndAPlaceOfItsOwn() {
        const QList<QWidget*> controls = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (int i = 0; i < ToolCount; ++i) {
            const ToolRow& row = toolRow(static_cast<CanvasTool>(i));
            const QString tool = QStringLiteral("tool %1").arg(i);
            const QImage glyph = artwork::toolButton(row.glyph, false).toImage();
            // Comparing with earlier rows only covers each pair once.
            for (int j = 0; j < i; ++j)
                QVERIFY2(artwork::toolButton(toolRow(static_cast<CanvasTool>(j)).glyph, false)
                                 .toImage() != glyph,
                         qPrintable(tool));
            QVERIFY2(row.tooltip != nullptr && *row.tooltip != 0, qPrintable(tool));
            // A row holds just the corner of its button; the size is 25 by 25 for all tools.
            const QRect place(row.place.x, row.place.y, 25, 25);
            QVERIFY2(form->rect().contains(place), qPrintable(tool));
            const QStringList own = {QStringLiteral("imgToolU(%1)").arg(i),
                                     QStringLiteral("imgToolD(%1)").arg(i)};
            // The tool's own raised and pressed widgets must fill the place exactly, and no other
            // control may share a pixel with it. Neighbours that merely touch pass: a button at x
            // = 305 covers up to 329, and the next starts at 330.
            for (QWidget* control : controls) {
                if (own.contains(control->objectName()))
                    QCOMPARE(control->geometry(), place);
                else
                    QVERIFY2(!control->geometry().intersects(place),
                             qPrintable(tool + QStringLiteral(" over ") + control->objectName()));
            }
        }
    }

    void everyCaptionIsInTheFaceOfItsFont() {
        // The other windows are built on first use; build them so that theirs are seen too.
        windows->picker();
        windows->pasteMode();
        windows->animation();
        windows->clipEditor();
        // The result lists the offending characters, so an empty list means that each caption is
        // drawn in its own font.
        QCOMPARE(testsupport::captionCharactersNotInTheirFace(), QStringList());
    }

    void surfacesShowTheirDrawingAreaInsideTheBorder() {
        auto* picEdit = form->view(QStringLiteral("picEdit"));
        QVERIFY(picEdit);
        // 293 outside less two borders of 2 pixels leaves 289, which is 48 * 6 + 1.
        QCOMPARE(picEdit->contentsRect().size(), QSize(289, 289));
        QCOMPARE(form->view(QStringLiteral("picMain"))->contentsRect().size(), QSize(640, 96));
    }

    void leftCanvasIsActiveAndHasTheFocus() {
        QVERIFY(form->view(QStringLiteral("picEdit"))->isEnabled());
        QVERIFY(!form->view(QStringLiteral("picSubs"))->isEnabled());
        // Retried because the focus may arrive only after the window system has activated the
        // window.
        QTRY_COMPARE(QApplication::focusWidget(), form->view(QStringLiteral("picEdit")));
    }

    void onlyTheCurrentToolShowsPressed() {
        for (int i = 0; i < 6; ++i) {
            auto* up = form->findChild<QWidget*>(QStringLiteral("imgToolU(%1)").arg(i));
            auto* down = form->findChild<QWidget*>(QStringLiteral("imgToolD(%1)").arg(i));
            // Each tool has two widgets on one spot, and exactly one of them is visible: the
            // pressed one for tool 0, current at start-up, and the raised one for the others.
            QCOMPARE(up->isVisible(), i != 0);
            QCOMPARE(down->isVisible(), i == 0);
        }
        QVERIFY(!form->findChild<QWidget*>(QStringLiteral("imgPencilE"))->isVisible());
        QVERIFY(!form->findChild<QWidget*>(QStringLiteral("imgPencilS"))->isVisible());
    }

    void canvasShowsTheSurfacePixels() {
        // The picture is of the whole widget, border included, so positions in the drawing area
        // are shifted by 2.
        const QImage shot = form->view(QStringLiteral("picEdit"))->grab().toImage();
        // Inside the 2-pixel border: grid at (0,0) black, a block pixel TransparentColour.
        QCOMPARE(shot.pixelColor(2, 2), QColor(0, 0, 0));
        // (3, 3) in the drawing area is inside the first block, clear of the grid lines, so it
        // shows the pixel's own colour.
        QCOMPARE(shot.pixelColor(2 + 3, 2 + 3), QColor(255, 0, 128));
    }

  private:
    // The order matters at destruction: the windows go first, then the state and the host, and the
    // folder is removed last.
    QTemporaryDir dir;
    testsupport::ScriptedHost host;
    EditorState state;
    std::unique_ptr<EditorWindows> windows;
    // Points into windows and owns nothing; it is valid from initTestCase on.
    MainWindow* form = nullptr;
};

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
