#pragma once

// An editor whose two canvases hold sheet cells, so that every side agrees with itself before
// the first stroke, plus small helpers to press, drag and release by sheet pixel.

#include "editorfixture.h"

namespace zelkin::testing {

// The colours the drawing tests compare with.
using sheetcore::BlackColour;
using sheetcore::PackedColour;
using sheetcore::WhiteColour;

// A canvas position inside a sheet pixel's block, where a press is never on the grid. Left of
// or above the canvas the division truncates toward zero, so a position two pixels left of
// the block's start still gives that column.
inline int blockCentre(int cell) {
    return cell >= 0 ? 6 * cell + 3 : 6 * cell - 2;
}

class DrawingFixture : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // Cell (1, 0) into picSubs, cell (0, 0) into picEdit.
        state.sheetViewMouseDown(Left, {}, 60, 10);
        state.switchCanvas();
        state.loadCell(host);
        state.sheetViewMouseDown(Left, {}, 10, 10);
        state.switchCanvas();
        state.loadCell(host);
        ASSERT_TRUE(sideAgrees(state, Side::Edit));
        ASSERT_TRUE(sideAgrees(state, Side::Sub));
    }

    Side active() const { return state.activeSide(); }
    const sheetcore::CellBuffer& buffer(Side s) const { return *state.side(s).buffer; }
    const sheetcore::CellBuffer& buffer() const { return buffer(active()); }

    void press(int c, int r, MouseButton button = Left) {
        state.canvasMouseDown(host, active(), button, {}, blockCentre(c), blockCentre(r));
    }
    void move(int c, int r) {
        state.canvasMouseMove(host, active(), {}, blockCentre(c), blockCentre(r));
    }
    void release(int c, int r, MouseButton button = Left) {
        state.canvasMouseUp(host, active(), button, {}, blockCentre(c), blockCentre(r));
    }
    void stroke(int c1, int r1, int c2, int r2, MouseButton button = Left) {
        press(c1, r1, button);
        move(c2, r2);
        release(c2, r2, button);
    }
    void key(int code, Modifiers modifiers = {}) {
        state.canvasKeyDown(host, active(), code, modifiers);
    }

    // Pictures and indices of a side, to compare a whole side before and after.
    struct Snapshot {
        sheetcore::Pixels canvas;
        sheetcore::Pixels preview;
        sheetcore::CellBuffer buffer;
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };
    Snapshot snapshot(Side s) const {
        return {state.side(s).canvas.pixels(), state.side(s).preview.pixels(), buffer(s)};
    }
    Snapshot snapshot() const { return snapshot(active()); }
};

} // namespace zelkin::testing
