#include "imagebutton.h"

#include <QMouseEvent>

#include <utility>

namespace zelkin {

ImageButton::ImageButton(const QPixmap& picture, QWidget* parent) : QLabel(parent) {
    setPixmap(picture);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

ImageButton::ImageButton(std::function<QPixmap()> drawPicture, QWidget* parent)
    : QLabel(parent), drawPicture_(std::move(drawPicture)) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void ImageButton::paintEvent(QPaintEvent* event) {
    if (drawPicture_)
        setPixmap(std::exchange(drawPicture_, nullptr)());
    QLabel::paintEvent(event);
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

} // namespace zelkin
