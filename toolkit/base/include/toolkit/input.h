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

// The virtual-key numbers the views report (see virtualKeyCode) for the keys the handlers name.
namespace keys {
inline constexpr int Backspace = 8;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Digit0 = 48; // to 57, the main row
inline constexpr int B = 66;
inline constexpr int F = 70;
inline constexpr int P = 80;
inline constexpr int Pad0 = 96; // to 105, the numeric keypad

constexpr bool isArrow(int key) {
    return key >= Left && key <= Down;
}
} // namespace keys

} // namespace toolkit
