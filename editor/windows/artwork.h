#pragma once

#include "editorstate.h"

#include <QPixmap>

namespace zelkin::artwork {

// Pictures of the image buttons and the pencil marker, drawn in code so that they scale with
// nothing and need no files beside the program.
QPixmap registerButton(); // 32 x 32, canvas into the sheet
QPixmap loadCellButton(); // 32 x 32, sheet cell onto the canvas
QPixmap switchButton();   // 52 x 52, grey double-headed arrow labelled 切替
QPixmap toolButton(ToolGlyph glyph, bool pressed); // 25 x 25
QPixmap pencilMarker();                            // 32 x 32, tip at the top-left corner
QPixmap windowIcon();

} // namespace zelkin::artwork
