#pragma once

#include <QLabel>

#include <functional>

namespace zelkin {

// A picture that answers a click, as the editor's image buttons do.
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

  private:
    bool pressed_ = false;
    std::function<QPixmap()> drawPicture_;
};

} // namespace zelkin
