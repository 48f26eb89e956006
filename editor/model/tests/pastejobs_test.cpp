/*
 * Checks how a clip is prepared for pasting and then written into a cell. buildPasteJobs has to
 * run first: it fills the jobs, masks and see-through flags for the clip as it is and for its
 * mirror image, and pasteEntry reads them to choose the new entry for one pixel. pasteTargets
 * separately lists which clip pixels land inside the 48 by 48 cell when the paste hangs over an
 * edge.
 */
#include "pastejobs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zelkin;

namespace {

// The sum wraps at 256, so values recur across the grid, but the steps 5 and 11 are odd and no
// value occurs twice within one row or one column. A pixel mirrored to the wrong place in its row
// therefore shows.
ClipGrid patterned() {
    ClipGrid clip;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            clip.at(x, y) = static_cast<std::uint8_t>(x * 5 + y * 11 + 1);
    return clip;
}

// The mirrored job of a clip, the grids around it starting as the clip itself.
ClipGrid mirrored(const ClipGrid& clip, int w, int h) {
    // job2 starts as the clip because buildPasteJobs writes only the w by h block; the rest would
    // otherwise differ from the clip and spoil comparisons of whole grids.
    PasteJobs jobs;
    jobs.job2 = clip;
    buildPasteJobs(
        clip, w, h, [](std::uint8_t) { return false; }, 0, 255, jobs);
    return jobs.job2;
}

TEST(MirrorClip, MirroringTwiceGivesTheClipBack) {
    const ClipGrid clip = patterned();
    for (auto [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {3, 2}, {48, 48}, {7, 30}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        EXPECT_EQ(mirrored(mirrored(clip, w, h), w, h), clip);
    }
}

TEST(MirrorClip, ThreeByTwoReadsEachRowBackwards) {
    const ClipGrid clip = patterned();
    const ClipGrid mirror = mirrored(clip, 3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(mirror.at(x, y), clip.at(2 - x, y));
    // Outside the clip's block nothing moves.
    EXPECT_EQ(mirror.at(3, 0), clip.at(3, 0));
    EXPECT_EQ(mirror.at(0, 2), clip.at(0, 2));
}

// Pixel 9 is see-through. The job holds black (0) there and the mask white (255); at the opaque 5
// the job holds 5 and the mask black. job3 and mask3 are the same pair mirrored, while job2
// mirrors the plain clip and so keeps the 9.
TEST(BuildPasteJobs, TwoByOneExampleWithBlackFirstAndWhiteLast) {
    ClipGrid clip;
    clip.at(0, 0) = 5;
    clip.at(1, 0) = 9;
    PasteJobs jobs;
    buildPasteJobs(
        clip, 2, 1, [](std::uint8_t v) { return v == 9; }, 0, 255, jobs);
    EXPECT_EQ(jobs.job1.at(0, 0), 5);
    EXPECT_EQ(jobs.job1.at(1, 0), 0);
    EXPECT_EQ(jobs.mask1.at(0, 0), 0);
    EXPECT_EQ(jobs.mask1.at(1, 0), 255);
    EXPECT_EQ(jobs.job2.at(0, 0), 9);
    EXPECT_EQ(jobs.job2.at(1, 0), 5);
    EXPECT_EQ(jobs.job3.at(0, 0), 0);
    EXPECT_EQ(jobs.job3.at(1, 0), 5);
    EXPECT_EQ(jobs.mask3.at(0, 0), 255);
    EXPECT_EQ(jobs.mask3.at(1, 0), 0);
    EXPECT_FALSE(jobs.seeThrough1[gridIndex(0, 0)]);
    EXPECT_TRUE(jobs.seeThrough1[gridIndex(1, 0)]);
    EXPECT_TRUE(jobs.seeThrough3[gridIndex(0, 0)]);
    EXPECT_FALSE(jobs.seeThrough3[gridIndex(1, 0)]);
}

TEST(BuildPasteJobs, OnlyTheClipBlockIsWritten) {
    const ClipGrid clip = patterned();
    PasteJobs jobs;
    // Filler values that must survive outside the 4 by 3 block: column 4, row 3 and the far corner
    // are looked at below.
    jobs.job1.fill(200);
    jobs.job2.fill(201);
    jobs.mask3.fill(202);
    buildPasteJobs(
        clip, 4, 3, [](std::uint8_t) { return false; }, 0, 255, jobs);
    EXPECT_EQ(jobs.job1.at(4, 0), 200);
    EXPECT_EQ(jobs.job2.at(0, 3), 201);
    EXPECT_EQ(jobs.mask3.at(47, 47), 202);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(jobs.job2.at(x, y), clip.at(3 - x, y));
}

struct EntryCase {
    const char* name;
    PasteModeChoice mode;
    // The see-through pixel is the middle one of three, so mirroring leaves it at index 1 and the
    // old 77 shows there in both see-through modes.
    std::vector<std::uint8_t> expected; // entries for clip pixels 0..2 of row 0 over old 77
};

// A clip (5, 9, 12) with 9 see-through, black at index 3 and white at 200: the bitwise rule
// would write (77 AND 3) OR 5 = 5 at a clip pixel but (77 AND 200) OR 3 = 75 under a
// see-through one, an index the picture does not show. The old entry must survive instead.
TEST(PasteEntry, FourModesWithBlackAndWhiteAnywhereInThePalette) {
    ClipGrid clip;
    clip.at(0, 0) = 5;
    clip.at(1, 0) = 9;
    clip.at(2, 0) = 12;
    PasteJobs jobs;
    buildPasteJobs(
        clip, 3, 1, [](std::uint8_t v) { return v == 9; }, 3, 200, jobs);
    const std::vector<EntryCase> cases = {
        {"overwrite", {false, false}, {5, 9, 12}},
        {"overwrite mirrored", {false, true}, {12, 9, 5}},
        {"see-through", {true, false}, {5, 77, 12}},
        {"see-through mirrored", {true, true}, {12, 77, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pasteEntry(c.mode, clip, jobs, i, 0, 77),
                      c.expected[static_cast<std::size_t>(i)]);
    }
}

// With these two indices, an opaque pixel gives (old AND 0) OR v = v and a see-through one gives
// (old AND 255) OR 0 = old, which is just what pasteEntry has to return.
TEST(PasteEntry, SameAsTheBitwiseRuleWhenBlackIsZeroAndWhiteIs255) {
    const ClipGrid clip = patterned();
    PasteJobs jobs;
    auto through = [](std::uint8_t v) { return v % 3 == 0; };
    buildPasteJobs(clip, 48, 48, through, 0, 255, jobs);
    for (const bool mirrored : {false, true}) {
        const ClipGrid& job = mirrored ? jobs.job3 : jobs.job1;
        const ClipGrid& mask = mirrored ? jobs.mask3 : jobs.mask1;
        for (int j = 0; j < 48; ++j)
            for (int i = 0; i < 48; ++i)
                for (const std::uint8_t old :
                     {std::uint8_t{0}, std::uint8_t{77}, std::uint8_t{255}})
                    ASSERT_EQ(pasteEntry({true, mirrored}, clip, jobs, i, j, old),
                              static_cast<std::uint8_t>((old & mask.at(i, j)) | job.at(i, j)));
    }
}

// In a target the first pair is the clip pixel and the second the cell pixel it lands on.
struct TargetCase {
    const char* name;
    int x, y, w, h;
    std::size_t count;
    PasteTarget first;
    PasteTarget last;
};

// At (44, 40) a 10 by 10 clip keeps columns 44 to 47 and rows 40 to 47, 4 * 8 pixels. At x = -2 a
// clip three wide keeps only its column 2, which lands on 0.
TEST(PasteTargets, CommitsHangingOverEachEdgeKeepOnlyCellPixels) {
    const std::vector<TargetCase> cases = {
        {"inside", 3, 4, 2, 2, 4, {0, 0, 3, 4}, {1, 1, 4, 5}},
        {"over the right and bottom", 44, 40, 10, 10, 4 * 8, {0, 0, 44, 40}, {3, 7, 47, 47}},
        {"over the left", -2, 0, 3, 1, 1, {2, 0, 0, 0}, {2, 0, 0, 0}},
        {"over the top", 5, -3, 1, 5, 2, {0, 3, 5, 0}, {0, 4, 5, 1}},
        {"whole cell", 0, 0, 48, 48, 48 * 48, {0, 0, 0, 0}, {47, 47, 47, 47}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto targets = pasteTargets(c.x, c.y, c.w, c.h);
        // Has to stop the test on a mismatch, since front() and back() must not be called on an
        // empty list.
        ASSERT_EQ(targets.size(), c.count);
        EXPECT_EQ(targets.front(), c.first);
        EXPECT_EQ(targets.back(), c.last);
    }
    // A clip 10 wide at -10 ends at pixel -1, and one at 48 starts just past the last pixel, so
    // neither has a pixel in the cell.
    for (auto [x, y] :
         std::vector<std::pair<int, int>>{{48, 0}, {-10, 0}, {0, 48}, {0, -10}, {-1000, 2000}}) {
        EXPECT_TRUE(pasteTargets(x, y, 10, 10).empty());
    }
}

} // namespace
