/*
 * Connects file drops and tooltips to windows that are already built. Fixed texts are set once on
 * the buttons, while the swatches, the sheet and the picker grid get callbacks that make the text
 * for the point under the pointer. Those callbacks keep references to the state, and the drop
 * handler also to the host and the glue, so these must outlive the windows.
 */
#include "droptips.h"

#include "colourpicker.h"
#include "editorstate.h"
#include "geometry.h"
#include "imagebutton.h"
#include "mainwindow.h"
#include "tips.h"
#include "toolkit/filedrop.h"
#include "toolkit/pointtips.h"
#include "toolkit/surfaceview.h"

namespace zelkin {

void wireMainWindowExtras(MainWindow& window, EditorState& state, toolkit::Host& host,
                          const toolkit::EventGlue& glue) {
    toolkit::acceptFileDrops(&window, host, [&state, &host, &glue](const std::string& path) {
        // path is held by reference here, so the handler has to run before forward() returns.
        glue.forward([&state, &host, &path] { state.openDroppedFile(host, path); });
    });

    // A tool has two buttons in one place, of which sync() shows one, so both carry the tip. The
    // index is cast to CanvasTool, so the arrays must keep that enum's order.
    for (std::size_t i = 0; i < window.toolButtons.size(); ++i) {
        const QString tip = QString::fromUtf8(toolRow(static_cast<CanvasTool>(i)).tooltip);
        window.toolButtons[i]->setToolTip(tip);
        window.pressedToolButtons[i]->setToolTip(tip);
    }
    window.loadCellButton->setToolTip(QString::fromUtf8(tips::LoadCell));
    window.registerButton->setToolTip(QString::fromUtf8(tips::RegisterCell));
    window.switchButton->setToolTip(QString::fromUtf8(tips::SwitchCanvas));

    // A slot's entry changes with the picker, so its tip is made when it is shown.
    for (std::size_t k = 0; k < window.swatches.size(); ++k) {
        // The coordinates are ignored because the whole swatch stands for one slot; k is copied as
        // the loop variable is gone by then.
        toolkit::showTipsAt(window.swatches[k], [&state, k](int, int) {
            const std::int16_t index = state.bar.slotIndex[k];
            return tips::paletteSlot(static_cast<int>(k), index,
                                     sheetcore::paletteColour(state.model().palette, index));
        });
    }
    toolkit::showTipsAt(window.sheetView, [](int x, int y) { return tips::sheetView(x, y); });
}

void wirePickerTips(ColourPicker& picker, const EditorState& state) {
    // The return type is spelled out because the bare {} below gives nothing to deduce it from.
    toolkit::showTipsAt(picker.pickerGrid, [&state](int x, int y) -> std::string {
        // The lines between the cells belong to none: no tip there, as a click there picks none.
        const std::optional<std::int16_t> entry = pickerEntryAt(x, y);
        if (!entry)
            return {};
        return tips::pickerCell(*entry, sheetcore::paletteColour(state.model().palette, *entry));
    });
}

} // namespace zelkin
