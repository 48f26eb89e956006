/*
 * Gives a widget tooltips that depend on the point under the mouse: an event filter asks a
 * callback for the text when Qt requests a tip, and again on mouse moves while one is visible.
 */
#include "toolkit/pointtips.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWidget>

#include <utility>

namespace toolkit {

namespace {

class PointTips : public QObject {
  public:
    // The widget is the parent, so the filter is deleted with it.
    PointTips(QWidget* widget, std::function<std::string(int, int)> textAt)
        : QObject(widget), widget_(widget), textAt_(std::move(textAt)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            show(help->pos(), help->globalPos());
            // Handled here, so the widget's own tooltip does not replace this one.
            return true;
        }
        if (watched == widget_ && event->type() == QEvent::MouseMove && QToolTip::isVisible()) {
            const auto* move = static_cast<QMouseEvent*>(event);
            show(move->position().toPoint(), move->globalPosition().toPoint());
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void show(QPoint at, QPoint global) {
        // The callback counts from the contents' corner: with contents at (2, 2), point (10, 7)
        // becomes (8, 5); over a frame it can be negative.
        const QPoint origin = widget_->contentsRect().topLeft();
        const QString text =
            QString::fromStdString(textAt_(at.x() - origin.x(), at.y() - origin.y()));
        // Empty text means no tip here; unchanged text leaves the tip where it stands.
        if (text.isEmpty())
            QToolTip::hideText();
        else if (text != QToolTip::text())
            QToolTip::showText(global, text, widget_);
    }

    QWidget* widget_;
    std::function<std::string(int, int)> textAt_;
};

} // namespace

void showTipsAt(QWidget* widget, std::function<std::string(int x, int y)> textAt) {
    widget->installEventFilter(new PointTips(widget, std::move(textAt)));
}

} // namespace toolkit
