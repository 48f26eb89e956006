#pragma once

#include <functional>
#include <string>

class QWidget;

namespace toolkit {

// A tooltip that depends on where the pointer is: `textAt` gets the position inside the
// widget's border (a SurfaceView's picture position, as its mouse events give it) and returns
// the text, or nothing for no tip. A tip on screen follows the pointer's moves over the widget
// (those that the widget receives) to its new text.
void showTipsAt(QWidget* widget, std::function<std::string(int x, int y)> textAt);

} // namespace toolkit
