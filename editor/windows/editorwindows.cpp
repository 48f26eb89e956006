#include "editorwindows.h"

#include "droptips.h"
#include "imagebutton.h"
#include "toolkit/placement.h"
#include "toolkit/surfaceview.h"

#include <QPushButton>
#include <QRadioButton>

namespace zelkin {

EditorWindows::EditorWindows(EditorState& state, toolkit::Host& host)
    : mainWindow(state), state_(state), host_(host), glue_([this] { sync(); }) {
    auto& s = state_;
    auto& h = host_;
    glue_.onClick(mainWindow.cmdNew, [&s, &h] { s.newSheet(h); });
    glue_.onClick(mainWindow.cmdLoad, [&s, &h] { s.openSheet(h); });
    glue_.onClick(mainWindow.cmdOverw, [&s, &h] { s.overwriteSave(h); });
    glue_.onClick(mainWindow.cmdSave, [&s, &h] { s.saveAs(h); });
    glue_.onClick(mainWindow.cmdExit, [&s, &h] { s.exitProgram(h); });
    // The close box ends the program at once, without asking.
    glue_.onClose(&mainWindow, [&s] { s.windows.ended = true; });

    glue_.onMouseDown(mainWindow.sheetView, [&s](const toolkit::MouseEvent& e) {
        s.sheetViewMouseDown(e.button, e.modifiers, e.x, e.y);
    });
    glue_.onSignal(mainWindow.imgEdit, &ImageButton::clicked, [&s, &h] { s.loadCell(h); });
    glue_.onSignal(mainWindow.imgReg, &ImageButton::clicked, [&s] { s.registerCell(); });
    glue_.onSignal(mainWindow.imgChg, &ImageButton::clicked, [&s] { s.switchCanvas(); });
    for (int i = 0; i < ToolCount; ++i)
        glue_.onSignal(mainWindow.imgToolU[static_cast<std::size_t>(i)], &ImageButton::clicked,
                       [&s, i] { s.selectTool(i); });

    // Both canvases are wired alike; each event names its side.
    for (Side side : BothSides) {
        toolkit::SurfaceView* view = mainWindow.canvas[static_cast<std::size_t>(side)];
        glue_.onMouseDown(view, [&s, &h, side](const toolkit::MouseEvent& e) {
            s.canvasMouseDown(h, side, e.button, e.modifiers, e.x, e.y);
        });
        glue_.onMouseMove(view, [&s, &h, side](const toolkit::MouseEvent& e) {
            s.canvasMouseMove(h, side, e.modifiers, e.x, e.y);
        });
        glue_.onMouseUp(view, [&s, &h, side](const toolkit::MouseEvent& e) {
            s.canvasMouseUp(h, side, e.button, e.modifiers, e.x, e.y);
        });
        glue_.onKeyDown(view, [&s, &h, side](int key, toolkit::Modifiers modifiers) {
            s.canvasKeyDown(h, side, key, modifiers);
        });
    }

    for (int k = 0; k < 10; ++k)
        glue_.onMouseDown(mainWindow.swatches[static_cast<std::size_t>(k)],
                          [&s, k](const toolkit::MouseEvent& e) {
                              s.paletteSlotMouseDown(k, e.button, e.modifiers);
                          });
    glue_.onClick(mainWindow.cmdAnime, [&s] { s.openAnimation(); });
    glue_.onClick(mainWindow.cmdUndo, [&s] { s.undoLast(); });
    glue_.onClick(mainWindow.cmdCopy, [&s] { s.openPasteMode(); });
    glue_.onClick(mainWindow.cmdClip, [&s] { s.openClipEditor(); });
    wireMainWindowExtras(mainWindow, s, h, glue_);
}

EditorWindows::~EditorWindows() = default;

ColourPicker& EditorWindows::picker() {
    if (!picker_) {
        picker_ = std::make_unique<ColourPicker>(state_);
        auto& s = state_;
        auto& h = host_;
        glue_.onMouseDown(picker_->pickerGrid, [&s, &h](const toolkit::MouseEvent& e) {
            s.pickerMouseDown(h, e.button, e.modifiers, e.x, e.y);
        });
        glue_.onClick(picker_->cmdReturn, [&s] { s.closePicker(); });
        wirePickerTips(*picker_, s);
    }
    return *picker_;
}

PasteModeDialog& EditorWindows::pasteMode() {
    if (!pasteMode_) {
        pasteMode_ = std::make_unique<PasteModeDialog>();
        auto& s = state_;
        PasteModeDialog& f3 = *pasteMode_;
        for (QRadioButton* option :
             {f3.optOverWrite, f3.optSeeThrough, f3.optUpRight, f3.optSideAlt})
            glue_.onChosen(option, [&s, &f3] { s.setPasteMode(f3.mode()); });
        glue_.onClick(f3.cmdOK, [&s] { s.preparePaste(); });
        glue_.onClick(f3.cmdCancel, [&s] { s.cancelPasteMode(); });
        f3.showMode(s.clip.mode);
    }
    return *pasteMode_;
}

AnimationWindow& EditorWindows::animation() {
    if (!animation_) {
        animation_ = std::make_unique<AnimationWindow>(state_.animation);
        // Sized by its drawing area, it stands in the middle of the screen.
        toolkit::centreOnScreen(animation_.get());
        auto& s = state_;
        // The animation window hands its events over as callbacks.
        animation_->onSelectMouseDown = [this, &s](const toolkit::MouseEvent& e) {
            glue_.forward([&] { s.animationStripMouseDown(e.button, e.modifiers, e.x, e.y); });
        };
        animation_->onMoveClick = [this, &s] { glue_.forward([&] { s.animationStep(); }); };
        animation_->onExitClick = [this, &s] { glue_.forward([&] { s.closeAnimation(); }); };
    }
    return *animation_;
}

ClipEditor& EditorWindows::clipEditor() {
    if (!clipEditor_) {
        clipEditor_ = std::make_unique<ClipEditor>(state_);
        auto& s = state_;
        ClipEditor& f5 = *clipEditor_;
        for (int i = 0; i < 10; ++i)
            glue_.onMouseDown(f5.swatches[static_cast<std::size_t>(i)],
                              [&s, i](const toolkit::MouseEvent&) { s.clipSlotClick(i); });
        glue_.onMouseDown(f5.view, [&s](const toolkit::MouseEvent& e) {
            s.clipViewMouseDown(e.button, e.modifiers, e.x, e.y);
        });
        glue_.onClick(f5.cmdExit, [&s] { s.closeClipEditor(); });
        f5.showPen(s);
    }
    return *clipEditor_;
}

QWidget* EditorWindows::dialogParent() {
    if (picker_ && picker_->isVisible())
        return picker_.get();
    return mainWindow.isVisible() ? &mainWindow : nullptr;
}

void EditorWindows::syncClipWindows() {
    const EditorState& s = state_;
    if (pasteMode_)
        pasteMode_->showMode(s.clip.mode);
    if (clipEditor_)
        clipEditor_->showPen(s);
    if (s.windows.clipEditorVisible && !clipEditor().isVisible()) {
        ClipEditor& f5 = clipEditor();
        f5.show();
        f5.raise();
        f5.activateWindow();
        f5.cmdExit->setFocus(Qt::OtherFocusReason);
    } else if (!s.windows.clipEditorVisible && clipEditor_ && clipEditor_->isVisible()) {
        clipEditor_->hide();
    }
    if (s.windows.pasteModeVisible && !pasteMode().isVisible())
        pasteMode().show();
    else if (!s.windows.pasteModeVisible && pasteMode_ && pasteMode_->isVisible())
        pasteMode_->hide();
}

void EditorWindows::sync() {
    const EditorState& s = state_;
    mainWindow.setWindowTitle(QString::fromStdString(s.document.caption));
    // Pictures repaint themselves when their surface says so (drawing, Refresh).
    for (toolkit::SurfaceView* v : mainWindow.views)
        v->syncFromSurface();

    for (std::size_t i = 0; i < mainWindow.imgToolU.size(); ++i) {
        const bool current = static_cast<int>(i) == static_cast<int>(s.canvases.currentTool);
        mainWindow.imgToolU[i]->setVisible(!current);
        mainWindow.imgToolD[i]->setVisible(current);
    }

    // Both markers stand over the keyboard cursor; only the active canvas's one shows.
    const QPoint markerAt(CanvasGeometry::blockCentre(s.canvases.cursorColumn),
                          CanvasGeometry::blockCentre(s.canvases.cursorRow));
    for (Side side : BothSides) {
        ImageButton* marker = mainWindow.marker[static_cast<std::size_t>(side)];
        marker->move(markerAt);
        marker->setVisible(s.canvases.pencilMarkerShown && s.side(side).canvas.Enabled);
    }

    if (s.windows.ended) {
        for (QWidget* window : std::initializer_list<QWidget*>{pasteMode_.get(), clipEditor_.get(),
                                                               animation_.get(), picker_.get()})
            if (window != nullptr)
                window->hide();
        mainWindow.hide();
        if (end_.justEnded(true) && onEnd)
            onEnd();
        return;
    }

    mainWindow.setVisible(s.windows.mainVisible);
    if (s.windows.pickerVisible && !picker().isVisible())
        picker().show();
    else if (!s.windows.pickerVisible && picker_ && picker_->isVisible())
        picker_->hide();
    syncClipWindows();
    if (animation_ || s.animation.visible)
        animation().sync();

    // Nearly every handler asks for the focus again; each request is applied once, so that
    // events that ask nothing leave the user's window and control alone.
    focus_.apply(s.windows.focus,
                 {&mainWindow, picker_.get(), pasteMode_.get(), clipEditor_.get()});
}

} // namespace zelkin
