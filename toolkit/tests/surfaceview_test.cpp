/*
 * Puts a SurfaceView in a real window and checks what comes out of it: mouse and key events in
 * drawing-area coordinates, focus, enabling, size and the exact pixels painted. Most tests build a
 * Fixture, whose callbacks collect events in vectors; they send input through QTest or
 * QApplication and read the vectors, or change the surface and compare the colours on screen or in
 * an image. A function ending in _data fills the rows for the test of the same name, which Qt Test
 * runs once per row.
 */
#include "toolkit/surfaceview.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <optional>
#include <vector>

using sheetcore::packColour;
using sheetcore::PackedColour;
using toolkit::MouseEvent;
using toolkit::SurfaceView;

// Qt Test keeps table cells in QVariants, so these types have to be declared before they can be
// columns.
Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// The events in the numbers the rows are written in: buttons 1 left, 2 right, 4 middle, added
// up when held together; modifiers 1 Shift, 2 Ctrl, 4 Alt.
int codeOf(toolkit::MouseButton button) {
    // Has no default, so a compiler can warn about an enumerator that is not handled. None leaves
    // the switch and gives 0.
    switch (button) {
    case toolkit::MouseButton::Left:
        return 1;
    case toolkit::MouseButton::Right:
        return 2;
    case toolkit::MouseButton::Middle:
        return 4;
    case toolkit::MouseButton::None:
        break;
    }
    return 0;
}
// Sums, so left and right held together give 1 + 2 = 3.
int codeOf(const toolkit::HeldButtons& held) {
    return (held.left ? 1 : 0) + (held.right ? 2 : 0) + (held.middle ? 4 : 0);
}
// Shift and Ctrl give 3, all three give 7.
int codeOf(const toolkit::Modifiers& modifiers) {
    return (modifiers.shift ? 1 : 0) + (modifiers.ctrl ? 2 : 0) + (modifiers.alt ? 4 : 0);
}

// A key press as the view reported it, with its modifiers already turned into the codeOf number.
struct Key {
    int code;
    int shift;
    friend bool operator==(const Key&, const Key&) = default;
};

// A window with one surface view and a button, so that Tab has somewhere else to go.
struct Fixture {
    // The callbacks capture this, so a Fixture must stay where it was built and not be copied or
    // moved.
    explicit Fixture(int width = 48, int height = 32, bool border = true)
        : surface(width, height, packColour(1, 2, 3)) {
        // The 200 spare pixels leave room for mouse positions that are outside the view but still
        // inside the window.
        window.setFixedSize(width + 200, height + 200);
        view = new SurfaceView(surface, &window, border);
        view->placeAt(30, 40);
        other = new QPushButton(QStringLiteral("other"), &window);
        other->move(0, height + 100);
        view->onMouseDown = [this](const MouseEvent& e) { downs.push_back(e); };
        view->onMouseMove = [this](const MouseEvent& e) { moves.push_back(e); };
        view->onMouseUp = [this](const MouseEvent& e) { ups.push_back(e); };
        // Has to be set before setFocus below: a view without a key handler does not accept the
        // focus.
        view->onKeyDown = [this](int code, toolkit::Modifiers modifiers) {
            keys.push_back({code, codeOf(modifiers)});
        };
        window.show();
        // A widget has the focus only in the active window, so the focus tests depend on this.
        QApplication::setActiveWindow(&window);
        // Kept for the tests to check: a QVERIFY here would only leave the constructor, and the
        // test would go on with a window that is not up.
        ready = QTest::qWaitForWindowExposed(&window);
        view->setFocus();
    }
    // Widget coordinates of a drawing-area position.
    QPoint at(int x, int y) const { return QPoint(x, y) + view->contentsRect().topLeft(); }
    // What the screen shows at a drawing-area position, after pending paints ran.
    QRgb shown(int x, int y) const {
        // Repaints are queued, so without this the grab could show the picture from before the
        // last change.
        QCoreApplication::processEvents();
        const QPoint p = view->mapTo(&window, at(x, y));
        // Reads what is already on the screen. QWidget::grab() would paint the view afresh and so
        // hide a repaint that was never asked for.
        const QImage image = window.windowHandle()->screen()->grabWindow(window.winId()).toImage();
        // Sets alpha to opaque, so that the value can be compared with qRgb whatever the format of
        // the grab.
        return image.pixel(p) | 0xFF000000u;
    }

