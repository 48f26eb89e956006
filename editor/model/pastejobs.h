#pragma once

// The clip turned into what a paste writes: the mirrored clip, the job and mask grids of the
// see-through modes, and the targets a paste at a given origin reaches inside the cell.

#include "sheetcore/sheet.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace zelkin {

// The clip's index grid, addressed (x, y) like a cell; only the top-left w x h block counts.
using ClipGrid = sheetcore::CellBuffer;
using SeeThroughGrid = std::array<bool, sheetcore::CellSize * sheetcore::CellSize>;

struct PasteJobs {
    ClipGrid job1;  // unmirrored, see-through pixels replaced by the black index
    ClipGrid job2;  // mirrored
    ClipGrid job3;  // mirrored, see-through pixels replaced by the black index
    ClipGrid mask1; // white index at see-through pixels of the unmirrored clip, black elsewhere
    ClipGrid mask3; // the same for the mirrored clip
    // Which pixels were see-through when the paste was prepared, kept apart from the masks so
    // that the commit does not depend on where black and white lie in the palette.
    SeeThroughGrid seeThrough1{};
    SeeThroughGrid seeThrough3{};
};

inline std::size_t gridIndex(int x, int y) {
    return static_cast<std::size_t>(y * sheetcore::CellSize + x);
}

// Fills the top-left w x h blocks of every grid; outside them the grids keep what they held.
void buildPasteJobs(const ClipGrid& clip, int width, int height,
                    const std::function<bool(std::uint8_t)>& isSeeThrough,
                    std::uint8_t maskBlackIndex, std::uint8_t maskWhiteIndex, PasteJobs& jobs);

struct PasteModeChoice {
    bool seeThrough = false; // optSeeThrough rather than optOverWrite
    bool mirrored = false;   // optSideAlt rather than optUpRight
    friend constexpr bool operator==(const PasteModeChoice&, const PasteModeChoice&) = default;
};

// The index a commit leaves at clip pixel (i, j) over the old entry. See-through pixels keep
// the old entry and every other pixel takes the clip's index, so the buffer always holds what
// the composed picture shows, wherever black and white lie in the palette.
std::uint8_t pasteEntry(PasteModeChoice mode, const ClipGrid& clip, const PasteJobs& jobs, int i,
                        int j, std::uint8_t old);

struct PasteTarget {
    std::int16_t i = 0; // clip column
    std::int16_t j = 0; // clip row
    std::int16_t x = 0; // cell column
    std::int16_t y = 0; // cell row
    friend constexpr bool operator==(const PasteTarget&, const PasteTarget&) = default;
};

// The pixels of a w x h paste at origin that fall inside the cell, column by column; the
// origin may lie anywhere.
std::vector<PasteTarget> pasteTargets(int originX, int originY, int width, int height);

} // namespace zelkin
