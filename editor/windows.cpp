/*
 * Builds the editor's Qt windows, forwards their events to EditorState and shows the resulting
 * state on the widgets. The main window exists from the start, while the other four are made and
 * wired the first time they are asked for. The event lambdas call the state and neither show a
 * window nor set a widget themselves. The glue that carries the events is built with sync(), which
 * brings titles, pictures, tool buttons, markers, window visibility and keyboard focus into line
 * with the state.
 */
#include "windows.h"

#include "artwork.h"
#include "clipwindows.h"
#include "imagebutton.h"
#include "toolkit/fonts.h"
#include "toolkit/placement.h"
#include "toolkit/surfaceview.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace zelkin {

using toolkit::button;
using toolkit::label;
using toolkit::picture;

namespace {

// The font of every button unless its row says otherwise.
constexpr toolkit::ControlFont ButtonFont{9};

// Names one of a row of like controls: index 3 of picPalette becomes "picPalette(3)". Building a
// palette picture and looking it up both go through here and so agree on the name.
QString indexed(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(index);
}

// Buttons are reached with Tab; a click leaves the focus on the canvas.
void tabFocusOnly(QWidget* window) {
    // Only buttons that already exist are found, so the call has to come after buildControls().
    for (QPushButton* b : window->findChildren<QPushButton*>())
        b->setFocusPolicy(Qt::TabFocus);
}

} // namespace

SecondaryWindow::SecondaryWindow(const char* objectName, const QString& caption, int width,
                                 int height) {
    const toolkit::WindowFrame frame{objectName, caption, width, height,
                                     toolkit::FixedWithoutCloseBox};
    toolkit::frameWindow(this, frame);
    // The window manager's close requests are refused: these windows have their own buttons.
    toolkit::refuseCloseRequests(this);
    move(76, 101);
}

