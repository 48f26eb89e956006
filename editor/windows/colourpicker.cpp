/*
 * Builds the colour picker from two rows, the grid and the return button, and lays a frame over
 * the grid that follows the keyboard cursor. The clicks and keys are wired in
 * EditorWindows::picker(), whose owner repaints the frame on each sync.
 */
#include "colourpicker.h"

#include "focusframe.h"
#include "geometry.h"
#include "toolkit/surfaceview.h"
#include "toolkit/windowglue.h"
#include "windowrows.h"

#include <QPushButton>

namespace zelkin {

using toolkit::button;
using toolkit::picture;

ColourPicker::ColourPicker(EditorState& state, QWidget* owner)
    : SecondaryWindow(owner, names::Form2, QStringLiteral("色選択"), 276, 321,
                      SecondaryWindowPlace) {
    toolkit::buildControls(this, {
                                     picture(names::picCol, state.bar.pickerGrid, {8, 8}),
                                     button(names::cmdReturn, QStringLiteral("戻る"),
                                            {8, 280, 257, 33}, {11.25, true}),
                                 });
    tabFocusOnly(this);
    pickerGrid = toolkit::control<toolkit::SurfaceView>(this, names::picCol);
    returnButton = toolkit::control<QPushButton>(this, names::cmdReturn);
    // The entry the keys stand on is framed while the grid has the focus.
    const PaletteBarState& bar = state.bar;
    // bar refers to the live state, which must therefore outlive this window. The contentsRect()
    // offset skips the view's border; a box at 20, 30 inside it is framed by 17 x 17 pixels from
    // 19, 29.
    cursorFrame = new FocusFrame(pickerGrid, [this, &bar] {
        const QPoint inside = pickerGrid->contentsRect().topLeft();
        return QRect(inside.x() + pickerBoxLeft(bar.pickerCursor) - 1,
                     inside.y() + pickerBoxTop(bar.pickerCursor) - 1, 17, 17);
    });
}

} // namespace zelkin
