/*
 * Runs tables of cases through three pure translation functions: Qt keys to Windows virtual-key
 * numbers, Qt mouse buttons to held-button flags, and Qt modifiers to shift, control and alt
 * flags. No window or event is built; a test passes the plain values from its case and compares
 * the result with the expected one. A new mapping therefore needs only another row in its table.
 */
#include "toolkit/surfaceview.h"

#include <gtest/gtest.h>

namespace {

// The name becomes the suffix of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores. An expected value of 0 means the key has no mapping.
struct KeyCase {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    // Zero in the rows that the Qt key alone must decide; the shifted-digit rows at the end of the
    // table give a real key code.
    quint32 scanCode;
    int expected;
};

class VirtualKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyTest, MapsToTheWindowsNumber) {
    const KeyCase c = GetParam();
    EXPECT_EQ(toolkit::virtualKeyCode(c.qtKey, c.modifiers, c.scanCode), c.expected);
}

const Qt::KeyboardModifiers None = Qt::NoModifier;
const Qt::KeyboardModifiers Keypad = Qt::KeypadModifier;
const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;

// Letters and main-row digits expect their ASCII number, for example 65 for A. The keypad modifier
// moves digits to 96 plus the digit, so 9 gives 105, and it alone makes a minus count: 109 with
// it, 0 without. Key codes 10 to 18 stand for the digits 1 to 9, so 16 gives 49 + 6 = 55; code 19
// breaks the run, as 0 comes last on the row but has the lowest number, 48.
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyTest,
    testing::Values(
        KeyCase{"A", Qt::Key_A, None, 0, 65}, KeyCase{"Z", Qt::Key_Z, None, 0, 90},
        KeyCase{"ShiftB", Qt::Key_B, Shift, 0, 66}, KeyCase{"Digit0", Qt::Key_0, None, 0, 48},
        KeyCase{"Digit9", Qt::Key_9, None, 0, 57}, KeyCase{"Keypad0", Qt::Key_0, Keypad, 0, 96},
        KeyCase{"Keypad9", Qt::Key_9, Keypad, 0, 105},
        KeyCase{"KeypadStar", Qt::Key_Asterisk, Keypad, 0, 106},
        KeyCase{"KeypadPlus", Qt::Key_Plus, Keypad, 0, 107},
        KeyCase{"KeypadMinus", Qt::Key_Minus, Keypad, 0, 109},
        KeyCase{"KeypadPoint", Qt::Key_Period, Keypad, 0, 110},
        KeyCase{"KeypadDecimalComma", Qt::Key_Comma, Keypad, 0, 110},
        KeyCase{"KeypadSlash", Qt::Key_Slash, Keypad, 0, 111},
        KeyCase{"KeypadEnter", Qt::Key_Enter, Keypad, 0, 13},
        // Num Lock off: the keypad's navigation keys are the ordinary ones.
        KeyCase{"KeypadHome", Qt::Key_Home, Keypad, 0, 36},
        KeyCase{"KeypadLeft", Qt::Key_Left, Keypad, 0, 37},
        KeyCase{"MainMinusIsNotKeypad", Qt::Key_Minus, None, 0, 0},
        KeyCase{"Left", Qt::Key_Left, None, 0, 37}, KeyCase{"Up", Qt::Key_Up, None, 0, 38},
        KeyCase{"Right", Qt::Key_Right, None, 0, 39}, KeyCase{"Down", Qt::Key_Down, None, 0, 40},
        KeyCase{"Space", Qt::Key_Space, None, 0, 32},
        KeyCase{"Return", Qt::Key_Return, None, 0, 13},
        KeyCase{"Escape", Qt::Key_Escape, None, 0, 27},
        KeyCase{"Delete", Qt::Key_Delete, None, 0, 46},
        KeyCase{"Insert", Qt::Key_Insert, None, 0, 45}, KeyCase{"Home", Qt::Key_Home, None, 0, 36},
        KeyCase{"End", Qt::Key_End, None, 0, 35}, KeyCase{"PageUp", Qt::Key_PageUp, None, 0, 33},
        KeyCase{"PageDown", Qt::Key_PageDown, None, 0, 34},
        KeyCase{"Backspace", Qt::Key_Backspace, None, 0, 8},
        KeyCase{"Tab", Qt::Key_Tab, None, 0, 9}, KeyCase{"Backtab", Qt::Key_Backtab, Shift, 0, 9},
        KeyCase{"F1", Qt::Key_F1, None, 0, 112}, KeyCase{"F12", Qt::Key_F12, None, 0, 123},
        KeyCase{"Shift", Qt::Key_Shift, Shift, 0, 16},
        KeyCase{"Control", Qt::Key_Control, None, 0, 17}, KeyCase{"Alt", Qt::Key_Alt, None, 0, 18},
        KeyCase{"Unmapped", Qt::Key_Exclam, None, 0, 0},
        // Shift turns the digit row into symbols; the xkb key code still says which digit.
        KeyCase{"ShiftedOneByKeyCode", Qt::Key_Exclam, Shift, 10, 49},
        KeyCase{"ShiftedSevenByKeyCode", Qt::Key_Apostrophe, Shift, 16, 55},
        KeyCase{"ShiftedZeroByKeyCode", Qt::Key_ParenRight, Shift, 19, 48},
        KeyCase{"KeyCodeOutsideDigitRow", Qt::Key_Exclam, Shift, 20, 0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The expected flags stand in the order left, right, middle.
struct ButtonCase {
    Qt::MouseButtons buttons;
    toolkit::HeldButtons expected;
};

class ButtonsTest : public testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonsTest, HeldButtonsAreReportedTogether) {
    EXPECT_EQ(toolkit::heldButtons(GetParam().buttons), GetParam().expected);
}

// The last row adds a button that has no flag: left with back must equal left alone, so unknown
// buttons are dropped without disturbing the others.
INSTANTIATE_TEST_SUITE_P(
    Held, ButtonsTest,
    testing::Values(ButtonCase{Qt::NoButton, {}}, ButtonCase{Qt::LeftButton, {true, false, false}},
                    ButtonCase{Qt::RightButton, {false, true, false}},
                    ButtonCase{Qt::MiddleButton, {false, false, true}},
                    ButtonCase{Qt::LeftButton | Qt::RightButton, {true, true, false}},
                    ButtonCase{Qt::LeftButton | Qt::RightButton | Qt::MiddleButton,
                               {true, true, true}},
                    ButtonCase{Qt::LeftButton | Qt::BackButton, {true, false, false}}));

// The expected flags stand in the order shift, control, alt.
struct ModifierCase {
    Qt::KeyboardModifiers modifiers;
    toolkit::Modifiers expected;
};

class ModifiersTest : public testing::TestWithParam<ModifierCase> {};

TEST_P(ModifiersTest, ShiftCtrlAltCountAndNothingElseDoes) {
    EXPECT_EQ(toolkit::modifierKeys(GetParam().modifiers), GetParam().expected);
}

// Keypad and Meta together must give the same result as no modifier at all, otherwise a keypad key
// would look like a shortcut.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, ModifiersTest,
    testing::Values(ModifierCase{Qt::NoModifier, {}},
                    ModifierCase{Qt::ShiftModifier, {true, false, false}},
                    ModifierCase{Qt::ControlModifier, {false, true, false}},
                    ModifierCase{Qt::AltModifier, {false, false, true}},
                    ModifierCase{Qt::ShiftModifier | Qt::ControlModifier, {true, true, false}},
                    ModifierCase{Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier,
                                 {true, true, true}},
                    ModifierCase{Qt::KeypadModifier | Qt::MetaModifier, {}}));

} // namespace
