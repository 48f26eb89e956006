#include "toolkit/surfaceview.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QtMath>
#include <algorithm>

namespace toolkit {

MouseButton mouseButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    default:
        return MouseButton::None;
    }
}

HeldButtons heldButtons(Qt::MouseButtons buttons) {
    return {buttons.testFlag(Qt::LeftButton), buttons.testFlag(Qt::RightButton),
            buttons.testFlag(Qt::MiddleButton)};
}

Modifiers modifierKeys(Qt::KeyboardModifiers modifiers) {
    return {modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
            modifiers.testFlag(Qt::AltModifier)};
}

int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return 96 + (qtKey - Qt::Key_0);
        switch (qtKey) {
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Minus:
            return 109;
        case Qt::Key_Period:
        case Qt::Key_Comma: // the decimal key of some layouts
            return 110;
        case Qt::Key_Slash:
            return 111;
        default:
            break; // with Num Lock off the keypad sends the navigation keys handled below
        }
    }
    // Qt names letters and digits by their Latin capitals and digits, as Windows does.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    // xkb key codes 10..19 are the digit row 1..9, 0 on every layout; Windows reports that
    // row's digits even when Shift has made the key a symbol.
    if (!keypad && nativeScanCode >= 10 && nativeScanCode <= 19)
        return nativeScanCode == 19 ? '0' : '1' + static_cast<int>(nativeScanCode - 10);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Clear:
        return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

namespace {

// Platforms whose native scan codes are xkb key codes.
bool xkbScanCodes() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

} // namespace

SurfaceView::SurfaceView(sheetcore::Surface& surface, QWidget* parent, bool border)
    : QFrame(parent), surface_(surface), border_(border ? 2 : 0) {
    if (border) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    setFixedSize(surface_.width() + 2 * border_, surface_.height() + 2 * border_);
    setFocusPolicy(Qt::NoFocus);
    // Handlers follow the pointer without a button held, too.
    setMouseTracking(true);
    surface_.onChanged = [this](const sheetcore::ChangedArea& changed) {
        syncFromSurface();
        showChanged(changed);
    };
    syncFromSurface();
}

SurfaceView::~SurfaceView() {
    surface_.onChanged = nullptr;
}

void SurfaceView::showChanged(const sheetcore::ChangedArea& changed) {
    const QPoint origin = contentsRect().topLeft();
    const QRect drawing(origin, QSize(surface_.width(), surface_.height()));
    QRegion region;
    for (const sheetcore::PixelRect& part : changed.parts()) {
        // A pixel's margin all round: on a screen of scale 1.5 a device pixel on the edge of
        // a surface pixel shows its neighbour, and Qt rounds the logical rectangle to device
        // pixels its own way.
        const QRect rect = QRect(part.x, part.y, part.width, part.height)
                               .translated(origin)
                               .adjusted(-1, -1, 1, 1);
        region += rect.intersected(drawing);
    }
    if (!region.isEmpty())
        update(region);
}

void SurfaceView::placeAt(int x, int y) {
    move(x, y);
}

void SurfaceView::syncFromSurface() {
    // Only our own setting counts: a disabled parent must not read as a disabled surface.
    if (testAttribute(Qt::WA_ForceDisabled) == surface_.Enabled)
        setEnabled(surface_.Enabled);
    applyFocusPolicy();
    // A surface that took the size of a new picture takes the view along.
    const QSize outer(surface_.width() + 2 * border_, surface_.height() + 2 * border_);
    if (size() != outer)
        setFixedSize(outer);
}

bool SurfaceView::event(QEvent* event) {
    // The key handler is attached after construction; by the time the view is first shown it is
    // known whether the view takes keys.
    if (event->type() == QEvent::Polish)
        applyFocusPolicy();
    return QFrame::event(event);
}

void SurfaceView::applyFocusPolicy() {
    // Only a view that handles keys takes the focus; one that only shows a picture, or takes
    // only the mouse, stays out of the Tab order so that the focus never ends in it.
    setFocusPolicy(onKeyDown ? Qt::StrongFocus : Qt::NoFocus);
}

