/*
 * Lays out the clip editing window from a table of rows and colours its slot labels from the
 * state. The constructor binds the pictures to surfaces held by EditorState and adds no event
 * handling; EditorWindows::clipEditor() wires the controls and calls showPen() for the first time,
 * and each later sync repeats that call.
 */
#include "clipeditor.h"

#include "toolkit/surfaceview.h"
#include "toolkit/windowglue.h"
#include "windowrows.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace zelkin {

using toolkit::button;
using toolkit::label;
using toolkit::picture;

ClipEditor::ClipEditor(EditorState& state, QWidget* owner)
    : SecondaryWindow(owner, names::Form5, QStringLiteral("切抜圖編集"), 311, 385,
                      SecondaryWindowPlace) {
    setWindowModality(Qt::ApplicationModal);
    std::vector<toolkit::ControlRow> rows = {picture(names::picClip, state.clip.clipView, {8, 8})};
    // Listed rather than computed, as the labels do not keep the swatches' even step of 31: slot 0
    // has both at x 7, slot 1 has its label at 40 over a swatch at 38, and from slot 2 on the
    // label stands one pixel to the right (70 over 69).
    const std::array<int, SlotCount> labelX = {7, 40, 70, 101, 132, 163, 194, 225, 256, 287};
    for (int i = 0; i < SlotCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        rows.push_back(label(indexed(names::lblPalette, i), QString::number(i),
                             {labelX[k], 304, 17, 17}, {12, true}, Qt::AlignCenter));
        rows.push_back(
            picture(indexed(names::picPalette, i), state.clip.clipSwatches[k], {7 + 31 * i, 320}));
    }
    rows.push_back(
        button(names::cmdExit, QStringLiteral("戻る"), {8, 344, 297, 33}, {12, true, true}));
    // The controls must exist before the lookups below, which find them by the same names as the
    // rows gave.
    toolkit::buildControls(this, rows);

    view = toolkit::control<toolkit::SurfaceView>(this, names::picClip);
    for (int i = 0; i < SlotCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        slotLabels[k] = toolkit::control<QLabel>(this, indexed(names::lblPalette, i));
        swatches[k] = toolkit::control<toolkit::SurfaceView>(this, indexed(names::picPalette, i));
    }
    returnButton = toolkit::control<QPushButton>(this, names::cmdExit);
}

void ClipEditor::showPen(const EditorState& state) {
    const QColor text = palette().color(QPalette::ButtonText);
    for (std::size_t i = 0; i < slotLabels.size(); ++i) {
        QPalette p = slotLabels[i]->palette();
        // Written for marked and unmarked slots alike, so a label that loses its mark goes back to
        // the ordinary text colour.
        p.setColor(QPalette::WindowText,
                   state.clip.clipLabelYellow[i] ? QColor(255, 255, 0) : text);
        slotLabels[i]->setPalette(p);
    }
}

} // namespace zelkin
