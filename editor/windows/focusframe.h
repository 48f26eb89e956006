#pragma once

#include <QRect>
#include <QWidget>

#include <functional>

namespace zelkin {

// The focus made visible on a control that draws its own picture (the sheet view, the canvases,
// the palette slots, the picker's grid): a frame over the control, drawn only while the control
// has the keyboard focus. The frame takes no mouse events.
class FocusFrame : public QWidget {
    Q_OBJECT
  public:
    // `where` gives the frame's rectangle in the control's coordinates when it is painted; by
    // default the control's whole outer edge. A frame whose place follows the state is
    // repainted with update() after each event.
    explicit FocusFrame(QWidget* control, std::function<QRect()> where = {});

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* control_;
    std::function<QRect()> where_;
};

// A two-pixel frame, light outside and dark inside, that shows on any colour beneath it.
void paintFocusFrame(QWidget* on, const QRect& outer);

} // namespace zelkin
