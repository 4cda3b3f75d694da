/*
 * Translates Qt key and input method events into KeyStrokes of virtual key code, shift mask and
 * typed text, and turns codes and masks back into Qt values. Digits, letters and function keys are
 * computed by range, and the other keys are looked up in two tables, the keypad's before the
 * general one. Both keyStroke overloads give text without a key code of its own the code
 * vk::ProcessKey, so handlers can treat the two sources alike. The way back is lossy, because
 * several Qt keys share one code.
 */
#include "editor/KeyTable.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include <algorithm>
#include <array>
#include <utility>

namespace editor {

namespace {

struct KeyPair
{
    int qt;
    int code;
};

// Keys whose Qt value differs from their virtual key code. Letters and digits
// share their values (Qt::Key_A is 65, Qt::Key_0 is 48) and are handled apart.
constexpr std::array<KeyPair, 62> kKeys{{
    {Qt::Key_Backspace, vk::Back},
    {Qt::Key_Tab, vk::Tab},
    {Qt::Key_Backtab, vk::Tab},
    {Qt::Key_Return, vk::Return},
    {Qt::Key_Enter, vk::Return},
    {Qt::Key_Shift, vk::Shift},
    {Qt::Key_Control, vk::Control},
    {Qt::Key_Alt, vk::Menu},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, vk::Escape},
    {Qt::Key_Space, vk::Space},
    {Qt::Key_PageUp, vk::Prior},
    {Qt::Key_PageDown, vk::Next},
    {Qt::Key_End, vk::End},
    {Qt::Key_Home, vk::Home},
    {Qt::Key_Left, vk::Left},
    {Qt::Key_Up, vk::Up},
    {Qt::Key_Right, vk::Right},
    {Qt::Key_Down, vk::Down},
    {Qt::Key_Print, 44},
    {Qt::Key_Insert, vk::Insert},
    {Qt::Key_Delete, vk::Delete},
    {Qt::Key_Help, vk::Help},
    {Qt::Key_Menu, 93},
    {Qt::Key_Comma, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Slash, 191},
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},
    {Qt::Key_Less, 188},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Greater, 190},
    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
    // Shifted digits on a US layout.
    {Qt::Key_Exclam, 49},
    {Qt::Key_At, 50},
    {Qt::Key_NumberSign, 51},
    {Qt::Key_Dollar, 52},
    {Qt::Key_Percent, 53},
    {Qt::Key_AsciiCircum, 54},
    {Qt::Key_Asterisk, 56},
    {Qt::Key_Ampersand, 55},
    {Qt::Key_ParenLeft, 57},
    {Qt::Key_ParenRight, 48},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Meta, 91},
    {Qt::Key_Super_L, 91},
    {Qt::Key_Super_R, 92},
}};

// Keypad keys other than the digits.
constexpr std::array<KeyPair, 5> kKeypad{{
    {Qt::Key_Asterisk, 106},
    {Qt::Key_Plus, 107},
    {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},
    {Qt::Key_Slash, 111},
}};

// The caller tests the result as a condition, so vk::None has to be zero for a keypad miss to go
// on to the general table.
int lookup(const auto& table, int qt)
{
    const auto it = std::find_if(table.begin(), table.end(), [qt](const KeyPair& pair) { return pair.qt == qt; });
    return it == table.end() ? vk::None : it->code;
}

// The first Qt key of a code (the table lists the unshifted key first).
int reverseLookup(const auto& table, int code)
{
    const auto it = std::find_if(table.begin(), table.end(),
                                 [code](const KeyPair& pair) { return pair.code == code; });
    return it == table.end() ? 0 : it->qt;
}

} // namespace

int virtualKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // With the keypad modifier Qt::Key_5 becomes vk::Numpad0 + 5; without it the value 53 is
    // returned as it is.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? vk::Numpad0 + (key - Qt::Key_0) : key;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return vk::F1 + (key - Qt::Key_F1);
    // An asterisk gives 106 from the keypad and 56 from the main keys. Keypad Enter is not in
    // kKeypad and falls through to kKeys, which gives vk::Return.
    if (keypad) {
        if (const int code = lookup(kKeypad, key))
            return code;
    }
    return lookup(kKeys, key);
}

