/*
 * Works out what each paste mode would write, then answers for single pixels. buildPasteJobs fills
 * the grids in PasteJobs, pasteEntry picks the one the mode needs, and pasteTargets pairs clip
 * pixels with cell pixels. pasteEntry needs jobs built from the same clip, since the unmirrored
 * overwriting mode reads the clip itself.
 */
#include "pastejobs.h"

namespace zelkin {

namespace {

void maskOut(const ClipGrid& source, int width, int height,
             const std::function<bool(std::uint8_t)>& isSeeThrough, std::uint8_t maskBlackIndex,
             std::uint8_t maskWhiteIndex, ClipGrid& job, ClipGrid& mask,
             SeeThroughGrid& seeThrough) {
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const std::uint8_t v = source.at(x, y);
            const bool through = isSeeThrough(v);
            // Kept as its own flag because job alone is ambiguous: an opaque pixel may also hold
            // maskBlackIndex.
            seeThrough[gridIndex(x, y)] = through;
            job.at(x, y) = through ? maskBlackIndex : v;
            mask.at(x, y) = through ? maskWhiteIndex : maskBlackIndex;
        }
    }
}

} // namespace

void buildPasteJobs(const ClipGrid& clip, int width, int height,
                    const std::function<bool(std::uint8_t)>& isSeeThrough,
                    std::uint8_t maskBlackIndex, std::uint8_t maskWhiteIndex, PasteJobs& jobs) {
    maskOut(clip, width, height, isSeeThrough, maskBlackIndex, maskWhiteIndex, jobs.job1,
            jobs.mask1, jobs.seeThrough1);
    // Mirrors within the width, not the whole cell: at width 3, columns 0, 1, 2 read clip columns
    // 2, 1, 0.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            jobs.job2.at(x, y) = clip.at(width - 1 - x, y);
    // Must follow the mirroring, as it reads job2.
    maskOut(jobs.job2, width, height, isSeeThrough, maskBlackIndex, maskWhiteIndex, jobs.job3,
            jobs.mask3, jobs.seeThrough3);
}

std::uint8_t pasteEntry(PasteModeChoice mode, const ClipGrid& clip, const PasteJobs& jobs, int i,
                        int j, std::uint8_t old) {
    if (!mode.seeThrough)
        return mode.mirrored ? jobs.job2.at(i, j) : clip.at(i, j);
    if (mode.mirrored)
        return jobs.seeThrough3[gridIndex(i, j)] ? old : jobs.job3.at(i, j);
    return jobs.seeThrough1[gridIndex(i, j)] ? old : jobs.job1.at(i, j);
}

std::vector<PasteTarget> pasteTargets(int originX, int originY, int width, int height) {
    std::vector<PasteTarget> targets;
    for (int i = 0; i < width; ++i) {
        const int x = originX + i;
        // At originX -2 and width 4, clip columns 2 and 3 reach cell columns 0 and 1.
        if (x < 0 || x >= sheetcore::CellSize)
            continue;
        for (int j = 0; j < height; ++j) {
            const int y = originY + j;
            if (y < 0 || y >= sheetcore::CellSize)
                continue;
            targets.push_back({static_cast<std::int16_t>(i), static_cast<std::int16_t>(j),
                               static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
        }
    }
    return targets;
}

} // namespace zelkin
