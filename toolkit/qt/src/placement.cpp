#include "toolkit/placement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace toolkit {

namespace {

// The frame the window manager puts round a window, as one it framed already shows it.
QMargins knownFrame() {
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (!other->isVisible())
            continue;
        const QRect outer = other->frameGeometry();
        const QRect inner = other->geometry();
        if (outer.size() != inner.size())
            return {inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    }
    return {};
}

// Where the outer rectangle's top-left goes for it to stand in the middle of the screen.
std::optional<QPoint> centredCorner(const QWidget* window, QSize outer) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    const QRect area = screen->geometry();
    return QPoint(area.x() + (area.width() - outer.width()) / 2,
                  area.y() + (area.height() - outer.height()) / 2);
}

bool framed(const QWidget* window) {
    return window->isVisible() && window->frameGeometry().size() != window->size();
}

// Until the window manager has framed the window its outer size is only a guess; once the frame
// is known the window is centred again, so that the frame and not the drawing area stands in
// the middle. The size of the frame is known at the move that follows the framing; the position
// Qt holds for the window may still be the one from before, so the new one is set once the move
// is over, and set even where it looks unchanged.
class CentreWhenFramed : public QObject {
  public:
    CentreWhenFramed(QWidget* window, QSize guessed) : QObject(window), guessed_(guessed) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent())
            return false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint: {
            auto* window = static_cast<QWidget*>(watched);
            if (!framed(window))
                return false;
            watched->removeEventFilter(this);
            deleteLater();
            if (window->frameGeometry().size() != guessed_)
                QTimer::singleShot(0, window, [window] {
                    const auto corner = centredCorner(window, window->frameGeometry().size());
                    if (corner && window->windowHandle() != nullptr)
                        window->windowHandle()->setFramePosition(*corner);
                });
            return false;
        }
        default:
            return false;
        }
    }

  private:
    QSize guessed_;
};

} // namespace

void centreOnScreen(QWidget* window) {
    QSize outer = window->frameGeometry().size();
    if (!framed(window)) {
        // Guessed from a window already framed, the first placement is usually the last.
        outer = outer.grownBy(knownFrame());
        window->installEventFilter(new CentreWhenFramed(window, outer));
    }
    if (const auto corner = centredCorner(window, outer))
        window->move(*corner);
}

} // namespace toolkit