    // Declared before the window, and so destroyed after it: the window deletes the view, which
    // refers to this surface.
    sheetcore::Surface surface;
    QWidget window;
    SurfaceView* view = nullptr;
    QPushButton* other = nullptr;
    bool ready = false;
    std::vector<MouseEvent> downs, moves, ups;
    std::vector<Key> keys;
};

// Notes the region of every paint the view gets.
class PaintWatch : public QObject {
  public:
    // Start watching only after the first paints are done, or the region will cover the whole
    // view.
    explicit PaintWatch(QWidget* view) { view->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // False lets the paint go on to the view; true would swallow it and leave the screen
        // unchanged.
        return false;
    }
    // The union of all regions since the watch began, in widget coordinates with the border
    // included.
    QRegion painted;
};

} // namespace

class SurfaceViewTest : public QObject {
    Q_OBJECT
  private slots:
    // The border takes 2 pixels on each side, so 640 x 96 becomes 644 x 100 outside and the
    // drawing area starts at 2,2. Without a border both sizes are equal and it starts at 0,0.
    void outerSizeAddsTheBorder_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("border");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QRect>("drawingArea");
        QTest::newRow("sheet view")
            << 640 << 96 << true << QRect(30, 40, 644, 100) << QRect(2, 2, 640, 96);
        QTest::newRow("canvas") << 289 << 289 << true << QRect(30, 40, 293, 293)
                                << QRect(2, 2, 289, 289);
        QTest::newRow("swatch") << 13 << 13 << true << QRect(30, 40, 17, 17) << QRect(2, 2, 13, 13);
        QTest::newRow("no border")
            << 48 << 48 << false << QRect(30, 40, 48, 48) << QRect(0, 0, 48, 48);
    }
    void outerSizeAddsTheBorder() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, border);
        QFETCH(QRect, geometry);
        QFETCH(QRect, drawingArea);
        Fixture f(width, height, border);
        QCOMPARE(f.view->geometry(), geometry);
        QCOMPARE(f.view->contentsRect(), drawingArea);
    }

    // Covers each button and several modifier sums. The last row has no border, so a fixed offset
    // of 2 subtracted from every position would fail there.
    void pressAndReleaseReportCodesAndDrawingAreaPosition_data() {
        QTest::addColumn<bool>("border");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("buttonCode");
        QTest::addColumn<int>("shiftCode");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        QTest::newRow("left") << true << Qt::LeftButton << none << 1 << 0;
        QTest::newRow("right") << true << Qt::RightButton << none << 2 << 0;
        QTest::newRow("middle") << true << Qt::MiddleButton << none << 4 << 0;
        QTest::newRow("shift+ctrl left")
            << true << Qt::LeftButton
            << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier) << 1 << 3;
        QTest::newRow("alt right")
            << true << Qt::RightButton << Qt::KeyboardModifiers(Qt::AltModifier) << 2 << 4;
        QTest::newRow("all three")
            << true << Qt::LeftButton
            << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier) << 1
            << 7;
        QTest::newRow("left, no border") << false << Qt::LeftButton << none << 1 << 0;
    }
    void pressAndReleaseReportCodesAndDrawingAreaPosition() {
        QFETCH(bool, border);
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, buttonCode);
        QFETCH(int, shiftCode);
        Fixture f(48, 32, border);
        QVERIFY(f.ready);
        // at() adds the border, so the event arrives at 12,22 in the widget, or at 10,20 without a
        // border; the handler must report 10,20 in both cases.
        QTest::mousePress(f.view, button, modifiers, f.at(10, 20));
        QTest::mouseRelease(f.view, button, modifiers, f.at(10, 20));
        QCOMPARE(f.downs.size(), std::size_t{1});
        QCOMPARE(f.ups.size(), std::size_t{1});
        for (const MouseEvent& e : {f.downs[0], f.ups[0]}) {
            QCOMPARE(codeOf(e.button), buttonCode);
            QCOMPARE(codeOf(e.modifiers), shiftCode);
            QCOMPARE(e.x, 10);
            QCOMPARE(e.y, 20);
        }
    }

    // A press captures the mouse until the release, so positions outside the view are reported as
    // they are, negative ones included, and not clamped to its edge.
    void movesKeepComingWhileHeldOutside() {
        Fixture f;
        QVERIFY(f.ready);
        QTest::mousePress(f.view, Qt::LeftButton, Qt::NoModifier, f.at(5, 5));
        // Left of and below the view, still inside the window.
        QTest::mouseMove(f.view, f.at(-20, 60));
        QTest::mouseRelease(f.view, Qt::LeftButton, Qt::NoModifier, f.at(-25, 70));
        QVERIFY(!f.moves.empty());
        // More than one move may have come in, so only the last is compared.
        const MouseEvent lastMove = f.moves.back();
        QCOMPARE(codeOf(lastMove.held), 1);
        QCOMPARE(lastMove.x, -20);
        QCOMPARE(lastMove.y, 60);
        QCOMPARE(f.ups.size(), std::size_t{1});
        QCOMPARE(f.ups[0].x, -25);
        QCOMPARE(f.ups[0].y, 70);
    }

    void moveReportsEveryHeldButtonAndNoneWhenHovering() {
        Fixture f;
        QVERIFY(f.ready);
        QTest::mouseMove(f.view, f.at(3, 4));
        QVERIFY(!f.moves.empty());
        // With no button down, the held buttons are 0; the button that caused the event is also 0,
        // because a move is not caused by one.
        QCOMPARE(codeOf(f.moves.back().held), 0);
        QCOMPARE(codeOf(f.moves.back().button), 0);
        QCOMPARE(f.moves.back().x, 3);

        // Two buttons held at once need hand-made events: QTest holds one at a time.
        QMouseEvent move(QEvent::MouseMove, f.at(7, 8), f.view->mapToGlobal(f.at(7, 8)),
                         Qt::NoButton, Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier);
        // sendEvent delivers at once, so the result can be read on the next line without running
        // the event loop.
        QApplication::sendEvent(f.view, &move);
        const MouseEvent last = f.moves.back();
        QCOMPARE(codeOf(last.held), 3);
        QCOMPARE(codeOf(last.modifiers), 1);
        QCOMPARE(last.x, 7);
        QCOMPARE(last.y, 8);
    }

    // The codes are the virtual key codes of Windows, not Qt's own key values. Both sevens are
    // Qt::Key_7; only the keypad modifier turns 55 into 103, and that modifier must not show in
    // the shift sum, which stays 0.
    void keysArriveAsVirtualKeyCodes_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("shift");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        QTest::newRow("left") << int(Qt::Key_Left) << none << 37 << 0;
        QTest::newRow("up") << int(Qt::Key_Up) << none << 38 << 0;
        QTest::newRow("right") << int(Qt::Key_Right) << none << 39 << 0;
        QTest::newRow("ctrl+down")
            << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier) << 40 << 2;
        QTest::newRow("shift+P") << int(Qt::Key_P) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 80
                                 << 1;
        QTest::newRow("space") << int(Qt::Key_Space) << none << 32 << 0;
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << 8 << 0;
        QTest::newRow("main 7") << int(Qt::Key_7) << none << 55 << 0;
        QTest::newRow("keypad 7") << int(Qt::Key_7) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << 103 << 0;
    }
    void keysArriveAsVirtualKeyCodes() {
        QFETCH(int, qtKey);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, code);
        QFETCH(int, shift);
        Fixture f;
        QVERIFY(f.ready);
        QVERIFY(f.view->hasFocus());
        QTest::keyClick(f.view, static_cast<Qt::Key>(qtKey), modifiers);
        // The modifier keys themselves come first, as their own key presses.
        QVERIFY(!f.keys.empty());
        // Shift, Ctrl and Alt are 16, 17 and 18. The loop stops before the last entry, which is
        // the key itself; writing i + 1 avoids subtracting from an unsigned size.
        for (std::size_t i = 0; i + 1 < f.keys.size(); ++i)
            QVERIFY(f.keys[i].code >= 16 && f.keys[i].code <= 18);
        QCOMPARE(f.keys.back().code, code);
        QCOMPARE(f.keys.back().shift, shift);
        // The arrows do not move the focus away from the canvas.
        QVERIFY(f.view->hasFocus());
    }

    // Tab and Shift+Tab always move the focus on, also out of a canvas that takes keys.
    void tabLeavesACanvas_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("tab") << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("shift+tab") << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }
    // The window has just two widgets that take the focus, so going forwards and going backwards
    // both lead to the button and then back to the view.
    void tabLeavesACanvas() {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        Fixture f;
        QVERIFY(f.ready);
        QVERIFY(f.view->hasFocus());
        QTest::keyClick(f.view, Qt::Key_Tab, modifiers);
        QVERIFY(f.other->hasFocus());
        // With Shift+Tab the Shift press may be reported, but the Tab itself, code 9, must not be.
        QVERIFY(f.keys.empty() || f.keys.back().code != 9);
        QTest::keyClick(f.other, Qt::Key_Tab, modifiers);
        QVERIFY(f.view->hasFocus());
    }

    // A view without a key handler only shows its picture: neither Tab nor a click gives it the
    // focus, so it can never trap the keyboard.
    void viewWithoutKeysTakesNoFocus() {
        // Built by hand, because a Fixture sets a key handler and that would make the view accept
        // the focus.
        sheetcore::Surface surface(20, 20);
        QWidget window;
        window.setFixedSize(200, 200);
        auto* first = new QPushButton(QStringLiteral("first"), &window);
        first->move(0, 0);
        auto* picture = new SurfaceView(surface, &window);
        picture->placeAt(10, 50);
        std::vector<MouseEvent> downs;
        picture->onMouseDown = [&downs](const MouseEvent& e) { downs.push_back(e); };
        auto* last = new QPushButton(QStringLiteral("last"), &window);
        last->move(0, 150);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(picture->focusPolicy(), Qt::NoFocus);
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Tab);
        // Tab follows the order of creation: first, picture, last. The picture in the middle is
        // skipped, both forwards and, below, backwards round the end.
        QVERIFY(last->hasFocus());
        QTest::keyClick(last, Qt::Key_Tab);
        QVERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(last->hasFocus());
        QTest::mouseClick(picture, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(downs.size(), std::size_t{1}); // the mouse still reaches it
        QVERIFY(last->hasFocus());
    }

    void viewWithKeysTakesTheFocusByTabAndClick() {
        Fixture f;
        QVERIFY(f.ready);
        // StrongFocus means by Tab and by click, where a view without a key handler has NoFocus.
        QCOMPARE(f.view->focusPolicy(), Qt::StrongFocus);
        // The Fixture gave the view the focus already, so it is moved away first; otherwise the
        // click would prove nothing.
        f.other->setFocus();
        QTest::mouseClick(f.view, Qt::LeftButton, Qt::NoModifier, f.at(2, 2));
        QVERIFY(f.view->hasFocus());
    }

    // The new size is checked straight after resize(), with no event loop in between, so the view
    // has to follow at once. The border adds 4 each way: 700 x 500 gives 704 x 504.
    void viewFollowsASurfaceThatChangesSize() {
        Fixture f(48, 32);
        f.surface.resize(700, 500);
        QCOMPARE(f.view->size(), QSize(704, 504));
        f.surface.resize(10, 20);
        QCOMPARE(f.view->size(), QSize(14, 24));
        // The last pixel of the new size, at the bottom right, holds the background colour.
        QCOMPARE(f.surface.Point(9, 19), f.surface.BackColor);
    }

    void disabledSurfaceGetsNothing() {
        Fixture f;
        QVERIFY(f.ready);
        // Only sets a field. The widget stays enabled until syncFromSurface, so the view itself
        // has to check the surface for every event that arrives in between.
        f.surface.Enabled = false;
        // Even before the window catches up, a disabled surface reports nothing.
        QMouseEvent press(QEvent::MouseButtonPress, f.at(1, 1), f.view->mapToGlobal(f.at(1, 1)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.view, &press);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QApplication::sendEvent(f.view, &key);
        QVERIFY(f.downs.empty());
        QVERIFY(f.keys.empty());

        // From here on Qt holds the events back as well, because the widget itself is disabled.
        f.view->syncFromSurface();
        QVERIFY(!f.view->isEnabled());
        QTest::mouseClick(f.view, Qt::LeftButton, Qt::NoModifier, f.at(2, 2));
        QVERIFY(f.downs.empty());

        // Enabling takes the same two steps, and the one click counted at the end shows that none
        // of the earlier ones was kept for later.
        f.surface.Enabled = true;
        f.view->syncFromSurface();
        QVERIFY(f.view->isEnabled());
        QTest::mouseClick(f.view, Qt::LeftButton, Qt::NoModifier, f.at(2, 2));
        QCOMPARE(f.downs.size(), std::size_t{1});
    }

    // isEnabled() is also false while only a parent is disabled. A sync that took this for the
    // view's own state could disable the view itself, and it would then stay disabled after the
    // window is enabled again.
    void disabledParentDoesNotStickToTheView() {
        Fixture f;
        f.window.setEnabled(false);
        f.view->syncFromSurface();
        f.window.setEnabled(true);
        QVERIFY(f.view->isEnabled());
    }

    void screenShowsEveryColourExactly() {
        Fixture f(64, 64);
        QVERIFY(f.ready);
        // Red runs from 3 to 255 and green from 0 to 252 in steps of 4, so no two of the 4096
        // pixels share a colour and a shifted or swapped pixel shows.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                f.surface.pixelRef(x, y) = packColour(
                    static_cast<std::uint8_t>(x * 4 + 3), static_cast<std::uint8_t>(y * 4),
                    static_cast<std::uint8_t>((x * 7 + y * 11) & 0xFF));
        // Writes through pixelRef do not notify the view; one Refresh brings them all on screen.
        f.surface.Refresh();
        QCoreApplication::processEvents();
        // One grab for all pixels, where shown() would take a new one for each.
        const QImage screen =
            f.window.windowHandle()->screen()->grabWindow(f.window.winId()).toImage();
        const QPoint origin = f.view->mapTo(&f.window, f.at(0, 0));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Worked out from the formula and not read back from the surface, so a mistake in
                // storing a colour is caught too.
                const QRgb expected = qRgb(x * 4 + 3, y * 4, (x * 7 + y * 11) & 0xFF);
                if ((screen.pixel(origin + QPoint(x, y)) | 0xFF000000u) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
    }

    // A paint of part of the view draws that part from the right place of the surface, opaque,
    // and leaves the rest alone: the view converts only what is to be painted.
    void aPartialPaintDrawsThatPartExactly() {
        Fixture f(20, 12);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x)
                f.surface.pixelRef(x, y) = packColour(static_cast<std::uint8_t>(x * 12),
                                                      static_cast<std::uint8_t>(y * 20), 77);
        // Its blue is 1 while the surface uses 77 throughout, so it cannot be mistaken for a
        // painted pixel.
        const QRgb untouched = qRgba(1, 250, 1, 255);
        QImage image(f.view->size(), QImage::Format_ARGB32);
        // Widget rectangles over the border's corner, inside, at the far edge and past it.
        const QRect parts[] = {{0, 0, 5, 4}, {7, 3, 6, 5}, {15, 9, 30, 30}, {2, 2, 20, 12}};
        for (const QRect& part : parts) {
            // Refilled for every part, so that pixels painted for the one before cannot pass for
            // this one.
            image.fill(untouched);
            // Qt puts the top left of the part at the offset given.
            f.view->render(&image, part.topLeft(), QRegion(part), QWidget::DrawChildren);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    // From widget to surface position: pixel 7,3 of the second part is surface
                    // pixel 5,1 and must be qRgb(60, 20, 77).
                    const QPoint at = QPoint(x, y) - f.view->contentsRect().topLeft();
                    // Pixels of the part that fall on the border satisfy neither branch below and
                    // are not checked.
                    const bool onSurface = at.x() >= 0 && at.y() >= 0 && at.x() < 20 && at.y() < 12;
                    if (!part.contains(x, y))
                        QCOMPARE(image.pixel(x, y), untouched);
                    else if (onSurface)
                        QCOMPARE(image.pixel(x, y), qRgb(at.x() * 12, at.y() * 20, 77));
                }
        }
    }

    // A view too wide to convert at once is painted a few rows at a time; every row must land
    // where it belongs, the last short band included.
    void aWideViewIsPaintedInBandsWithoutSeams() {
        // 23 is prime, so bands of 2 to 22 rows leave a shorter one at the end. Blue carries x >>
        // 8 because red alone repeats after 256 columns: x = 700 gives red 188 and blue 2.
        Fixture f(701, 23);
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 701; ++x)
                f.surface.pixelRef(x, y) =
                    packColour(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y * 11),
                               static_cast<std::uint8_t>(x >> 8));
        QImage image(f.view->size(), QImage::Format_ARGB32);
        // A row that no band covers stays transparent and so fails the comparison with an opaque
        // colour.
        image.fill(Qt::transparent);
        f.view->render(&image);
        const QPoint origin = f.view->contentsRect().topLeft();
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 701; ++x)
                if (image.pixel(origin + QPoint(x, y)) != qRgb(x & 0xFF, y * 11, x >> 8))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
    }

    // One pixel changed asks for a repaint of a few pixels around it, not of the whole view.
    void aPixelChangeRepaintsASmallRegion_data() {
        // Three ways to change one pixel: one that notifies by itself, one where the caller names
        // the rectangle, and a copy.
        QTest::addColumn<QString>("how");
        QTest::newRow("PSet") << QStringLiteral("PSet");
        QTest::newRow("noted raster write") << QStringLiteral("noted");
        QTest::newRow("BitBlt") << QStringLiteral("BitBlt");
    }
    void aPixelChangeRepaintsASmallRegion() {
        QFETCH(QString, how);
        Fixture f(289, 289);
        QVERIFY(f.ready);
        // Lets the first paint of the whole view finish before the watch starts, or it would count
        // as part of the change.
        QCoreApplication::processEvents();
        PaintWatch watch(f.view);
        const PackedColour colour = packColour(250, 128, 7);
        if (how == QLatin1String("PSet")) {
            f.surface.PSet(100, 50, colour);
        } else if (how == QLatin1String("noted")) {
            f.surface.pixelRef(100, 50) = colour;
            // pixelRef tells nobody what was written, so the rectangle, given as x, y, width and
            // height, is what keeps the repaint small.
            f.surface.markChanged({100, 50, 1, 1});
            f.surface.Refresh();
        } else {
            sheetcore::Surface dot(1, 1, colour);
            // No markChanged follows here, so the small region has to be noted by BitBlt itself.
            BitBlt(f.surface, 100, 50, 1, 1, dot, 0, 0, sheetcore::SRCCOPY);
            f.surface.Refresh();
        }
        // Also runs the pending paint, so it has to come before the region is looked at.
        QCOMPARE(f.shown(100, 50), qRgb(250, 128, 7));
        QVERIFY(!watch.painted.isEmpty());
        QVERIFY(watch.painted.contains(f.at(100, 50)));
        const QRect bounds = watch.painted.boundingRect();
        // Allows two pixels around the changed one on each side, 2 + 1 + 2 = 5, where a full
        // repaint would be 293 x 293.
        QVERIFY2(bounds.width() <= 5 && bounds.height() <= 5,
                 qPrintable(
                     QStringLiteral("repainted %1 x %2").arg(bounds.width()).arg(bounds.height())));
    }

    void refreshShowsARasterChange() {
        Fixture f;
        QVERIFY(f.ready);
        // The colour the Fixture filled the surface with, checked first so that the change below
        // is seen to happen.
        QCOMPARE(f.shown(6, 7), qRgb(1, 2, 3));
        // Raster operations write without notifying; Refresh brings them on screen.
        f.surface.pixelRef(6, 7) = packColour(250, 128, 7);
        // No rectangle was marked, and the change must still appear.
        f.surface.Refresh();
        QCOMPARE(f.shown(6, 7), qRgb(250, 128, 7));
        // Immediate drawing shows without a Refresh.
        f.surface.PSet(0, 0, packColour(9, 99, 199));
        QCOMPARE(f.shown(0, 0), qRgb(9, 99, 199));
        // The drawing area starts right inside the border, not under it.
        QCOMPARE(f.view->grab().toImage().pixel(2, 2) | 0xFF000000u, qRgb(9, 99, 199));
    }
};

int main(int argc, char** argv) {
    // Set before QApplication is built, because the platform is chosen there. A value already in
    // the environment wins, so the tests can also run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SurfaceViewTest test;
    // The result is not 0 when a test failed, and it becomes the exit status of the program.
    return QTest::qExec(&test, argc, argv);
}

#include "surfaceview_test.moc"
