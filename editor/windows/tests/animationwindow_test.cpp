/*
 * Checks the animation window's frame, control places, surfaces and visibility against a preview
 * object that the test owns. Qt Test runs init() and cleanup() around each test function, and
 * around each data row, so every check starts with a new, hidden window. State is changed on the
 * preview directly, and the window follows when sync() is called.
 */
#include "animationwindow.h"
#include "toolkit/surfaceview.h"
#include "windowchecks.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <vector>

using namespace zelkin;

class AnimationWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // The window is made last because it is given both the preview and the owner.
    void init() {
        preview = std::make_unique<AnimationPreview>();
        owner = std::make_unique<QWidget>();
        form = std::make_unique<AnimationWindow>(*preview, owner.get());
    }
    // The window goes first. It is a child of the owner, whose destructor would otherwise delete
    // it and leave this unique_ptr to delete it a second time.
    void cleanup() {
        form.reset();
        owner.reset();
    }

    void windowIsFixedWithoutCloseBox() {
        QCOMPARE(form->objectName(), QStringLiteral("Form4"));
        QCOMPARE(form->windowTitle(), QStringLiteral("アニメーション確認"));
        QCOMPARE(form->size(), QSize(598, 184));
        // Equal limits are what keep the user from resizing the window.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QVERIFY(!(form->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form->windowModality(), Qt::ApplicationModal);
        // Kept over the main window by the window manager.
        QVERIFY(form->isWindow());
        QCOMPARE(form->parentWidget(), owner.get());
        QCOMPARE(form->windowType(), Qt::Dialog);
    }

    // One row per control, tagged with its name, so that a failure tells which control is out of
    // place. Pictures leave the text empty.
    void controlsStandWhereTheyBelong_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        const auto row = [](const QString& name, QRect r, const QString& text = {}) {
            QTest::newRow(name.toLatin1().constData()) << name << r << text;
        };
        row(QStringLiteral("picSelect"), {8, 8, 580, 100});
        // Frames stand 56 pixels apart: the sixth starts at 8 + 280 = 288 and ends at 340, before
        // the arrow at 352.
        for (int k = 0; k < 6; ++k)
            row(QStringLiteral("picSelected(%1)").arg(k), {8 + 56 * k, 120, 52, 52});
        row(QStringLiteral("Image1"), {352, 128, 32, 32});
        row(QStringLiteral("picShow"), {392, 120, 52, 52});
        row(QStringLiteral("cmdMove"), {451, 120, 65, 52}, QStringLiteral("コマ送り"));
        row(QStringLiteral("cmdExit"), {523, 120, 65, 52}, QStringLiteral("戻る"));
    }
    void controlsStandWhereTheyBelong() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        testing::checkControlPlace(*form, name, geometry, text);
    }

    // Compares addresses, not pixels: the views must show the preview's own surfaces and not
    // copies of them.
    void picturesShowTheirSurfaces() {
        QCOMPARE(&form->findChild<toolkit::SurfaceView*>(QStringLiteral("picSelect"))->surface(),
                 &preview->strip);
        QCOMPARE(&form->findChild<toolkit::SurfaceView*>(QStringLiteral("picShow"))->surface(),
                 &preview->display);
        for (int k = 0; k < 6; ++k)
            QCOMPARE(
                &form->findChild<toolkit::SurfaceView*>(QStringLiteral("picSelected(%1)").arg(k))
                     ->surface(),
                &preview->frames[static_cast<std::size_t>(k)]);
    }

    void arrowIsBlackOnGrey() {
        const QImage arrow = animationArrow().toImage();
        QCOMPARE(arrow.size(), QSize(32, 32));
        // The alpha bits are forced on because qRgb() gives an opaque value; only the colours are
        // compared.
        QCOMPARE(arrow.pixel(0, 0) | 0xFF000000u, qRgb(192, 192, 192));
        // Row 15 runs through the arrow: black at x = 10 and still at 26, grey again at 30, beyond
        // its tip.
        QCOMPARE(arrow.pixel(10, 15) | 0xFF000000u, qRgb(0, 0, 0));
        QCOMPARE(arrow.pixel(26, 15) | 0xFF000000u, qRgb(0, 0, 0));
        QCOMPARE(arrow.pixel(30, 15) | 0xFF000000u, qRgb(192, 192, 192));
    }

    // The events are wired by the editor's windows (wiring_test); these are the controls.
    void eventControlsAreTheNamedOnes() {
        QCOMPARE(form->strip, form->findChild<toolkit::SurfaceView*>(QStringLiteral("picSelect")));
        QCOMPARE(form->stepButton, form->findChild<QPushButton*>(QStringLiteral("cmdMove")));
        QCOMPARE(form->returnButton, form->findChild<QPushButton*>(QStringLiteral("cmdExit")));
        // Only the strip takes the mouse; no picture takes the focus.
        for (auto* view : form->findChildren<toolkit::SurfaceView*>())
            QCOMPARE(view->focusPolicy(), Qt::NoFocus);
    }

    // The constructor leaves the window hidden, and each change of the flag is followed by sync()
    // before the window is checked.
    void syncShowsAndHidesWithTheState() {
        QVERIFY(!form->isVisible());
        preview->visible = true;
        form->sync();
        QVERIFY(form->isVisible());
        preview->visible = false;
        form->sync();
        QVERIFY(!form->isVisible());
    }

  private:
    // Members are destroyed in reverse order, so the window would still go before its owner, and
    // the owner before the preview, if cleanup() had not run.
    std::unique_ptr<AnimationPreview> preview;
    std::unique_ptr<QWidget> owner;
    std::unique_ptr<AnimationWindow> form;
};

QTEST_MAIN(AnimationWindowTest)
#include "animationwindow_test.moc"