Qt::Key qtKey(int code)
{
    // Digits have to be answered before the tables: kKeys also lists the shifted digits, so code
    // 49 would come back as Qt::Key_Exclam.
    if ((code >= vk::Digit0 && code <= vk::Digit0 + 9) || (code >= vk::KeyA && code <= vk::KeyZ))
        return Qt::Key(code);
    // The keypad origin is lost here: vk::Numpad0 + 5 gives Qt::Key_5, which virtualKey maps to
    // the keypad code again only if the caller adds the keypad modifier.
    if (code >= vk::Numpad0 && code <= vk::Numpad0 + 9)
        return Qt::Key(Qt::Key_0 + code - vk::Numpad0);
    if (code >= vk::F1 && code <= vk::F1 + 23)
        return Qt::Key(Qt::Key_F1 + code - vk::F1);
    if (const int key = reverseLookup(kKeypad, code))
        return Qt::Key(key);
    if (const int key = reverseLookup(kKeys, code))
        return Qt::Key(key);
    return Qt::Key_unknown;
}

// Only Shift, Ctrl and Alt survive; the keypad and Meta modifiers have no bit in the mask.
int shiftMaskOf(Qt::KeyboardModifiers modifiers)
{
    int mask = shiftmask::None;
    if (modifiers.testFlag(Qt::ShiftModifier))
        mask |= shiftmask::Shift;
    if (modifiers.testFlag(Qt::ControlModifier))
        mask |= shiftmask::Ctrl;
    if (modifiers.testFlag(Qt::AltModifier))
        mask |= shiftmask::Alt;
    return mask;
}

Qt::KeyboardModifiers modifiersOf(int mask)
{
    Qt::KeyboardModifiers modifiers;
    if (mask & shiftmask::Shift)
        modifiers |= Qt::ShiftModifier;
    if (mask & shiftmask::Ctrl)
        modifiers |= Qt::ControlModifier;
    if (mask & shiftmask::Alt)
        modifiers |= Qt::AltModifier;
    return modifiers;
}

KeyStroke keyStroke(const QKeyEvent& event)
{
    KeyStroke stroke;
    // Uses the full modifiers, since the mask set next no longer tells a keypad key from a main
    // one.
    stroke.code = virtualKey(event.key(), event.modifiers());
    stroke.shift = shiftMaskOf(event.modifiers());
    // Control characters (Enter, Backspace, Ctrl+letter) type nothing.
    const QString text = event.text();
    // Only the first character is tested; Ctrl+A, for example, arrives as character 1 and leaves
    // the text empty.
    if (!text.isEmpty() && text.front().isPrint())
        stroke.text = text;
    // A key that types a character the table has no code for ("é" on some layouts, a
    // character sent by a tool) types text as the input method does: the rules must
    // not take it for a key that only moves.
    if (stroke.code == vk::None && stroke.typesText())
        stroke.code = vk::ProcessKey;
    return stroke;
}

KeyStroke keyStroke(const QInputMethodEvent& event)
{
    KeyStroke stroke;
    // While the input method is still composing there is nothing committed, and the caller gets a
    // default KeyStroke.
    if (event.commitString().isEmpty())
        return stroke;
    stroke.code = vk::ProcessKey;
    // One stroke can carry several characters, as a commit may hold a whole word.
    stroke.text = event.commitString();
    return stroke;
}

bool inRanges(int code, std::initializer_list<KeyRange> ranges)
{
    // Both ends of a range count, so {48, 57} takes 48 and 57; an empty list matches nothing.
    return std::any_of(ranges.begin(), ranges.end(),
                       [code](const KeyRange& range) { return code >= range.first && code <= range.last; });
}

} // namespace editor
