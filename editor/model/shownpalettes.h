#pragma once

// The colours the editor shows for indices. A pixel is shown in the palette it was drawn with:
// reading another sheet does not repaint what the canvases hold, a fresh canvas shows the
// transparent colour whatever its index stands for, and a fill keeps showing the colour it
// poured where the palette holds no entry of that colour. Each shown pixel therefore carries a
// tag beside its index, naming the palette it is shown in; the pictures are drawn from the two.

#include "sheetcore/sheet.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace zelkin {

using PaletteTag = std::uint16_t;
// Shows TransparentColour whatever the index.
inline constexpr PaletteTag UntouchedTag = 0;
// Shows the palette being edited now.
inline constexpr PaletteTag LiveTag = 1;

// One tag per pixel of a cell, addressed (x, y) like a CellBuffer.
struct TagGrid {
    std::array<PaletteTag, sheetcore::CellSize * sheetcore::CellSize> tags{};
    PaletteTag& at(int x, int y) {
        return tags[static_cast<std::size_t>(y * sheetcore::CellSize + x)];
    }
    PaletteTag at(int x, int y) const {
        return tags[static_cast<std::size_t>(y * sheetcore::CellSize + x)];
    }
    void fill(PaletteTag tag) { tags.fill(tag); }
    friend bool operator==(const TagGrid&, const TagGrid&) = default;
};

inline decltype(TagGrid::tags) liveTags() {
    decltype(TagGrid::tags) tags;
    tags.fill(LiveTag);
    return tags;
}

using PaletteColours = std::array<sheetcore::PackedColour, 256>;

// The colour of an index under a tag, for pictures drawn many pixels at a time.
struct ShownLookup {
    const PaletteColours* live; // none: packed from the palette pixel by pixel
    const sheetcore::Palette* palette;
    const std::vector<PaletteColours>* kept;
    sheetcore::PackedColour operator()(PaletteTag tag, std::uint8_t index) const {
        if (tag == LiveTag)
            return live != nullptr ? (*live)[index] : sheetcore::packColour((*palette)[index]);
        if (tag == UntouchedTag)
            return sheetcore::TransparentColour;
        return (*kept)[static_cast<std::size_t>(tag - 2)][index];
    }
};

// The palettes behind the tags other than UntouchedTag and LiveTag, each kept as it was, and
// the tags that name them. Every holder of tags registers itself here while it lives, so that
// a change of the live palette reaches each one and none can be left out by hand.
class ShownPalettes {
  public:
    using Colours = PaletteColours;

    ShownPalettes() = default;
    // Holders know where their palettes are: a copy would leave them behind.
    ShownPalettes(const ShownPalettes&) = delete;
    ShownPalettes& operator=(const ShownPalettes&) = delete;

    // The lookup with the live palette as it is now.
    ShownLookup lookup(const sheetcore::Palette& live) const;
    // The same without packing the live palette first, for a few pixels.
    ShownLookup direct(const sheetcore::Palette& live) const { return {nullptr, &live, &kept_}; }
    sheetcore::PackedColour colour(PaletteTag tag, std::uint8_t index,
                                   const sheetcore::Palette& live) const {
        return lookup(live)(tag, index);
    }
    // A tag that keeps showing the palette as it is now, after the live one changes.
    PaletteTag keep(const sheetcore::Palette& palette);
    // A tag that shows `colour` at `index`: the live one where it does, else a kept palette made
    // from the live one with that entry changed.
    PaletteTag showing(std::uint8_t index, sheetcore::PackedColour colour,
                       const sheetcore::Palette& live);
    // Drops every kept palette whose tag `used` does not mark and returns the new tag for each
    // old one (UntouchedTag for a dropped one).
    std::vector<PaletteTag> compact(const std::vector<bool>& used);
    // The number of tags in use that compact may renumber.
    std::size_t tagCount() const { return kept_.size() + 2; }
    // The live palette gives way to another: every held tag that shows it keeps showing it as
    // it is now, and kept palettes that no held tag shows any more are dropped.
    void keepLive(const sheetcore::Palette& live);
    // The number of blocks of tags registered now.
    std::size_t holderCount() const { return holders_.size(); }

  private:
    friend class TagHolder;
    PaletteTag add(const Colours& colours);
    std::vector<std::span<PaletteTag>> holders_;
    std::vector<Colours> kept_; // tag t is kept_[t - 2]
    // The live palette's colours packed, for as long as the palette stays as it was.
    mutable sheetcore::Palette livePalette_{};
    mutable Colours liveColours_{};
    mutable bool liveKnown_ = false;
};

// Registers a block of tags with the palettes they name for as long as it lives. Neither copied
// nor moved: the registration points at the block where it stands.
class TagHolder {
  public:
    TagHolder(const TagHolder&) = delete;
    TagHolder& operator=(const TagHolder&) = delete;

  protected:
    TagHolder(ShownPalettes& palettes, std::span<PaletteTag> tags);
    ~TagHolder();

  private:
    ShownPalettes& palettes_;
    PaletteTag* first_;
};

// A cell's tags held by a part of the editor; it reads and is assigned as a TagGrid.
class HeldTagGrid : public TagGrid, private TagHolder {
  public:
    explicit HeldTagGrid(ShownPalettes& palettes, PaletteTag tag = UntouchedTag)
        : TagGrid{}, TagHolder(palettes, tags) {
        fill(tag);
    }
    HeldTagGrid& operator=(const TagGrid& other) {
        tags = other.tags;
        return *this;
    }
    HeldTagGrid& operator=(const HeldTagGrid& other) {
        tags = other.tags;
        return *this;
    }
};

// One tag held by a part of the editor, read and assigned as a PaletteTag.
class HeldTag : private TagHolder {
  public:
    HeldTag(ShownPalettes& palettes, PaletteTag tag) : TagHolder(palettes, {&tag_, 1}), tag_(tag) {}
    HeldTag& operator=(PaletteTag tag) {
        tag_ = tag;
        return *this;
    }
    HeldTag& operator=(const HeldTag& other) {
        tag_ = other.tag_;
        return *this;
    }
    operator PaletteTag() const { return tag_; }

  private:
    PaletteTag tag_;
};

} // namespace zelkin
