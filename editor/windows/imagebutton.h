#pragma once

#include <QLabel>

#include <functional>

namespace zelkin {

// A picture that answers a click, as the editor's image buttons do, and Space or Return while it
// has the focus; it shows the focus with a frame.
class ImageButton : public QLabel {
    Q_OBJECT
  public:
    explicit ImageButton(const QPixmap& picture, QWidget* parent = nullptr);
    // A picture with text is drawn when it is first painted: text needs the fonts loaded, and
    // nothing else in the window needs them before it is on the screen.
    explicit ImageButton(std::function<QPixmap()> drawPicture, QWidget* parent = nullptr);

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool pressed_ = false;
    std::function<QPixmap()> drawPicture_;
};

} // namespace zelkin
