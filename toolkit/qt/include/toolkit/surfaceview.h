#pragma once

#include "sheetcore/surface.h"
#include "toolkit/input.h"

#include <QFrame>
#include <QImage>
#include <QPainter>
#include <functional>

namespace toolkit {

// The platform's codes in the handlers' terms.
MouseButton mouseButton(Qt::MouseButton button);
HeldButtons heldButtons(Qt::MouseButtons buttons);
Modifiers modifierKeys(Qt::KeyboardModifiers modifiers);
// Windows virtual-key number for a Qt key, 0 for keys without one. With Qt::KeypadModifier the
// digits and operators are the numeric keypad's. nativeScanCode, when the platform gives xkb
// key codes (X11, Wayland), identifies the main digit row whatever Shift turned the key into.
int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                   quint32 nativeScanCode = 0);

// Shows a Surface inside a 2-pixel sunken border (outer size = drawing area + 4) and reports
// mouse and keys in the handlers' terms (keys as virtual-key numbers). Moves and the release keep
// arriving while a button is held outside the widget (Qt grabs the mouse on press); moves without a
// button arrive too.
//
// The view repaints where the surface says it changed whenever it notifies (drawing, Refresh).
// surface().Enabled decides whether events are reported; call syncFromSurface() after every handler
// so the widget's own enabled state (focus, looks) and size follow it as well. The surface must
// outlive the view.
//
// Only a view with a key handler (onKeyDown) takes the keyboard focus, by click or by Tab; a view
// that only shows a picture never holds it. Tab and Shift+Tab always move on to the next control.
class SurfaceView : public QFrame {
    Q_OBJECT
  public:
    SurfaceView(sheetcore::Surface& surface, QWidget* parent = nullptr, bool border = true);
    ~SurfaceView() override;

    sheetcore::Surface& surface() { return surface_; }
    // Places the view so that its outer rectangle is at (x, y).
    void placeAt(int x, int y);
    // Applies surface().Enabled, the surface's size and whether keys are taken to the widget.
    void syncFromSurface();

    std::function<void(const MouseEvent&)> onMouseDown;
    std::function<void(const MouseEvent&)> onMouseMove;
    std::function<void(const MouseEvent&)> onMouseUp;
    std::function<void(int keyCode, Modifiers modifiers)> onKeyDown;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void applyFocusPolicy();
    // Asks for a repaint of the changed parts of the surface, no more.
    void showChanged(const sheetcore::ChangedArea& changed);
    // Converts and draws one rectangle of the surface, in surface coordinates, through `band`.
    void paintArea(QPainter& painter, QImage& band, QPoint origin, const QRect& area);
    MouseEvent toMouseEvent(QMouseEvent* event, MouseButton button) const;

    sheetcore::Surface& surface_;
    int border_;
};

} // namespace toolkit
