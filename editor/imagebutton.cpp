#include "imagebutton.h"

#include <QMouseEvent>

namespace zelkin {

ImageButton::ImageButton(const QPixmap& picture, QWidget* parent) : QLabel(parent) {
    setPixmap(picture);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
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