// Most controls are built from rows and then fetched by object name into members, so a row has to
// be built before the lookup further down that asks for it. Which tool pictures and markers are
// visible is left to sync().
Form1::Form1(EditorState& state, QWidget* parent) : QWidget(parent) {
    toolkit::frameWindow(this, {names::Form1, QString::fromStdString(state.document.caption), 660,
                                485, toolkit::FixedWithCloseBox});
    setWindowIcon(QIcon(artwork::windowIcon()));

    const CanvasSide& edit = state.side(Side::Edit);
    const CanvasSide& subs = state.side(Side::Subs);
    toolkit::buildControls(
        this,
        {
            button(names::cmdNew, QStringLiteral("新規作成 (&N)"), {8, 8, 112, 25}, ButtonFont),
            button(names::cmdLoad, QStringLiteral("読込編集 (&O)"), {144, 8, 112, 25}, ButtonFont),
            button(names::cmdOverw, QStringLiteral("上書保存 (&S)"), {272, 8, 112, 25}, ButtonFont),
            button(names::cmdSave, QStringLiteral("變名保存 (&A)"), {404, 8, 112, 25}, ButtonFont),
            button(names::cmdExit, QStringLiteral("終了 (&X)"), {536, 8, 112, 25}, ButtonFont),
            picture(names::picMain, state.document.picMain, {8, 40}),
            picture(edit.canvasName, state.side(Side::Edit).canvas, {8, 152}),
            picture(edit.previewName, state.side(Side::Edit).preview, {304, 192}),
            picture(subs.canvasName, state.side(Side::Subs).canvas, {360, 152}),
            picture(subs.previewName, state.side(Side::Subs).preview, {304, 340}),
        });

    imgReg = addImage(names::imgReg, artwork::registerButton(), 300, 154, 32, 32, this);
    imgEdit = addImage(names::imgEdit, artwork::loadCellButton(), 329, 154, 32, 32, this);
    for (int i = 0; i < ToolCount; ++i) {
        // Even indices go left and odd ones right, two tools to a row: tool 5 lands at x = 330 and
        // y = 255 + 25 * 2 = 305.
        const int x = i % 2 == 0 ? 305 : 330;
        const int y = 255 + 25 * (i / 2);
        const auto k = static_cast<std::size_t>(i);
        imgToolD[k] =
            addImage(indexed(names::imgToolD, i), artwork::toolButton(i, true), x, y, 25, 25, this);
        // The pressed picture takes no clicks; it stays enabled so that it is not drawn grey.
        imgToolD[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The raised picture shares its place with the pressed one, and sync() shows just one of
        // the two. Only the raised one is wired to selectTool(), so clicking the current tool's
        // button does nothing.
        imgToolU[k] = addImage(indexed(names::imgToolU, i), artwork::toolButton(i, false), x, y, 25,
                               25, this);
    }
    imgChg = place(names::imgChg, new ImageButton(artwork::switchButton, this), 306, 392, 52, 52);

    std::vector<toolkit::ControlRow> bar = {
        button(names::cmdCopy, QStringLiteral("コピー"), {5, 453, 50, 25}, ButtonFont),
        button(names::cmdClip, QStringLiteral("クリップ"), {56, 453, 49, 25}, ButtonFont),
    };
    for (int k = 0; k < 10; ++k) {
        // Digit and colour box repeat every 31 pixels: k = 9 puts them at x = 383 and 398, before
        // the next label at 419.
        bar.push_back(label(indexed(names::lblPalette, k), QString::number(k),
                            {104 + 31 * k, 456, 17, 17}, {12}, Qt::AlignCenter));
        bar.push_back(picture(indexed(names::picPalette, k),
                              state.bar.picPalette[static_cast<std::size_t>(k)],
                              {119 + 31 * k, 456}));
    }
    bar.insert(
        bar.end(),
        {
            label(names::Label1, QStringLiteral("描画色"), {419, 457, 47, 15}, {11.25},
                  Qt::AlignCenter),
            picture(names::picFore, state.bar.picFore, {467, 456}),
            label(names::Label2, QStringLiteral("背景色"), {484, 457, 47, 15}, {11.25},
                  Qt::AlignCenter),
            picture(names::picBack, state.bar.picBack, {532, 456}),
            button(names::cmdUndo, QStringLiteral("アンドゥ"), {557, 453, 49, 25}, ButtonFont),
            button(names::cmdAnime, QStringLiteral("アニメ"), {606, 453, 50, 25}, ButtonFont),
        });
    // Scratch pictures lie right of the drawing area, where nobody sees them.
    ClipPaste& clip = state.clip;
    // The window is 660 wide, so x = 680 puts these outside it. They are still children of the
    // window, and so are collected in views and synced with the rest.
    const std::pair<const char*, sheetcore::Surface*> scratch[] = {
        {"picUndo", &state.canvases.picUndo}, {"picClip", &clip.picClip},
        {"picJob1", &clip.picJob1},           {"picJob2", &clip.picJob2},
        {"picJob3", &clip.picJob3},           {"picMsk1", &clip.picMsk1},
        {"picMsk3", &clip.picMsk3},           {"picWork", &clip.picWork}};
    int y = 0;
    for (const auto& [name, surface] : scratch) {
        bar.push_back(picture(QString::fromLatin1(name), *surface, {680, y}));
        y += 56;
    }
    toolkit::buildControls(this, bar);
    tabFocusOnly(this);

    cmdNew = toolkit::control<QPushButton>(this, names::cmdNew);
    cmdLoad = toolkit::control<QPushButton>(this, names::cmdLoad);
    cmdOverw = toolkit::control<QPushButton>(this, names::cmdOverw);
    cmdSave = toolkit::control<QPushButton>(this, names::cmdSave);
    cmdExit = toolkit::control<QPushButton>(this, names::cmdExit);
    cmdCopy = toolkit::control<QPushButton>(this, names::cmdCopy);
    cmdClip = toolkit::control<QPushButton>(this, names::cmdClip);
    cmdUndo = toolkit::control<QPushButton>(this, names::cmdUndo);
    cmdAnime = toolkit::control<QPushButton>(this, names::cmdAnime);
    picMain = toolkit::control<toolkit::SurfaceView>(this, names::picMain);
    for (Side s : BothSides) {
        const auto i = static_cast<std::size_t>(s);
        canvas[i] = toolkit::control<toolkit::SurfaceView>(this, state.side(s).canvasName);
        preview[i] = toolkit::control<toolkit::SurfaceView>(this, state.side(s).previewName);
    }
    for (int k = 0; k < 10; ++k)
        picPalette[static_cast<std::size_t>(k)] =
            toolkit::control<toolkit::SurfaceView>(this, indexed(names::picPalette, k));
    // The list is taken once, so a surface view added after this line would be neither synced by
    // sync() nor found by view(). The markers may follow because they are image buttons.
    views = findChildren<toolkit::SurfaceView*>();

    for (Side s : BothSides) {
        const auto i = static_cast<std::size_t>(s);
        // A marker is a child of its canvas, so its position counts from the canvas corner, and
        // canvas[] has to be filled first.
        marker[i] = addImage(QString::fromLatin1(state.side(s).markerName), artwork::pencilMarker(),
                             3, 3, 32, 32, canvas[i]);
        // The marker takes no events, yet stays enabled so that its picture is not drawn grey.
        marker[i]->hide();
        marker[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

ImageButton* Form1::addImage(const QString& name, const QPixmap& picture, int x, int y, int w,
                             int h, QWidget* parent) {
    return place(name, new ImageButton(picture, parent), x, y, w, h);
}

ImageButton* Form1::place(const QString& name, ImageButton* image, int x, int y, int w, int h) {
    image->setObjectName(name);
    image->setGeometry(x, y, w, h);
    return image;
}

toolkit::SurfaceView* Form1::view(const QString& objectName) const {
    for (toolkit::SurfaceView* v : views)
        if (v->objectName() == objectName)
            return v;
    return nullptr;
}

Form2::Form2(EditorState& state)
    : SecondaryWindow(names::Form2, QStringLiteral("色選択"), 276, 321) {
    toolkit::buildControls(this, {
                                     picture(names::picCol, state.bar.picCol, {8, 8}),
                                     button(names::cmdReturn, QStringLiteral("戻る"),
                                            {8, 280, 257, 33}, {11.25, true}),
                                 });
    tabFocusOnly(this);
    picCol = toolkit::control<toolkit::SurfaceView>(this, names::picCol);
    cmdReturn = toolkit::control<QPushButton>(this, names::cmdReturn);
}

// The glue's callback keeps this, so the object has to stay at one address for as long as events
// can arrive.
EditorWindows::EditorWindows(EditorState& state, toolkit::Host& host)
    : form1(state), state_(state), host_(host), glue_([this] { sync(); }) {
    // The lambdas capture s and h by reference. Both are references themselves, so the captures
    // reach the state and the host and stay valid after the constructor returns.
    auto& s = state_;
    auto& h = host_;
    glue_.onClick(form1.cmdNew, [&s, &h] { s.cmdNewClick(h); });
    glue_.onClick(form1.cmdLoad, [&s, &h] { s.cmdLoadClick(h); });
    glue_.onClick(form1.cmdOverw, [&s, &h] { s.cmdOverwClick(h); });
    glue_.onClick(form1.cmdSave, [&s, &h] { s.cmdSaveClick(h); });
    glue_.onClick(form1.cmdExit, [&s, &h] { s.cmdExitClick(h); });
    // The close box ends the program at once, without asking.
    glue_.onClose(&form1, [&s] { s.windows.ended = true; });

    glue_.onMouseDown(form1.picMain, [&s](const toolkit::MouseEvent& e) {
        s.picMainMouseDown(e.button, e.shift, e.x, e.y);
    });
    glue_.onSignal(form1.imgEdit, &ImageButton::clicked, [&s, &h] { s.imgEditClick(h); });
    glue_.onSignal(form1.imgReg, &ImageButton::clicked, [&s] { s.imgRegClick(); });
    glue_.onSignal(form1.imgChg, &ImageButton::clicked, [&s] { s.switchCanvas(); });
    for (int i = 0; i < ToolCount; ++i)
        glue_.onSignal(form1.imgToolU[static_cast<std::size_t>(i)], &ImageButton::clicked,
                       [&s, i] { s.selectTool(i); });

    // Both canvases are wired alike; each event names its side.
    for (Side side : BothSides) {
        toolkit::SurfaceView* view = form1.canvas[static_cast<std::size_t>(side)];
        glue_.onMouseDown(view, [&s, &h, side](const toolkit::MouseEvent& e) {
            s.canvasMouseDown(h, side, e.button, e.shift, e.x, e.y);
        });
        glue_.onMouseMove(view, [&s, &h, side](const toolkit::MouseEvent& e) {
            s.canvasMouseMove(h, side, e.button, e.shift, e.x, e.y);
        });
        glue_.onMouseUp(view, [&s, &h, side](const toolkit::MouseEvent& e) {
            s.canvasMouseUp(h, side, e.button, e.shift, e.x, e.y);
        });
        glue_.onKeyDown(
            view, [&s, &h, side](int key, int shift) { s.canvasKeyDown(h, side, key, shift); });
    }

    for (int k = 0; k < 10; ++k)
        glue_.onMouseDown(
            form1.picPalette[static_cast<std::size_t>(k)],
            [&s, k](const toolkit::MouseEvent& e) { s.picPaletteMouseDown(k, e.button, e.shift); });
    glue_.onClick(form1.cmdAnime, [&s] { s.cmdAnimeClick(); });
    glue_.onClick(form1.cmdUndo, [&s] { s.undoLast(); });
    glue_.onClick(form1.cmdCopy, [&s] { s.cmdCopyClick(); });
    glue_.onClick(form1.cmdClip, [&s] { s.cmdClipClick(); });
}

// The secondary windows are held by unique_ptr, whose deletion needs their complete types; these
// are known here.
EditorWindows::~EditorWindows() = default;

// Makes and wires the window on the first call and returns the same one afterwards. Code that must
// not create it, such as dialogParent(), tests form2_ instead.
Form2& EditorWindows::form2() {
    if (!form2_) {
        form2_ = std::make_unique<Form2>(state_);
        auto& s = state_;
        auto& h = host_;
        glue_.onMouseDown(form2_->picCol, [&s, &h](const toolkit::MouseEvent& e) {
            s.picColMouseDown(h, e.button, e.shift, e.x, e.y);
        });
        glue_.onClick(form2_->cmdReturn, [&s] { s.cmdReturnClick(); });
    }
    return *form2_;
}

Form3& EditorWindows::form3() {
    if (!form3_) {
        form3_ = std::make_unique<Form3>();
        auto& s = state_;
        Form3& f3 = *form3_;
        // The four options share one handler that reads the mode back from the window, so it need
        // not know which of them was chosen. f3 refers to the object form3_ owns, not to a local.
        for (QRadioButton* option :
             {f3.optOverWrite, f3.optSeeThrough, f3.optUpRight, f3.optSideAlt})
            glue_.onChosen(option, [&s, &f3] { s.setPasteMode(f3.mode()); });
        glue_.onClick(f3.cmdOK, [&s] { s.preparePaste(); });
        glue_.onClick(f3.cmdCancel, [&s] { s.cmdCancelClick(); });
        // syncClipWindows() refreshes the mode before the point where it may create this window,
        // so a new window has to take the mode here.
        f3.showMode(s.clip.mode);
    }
    return *form3_;
}

Form4& EditorWindows::form4() {
    if (!form4_) {
        form4_ = std::make_unique<Form4>(state_.animation);
        // Sized by its drawing area, it stands in the middle of the screen.
        toolkit::centreOnScreen(form4_.get());
        auto& s = state_;
        // The animation window hands its events over as callbacks.
        form4_->onSelectMouseDown = [this, &s](int button, int shift, int x, int y) {
            // These callbacks are not wired through the glue, so forward() takes them there. The
            // inner lambda refers to the callback's own parameters, so it has to run before the
            // callback returns.
            glue_.forward([&] { s.picSelectMouseDown(button, shift, x, y); });
        };
        form4_->onMoveClick = [this, &s] { glue_.forward([&] { s.cmdMoveClick(); }); };
        form4_->onExitClick = [this, &s] { glue_.forward([&] { s.form4ExitClick(); }); };
    }
    return *form4_;
}

Form5& EditorWindows::form5() {
    if (!form5_) {
        form5_ = std::make_unique<Form5>(state_);
        auto& s = state_;
        Form5& f5 = *form5_;
        for (int i = 0; i < 10; ++i)
            glue_.onMouseDown(f5.picPalette[static_cast<std::size_t>(i)],
                              [&s, i](const toolkit::MouseEvent&) { s.clipPaletteClick(i); });
        glue_.onMouseDown(f5.picClip, [&s](const toolkit::MouseEvent& e) {
            s.clipViewMouseDown(e.button, e.shift, e.x, e.y);
        });
        glue_.onClick(f5.cmdExit, [&s] { s.clipExitClick(); });
        // As with the mode in form3(): syncClipWindows() refreshes the pen before it may create
        // this window.
        f5.showPen(s);
    }
    return *form5_;
}

// The colour picker comes first when it is visible, then the main window; with neither visible the
// result is null. Testing form2_ rather than calling form2() keeps the question from creating the
// picker.
QWidget* EditorWindows::dialogParent() {
    if (form2_ && form2_->isVisible())
        return form2_.get();
    return form1.isVisible() ? &form1 : nullptr;
}

void EditorWindows::syncClipWindows() {
    const EditorState& s = state_;
    if (form3_)
        form3_->showMode(s.clip.mode);
    if (form5_)
        form5_->showPen(s);
    // form5() is reached only when the state wants the window, so syncing does not create it
    // needlessly. The block runs just when the window goes from hidden to visible; raising and
    // focusing it on each sync would pull the focus back from wherever the user had moved it.
    if (s.windows.form5Visible && !form5().isVisible()) {
        Form5& f5 = form5();
        f5.show();
        f5.raise();
        f5.activateWindow();
        f5.cmdExit->setFocus(Qt::OtherFocusReason);
    } else if (!s.windows.form5Visible && form5_ && form5_->isVisible()) {
        form5_->hide();
    }
    if (s.windows.form3Visible && !form3().isVisible())
        form3().show();
    else if (!s.windows.form3Visible && form3_ && form3_->isVisible())
        form3_->hide();
}

// Works from the current state rather than from what the last event changed, so it can be run
// again at no cost in correctness. Windows are shown before the focus is applied, so that a
// request meets a window already on screen.
void EditorWindows::sync() {
    const EditorState& s = state_;
    form1.setWindowTitle(QString::fromStdString(s.document.caption));
    // Pictures repaint themselves when their surface says so (drawing, Refresh).
    for (toolkit::SurfaceView* v : form1.views)
        v->syncFromSurface();

    for (std::size_t i = 0; i < form1.imgToolU.size(); ++i) {
        const bool current = static_cast<int>(i) == static_cast<int>(s.canvases.currentTool);
        form1.imgToolU[i]->setVisible(!current);
        form1.imgToolD[i]->setVisible(current);
    }

    // Both markers stand over the keyboard cursor; only the active canvas's one shows.
    const QPoint markerAt(6 * s.canvases.cursorColumn + 3, 6 * s.canvases.cursorRow + 3);
    for (Side side : BothSides) {
        ImageButton* marker = form1.marker[static_cast<std::size_t>(side)];
        // A cell is 6 pixels wide and the marker starts 3 in: column 10, row 2 gives (63, 15).
        marker->move(markerAt);
        marker->setVisible(s.canvases.pencilCursorOn == 1 && s.side(side).canvas.Enabled);
    }

    if (s.windows.ended) {
        for (QWidget* window : std::initializer_list<QWidget*>{form3_.get(), form5_.get(),
                                                               form4_.get(), form2_.get()})
            if (window != nullptr)
                window->hide();
        form1.hide();
        // This is reached on each sync after the end, and justEnded() decides whether onEnd runs.
        // onEnd may be unset, so it is tested before the call.
        if (end_.justEnded(true) && onEnd)
            onEnd();
        // Going on would show the main window again if form1Visible is still set.
        return;
    }

    form1.setVisible(s.windows.form1Visible);
    if (s.windows.form2Visible && !form2().isVisible())
        form2().show();
    else if (!s.windows.form2Visible && form2_ && form2_->isVisible())
        form2_->hide();
    syncClipWindows();
    // An existing window is synced even when its flag is off, since outside the ending branch
    // nothing else here would hide it.
    if (form4_ || s.animation.form4Visible)
        form4().sync();

    // Nearly every handler asks for the focus again; each request is applied once, so that
    // events that ask nothing leave the user's window and control alone.
    focus_.apply(s.windows.focus, {&form1, form2_.get(), form3_.get(), form5_.get()});
}

} // namespace zelkin
