#include "windows.h"

#include "toolkit/filedrop.h"
#include "toolkit/fonts.h"
#include "toolkit/placement.h"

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
void frame(QWidget* window, const char* name, const char* caption, int width, int height) {
    toolkit::frameWindow(
        window, {name, caption, width, height, toolkit::FixedWithoutCloseBox, ControlPointSize});
    toolkit::refuseCloseRequests(window);
    toolkit::centreOnScreen(window);
}

} // namespace

Form1::Form1(ConverterState& state) {
    frame(this, names::Form1, MainCaption, 250, 160);
    toolkit::buildControls(this,
                           {
                               toolkit::picture(names::picMain, state.picMain, {40, 16}),
                               toolkit::button(names::cmdLoad, "原画読込", {144, 16, 65, 25}),
                               toolkit::button(names::cmdSelect, "原画選択", {144, 48, 65, 25}),
                               toolkit::button(names::cmdSave, "登録", {144, 80, 65, 25}),
                               toolkit::button(names::cmdExit, "終了", {144, 122, 65, 25}),
                           });
    picMain = toolkit::control<toolkit::SurfaceView>(this, names::picMain);
    cmdLoad = toolkit::control<QPushButton>(this, names::cmdLoad);
    cmdSelect = toolkit::control<QPushButton>(this, names::cmdSelect);
    cmdSave = toolkit::control<QPushButton>(this, names::cmdSave);
    cmdExit = toolkit::control<QPushButton>(this, names::cmdExit);
}

Form2::Form2(ConverterState& state) {
    frame(this, names::Form2, "選択画面", 660, 448);
    // The picture box keeps its place and its 640 x 384 pixels; a larger picture scrolls in it,
    // with scroll bars only then. Its border is the scroll box's, so that the view's own pixels
    // are the picture's.
    picSelectArea = new QScrollArea(this);
    picSelectArea->setObjectName(names::picSelectArea);
    picSelectArea->setGeometry(8, 8, 644, 388);
    picSelectArea->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picSelectArea->setLineWidth(2);
    picSelectArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picSelectArea->setFocusPolicy(Qt::NoFocus);
    picSelectArea->setBackgroundRole(QPalette::Dark);
    picSelect = new toolkit::SurfaceView(state.picSelect, nullptr, false);
    picSelect->setObjectName(names::picSelect);
    picSelectArea->setWidget(picSelect);
    toolkit::buildControls(this,
                           {toolkit::button(names::cmdExit, "選　択　終　了", {8, 408, 644, 33})});
    cmdExit = toolkit::control<QPushButton>(this, names::cmdExit);
}

Form3::Form3(ConverterState& state) {
    frame(this, names::Form3, "表示画面", 660, 165);
    toolkit::buildControls(this,
                           {
                               toolkit::picture(names::imgDisplay, state.imgDisplay, {8, 8}),
                               toolkit::button(names::cmdExit, "表　示　終　了", {8, 120, 644, 33}),
                           });
    imgDisplay = toolkit::control<toolkit::SurfaceView>(this, names::imgDisplay);
    cmdExit = toolkit::control<QPushButton>(this, names::cmdExit);
}

Form4::Form4() {
    frame(this, names::Form4, "モード選択", 262, 272);
    setModal(true);

    toolkit::buildControls(this, {toolkit::label(names::lblTitle, "外輪郭變換モードの設定",
                                                 {8, 8, 239, 21}, {}, Qt::AlignCenter)});
    lblTitle = toolkit::control<QLabel>(this, names::lblTitle);

    // A grey, dark-blue, read-only page of several lines and a framed pair of options are not
    // table rows; they come between the title and the button, as the tab order has them.
    txtExplain = new QPlainTextEdit(this);
    txtExplain->setObjectName(names::txtExplain);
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
    frmOption->setObjectName(names::frmOption);
    frmOption->setGeometry(8, 120, 241, 89);
    optMode0 = new QRadioButton(QString::fromUtf8("黒の外輪郭を曖昧にする。"), frmOption);
    optMode0->setObjectName(names::optMode0);
    optMode0->setGeometry(16, 16, 217, 25);
    optMode1 = new QRadioButton(QString::fromUtf8("黒の外輪郭を明瞭にする。"), frmOption);
    optMode1->setObjectName(names::optMode1);
    optMode1->setGeometry(16, 48, 217, 25);
    optMode1->setChecked(true);

    toolkit::buildControls(this, {toolkit::button(names::cmdExit, "戻る", {8, 216, 241, 41})});
    cmdExit = toolkit::control<QPushButton>(this, names::cmdExit);
    cmdExit->setDefault(true);
    // The keyboard starts at the chosen option; Return takes it with 戻る.
    optMode1->setFocus(Qt::OtherFocusReason);
}

void Form4::reject() {}

ConverterWindows::ConverterWindows(ConverterState& state, toolkit::Host& host)
    : form1(state), form2(state), form3(state), state_(state), host_(host),
      glue_([this] { sync(); }) {
    glue_.onClick(form1.cmdLoad, [this] { state_.form1CmdLoadClick(host_); });
    glue_.onClick(form1.cmdSelect, [this] { state_.form1CmdSelectClick(); });
    glue_.onClick(form1.cmdSave, [this] { state_.form1CmdSaveClick(host_); });
    glue_.onClick(form1.cmdExit, [this] { state_.form1CmdExitClick(); });
    glue_.onMouseDown(form2.picSelect, [this](const toolkit::MouseEvent& e) {
        state_.picSelectMouseDown(e.button, e.modifiers, e.x, e.y);
    });
    glue_.onClick(form2.cmdExit, [this] { state_.form2CmdExitClick(); });
    glue_.onClick(form3.cmdExit, [this] { state_.form3CmdExitClick(); });
    glue_.onChosen(form4.optMode0, [this] { state_.form4OptModeClick(0); });
    glue_.onChosen(form4.optMode1, [this] { state_.form4OptModeClick(1); });
    glue_.onClick(form4.cmdExit, [this] { state_.form4CmdExitClick(); });
    for (QWidget* window : std::initializer_list<QWidget*>{&form1, &form2}) {
        toolkit::acceptFileDrops(window, host_, [this](const std::string& path) {
            glue_.forward([this, &path] { state_.dropPicture(host_, path); });
        });
    }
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

    // Every window has a cmdExit; the request is for the one on screen.
    focus_.apply(state_.focus, {target});
    if (state_.visible == Window::Form2 && shownWindow_ != Window::Form2) {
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

    form1.picMain->update();
    form2.picSelect->update();
    form3.imgDisplay->update();

    if (end_.justEnded(state_.ended) && onEnd) {
        onEnd();
    }
}

void ConverterWindows::runModeWindow() {
    if (state_.visible == Window::Form4) {
        sync();
        form4.exec();
    }
}

} // namespace morvand
