#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

namespace toolkit {

// A secondary window: fixed size, no close box, left only through its own buttons. It stands
// at the given place on the screen.
class SecondaryWindow : public QWidget {
    Q_OBJECT
  public:
    SecondaryWindow(const char* objectName, const QString& caption, int width, int height,
                    QPoint at);
};

} // namespace toolkit
