/*
 * Hands out tags for remembered palettes and keeps registered tags valid when palettes are
 * dropped. Dropping one renumbers those behind it, so keepLive marks the tags in use, compacts,
 * and rewrites every registered block. A TagHolder adds its block on construction and removes it
 * on destruction, so ShownPalettes has to outlive its holders.
 */
#include "shownpalettes.h"

#include <algorithm>
#include <cstring>

namespace zelkin {

ShownLookup ShownPalettes::lookup(const sheetcore::Palette& live) const {
    // Repacked only when the palette differs from the last one seen. The result points into this
    // object, so a later lookup with another palette changes what an earlier one shows.
    if (!liveKnown_ || std::memcmp(live.data(), livePalette_.data(), sizeof live) != 0) {
        livePalette_ = live;
        for (std::size_t i = 0; i < liveColours_.size(); ++i)
            liveColours_[i] = sheetcore::packColour(live[i]);
        liveKnown_ = true;
    }
    return {&liveColours_, &live, &kept_};
}

PaletteTag ShownPalettes::add(const Colours& colours) {
    const auto found = std::find(kept_.begin(), kept_.end(), colours);
    if (found == kept_.end()) {
        kept_.push_back(colours);
        return static_cast<PaletteTag>(kept_.size() + 1);
    }
    return static_cast<PaletteTag>(found - kept_.begin() + 2);
}

PaletteTag ShownPalettes::keep(const sheetcore::Palette& palette) {
    Colours colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = sheetcore::packColour(palette[i]);
    return add(colours);
}

PaletteTag ShownPalettes::showing(std::uint8_t index, sheetcore::PackedColour colour,
                                  const sheetcore::Palette& live) {
    if (sheetcore::packColour(live[index]) == colour)
        return LiveTag;
    // Only this entry has to match; the others may differ from the live palette, so the tag suits
    // this index alone.
    for (std::size_t k = 0; k < kept_.size(); ++k)
        if (kept_[k][index] == colour)
            return static_cast<PaletteTag>(k + 2);
    Colours colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = sheetcore::packColour(live[i]);
    colours[index] = colour;
    return add(colours);
}

std::vector<PaletteTag> ShownPalettes::compact(const std::vector<bool>& used) {
    std::vector<PaletteTag> remap(tagCount(), UntouchedTag);
    remap[LiveTag] = LiveTag;
    std::vector<Colours> kept;
    // With tags 2 and 4 used out of 2 to 4, tag 3 becomes UntouchedTag and 4 becomes 3.
    for (std::size_t t = 2; t < remap.size(); ++t) {
        if (t < used.size() && used[t]) {
            kept.push_back(kept_[t - 2]);
            remap[t] = static_cast<PaletteTag>(kept.size() + 1);
        }
    }
    kept_ = std::move(kept);
    return remap;
}

void ShownPalettes::keepLive(const sheetcore::Palette& live) {
    // Keeping and replacing come before the marking, so the replaced tags count as uses; a palette
    // kept here that no block shows is dropped again.
    const PaletteTag kept = keep(live);
    for (std::span<PaletteTag> block : holders_)
        std::replace(block.begin(), block.end(), LiveTag, kept);
    std::vector<bool> used(tagCount(), false);
    for (std::span<PaletteTag> block : holders_)
        for (PaletteTag tag : block)
            used[tag] = true;
    const std::vector<PaletteTag> remap = compact(used);
    for (std::span<PaletteTag> block : holders_)
        for (PaletteTag& tag : block)
            tag = remap[tag];
}

TagHolder::TagHolder(ShownPalettes& palettes, std::span<PaletteTag> tags)
    : palettes_(palettes), first_(tags.data()) {
    palettes_.holders_.push_back(tags);
}

TagHolder::~TagHolder() {
    std::erase_if(palettes_.holders_,
                  [this](std::span<PaletteTag> block) { return block.data() == first_; });
}

} // namespace zelkin
