#pragma once

class QWidget;

namespace toolkit {

// Places the window so that its outer rectangle, with the frame the window manager adds, stands
// in the middle of its screen. A window not framed yet is placed by the frame another window of
// the program has, and centred again once the manager has framed it.
void centreOnScreen(QWidget* window);

} // namespace toolkit
