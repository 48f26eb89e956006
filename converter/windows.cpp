#include "windows.h"

#include "toolkit/fonts.h"
#include "toolkit/placement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTextDocument>

namespace morvand {

namespace {

constexpr double ControlPointSize = 9.0;

// Fixed drawing area, title bar without buttons, centred on the screen.
void setUpWindow(QWidget* window, const char* name, const char* caption, int width, int height) {
    window->setObjectName(QString::fromUtf8(name));
    window->setWindowTitle(QString::fromUtf8(caption));
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setFixedSize(width, height);
    window->setFont(toolkit::gothicFont(ControlPointSize));
    toolkit::centreOnScreen(window);
}

QPushButton* button(QWidget* parent, const char* name, const char* text, int x, int y, int width,
                    int height) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(x, y, width, height);
    return b;
}

toolkit::SurfaceView* surfaceView(QWidget* parent, sheetcore::Surface& surface, const char* name,
                                  int x, int y) {
    auto* view = new toolkit::SurfaceView(surface, parent);
    view->setObjectName(QString::fromUtf8(name));
    view->placeAt(x, y);
    return view;
}

} // namespace

FixedWindow::FixedWindow(const char* name, const char* caption, int width, int height) {
    setUpWindow(this, name, caption, width, height);
}

void FixedWindow::closeEvent(QCloseEvent* event) {
    // Only the window manager's requests arrive spontaneously; the program's own closing goes on.
    if (event->spontaneous()) {
        event->ignore();
    } else {
        event->accept();
    }
}

Form1::Form1(ConverterState& state) : FixedWindow("Form1", MainCaption, 250, 160) {
    picMain = surfaceView(this, state.picMain, "picMain", 40, 16);
    cmdLoad = button(this, "cmdLoad", "原画読込", 144, 16, 65, 25);
    cmdSelect = button(this, "cmdSelect", "原画選択", 144, 48, 65, 25);
    cmdSave = button(this, "cmdSave", "登録", 144, 80, 65, 25);
    cmdExit = button(this, "cmdExit", "終了", 144, 122, 65, 25);
}

Form2::Form2(ConverterState& state) : FixedWindow("Form2", "選択画面", 660, 448) {
    // The picture box keeps its place and its 640 x 384 pixels; a larger picture scrolls in it,
    // with scroll bars only then.
    picSelectArea = new QScrollArea(this);
    picSelectArea->setObjectName("picSelectArea");
    picSelectArea->setGeometry(8, 8, 644, 388);
    picSelectArea->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picSelectArea->setLineWidth(2);
    picSelectArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picSelectArea->setFocusPolicy(Qt::NoFocus);
    picSelectArea->setBackgroundRole(QPalette::Dark);
    picSelect = new toolkit::SurfaceView(state.picSelect, nullptr, false);
    picSelect->setObjectName("picSelect");
    picSelectArea->setWidget(picSelect);
    cmdExit = button(this, "cmdExit", "選　択　終　了", 8, 408, 644, 33);
}

Form3::Form3(ConverterState& state) : FixedWindow("Form3", "表示画面", 660, 165) {
    imgDisplay = surfaceView(this, state.imgDisplay, "imgDisplay", 8, 8);
    cmdExit = button(this, "cmdExit", "表　示　終　了", 8, 120, 644, 33);
}

Form4::Form4() {
    setUpWindow(this, "Form4", "モード選択", 262, 272);
    setModal(true);

    lblTitle = new QLabel(QString::fromUtf8("外輪郭變換モードの設定"), this);
    lblTitle->setObjectName("lblTitle");
    lblTitle->setGeometry(8, 8, 239, 21);
    lblTitle->setAlignment(Qt::AlignCenter);

    txtExplain = new QPlainTextEdit(this);
    txtExplain->setObjectName("txtExplain");
    txtExplain->setGeometry(8, 40, 241, 73);
    txtExplain->setPlainText(QString::fromUtf8("黒色で描画された外側の輪郭の變換モー\n"
                                               "ドを設定します。明瞭を選択した場合に\n"
                                               "は、外側の輪郭線には、アンチエイリア\n"
                                               "スを施しません。デフォルトは、明瞭ですが、好"
                                               "みに合わせて選択して下さい。\n"));
    txtExplain->setReadOnly(true);
    // It only explains; the keyboard goes from the options to 戻る and back.
    txtExplain->setFocusPolicy(Qt::NoFocus);
    // Laid out for a text box without scroll bars and with the text close to its border: the
    // five lines of text fit, and only the empty line after the last break is cut off.
    txtExplain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtExplain->document()->setDocumentMargin(2);
    txtExplain->setStyleSheet("QPlainTextEdit { background-color: rgb(192, 192, 192); "
                              "color: rgb(0, 0, 192); }");

    frmOption = new QGroupBox(this);
    frmOption->setObjectName("frmOption");
    frmOption->setGeometry(8, 120, 241, 89);
    optMode0 = new QRadioButton(QString::fromUtf8("黒の外輪郭を曖昧にする。"), frmOption);
    optMode0->setObjectName("optMode0");
    optMode0->setGeometry(16, 16, 217, 25);
    optMode1 = new QRadioButton(QString::fromUtf8("黒の外輪郭を明瞭にする。"), frmOption);
    optMode1->setObjectName("optMode1");
    optMode1->setGeometry(16, 48, 217, 25);
    optMode1->setChecked(true);

    cmdExit = button(this, "cmdExit", "戻る", 8, 216, 241, 41);
    cmdExit->setDefault(true);
    // The keyboard starts at the chosen option; Return takes it with 戻る.
    optMode1->setFocus(Qt::OtherFocusReason);
}

