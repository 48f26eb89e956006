/*
 * Lays a child widget over a control to mark its keyboard focus. An event filter on the control
 * shows or hides the overlay when focus changes and keeps it the control's size. Painting goes
 * through paintFocusFrame, which ImageButton also calls from its own paint event.
 */
#include "focusframe.h"

#include <QEvent>
#include <QPainter>

#include <utility>

namespace zelkin {

void paintFocusFrame(QWidget* on, const QRect& outer) {
    QPainter painter(on);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's width and height, so a 52 x
    // 52 area is drawn as 51 x 51 to stay inside.
    painter.drawRect(outer.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(on->palette().color(QPalette::Highlight).darker(150), 1));
    painter.drawRect(outer.adjusted(1, 1, -2, -2));
}

FocusFrame::FocusFrame(QWidget* control, std::function<QRect()> where)
    : QWidget(control), control_(control), where_(std::move(where)) {
    setObjectName(control->objectName() + QStringLiteral(".focus"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(control->rect());
    setVisible(control->hasFocus());
    // Focus and resize events go to the control, not to its child, hence the filter.
    control->installEventFilter(this);
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == control_) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            setVisible(control_->hasFocus());
            raise();
            update();
            break;
        case QEvent::Resize:
            setGeometry(control_->rect());
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusFrame::paintEvent(QPaintEvent* /*event*/) {
    paintFocusFrame(this, where_ ? where_() : rect());
}

} // namespace zelkin
