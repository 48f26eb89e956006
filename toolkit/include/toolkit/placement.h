#pragma once

class QWidget;

namespace toolkit {

// Places the window so that its outer rectangle (with the frame the window system adds, once
// it has one) stands in the middle of its screen.
void centreOnScreen(QWidget* window);

} // namespace toolkit
