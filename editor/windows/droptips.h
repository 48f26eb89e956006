#pragma once

// What the editor's windows offer beyond their events: a sheet dropped on the main window, and
// the tooltips that say what a control does or what lies under the pointer.

#include "toolkit/host.h"
#include "toolkit/windowglue.h"

namespace zelkin {

class EditorState;
class MainWindow;
class ColourPicker;

// Drops on the main window and the tips of its controls. Call once its controls are built.
void wireMainWindowExtras(MainWindow& window, EditorState& state, toolkit::Host& host,
                          const toolkit::EventGlue& glue);

// The picker's cells say their entry and colour.
void wirePickerTips(ColourPicker& picker, const EditorState& state);

} // namespace zelkin
