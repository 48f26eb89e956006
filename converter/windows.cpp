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

MainWindow::MainWindow(ConverterState& state) {
    frame(this, names::Form1, MainCaption, 250, 160);
    toolkit::buildControls(this,
                           {
                               toolkit::picture(names::picMain, state.picMain, {40, 16}),
                               toolkit::button(names::cmdLoad, "原画読込", {144, 16, 65, 25}),
                               toolkit::button(names::cmdSelect, "原画選択", {144, 48, 65, 25}),
                               toolkit::button(names::cmdSave, "登録", {144, 80, 65, 25}),
                               toolkit::button(names::cmdExit, "終了", {144, 122, 65, 25}),
                           });
    blockView = toolkit::control<toolkit::SurfaceView>(this, names::picMain);
    loadButton = toolkit::control<QPushButton>(this, names::cmdLoad);
    selectButton = toolkit::control<QPushButton>(this, names::cmdSelect);
    saveButton = toolkit::control<QPushButton>(this, names::cmdSave);
    exitButton = toolkit::control<QPushButton>(this, names::cmdExit);
}

SelectionWindow::SelectionWindow(ConverterState& state) {
    frame(this, names::Form2, "選択画面", 660, 448);
    // The picture box keeps its place and its 640 x 384 pixels; a larger picture scrolls in it,
    // with scroll bars only then. Its border is the scroll box's, so that the view's own pixels
    // are the picture's.
    pictureArea = new QScrollArea(this);
    pictureArea->setObjectName(names::picSelectArea);
    pictureArea->setGeometry(8, 8, 644, 388);
    pictureArea->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pictureArea->setLineWidth(2);
    pictureArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pictureArea->setFocusPolicy(Qt::NoFocus);
    pictureArea->setBackgroundRole(QPalette::Dark);
    pictureView = new toolkit::SurfaceView(state.picSelect, nullptr, false);
    pictureView->setObjectName(names::picSelect);
    pictureArea->setWidget(pictureView);
    toolkit::buildControls(this,
                           {toolkit::button(names::cmdExit, "選　択　終　了", {8, 408, 644, 33})});
    doneButton = toolkit::control<QPushButton>(this, names::cmdExit);
}

DisplayWindow::DisplayWindow(ConverterState& state) {
    frame(this, names::Form3, "表示画面", 660, 165);
    toolkit::buildControls(this,
                           {
                               toolkit::picture(names::imgDisplay, state.imgDisplay, {8, 8}),
                               toolkit::button(names::cmdExit, "表　示　終　了", {8, 120, 644, 33}),
                           });
    sheetView = toolkit::control<toolkit::SurfaceView>(this, names::imgDisplay);
    doneButton = toolkit::control<QPushButton>(this, names::cmdExit);
}

ModeWindow::ModeWindow() {
    frame(this, names::Form4, "モード選択", 262, 272);
    setModal(true);

    toolkit::buildControls(this, {toolkit::label(names::lblTitle, "外輪郭變換モードの設定",
                                                 {8, 8, 239, 21}, {}, Qt::AlignCenter)});
    title = toolkit::control<QLabel>(this, names::lblTitle);

    // A grey, dark-blue, read-only page of several lines is no table row; it is made between the
    // two tables so that the window's controls keep their order: title, page, options, 戻る.
    explanation = new QPlainTextEdit(this);
    explanation->setObjectName(names::txtExplain);
    explanation->setGeometry(8, 40, 241, 73);
    explanation->setPlainText(QString::fromUtf8("黒色で描画された外側の輪郭の變換モー\n"
                                                "ドを設定します。明瞭を選択した場合に\n"
                                                "は、外側の輪郭線には、アンチエイリア\n"
                                                "スを施しません。デフォルトは、明瞭ですが、好"
                                                "みに合わせて選択して下さい。\n"));
    explanation->setReadOnly(true);
    // It only explains; the keyboard goes from the options to 戻る and back.
    explanation->setFocusPolicy(Qt::NoFocus);
    // Laid out for a text box without scroll bars and with the text close to its border: the
    // five lines of text fit, and only the empty line after the last break is cut off.
    explanation->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    explanation->document()->setDocumentMargin(2);
    explanation->setStyleSheet("QPlainTextEdit { background-color: rgb(192, 192, 192); "
                               "color: rgb(0, 0, 192); }");

    toolkit::buildControls(this, {
                                     toolkit::group(names::frmOption, {8, 120, 241, 89}),
                                     toolkit::option(names::optMode0, "黒の外輪郭を曖昧にする。",
                                                     {16, 16, 217, 25}, names::frmOption),
                                     toolkit::option(names::optMode1, "黒の外輪郭を明瞭にする。",
                                                     {16, 48, 217, 25}, names::frmOption),
                                     toolkit::button(names::cmdExit, "戻る", {8, 216, 241, 41}),
                                 });
    modeGroup = toolkit::control<QGroupBox>(this, names::frmOption);
    blurredOption = toolkit::control<QRadioButton>(this, names::optMode0);
    clearOption = toolkit::control<QRadioButton>(this, names::optMode1);
    clearOption->setChecked(true);
    backButton = toolkit::control<QPushButton>(this, names::cmdExit);
    backButton->setDefault(true);
    // The keyboard starts at the chosen option; Return takes it with 戻る.
    clearOption->setFocus(Qt::OtherFocusReason);
}

