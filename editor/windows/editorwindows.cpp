/*
 * Joins the editor's windows to EditorState in both directions. User events are forwarded through
 * the glue to a method of the state, and the glue is given sync() to bring the windows into line
 * afterwards. The main window is built and wired at once, the other four by their accessors at the
 * first call. Code that only wants to know whether a window exists must test the pointer, since
 * calling the accessor creates it.
 */
#include "editorwindows.h"

#include "droptips.h"
#include "focusframe.h"
#include "imagebutton.h"
#include "toolkit/placement.h"
#include "toolkit/secondarywindow.h"
#include "toolkit/surfaceview.h"

#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace zelkin {

EditorWindows::EditorWindows(EditorState& state, toolkit::Host& host)
    : mainWindow(state), state_(state), host_(host), glue_([this] { sync(); }) {
    // The handlers capture these references instead of this; the state and the host must outlive
    // the windows.
    auto& s = state_;
    auto& h = host_;
    glue_.onClick(mainWindow.newButton, [&s, &h] { s.newSheet(h); });
    glue_.onClick(mainWindow.loadButton, [&s, &h] { s.openSheet(h); });
    glue_.onClick(mainWindow.overwriteButton, [&s, &h] { s.overwriteSave(h); });
    glue_.onClick(mainWindow.saveAsButton, [&s, &h] { s.saveAs(h); });
    glue_.onClick(mainWindow.exitButton, [&s, &h] { s.exitProgram(h); });
    // The close box ends the program at once, unless there is unsaved work to ask about.
    glue_.onCloseRequest(&mainWindow, [&s, &h] {
        s.closeMainWindow(h);
        // Read after the call, because closeMainWindow() may leave the program running when there
        // is unsaved work.
        return s.windows.ended;
    });

    glue_.onMouseDown(mainWindow.sheetView, [&s](const toolkit::MouseEvent& e) {
        s.sheetViewMouseDown(e.button, e.modifiers, e.x, e.y);
    });
    glue_.onKeyDown(mainWindow.sheetView,
                    [&s, &h](int key, toolkit::Modifiers m) { s.sheetViewKeyDown(h, key, m); });
    glue_.onSignal(mainWindow.loadCellButton, &ImageButton::clicked, [&s, &h] { s.loadCell(h); });
    glue_.onSignal(mainWindow.registerButton, &ImageButton::clicked, [&s] { s.registerCell(); });
    glue_.onSignal(mainWindow.switchButton, &ImageButton::clicked, [&s] { s.switchCanvas(); });
    // Only the unpressed pictures are wired: the pressed one stands for the tool already in use,
    // so a click on it has nothing to select.
    for (int i = 0; i < ToolCount; ++i)
        glue_.onSignal(mainWindow.toolButtons[static_cast<std::size_t>(i)], &ImageButton::clicked,
                       [&s, i] { s.selectTool(i); });

    // Both canvases are wired alike; each event names its side.
    for (Side side : BothSides) {
        // side goes into the handlers by value, as the loop variable does not last until an event
        // comes.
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

    for (int k = 0; k < SlotCount; ++k) {
        toolkit::SurfaceView* swatch = mainWindow.swatches[static_cast<std::size_t>(k)];
        glue_.onMouseDown(swatch, [&s, k](const toolkit::MouseEvent& e) {
            s.paletteSlotMouseDown(k, e.button, e.modifiers);
        });
        glue_.onKeyDown(
            swatch, [&s, k](int key, toolkit::Modifiers m) { s.paletteSlotKeyDown(k, key, m); });
    }
    glue_.onClick(mainWindow.animationButton, [&s] { s.openAnimation(); });
    glue_.onClick(mainWindow.undoButton, [&s] { s.undoLast(); });
    glue_.onClick(mainWindow.copyButton, [&s] { s.openPasteMode(); });
    glue_.onClick(mainWindow.clipButton, [&s] { s.openClipEditor(); });
    // Comes after the wiring above and hands over glue_ itself, so a dropped file takes the same
    // path through the state as a click.
    wireMainWindowExtras(mainWindow, s, h, glue_);
    toolkit::bringBackModalOnInput(&mainWindow);
}

EditorWindows::~EditorWindows() = default;

// Creates and wires the picker on the first call and returns the same window from then on. The
// wiring stays inside the test, or each further call would connect the handlers again.
ColourPicker& EditorWindows::picker() {
    if (!picker_) {
        picker_ = std::make_unique<ColourPicker>(state_, &mainWindow);
        auto& s = state_;
        auto& h = host_;
        glue_.onMouseDown(picker_->pickerGrid, [&s, &h](const toolkit::MouseEvent& e) {
            s.pickerMouseDown(h, e.button, e.modifiers, e.x, e.y);
        });
        glue_.onKeyDown(picker_->pickerGrid,
                        [&s, &h](int key, toolkit::Modifiers m) { s.pickerKeyDown(h, key, m); });
        glue_.onClick(picker_->returnButton, [&s] { s.closePicker(); });
        glue_.onEscape(picker_.get(), [&s] { s.closePicker(); });
        wirePickerTips(*picker_, s);
    }
    return *picker_;
}

// The four options share one handler that asks the dialog for its mode, so no option needs to know
// which mode it means.
PasteModeDialog& EditorWindows::pasteMode() {
    if (!pasteMode_) {
        pasteMode_ = std::make_unique<PasteModeDialog>(&mainWindow);
        auto& s = state_;
        PasteModeDialog& dialog = *pasteMode_;
        for (QRadioButton* option : {dialog.asIsOption, dialog.seeThroughOption,
                                     dialog.uprightOption, dialog.mirroredOption})
            glue_.onChosen(option, [&s, &dialog] { s.setPasteMode(dialog.mode()); });
        glue_.onClick(dialog.okButton, [&s] { s.preparePaste(); });
        glue_.onClick(dialog.cancelButton, [&s] { s.cancelPasteMode(); });
        glue_.onEscape(&dialog, [&s] { s.cancelPasteMode(); });
        // The state may already hold a mode chosen before this dialog existed, so the options
        // start from it.
        dialog.showMode(s.clip.mode);
    }
    return *pasteMode_;
}

AnimationWindow& EditorWindows::animation() {
    if (!animation_) {
        animation_ = std::make_unique<AnimationWindow>(state_.animation, &mainWindow);
        // Done once, at creation; AnimationWindow::sync() only shows and hides the window.
        toolkit::centreOnScreen(animation_.get());
        auto& s = state_;
        AnimationWindow& window = *animation_;
        glue_.onMouseDown(window.strip, [&s](const toolkit::MouseEvent& e) {
            s.animationStripMouseDown(e.button, e.modifiers, e.x, e.y);
        });
        glue_.onClick(window.stepButton, [&s] { s.animationStep(); });
        glue_.onClick(window.returnButton, [&s] { s.closeAnimation(); });
        glue_.onEscape(&window, [&s] { s.closeAnimation(); });
        // The window manager's close box, or its close request, leaves as "戻る" does.
        glue_.onClose(&window, [&s] { s.closeAnimation(); });
    }
    return *animation_;
}

// Swatch clicks pass on the slot number alone, whichever button was pressed, while the enlarged
// view passes the button, modifiers and position.
ClipEditor& EditorWindows::clipEditor() {
    if (!clipEditor_) {
        clipEditor_ = std::make_unique<ClipEditor>(state_, &mainWindow);
        auto& s = state_;
        ClipEditor& editor = *clipEditor_;
        for (int i = 0; i < SlotCount; ++i)
            glue_.onMouseDown(editor.swatches[static_cast<std::size_t>(i)],
                              [&s, i](const toolkit::MouseEvent&) { s.clipSlotClick(i); });
        glue_.onMouseDown(editor.view, [&s](const toolkit::MouseEvent& e) {
            s.clipViewMouseDown(e.button, e.modifiers, e.x, e.y);
        });
        glue_.onClick(editor.returnButton, [&s] { s.closeClipEditor(); });
        glue_.onEscape(&editor, [&s] { s.closeClipEditor(); });
        // A sync that builds the editor has already passed the point where it updates the label
        // colours, so they are set here for the first showing.
        editor.showPen(s);
    }
    return *clipEditor_;
}

// Entries are null for windows not built yet. The pointers are read directly, since going through
// the accessors would build all four.
std::array<QWidget*, EditorWindows::SecondaryWindowCount> EditorWindows::secondaryWindows() const {
    return {picker_.get(), pasteMode_.get(), clipEditor_.get(), animation_.get()};
}

// The result is null while neither the picker nor the main window shows, so callers must accept a
// dialog without a parent.
QWidget* EditorWindows::dialogParent() {
    if (picker_ && picker_->isVisible())
        return picker_.get();
    return mainWindow.isVisible() ? &mainWindow : nullptr;
}

// Brings the contents of existing windows up to date first, then compares the wanted visibility
// with the actual one. Acting only on a difference keeps a sync with the editor already open from
// raising it and taking the focus again.
void EditorWindows::syncClipWindows() {
    const EditorState& s = state_;
    if (pasteMode_)
        pasteMode_->showMode(s.clip.mode);
    if (clipEditor_)
        clipEditor_->showPen(s);
    // The flag is tested before the accessor, so the editor is built only when it is to be shown;
    // the hiding branch tests the pointer and never builds one.
    if (s.windows.clipEditorVisible && !clipEditor().isVisible()) {
        ClipEditor& editor = clipEditor();
        editor.show();
        editor.raise();
        editor.activateWindow();
        editor.returnButton->setFocus(Qt::OtherFocusReason);
    } else if (!s.windows.clipEditorVisible && clipEditor_ && clipEditor_->isVisible()) {
        clipEditor_->hide();
    }
    if (s.windows.pasteModeVisible && !pasteMode().isVisible())
        pasteMode().show();
    else if (!s.windows.pasteModeVisible && pasteMode_ && pasteMode_->isVisible())
        pasteMode_->hide();
}

// Makes the windows match the state, which it only reads. It can run after any event, so repeating
// it with an unchanged state must have no visible effect. The end of the program is handled before
// visibility and focus, so that neither brings a window back.
void EditorWindows::sync() {
    const EditorState& s = state_;
    mainWindow.setWindowTitle(QString::fromStdString(s.document.caption()));
    // Pictures repaint themselves when their surface says so (drawing, Refresh).
    for (toolkit::SurfaceView* v : mainWindow.views)
        v->syncFromSurface();

    for (std::size_t i = 0; i < mainWindow.toolButtons.size(); ++i) {
        // With currentTool 2, the pressed picture shows at index 2 and the unpressed one at the
        // other indices.
        const bool current = static_cast<int>(i) == static_cast<int>(s.canvases.currentTool);
        mainWindow.toolButtons[i]->setVisible(!current);
        mainWindow.pressedToolButtons[i]->setVisible(current);
    }

    // Both markers stand over the keyboard cursor; only the active canvas's one shows.
    const QPoint markerAt(CanvasGeometry::blockCentre(s.canvases.cursorColumn),
                          CanvasGeometry::blockCentre(s.canvases.cursorRow));
    for (Side side : BothSides) {
        ImageButton* marker = mainWindow.marker[static_cast<std::size_t>(side)];
        // The pencil's tip is the top-left corner of its picture, so moving that corner to the
        // block's centre puts the tip there.
        marker->move(markerAt);
        marker->setVisible(s.canvases.pencilMarkerShown && s.side(side).canvas.Enabled);
    }

    if (s.windows.ended) {
        for (QWidget* window : secondaryWindows())
            if (window != nullptr)
                window->hide();
        mainWindow.hide();
        // justEnded() stands first so that the end is noted even when no onEnd is set; later syncs
        // still hide the windows but do not call onEnd again.
        if (end_.justEnded(true) && onEnd)
            onEnd();
        return;
    }

    mainWindow.setVisible(s.windows.mainVisible);
    if (s.windows.pickerVisible && !picker().isVisible())
        picker().show();
    else if (!s.windows.pickerVisible && picker_ && picker_->isVisible())
        picker_->hide();
    if (picker_)
        picker_->cursorFrame->update(); // the cursor may have moved
    syncClipWindows();
    // Once built, the window is synced every time, as it must also learn when to hide; before
    // that, only a visible preview creates it.
    if (animation_ || s.animation.visible)
        animation().sync();

    // Nearly every handler asks for the focus again; each request is applied once, so that
    // events that ask nothing leave the user's window and control alone.
    // The main window's controls are found first: a name may stand in several windows.
    std::array<QWidget*, SecondaryWindowCount + 1> windows{&mainWindow};
    // The main window keeps entry 0 and the others follow in the order of secondaryWindows(), with
    // null for those not built. This runs after the visibility changes, so a window opened by this
    // sync is already showing when the focus is applied.
    std::ranges::copy(secondaryWindows(), windows.begin() + 1);
    focus_.apply(s.windows.focus, windows);
}

} // namespace zelkin
