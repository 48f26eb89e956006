#pragma once

// Mouse buttons, modifier keys and pointer events as the handlers see them. The views translate
// the platform's codes once, where its events arrive, so that no handler compares raw numbers
// and the handlers build without Qt.

#include <cstdint>

namespace toolkit {

enum class MouseButton : std::uint8_t { None, Left, Right, Middle };

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;

    constexpr bool any() const { return shift || ctrl || alt; }
    // Shift held with neither Ctrl nor Alt.
    constexpr bool shiftOnly() const { return shift && !ctrl && !alt; }
    friend constexpr bool operator==(const Modifiers&, const Modifiers&) = default;
};

inline constexpr Modifiers NoModifiers{};
inline constexpr Modifiers ShiftHeld{true, false, false};

// The buttons held down while the pointer moves.
struct HeldButtons {
    bool left = false;
    bool right = false;
    bool middle = false;
    friend constexpr bool operator==(const HeldButtons&, const HeldButtons&) = default;
};

// A press, move or release at a whole pixel of the view's drawing area. A press or release
// names its button; a move has none and says which buttons are held instead.
struct MouseEvent {
    MouseButton button = MouseButton::None;
    Modifiers modifiers{};
    int x = 0;
    int y = 0;
    HeldButtons held{};
    friend constexpr bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

} // namespace toolkit