void Form4::closeEvent(QCloseEvent* event) {
    if (event->spontaneous()) {
        event->ignore();
    } else {
        event->accept();
    }
}

void Form4::reject() {}

ConverterWindows::ConverterWindows(ConverterState& state, toolkit::Host& host)
    : form1(state), form2(state), form3(state), state_(state), host_(host) {
    QObject::connect(form1.cmdLoad, &QPushButton::clicked, [this] {
        state_.form1CmdLoadClick(host_);
        sync();
    });
    QObject::connect(form1.cmdSelect, &QPushButton::clicked, [this] {
        state_.form1CmdSelectClick();
        sync();
    });
    QObject::connect(form1.cmdSave, &QPushButton::clicked, [this] {
        state_.form1CmdSaveClick(host_);
        sync();
    });
    QObject::connect(form1.cmdExit, &QPushButton::clicked, [this] {
        state_.form1CmdExitClick();
        sync();
    });
    form2.picSelect->onMouseDown = [this](const toolkit::MouseEvent& e) {
        state_.picSelectMouseDown(e.button, e.shift, e.x, e.y);
        sync();
    };
    QObject::connect(form2.cmdExit, &QPushButton::clicked, [this] {
        state_.form2CmdExitClick();
        sync();
    });
    QObject::connect(form3.cmdExit, &QPushButton::clicked, [this] {
        state_.form3CmdExitClick();
        sync();
    });
    QObject::connect(form4.optMode0, &QRadioButton::toggled, [this](bool checked) {
        if (checked) {
            state_.form4OptModeClick(0);
            sync();
        }
    });
    QObject::connect(form4.optMode1, &QRadioButton::toggled, [this](bool checked) {
        if (checked) {
            state_.form4OptModeClick(1);
            sync();
        }
    });
    QObject::connect(form4.cmdExit, &QPushButton::clicked, [this] {
        state_.form4CmdExitClick();
        sync();
    });
}

QWidget* ConverterWindows::window(Window which) {
    switch (which) {
    case Window::Form1:
        return &form1;
    case Window::Form2:
        return &form2;
    case Window::Form3:
        return &form3;
    case Window::Form4:
        return &form4;
    case Window::None:
        break;
    }
    return nullptr;
}

QWidget* ConverterWindows::visibleWindow() {
    return window(state_.visible);
}

void ConverterWindows::sync() {
    form1.cmdSelect->setEnabled(state_.cmdSelectEnabled);
    form1.cmdSave->setEnabled(state_.cmdSaveEnabled);
    {
        const QSignalBlocker block0(form4.optMode0);
        const QSignalBlocker block1(form4.optMode1);
        form4.optMode0->setChecked(state_.optMode0);
        form4.optMode1->setChecked(!state_.optMode0);
    }

    // The new window appears before the old one goes, so that at no moment none is on screen.
    QWidget* target = window(state_.visible);
    if (target && !target->isVisible()) {
        target->show();
        target->raise();
        target->activateWindow();
    }
    for (Window which : {Window::Form1, Window::Form2, Window::Form3, Window::Form4}) {
        QWidget* w = window(which);
        if (w == target || !w->isVisible()) {
            continue;
        }
        if (w == &form4) {
            form4.done(QDialog::Accepted); // also ends its modal loop
        } else {
            w->hide();
        }
    }

    // A focus request is applied once, so that the user's own moves between controls stand.
    const bool windowChanged = state_.visible != shownWindow_;
    if (target && !state_.focus.empty() && (windowChanged || state_.focus != appliedFocus_)) {
        if (auto* control = target->findChild<QWidget*>(QString::fromStdString(state_.focus))) {
            control->setFocus(Qt::OtherFocusReason);
        }
    }
    if (windowChanged && state_.visible == Window::Form2) {
        // The chosen block is in sight when the window opens, wherever it lies in the picture;
        // the scroll bars of a new picture are laid out first (posted work), as they narrow the
        // view.
        QCoreApplication::sendPostedEvents();
        const int width = convertcore::BlockWidth;
        const int height = convertcore::BlockHeight;
        form2.picSelectArea->ensureVisible(width * state_.blockColumn + width / 2,
                                           height * state_.blockRow + height / 2, width / 2 + 8,
                                           height / 2 + 8);
    }
    shownWindow_ = state_.visible;
    appliedFocus_ = state_.focus;

    form1.picMain->update();
    form2.picSelect->update();
    form3.imgDisplay->update();

    if (state_.ended && !endReported_) {
        endReported_ = true;
        if (onEnd) {
            onEnd();
        }
    }
}

void ConverterWindows::runModeWindow() {
    if (state_.visible == Window::Form4) {
        sync();
        form4.exec();
    }
}

} // namespace morvand
