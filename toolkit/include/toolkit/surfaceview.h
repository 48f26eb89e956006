#pragma once

#include "sheetcore/surface.h"

#include <QFrame>
#include <functional>

namespace toolkit {

// Mouse buttons 1 left, 2 right, 4 middle; modifiers 1 Shift, 2 Ctrl, 4 Alt.
struct MouseEvent {
    int button = 0;
    int shift = 0;
    int x = 0;
    int y = 0;
};

int buttonCode(Qt::MouseButton button);
int buttonsCode(Qt::MouseButtons buttons);
int modifierCode(Qt::KeyboardModifiers modifiers);
// Windows virtual-key number for a Qt key, 0 for keys without one.
int virtualKeyCode(int qtKey);

// Shows a Surface inside a 2-pixel sunken border (outer size = drawing area + 4) and reports
// mouse and keys in the programs' codes. Moves and the release keep arriving while a button is
// held outside the widget (Qt grabs the mouse on press).
class SurfaceView : public QFrame {
    Q_OBJECT
public:
    SurfaceView(sheetcore::Surface& surface, QWidget* parent = nullptr, bool border = true);
    ~SurfaceView() override;

    sheetcore::Surface& surface() { return surface_; }
    // Places the view so that its outer rectangle is at (x, y).
    void placeAt(int x, int y);

    std::function<void(const MouseEvent&)> onMouseDown;
    std::function<void(const MouseEvent&)> onMouseMove;
    std::function<void(const MouseEvent&)> onMouseUp;
    std::function<void(int keyCode, int shift)> onKeyDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    MouseEvent toMouseEvent(QMouseEvent* event, int button) const;

    sheetcore::Surface& surface_;
    int border_;
};

} // namespace toolkit
