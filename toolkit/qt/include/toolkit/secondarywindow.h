#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

namespace toolkit {

// A secondary window of a program's main window (its owner): fixed size, no close box and no
// minimise button, kept over the owner by the window manager. It stands at the given place on
// the screen. Close requests from the window manager go to whatever the program wires to the
// window's close (EventGlue::onClose); without that they are refused.
class SecondaryWindow : public QWidget {
    Q_OBJECT
  public:
    SecondaryWindow(QWidget* owner, const char* objectName, const QString& caption, int width,
                    int height, QPoint at);
};

} // namespace toolkit

namespace toolkit {

// A window manager may minimise a modal window all the same. The owner stays blocked and would
// ignore every click and key with no way back; instead such input on the owner brings the modal
// window back and activates it.
void bringBackModalOnInput(QWidget* owner);

} // namespace toolkit
