#include "toolkit/secondarywindow.h"

#include "toolkit/windowglue.h"

namespace toolkit {

SecondaryWindow::SecondaryWindow(const char* objectName, const QString& caption, int width,
                                 int height, QPoint at) {
    frameWindow(this, {objectName, caption, width, height, FixedWithoutCloseBox});
    // The window manager's close requests are refused: these windows have their own buttons.
    refuseCloseRequests(this);
    move(at);
}

} // namespace toolkit
