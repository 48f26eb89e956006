/*
 * Builds windows and their controls from rows of data and connects their events to plain handlers.
 * A window is framed first, then filled by buildControls, and only then can handlers be attached
 * to its controls. Option and close handlers run inside runHandler, which turns an exception into
 * a line on stderr and a message box, and the sync step follows even after a failure. Closing is
 * decided by event filters instead of overridden methods. FocusKeeper carries out focus requests,
 * recognising by serial number those it has already handled.
 */
#include "toolkit/windowglue.h"

#include "toolkit/fonts.h"
#include "toolkit/reasons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

namespace toolkit {

namespace {

// Takes over the window's close events: either refuses the window manager's requests or hands
// every close to a handler, whose answer says whether the window closes. Either way the window's
// own closeEvent is not consulted.
class CloseFilter : public QObject {
  public:
    // The window is the filter's parent, so the filter is deleted with it; eventFilter also relies
    // on this to recognise its window.
    CloseFilter(QWidget* window, std::function<bool()> handler)
        : QObject(window), handler_(std::move(handler)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close || watched != parent())
            return false;
        // An empty handler selects the refusing mode: a spontaneous close, which comes from the
        // window system, is ignored, while the program's own close() is accepted.
        if (handler_) {
            // A handler that fails lets the window close, as one without a say would.
            bool mayClose = true;
            runHandler([&] { mayClose = handler_(); });
            event->setAccepted(mayClose);
        } else if (event->spontaneous()) {
            event->ignore();
        } else {
            event->accept();
        }
        // Returning true ends the event here. Qt asks the filter installed last first, so a second
        // CloseFilter on the same window silences the earlier one.
        return true;
    }

  private:
    std::function<bool()> handler_;
};

void installCloseFilter(QWidget* window, std::function<bool()> handler) {
    window->installEventFilter(new CloseFilter(window, std::move(handler)));
}

// A fixed font takes precedence, then a given size. With points 0 and bold set, the control keeps
// the family and size it already has and only becomes bold.
void applyFont(QWidget* control, const ControlFont& font) {
    if (font.fixed)
        control->setFont(gothicFixedFont(font.points, font.bold));
    else if (font.points > 0)
        control->setFont(gothicFont(font.points, font.bold));
    else if (font.bold) {
        QFont bold = control->font();
        bold.setBold(true);
        control->setFont(bold);
    }
}

QWidget* makeControl(QWidget* parent, const ControlRow& row) {
    switch (row.kind) {
    case ControlKind::Button: {
        auto* button = new QPushButton(row.text, parent);
        button->setGeometry(row.geometry);
        return button;
    }
    case ControlKind::Label: {
        auto* label = new QLabel(row.text, parent);
        label->setGeometry(row.geometry);
        if (row.alignment)
            label->setAlignment(row.alignment);
        return label;
    }
    case ControlKind::TextBox: {
        auto* box = new QLineEdit(parent);
        box->setGeometry(row.geometry);
        box->setReadOnly(true);
        // Tab skips the read-only box, but a click still focuses it, so its text can be selected
        // and copied.
        box->setFocusPolicy(Qt::ClickFocus);
        return box;
    }
    case ControlKind::Picture: {
        if (row.surface == nullptr)
            throw std::logic_error("picture without a surface: " + row.name.toStdString());
        // Only x and y of the row's geometry count, because the view fixes its own size from the
        // surface.
        auto* view = new SurfaceView(*row.surface, parent);
        view->placeAt(row.geometry.x(), row.geometry.y());
        return view;
    }
    case ControlKind::Image: {
        auto* image = new QLabel(parent);
        image->setPixmap(row.image);
        image->setGeometry(row.geometry);
        return image;
    }
    case ControlKind::Group: {
        auto* group = new QGroupBox(parent);
        group->setGeometry(row.geometry);
        // The group box owns this button group. Options built later inside the box find it as a
        // direct child, whatever its name.
        new QButtonGroup(group);
        return group;
    }
    case ControlKind::Option: {
        auto* option = new QRadioButton(row.text, parent);
        option->setGeometry(row.geometry);
        if (auto* options = parent->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly))
            options->addButton(option);
        return option;
    }
    }
    throw std::logic_error("unknown control kind");
}

constexpr const char* FailureTitle = "エラー";

void showFailure(const std::string& text) {
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(QString::fromUtf8(FailureTitle));
    // Without this Qt guesses the format, and a message that looks like markup would be rendered
    // as such.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    // exec runs its own event loop, so runHandler returns only once the box is dismissed, while
    // timers and other events may run in between.
    box.exec();
}

} // namespace

// No exception may travel on into Qt's event loop, so all of them end here. An empty handler is
// reported as well, since calling it throws std::bad_function_call. What the handler changed
// before it failed stays changed.
void runHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        tellOnStderr(std::string("a command failed and was abandoned: ") + failure.what());
        showFailure(japaneseReason(failure));
    } catch (...) {
        tellOnStderr("a command failed and was abandoned: an exception of unknown type");
        showFailure(japaneseReasonText(sheetcore::Reason::Other));
    }
}

