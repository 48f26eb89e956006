#include "toolkit/secondarywindow.h"

#include "toolkit/windowglue.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <cstring>
#include <xcb/xcb.h>

namespace toolkit {

SecondaryWindow::SecondaryWindow(QWidget* owner, const char* objectName, const QString& caption,
                                 int width, int height, QPoint at)
    : QWidget(owner) {
    frameWindow(this, {objectName, caption, width, height, OwnedWithoutCloseBox});
    refuseCloseRequests(this);
    move(at);
}

namespace {

// The start of an XInput 2 device event as it comes over the wire; xcb's own header for the
// extension is not needed for the one field read here.
struct DeviceEventStart {
    std::uint8_t responseType;
    std::uint8_t extension;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint16_t eventType;
    std::uint16_t device;
    std::uint32_t time;
    std::uint32_t detail;
    std::uint32_t root;
    std::uint32_t event;
};
constexpr std::uint16_t DeviceButtonPress = 4;

// The window a pressed key or button of an X event went to; 0 for every other event.
std::uint32_t pressedWindow(const void* message) {
    const auto* generic = static_cast<const xcb_generic_event_t*>(message);
    switch (generic->response_type & 0x7F) {
    case XCB_KEY_PRESS:
        return static_cast<const xcb_key_press_event_t*>(message)->event;
    case XCB_BUTTON_PRESS:
        return static_cast<const xcb_button_press_event_t*>(message)->event;
    case XCB_GE_GENERIC: {
        DeviceEventStart start{};
        std::memcpy(&start, message, sizeof start);
        return start.eventType == DeviceButtonPress ? start.event : 0;
    }
    default:
        return 0;
    }
}

class ModalReturn : public QObject, public QAbstractNativeEventFilter {
  public:
    explicit ModalReturn(QWidget* owner) : QObject(owner), owner_(owner) {
        QCoreApplication::instance()->installEventFilter(this);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    // Qt drops input for a blocked window before any widget sees it; the window system's own
    // events still name it.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || owner_ == nullptr)
            return false;
        const WId owner = owner_->internalWinId();
        if (owner != 0 && pressedWindow(message) == owner)
            QTimer::singleShot(0, this, [this] { bringBack(); });
        return false;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget != nullptr && widget->window() == owner_ && bringBack();
    }

  private:
    // Input that reaches the owner while a modal window is open means the modal window is out of
    // the user's sight or keyboard, whatever Qt last heard of its state: the window system's
    // word that it was minimised or lost the focus may still be on its way.
    bool bringBack() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == owner_ || !modal->isVisible())
            return false;
        modal->showNormal();
        modal->raise();
        modal->activateWindow();
        return true;
    }

    QPointer<QWidget> owner_;
};

} // namespace

void bringBackModalOnInput(QWidget* owner) {
    new ModalReturn(owner);
}

} // namespace toolkit
