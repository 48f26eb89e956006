#pragma once

// How a program's windows are built and tied to its state. Every program does it this way.
//
// 1. Name every control once, as a constant beside the state (Qt-free), because the handlers
//    ask for the focus by the same names:
//
//        namespace names {
//        inline constexpr const char* cmdLoad = "cmdLoad";
//        inline constexpr const char* picMain = "picMain";
//        }
//
// 2. Build each window from its control table. The table's order is the tab order. A row that
//    names a container (a group box built by an earlier row) is put inside it. Controls that the
//    table cannot say (image buttons) are added by hand after it. morvand's main window
//    (converter/windows.cpp), shortened:
//
//        MainWindow::MainWindow(ConverterState& state) {
//            toolkit::frameWindow(this, {names::Form1, MainCaption, 250, 160,
//                                        toolkit::FixedWithoutCloseBox, 9});
//            toolkit::buildControls(this, {
//                toolkit::picture(names::picMain, state.picMain, {40, 16}),
//                toolkit::button(names::cmdLoad, "原画読込", {144, 16, 65, 25}),
//            });
//            loadButton = toolkit::control<QPushButton>(this, names::cmdLoad);
//        }
//
// 3. One aggregate owns the windows, the glue and the focus keeper. It wires every event
//    through the glue, which runs the one handler and then syncs every window from the state:
//
//        Windows::Windows(State& state, toolkit::Host& host)
//            : mainWindow(state), glue_([this] { sync(); }), state_(state), host_(host) {
//            glue_.onClick(mainWindow.loadButton, [this] { state_.loadPicture(host_); });
//            glue_.onMouseDown(mainWindow.picture, [this](const toolkit::MouseEvent& e) {
//                state_.pictureMouseDown(e.button, e.modifiers, e.x, e.y);
//            });
//            glue_.onClose(&mainWindow, [this] { state_.ended = true; });
//        }
//
//        void Windows::sync() {
//            mainWindow.saveButton->setEnabled(state_.saveEnabled); // everything from the state
//            focus_.apply(state_.focus, {&mainWindow});              // each request once
//            if (end_.justEnded(state_.ended) && onEnd)
//                onEnd();
//        }
//
//    Windows keep no behaviour and little state of their own: what a window shows is derived
//    from the program's state after every event. The handlers never see a widget. Secondary
//    windows (toolkit/secondarywindow.h) are built and wired the same way, with the main window
//    as their owner.
//
// The vocabulary is the same in every program: startUp() before the windows show, `visible`
// for what is on screen, `focus` (a FocusRequest) for the keyboard focus, `ended` once the
// program is over.

#include "sheetcore/surface.h"
#include "toolkit/focus.h"
#include "toolkit/silentend.h"
#include "toolkit/surfaceview.h"

#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class QAbstractButton;

