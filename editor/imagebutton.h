#pragma once

#include <QLabel>

namespace zelkin {

// A picture that answers a click, as the editor's image buttons do.
class ImageButton : public QLabel {
    Q_OBJECT
  public:
    explicit ImageButton(const QPixmap& picture, QWidget* parent = nullptr);

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool pressed_ = false;
};

} // namespace zelkin