void frameWindow(QWidget* window, const WindowFrame& frame) {
    window->setObjectName(frame.name);
    // Changing the flags hides a window that is already visible, so the frame has to be set before
    // the window is shown.
    window->setWindowFlags(frame.flags);
    window->setWindowTitle(frame.caption);
    window->setFixedSize(frame.width, frame.height);
    if (frame.points > 0)
        window->setFont(gothicFont(frame.points));
}

void refuseCloseRequests(QWidget* window) {
    installCloseFilter(window, {});
}

void buildControls(QWidget* parent, const std::vector<ControlRow>& rows) {
    for (const ControlRow& row : rows) {
        QWidget* holder = parent;
        // The group's own row must come before the rows that name it as container, because it
        // receives its object name only when it is built. The geometry of those rows is then
        // relative to the group.
        if (!row.container.isEmpty())
            holder = control<QGroupBox>(parent, row.container);
        QWidget* built = makeControl(holder, row);
        built->setObjectName(row.name);
        applyFont(built, row.font);
    }
}

void EventGlue::onClick(QAbstractButton* button, std::function<void()> handler) const {
    onSignal(button, &QAbstractButton::clicked, std::move(handler));
}

// Moving from option A to option B emits toggled twice, false for A and true for B; only the true
// one runs the handler. Unlike clicked, toggled also fires when the program itself checks the
// option.
void EventGlue::onChosen(QAbstractButton* option, std::function<void()> handler) const {
    QObject::connect(option, &QAbstractButton::toggled, option,
                     [sync = sync_, handler = std::move(handler)](bool checked) {
                         if (!checked)
                             return;
                         runHandler(handler);
                         runHandler(sync);
                     });
}

void EventGlue::onMouseDown(SurfaceView* view,
                            std::function<void(const MouseEvent&)> handler) const {
    view->onMouseDown = wrap(std::move(handler));
}

void EventGlue::onMouseMove(SurfaceView* view,
                            std::function<void(const MouseEvent&)> handler) const {
    view->onMouseMove = wrap(std::move(handler));
}

void EventGlue::onMouseUp(SurfaceView* view, std::function<void(const MouseEvent&)> handler) const {
    view->onMouseUp = wrap(std::move(handler));
}

// The view takes keyboard focus only if onKeyDown is set, and looks at this when first shown and
// at each sync with its surface. A handler attached later leaves it unfocusable until the next
// sync.
void EventGlue::onKeyDown(SurfaceView* view, std::function<void(int, Modifiers)> handler) const {
    view->onKeyDown = wrap(std::move(handler));
}

void EventGlue::onClose(QWidget* window, std::function<void()> handler) const {
    installCloseFilter(window, [sync = sync_, handler = std::move(handler)] {
        runHandler(handler);
        runHandler(sync);
        // The handler has no say here: the window closes even when the handler fails.
        return true;
    });
}

void EventGlue::onCloseRequest(QWidget* window, std::function<bool()> handler) const {
    installCloseFilter(window, [sync = sync_, handler = std::move(handler)] {
        bool mayClose = true;
        // A handler that throws leaves mayClose true. The sync step runs after a refusal too,
        // since the handler may have changed something before answering.
        runHandler([&] { mayClose = handler(); });
        runHandler(sync);
        return mayClose;
    });
}

// Qt matches shortcuts before it delivers the key, so a SurfaceView in this window does not get
// Escape in its key handler.
void EventGlue::onEscape(QWidget* window, std::function<void()> handler) const {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    onSignal(escape, &QShortcut::activated, std::move(handler));
}

void FocusKeeper::apply(const FocusRequest& focus, std::span<QWidget* const> windows) {
    if (focus.serial() == applied_)
        return;
    // Recorded before the search, so a request whose control is not found is dropped, not retried.
    // Applying the same request again does not pull the focus back from where the user has since
    // moved it.
    applied_ = focus.serial();
    if (focus.empty())
        return;
    const QString name = QString::fromStdString(focus.name());
    for (QWidget* window : windows) {
        if (window == nullptr)
            continue;
        QWidget* target = window->objectName() == name ? window : nullptr;
        // findChildren also descends into dialogs owned by the window; comparing window() leaves
        // out controls that belong to those. A window that bears the name itself wins over its
        // children, otherwise the first match does.
        for (QWidget* candidate : window->findChildren<QWidget*>(name))
            if (target == nullptr && candidate->window() == window->window())
                target = candidate;
        if (target == nullptr)
            continue;
        QWidget* top = target->window();
        // A request for a control in a minimised window brings the window back.
        if (top->isMinimized())
            top->showNormal();
        if (QApplication::activeWindow() != top) {
            top->raise();
            top->activateWindow();
        }
        // If the window is not active yet, Qt remembers this widget and gives it the focus once
        // activation arrives.
        target->setFocus(Qt::OtherFocusReason);
        return;
    }
}

} // namespace toolkit