void ModeWindow::reject() {}

ConverterWindows::ConverterWindows(ConverterState& state, toolkit::Host& host)
    : mainWindow(state), selectionWindow(state), displayWindow(state), state_(state), host_(host),
      glue_([this] { sync(); }) {
    glue_.onClick(mainWindow.loadButton, [this] { state_.loadPicture(host_); });
    glue_.onClick(mainWindow.selectButton, [this] { state_.openSelection(); });
    glue_.onClick(mainWindow.saveButton, [this] { state_.saveSheet(host_); });
    glue_.onClick(mainWindow.exitButton, [this] { state_.exitProgram(); });
    glue_.onMouseDown(selectionWindow.pictureView, [this](const toolkit::MouseEvent& e) {
        state_.selectionMouseDown(e.button, e.modifiers, e.x, e.y);
    });
    glue_.onClick(selectionWindow.doneButton, [this] { state_.confirmBlock(); });
    glue_.onClick(displayWindow.doneButton, [this] { state_.closeDisplay(); });
    glue_.onChosen(modeWindow.blurredOption, [this] { state_.chooseMode(0); });
    glue_.onChosen(modeWindow.clearOption, [this] { state_.chooseMode(1); });
    glue_.onClick(modeWindow.backButton, [this] { state_.confirmMode(); });
    for (QWidget* window : std::initializer_list<QWidget*>{&mainWindow, &selectionWindow}) {
        toolkit::acceptFileDrops(window, host_, [this](const std::string& path) {
            glue_.forward([this, &path] { state_.dropPicture(host_, path); });
        });
    }
}

QWidget* ConverterWindows::window(Window which) {
    switch (which) {
    case Window::Main:
        return &mainWindow;
    case Window::Selection:
        return &selectionWindow;
    case Window::Display:
        return &displayWindow;
    case Window::Mode:
        return &modeWindow;
    case Window::None:
        break;
    }
    return nullptr;
}

QWidget* ConverterWindows::visibleWindow() {
    return window(state_.visible);
}

void ConverterWindows::sync() {
    mainWindow.selectButton->setEnabled(state_.cmdSelectEnabled);
    mainWindow.saveButton->setEnabled(state_.cmdSaveEnabled);
    {
        const QSignalBlocker block0(modeWindow.blurredOption);
        const QSignalBlocker block1(modeWindow.clearOption);
        modeWindow.blurredOption->setChecked(state_.optMode0);
        modeWindow.clearOption->setChecked(!state_.optMode0);
    }

    // The new window appears before the old one goes, so that at no moment none is on screen.
    QWidget* target = window(state_.visible);
    if (target && !target->isVisible()) {
        target->show();
        target->raise();
        target->activateWindow();
    }
    for (Window which : {Window::Main, Window::Selection, Window::Display, Window::Mode}) {
        QWidget* w = window(which);
        if (w == target || !w->isVisible()) {
            continue;
        }
        if (w == &modeWindow) {
            modeWindow.done(QDialog::Accepted); // also ends its modal loop
        } else {
            w->hide();
        }
    }

    // Every window has a cmdExit; the request is for the one on screen.
    focus_.apply(state_.focus, {target});
    if (state_.visible == Window::Selection && shownWindow_ != Window::Selection) {
        // The chosen block is in sight when the window opens, wherever it lies in the picture;
        // the scroll bars of a new picture are laid out first (posted work), as they narrow the
        // view.
        QCoreApplication::sendPostedEvents();
        const int width = convertcore::BlockWidth;
        const int height = convertcore::BlockHeight;
        selectionWindow.pictureArea->ensureVisible(width * state_.blockColumn + width / 2,
                                                   height * state_.blockRow + height / 2,
                                                   width / 2 + 8, height / 2 + 8);
    }
    shownWindow_ = state_.visible;

    mainWindow.blockView->update();
    selectionWindow.pictureView->update();
    displayWindow.sheetView->update();

    if (end_.justEnded(state_.ended) && onEnd) {
        onEnd();
    }
}

void ConverterWindows::runModeWindow() {
    if (state_.visible == Window::Mode) {
        sync();
        modeWindow.exec();
    }
}

} // namespace morvand
