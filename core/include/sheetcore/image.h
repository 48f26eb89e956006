#pragma once

#include "sheetcore/colour.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace sheetcore {

// Gives new elements no value unless one is asked for, so that room for a picture that a
// decoder is about to fill whole is not first filled with zeros: for the largest pictures that
// is a pass over tens of megabytes and the page faults with it. A size and a value, or a copy,
// still set every element.
template <class T> struct UnfilledAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UnfilledAllocator<U>; };
    UnfilledAllocator() = default;
    template <class U> UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
    template <class U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <class U, class... Args> void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// The pixels of a picture or a surface, row by row. resize() and a size alone leave new pixels
// without a value.
using Pixels = std::vector<PackedColour, UnfilledAllocator<PackedColour>>;

// A loaded picture, pixels row by row from the top-left.
struct Image {
    int width = 0;
    int height = 0;
    Pixels pixels;

    // For pixels that are all written before they are read.
    struct Unfilled {};

    Image() = default;
    Image(int w, int h, PackedColour fill = 0)
        : width(w), height(h),
          pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
    Image(int w, int h, Unfilled)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}
    bool empty() const { return width <= 0 || height <= 0; }
    PackedColour at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    PackedColour& at(int x, int y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    friend bool operator==(const Image&, const Image&) = default;
};

} // namespace sheetcore
