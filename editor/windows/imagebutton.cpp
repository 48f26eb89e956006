#include "imagebutton.h"

#include "focusframe.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

namespace zelkin {

ImageButton::ImageButton(const QPixmap& picture, QWidget* parent) : QLabel(parent) {
    setPixmap(picture);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Reached with Tab like any button; a click leaves the focus where the handler puts it.
    setFocusPolicy(Qt::TabFocus);
}

ImageButton::ImageButton(std::function<QPixmap()> drawPicture, QWidget* parent)
    : QLabel(parent), drawPicture_(std::move(drawPicture)) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::TabFocus);
}

void ImageButton::paintEvent(QPaintEvent* event) {
    if (drawPicture_)
        setPixmap(std::exchange(drawPicture_, nullptr)());
    QLabel::paintEvent(event);
    if (hasFocus())
        paintFocusFrame(this, rect());
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

// A click is a press and a release over the picture, as with any button.
void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool inside = rect().contains(event->position().toPoint());
    if (pressed_ && event->button() == Qt::LeftButton && inside && isEnabled())
        emit clicked();
    pressed_ = false;
}

// Space and Return press the focused picture as they press a focused button.
void ImageButton::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool pressKey = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!pressKey || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    if (isEnabled() && !event->isAutoRepeat())
        emit clicked();
}

void ImageButton::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    update();
}

void ImageButton::focusOutEvent(QFocusEvent* event) {
    QLabel::focusOutEvent(event);
    update();
}

} // namespace zelkin
