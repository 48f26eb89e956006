/*
 * Builds the main window's widgets once, in the constructor, from rows that give each control a
 * name, a caption or surface, and a place. The finished controls are then looked up by object name
 * to fill the public pointers, so a row and its lookup must use the same name. Image buttons are
 * made directly and stored as they are created. Qt's parent-child ownership deletes all of these
 * widgets, and the pointers own nothing.
 */
#include "mainwindow.h"

#include "artwork.h"
#include "focusframe.h"
#include "imagebutton.h"
#include "toolkit/fonts.h"
#include "toolkit/surfaceview.h"
#include "toolkit/windowglue.h"
#include "windowrows.h"

#include <QKeySequence>
#include <QPushButton>

namespace zelkin {

using toolkit::button;
using toolkit::label;
using toolkit::picture;

namespace {

// The font of every button unless its row says otherwise.
constexpr toolkit::ControlFont ButtonFont{9};

} // namespace

// The steps depend on each other: rows are built before their controls are looked up, and the
// canvases must be known before the markers and focus frames that become their children. The
// button and view pointers in the header have no initial value, so each must be set before the
// constructor returns.
MainWindow::MainWindow(EditorState& state, QWidget* parent) : QWidget(parent) {
    toolkit::frameWindow(this, {names::Form1, QString::fromStdString(state.document.caption()), 660,
                                485, toolkit::FixedWithCloseBox});
    setWindowIcon(QIcon(artwork::windowIcon()));

    const CanvasSide& edit = state.side(Side::Edit);
    const CanvasSide& subs = state.side(Side::Sub);
    toolkit::buildControls(
        this,
        {
            button(names::cmdNew, QStringLiteral("新規作成 (&N)"), {8, 8, 112, 25}, ButtonFont),
            button(names::cmdLoad, QStringLiteral("読込編集 (&O)"), {144, 8, 112, 25}, ButtonFont),
            button(names::cmdOverw, QStringLiteral("上書保存 (&S)"), {272, 8, 112, 25}, ButtonFont),
            button(names::cmdSave, QStringLiteral("變名保存 (&A)"), {404, 8, 112, 25}, ButtonFont),
            button(names::cmdExit, QStringLiteral("終了 (&X)"), {536, 8, 112, 25}, ButtonFont),
            picture(names::picMain, state.document.sheetView, {8, 40}),
            picture(edit.canvasName, state.side(Side::Edit).canvas, {8, 152}),
            picture(edit.previewName, state.side(Side::Edit).preview, {304, 192}),
            picture(subs.canvasName, state.side(Side::Sub).canvas, {360, 152}),
            picture(subs.previewName, state.side(Side::Sub).preview, {304, 340}),
        });

    // Made between the two buildControls calls on purpose of order: Qt's default Tab order and the
    // stacking of siblings both follow the order in which children are created.
    registerButton = addImage(names::imgReg, artwork::registerButton(), 300, 154, 32, 32, this);
    loadCellButton = addImage(names::imgEdit, artwork::loadCellButton(), 329, 154, 32, 32, this);
    for (int i = 0; i < ToolCount; ++i) {
        const ToolRow& row = toolRow(static_cast<CanvasTool>(i));
        const int x = row.place.x;
        const int y = row.place.y;
        const auto k = static_cast<std::size_t>(i);
        const ToolGlyph glyph = row.glyph;
        // Each tool has two pictures in the same place, and the same index finds both:
        // toolButtons[5] and pressedToolButtons[5] belong to one tool. The pressed one is created
        // first and so lies underneath; while both are visible, the unpressed one covers it and
        // takes the clicks.
        pressedToolButtons[k] = addImage(indexed(names::imgToolD, i),
                                         artwork::toolButton(glyph, true), x, y, 25, 25, this);
        // The pressed picture takes no clicks nor the focus; it stays enabled so that it is not
        // drawn grey.
        pressedToolButtons[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
        pressedToolButtons[k]->setFocusPolicy(Qt::NoFocus);
        toolButtons[k] = addImage(indexed(names::imgToolU, i), artwork::toolButton(glyph, false), x,
                                  y, 25, 25, this);
    }
    // The function itself is passed, not its result, which selects the ImageButton constructor
    // that draws the picture at the first paint.
    switchButton =
        place(names::imgChg, new ImageButton(artwork::switchButton, this), 306, 392, 52, 52);

    // Collected in a vector because the rows for the palette slots are computed in a loop before
    // the fixed rows are added behind them.
    std::vector<toolkit::ControlRow> bar = {
        button(names::cmdCopy, QStringLiteral("コピー"), {5, 453, 50, 25}, ButtonFont),
        button(names::cmdClip, QStringLiteral("クリップ"), {56, 453, 49, 25}, ButtonFont),
    };
    // Slots stand 31 pixels apart: slot 2 has its number at x = 104 + 62 = 166 and its swatch at
    // 119 + 62 = 181.
    for (int k = 0; k < SlotCount; ++k) {
        bar.push_back(label(indexed(names::lblPalette, k), QString::number(k),
                            {104 + 31 * k, 456, 17, 17}, {12}, Qt::AlignCenter));
        bar.push_back(picture(indexed(names::picPalette, k),
                              state.bar.swatches[static_cast<std::size_t>(k)],
                              {119 + 31 * k, 456}));
    }
    bar.insert(
        bar.end(),
        {
            label(names::Label1, QStringLiteral("描画色"), {419, 457, 47, 15}, {11.25},
                  Qt::AlignCenter),
            picture(names::picFore, state.bar.foreSwatch, {467, 456}),
            label(names::Label2, QStringLiteral("背景色"), {484, 457, 47, 15}, {11.25},
                  Qt::AlignCenter),
            picture(names::picBack, state.bar.backSwatch, {532, 456}),
            button(names::cmdUndo, QStringLiteral("アンドゥ"), {557, 453, 49, 25}, ButtonFont),
            button(names::cmdAnime, QStringLiteral("アニメ"), {606, 453, 50, 25}, ButtonFont),
        });
    toolkit::buildControls(this, bar);
    // Both sets of rows exist by now. The markers made further down set their own focus policy.
    tabFocusOnly(this);

    // The buttons were created from rows, so their pointers are fetched by name.
    newButton = toolkit::control<QPushButton>(this, names::cmdNew);
    loadButton = toolkit::control<QPushButton>(this, names::cmdLoad);
    overwriteButton = toolkit::control<QPushButton>(this, names::cmdOverw);
    saveAsButton = toolkit::control<QPushButton>(this, names::cmdSave);
    exitButton = toolkit::control<QPushButton>(this, names::cmdExit);
    copyButton = toolkit::control<QPushButton>(this, names::cmdCopy);
    clipButton = toolkit::control<QPushButton>(this, names::cmdClip);
    undoButton = toolkit::control<QPushButton>(this, names::cmdUndo);
    animationButton = toolkit::control<QPushButton>(this, names::cmdAnime);
    // The caption has no letter to underline; the desktop's undo key stands in for a mnemonic.
    // Named as one key, not as the platform's undo keys: on some desktops those include
    // Alt+Backspace, which paints on the canvas.
    undoButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    sheetView = toolkit::control<toolkit::SurfaceView>(this, names::picMain);
    // The Side value is the array index here and again for the markers, so canvas[i], preview[i]
    // and marker[i] belong to the same side.
    for (Side s : BothSides) {
        const auto i = static_cast<std::size_t>(s);
        canvas[i] = toolkit::control<toolkit::SurfaceView>(this, state.side(s).canvasName);
        preview[i] = toolkit::control<toolkit::SurfaceView>(this, state.side(s).previewName);
    }
    for (int k = 0; k < SlotCount; ++k)
        swatches[static_cast<std::size_t>(k)] =
            toolkit::control<toolkit::SurfaceView>(this, indexed(names::picPalette, k));
    // A snapshot of the surface views among the window's descendants, which view() searches. A
    // view created after this line would not be found there.
    views = findChildren<toolkit::SurfaceView*>();

    // A marker is a child of its canvas, so (3, 3) counts from the canvas's corner and the picture
    // is clipped at its edges. This needs the canvas pointers set above.
    for (Side s : BothSides) {
        const auto i = static_cast<std::size_t>(s);
        marker[i] = addImage(QString::fromLatin1(state.side(s).markerName), artwork::pencilMarker(),
                             3, 3, 32, 32, canvas[i]);
        // The marker takes no events, yet stays enabled so that its picture is not drawn grey.
        marker[i]->hide();
        marker[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        marker[i]->setFocusPolicy(Qt::NoFocus);
    }
    // The pictures that take keys show when they have them.
    for (toolkit::SurfaceView* v : {sheetView, canvas[0], canvas[1]})
        new FocusFrame(v);
    // No pointer is kept: each frame is a child of its swatch and is deleted with it.
    for (toolkit::SurfaceView* v : swatches)
        new FocusFrame(v);
}

// For pictures that are ready at once. The parent is a parameter because the markers stand in a
// canvas rather than in the window.
ImageButton* MainWindow::addImage(const QString& name, const QPixmap& picture, int x, int y, int w,
                                  int h, QWidget* parent) {
    return place(name, new ImageButton(picture, parent), x, y, w, h);
}

// Returns the image it was given, so that creating, naming and storing a button fit in one
// expression. The position is relative to the image's parent.
ImageButton* MainWindow::place(const QString& name, ImageButton* image, int x, int y, int w,
                               int h) {
    image->setObjectName(name);
    image->setGeometry(x, y, w, h);
    return image;
}

// Compares whole object names and returns null when no view has the name.
toolkit::SurfaceView* MainWindow::view(const QString& objectName) const {
    for (toolkit::SurfaceView* v : views)
        if (v->objectName() == objectName)
            return v;
    return nullptr;
}

} // namespace zelkin