namespace toolkit {

// ---- Windows --------------------------------------------------------------------------------

// Fixed size, title and close box; no minimise or maximise.
inline constexpr Qt::WindowFlags FixedWithCloseBox =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
    Qt::MSWindowsFixedSizeDialogHint;
// Fixed size and title only: windows left through their own buttons.
inline constexpr Qt::WindowFlags FixedWithoutCloseBox =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
// A window that stands for its owner while it is open: the window manager keeps it over the
// owner (WM_TRANSIENT_FOR, which X gives only to dialogs) and offers no minimise button.
inline constexpr Qt::WindowFlags OwnedWithoutCloseBox =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

struct WindowFrame {
    QString name; // object name
    QString caption;
    int width; // drawing area
    int height;
    Qt::WindowFlags flags = FixedWithCloseBox;
    double points = 0; // the font every control takes unless its row says otherwise; 0: Qt's
};

// Names, captions, sizes and flags a window. It stays where the window system puts it; the
// caller centres or moves it.
void frameWindow(QWidget* window, const WindowFrame& frame);

// The window manager's close requests (close box, Alt+F4) are refused; the program's own
// close() goes on. For windows that are left only through their own buttons.
void refuseCloseRequests(QWidget* window);

// ---- Controls -------------------------------------------------------------------------------

enum class ControlKind { Button, Label, TextBox, Picture, Image, Group, Option };

struct ControlFont {
    double points = 0; // 0: the window's font
    bool bold = false;
    bool fixed = false; // the fixed-width Gothic
};

// One row of a window's control table.
struct ControlRow {
    ControlKind kind;
    QString name;   // object name
    QString text;   // caption of buttons and labels
    QRect geometry; // pictures: only the top-left of the outer rectangle counts
    sheetcore::Surface* surface = nullptr; // pictures
    ControlFont font;
    Qt::Alignment alignment = {}; // labels; none: Qt's
    QString container = {};       // object name of the group the control sits in; none: the window
    QPixmap image = {};           // images
};

inline ControlRow button(const QString& name, const QString& text, QRect geometry,
                         ControlFont font = {}) {
    return {ControlKind::Button, name, text, geometry, nullptr, font, {}};
}
inline ControlRow label(const QString& name, const QString& text, QRect geometry,
                        ControlFont font = {}, Qt::Alignment alignment = {}) {
    return {ControlKind::Label, name, text, geometry, nullptr, font, alignment};
}
// A read-only line of text the user can select but not tab to.
inline ControlRow textBox(const QString& name, QRect geometry) {
    return {ControlKind::TextBox, name, QString(), geometry, nullptr, {}, {}};
}
// A SurfaceView of the surface, its outer rectangle (border included) at the point.
inline ControlRow picture(const QString& name, sheetcore::Surface& surface, QPoint at) {
    return {ControlKind::Picture, name, QString(), QRect(at, QSize()), &surface, {}, {}};
}
// A fixed picture that takes no events.
inline ControlRow image(const QString& name, const QPixmap& picture, QRect geometry) {
    return {ControlKind::Image, name, QString(), geometry, nullptr, {}, {}, {}, picture};
}
// A frame without a caption that holds the option rows naming it. Each group keeps exactly one
// of its options chosen.
inline ControlRow group(const QString& name, QRect geometry) {
    return {ControlKind::Group, name, QString(), geometry, nullptr, {}, {}};
}
inline ControlRow option(const QString& name, const QString& text, QRect geometry,
                         const QString& group, ControlFont font = {}) {
    return {ControlKind::Option, name, text, geometry, nullptr, font, {}, group};
}

// Creates the table's controls as children of the parent, in the table's order.
void buildControls(QWidget* parent, const std::vector<ControlRow>& rows);

// The control of that object name and type below the widget and in its window, not in a
// secondary window that the window owns. A missing control is a fault in the program, not in what
// the user did, so it throws.
template <typename T> T* control(const QWidget* window, const QString& name) {
    for (T* found : window->findChildren<T*>(name))
        if (found->window() == window->window())
            return found;
    throw std::logic_error("no control named " + name.toStdString());
}

// ---- Events ---------------------------------------------------------------------------------

// Runs one handler. An exception that leaves it would otherwise cross Qt's event loop and end
// the program; instead it is written to stderr and shown in an error box, and the program goes on.
void runHandler(const std::function<void()>& handler);

// Forwards each event to its one handler and then syncs the windows from the state. Wire
// every event of every window through one glue object.
class EventGlue {
  public:
    explicit EventGlue(std::function<void()> sync) : sync_(std::move(sync)) {}

    void forward(const std::function<void()>& handler) const {
        runHandler(handler);
        runHandler(sync_);
    }

    void onClick(QAbstractButton* button, std::function<void()> handler) const;
    // An option button that becomes chosen; being unchosen is no event.
    void onChosen(QAbstractButton* option, std::function<void()> handler) const;
    // Any signal without arguments, for the programs' own controls.
    template <typename Sender, typename Signal>
    void onSignal(Sender* sender, Signal signal, std::function<void()> handler) const {
        QObject::connect(sender, signal, sender, [sync = sync_, handler = std::move(handler)] {
            runHandler(handler);
            runHandler(sync);
        });
    }
    void onMouseDown(SurfaceView* view, std::function<void(const MouseEvent&)> handler) const;
    void onMouseMove(SurfaceView* view, std::function<void(const MouseEvent&)> handler) const;
    void onMouseUp(SurfaceView* view, std::function<void(const MouseEvent&)> handler) const;
    void onKeyDown(SurfaceView* view,
                   std::function<void(int keyCode, Modifiers modifiers)> handler) const;
    // Every close of the window, by its close box or by close(), goes to the handler and the
    // window closes.
    void onClose(QWidget* window, std::function<void()> handler) const;
    // The same, but the window closes only when the handler says it may; otherwise it stays as
    // it was, as after a refused request.
    void onCloseRequest(QWidget* window, std::function<bool()> handler) const;
    // Escape anywhere in the window, whichever of its controls has the focus.
    void onEscape(QWidget* window, std::function<void()> handler) const;

  private:
    template <typename... Args>
    std::function<void(Args...)> wrap(std::function<void(Args...)> handler) const {
        return [sync = sync_, handler = std::move(handler)](Args... args) {
            runHandler([&] { handler(args...); });
            runHandler(sync);
        };
    }

    std::function<void()> sync_;
};

// Applies the state's focus requests, each once: the requested control gets the focus and its
// window, unless it is the active one already, is raised and activated (and shown again if it
// was minimised).
class FocusKeeper {
  public:
    // The first of the windows (in the order given) with a control of the requested name wins.
    // A request for a name no window has is dropped.
    void apply(const FocusRequest& focus, std::span<QWidget* const> windows);
    void apply(const FocusRequest& focus, std::initializer_list<QWidget*> windows) {
        apply(focus, std::span<QWidget* const>(windows.begin(), windows.size()));
    }

  private:
    int applied_ = 0;
};

// True at the first sync that finds the state ended, so that the program ends exactly once.
class ProgramEnd {
  public:
    bool justEnded(bool ended) {
        if (!ended || reported_)
            return false;
        reported_ = true;
        noteProgramEnding();
        return true;
    }

  private:
    bool reported_ = false;
};

} // namespace toolkit