namespace {

// 0x00BBGGRR to an opaque 0xFFRRGGBB.
inline QRgb opaque(quint32 p) {
    return 0xff000000U | ((p & 0xffU) << 16) | (p & 0xff00U) | ((p >> 16) & 0xffU);
}

// Four pixels at a time, loaded before any is stored, so that the compiler does them in one
// vector even where it may not assume the two rows apart.
void toScreen(const sheetcore::PackedColour* from, QRgb* to, int count) {
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const auto a = static_cast<quint32>(from[x]);
        const auto b = static_cast<quint32>(from[x + 1]);
        const auto c = static_cast<quint32>(from[x + 2]);
        const auto d = static_cast<quint32>(from[x + 3]);
        to[x] = opaque(a);
        to[x + 1] = opaque(b);
        to[x + 2] = opaque(c);
        to[x + 3] = opaque(d);
    }
    for (; x < count; ++x)
        to[x] = opaque(static_cast<quint32>(from[x]));
}

} // namespace

void SurfaceView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    // Converted at every paint, so the window shows exactly the current backing image; only the
    // parts to be painted, into a picture that goes with the paint, so no copy of the surface
    // is kept beside it.
    const QPoint origin = contentsRect().topLeft();
    const QRect drawing(0, 0, surface_.width(), surface_.height());
    QPainter painter(this);
    // On a screen with more device pixels than logical ones Qt enlarges the image; without
    // smoothing each surface pixel stays a block of whole device pixels of its own colour.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    QImage band;
    for (const QRect& rect : event->region()) {
        // A pixel more than asked on every side: drawn on a scaled screen, the image's edge
        // pixels may be rounded differently from a whole picture's, and the margin keeps those
        // edges outside what this paint shows.
        const QRect area = rect.translated(-origin).adjusted(-1, -1, 1, 1).intersected(drawing);
        if (!area.isEmpty())
            paintArea(painter, band, origin, area);
    }
}

void SurfaceView::paintArea(QPainter& painter, QImage& band, QPoint origin, const QRect& area) {
    // In bands of a few rows: a whole large view converted at once would cost, for the length
    // of the paint, as much memory as the surface itself.
    constexpr int BandBytes = 16 * 1024;
    // Qt shares the drawing of an image of more than some 90 rows among threads: for the thin
    // strips of a band outline the hand-over costs more than the drawing.
    constexpr int MaxBandRows = 64;
    const int bandRows =
        std::clamp(BandBytes / (4 * area.width()), 1, std::min(area.height(), MaxBandRows));
    if (band.width() < area.width() || band.height() < bandRows)
        band = QImage(area.width(), bandRows, QImage::Format_RGB32);
    const auto& pixels = surface_.pixels();
    for (int top = 0; top < area.height(); top += bandRows) {
        const int rows = std::min(bandRows, area.height() - top);
        for (int y = 0; y < rows; ++y) {
            const sheetcore::PackedColour* row =
                pixels.data() + static_cast<std::size_t>(area.y() + top + y) * surface_.width() +
                area.x();
            toScreen(row, reinterpret_cast<QRgb*>(band.scanLine(y)), area.width());
        }
        painter.drawImage(origin + area.topLeft() + QPoint(0, top), band,
                          QRect(0, 0, area.width(), rows));
    }
}

MouseEvent SurfaceView::toMouseEvent(QMouseEvent* event, MouseButton button) const {
    const QPointF pos = event->position();
    const QPoint origin = contentsRect().topLeft();
    return MouseEvent{button, modifierKeys(event->modifiers()), qFloor(pos.x()) - origin.x(),
                      qFloor(pos.y()) - origin.y()};
}

void SurfaceView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const MouseButton button = mouseButton(event->button());
    if (!surface_.Enabled || button == MouseButton::None || !onMouseDown)
        return;
    onMouseDown(toMouseEvent(event, button));
}

void SurfaceView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!surface_.Enabled || !onMouseMove)
        return;
    MouseEvent move = toMouseEvent(event, MouseButton::None);
    move.held = heldButtons(event->buttons());
    onMouseMove(move);
}

void SurfaceView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const MouseButton button = mouseButton(event->button());
    if (!surface_.Enabled || button == MouseButton::None || !onMouseUp)
        return;
    onMouseUp(toMouseEvent(event, button));
}

void SurfaceView::keyPressEvent(QKeyEvent* event) {
    const quint32 scanCode = xkbScanCodes() ? event->nativeScanCode() : 0;
    const int code = virtualKeyCode(event->key(), event->modifiers(), scanCode);
    if (!surface_.Enabled || code == 0) {
        QFrame::keyPressEvent(event);
        return;
    }
    event->accept();
    if (onKeyDown)
        onKeyDown(code, modifierKeys(event->modifiers()));
}

} // namespace toolkit
