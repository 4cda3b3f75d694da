// The windows' key tables pinned key by key: every key, with every modifier,
// in every place of each window, read through the one lookup, must give
// exactly the commands written below (a row added, dropped or moved to
// another place shows here). Then the lookup itself (modifiers compared
// whole, place bits) and what an unbound Ctrl key does in a text editor.

#include <gtest/gtest.h>

#include "editing/KeyBindings.h"

#include <QStringList>

using editing::CtrlTextKey;
using editing::KeyBinding;
using editing::KeyPlace;
namespace shiftmask = editing::shiftmask;

namespace {

// The real key tables are checked by exhaustion and the lookup on a small table of its own.
// boundIn asks boundCommand for every key code from 0 to 255 under eight modifier masks and joins
// the hits into one line of text, which must equal the line kPinned holds for that window and
// place. keyName spells a key for that text and for failure messages, so a change to its wording
// or prefix order breaks the pinned lines too. The last test needs no table and checks how single
// key codes are classed.
QString keyName(int key, int modifiers)
{
    QString name;
    if (modifiers & shiftmask::Ctrl)
        name += QStringLiteral("Ctrl+");
    if (modifiers & shiftmask::Alt)
        name += QStringLiteral("Alt+");
    if (modifiers & shiftmask::Shift)
        name += QStringLiteral("Shift+");
    // Only codes from A to Z print as a character; others print as a number, so code 17 with Ctrl
    // reads "Ctrl+17".
    return name + (key >= 'A' && key <= 'Z' ? QString(QChar(key)) : QString::number(key));
}

// Every key and modifier bound in place, as "Ctrl+D=pop_delete" in key order.
QString boundIn(std::span<const KeyBinding> table, KeyPlace place)
{
    QStringList bound;
    // The loops fix the order of the text: by key code, then by mask, whatever the order of the
    // table's rows. Masks 0 to 7 cover each combination only while the three modifier flags are
    // the three lowest bits.
    for (int key = 0; key < 256; ++key)
        for (int modifiers = 0; modifiers < 8; ++modifiers) {
            const QString command = editing::boundCommand(table, key, modifiers, place);
            // An empty command is how the lookup reports an unbound key, so only real bindings
            // reach the text.
            if (!command.isEmpty())
                bound << keyName(key, modifiers) + QLatin1Char('=') + command;
        }
    return bound.join(QLatin1Char(' '));
}

struct Pinned
{
    const char* window;
    // The function is stored, not its span, so the key tables are first fetched when the test runs
    // and not while kPinned is being initialized.
    std::span<const KeyBinding> (*table)();
    KeyPlace place;
    const char* keys;
};

// The same key may differ from place to place: Ctrl+F is "tool:USubmit" in the cataloguing window
// but "USubmit" in its grid, and the authority window's Ctrl+S is "pop_addsubzd" while its cell
// editor's is "mnuFileSave".
const Pinned kPinned[] = {
    {"cataloguing", editing::cataloguingKeys, KeyPlace::Window,
     "Ctrl+A=pop_addzd Ctrl+D=pop_delete Ctrl+F=tool:USubmit Ctrl+P=mnupy Ctrl+S=mnusaveas1 Ctrl+T=mnuSubmit "
     "Ctrl+Z=pop_addsubzd"},
    {"cataloguing", editing::cataloguingKeys, KeyPlace::Grid,
     "Ctrl+A=pop_addzd Ctrl+D=pop_delete Ctrl+E=pop_edit Ctrl+F=USubmit Ctrl+P=mnupy Ctrl+S=mnusaveas1 "
     "Ctrl+T=mnuSubmit Ctrl+Z=pop_addsubzd"},
    {"cataloguing", editing::cataloguingKeys, KeyPlace::CellEditor,
     "Ctrl+D=pop_delete Ctrl+F=USubmit Ctrl+P=mnupy Ctrl+S=mnusaveas1 Ctrl+T=mnuSubmit"},
    {"cataloguing", editing::cataloguingKeys, KeyPlace::ContentBox,
     "Ctrl+A=pop_addzd Ctrl+D=pop_delete Ctrl+F=USubmit Ctrl+S=mnusaveas1 Ctrl+T=mnuSubmit Ctrl+Z=pop_addsubzd"},
    {"authority", editing::authorityKeys, KeyPlace::Window,
     "Ctrl+A=pop_addzd Ctrl+D=pop_delete Ctrl+M=mnuSubmit Ctrl+S=pop_addsubzd"},
    // The authority grid has no rows of its own: the window's serve it.
    {"authority", editing::authorityKeys, KeyPlace::Grid, ""},
    {"authority", editing::authorityKeys, KeyPlace::CellEditor,
     "Ctrl+A=pop_addzd Ctrl+D=pop_delete Ctrl+S=mnuFileSave Ctrl+T=mnuSubmit Ctrl+Z=pop_addsubzd"},
    {"authority", editing::authorityKeys, KeyPlace::ContentBox,
     "Ctrl+A=pop_addzd Ctrl+D=pop_delete Ctrl+S=mnuFileSave Ctrl+T=mnuSubmit Ctrl+Z=pop_addsubzd"},
};

TEST(KeyBindings, EachWindowsKeysPlaceByPlace)
{
    for (const Pinned& p : kPinned)
        EXPECT_EQ(boundIn(p.table(), p.place), QLatin1String(p.keys)) << p.window << " place " << int(p.place);
}

TEST(KeyBindings, LookupComparesModifiersWholeAndPlacesByBit)
{
    // The first and third rows share key and modifiers and differ only in their place bits, so the
    // lookup has to test the place as well before it settles on a row. A single place is cast
    // because the column holds a set of bits.
    const KeyBinding table[] = {
        {'S', shiftmask::Ctrl, KeyPlace::Grid | KeyPlace::ContentBox, "save"},
        {'S', shiftmask::Ctrl | shiftmask::Shift, unsigned(KeyPlace::Grid), "saveas"},
        {'S', shiftmask::Ctrl, unsigned(KeyPlace::CellEditor), "editorsave"},
    };
    struct Case
    {
        int key;
        int modifiers;
        KeyPlace place;
        const char* command;
    };
    // The empty results matter as much as the hits: Ctrl+Shift+S in the content box must not fall
    // back to the plain Ctrl+S row, and Ctrl+Alt+S must not match just because Ctrl is among its
    // modifiers.
    const Case cases[] = {
        {'S', shiftmask::Ctrl, KeyPlace::Grid, "save"},
        {'S', shiftmask::Ctrl, KeyPlace::ContentBox, "save"},
        {'S', shiftmask::Ctrl, KeyPlace::CellEditor, "editorsave"},
        {'S', shiftmask::Ctrl, KeyPlace::Window, ""},
        {'S', shiftmask::Ctrl | shiftmask::Shift, KeyPlace::Grid, "saveas"},
        {'S', shiftmask::Ctrl | shiftmask::Shift, KeyPlace::ContentBox, ""},
        {'S', shiftmask::Ctrl | shiftmask::Alt, KeyPlace::Grid, ""},
        {'S', shiftmask::None, KeyPlace::Grid, ""},
        {'D', shiftmask::Ctrl, KeyPlace::Grid, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editing::boundCommand(table, c.key, c.modifiers, c.place), QLatin1String(c.command))
            << keyName(c.key, c.modifiers).toStdString() << " place " << int(c.place);
}

TEST(KeyBindings, UnboundCtrlKeysInATextEditor)
{
    // Codes that are not letters are classed one by one: 17 gives Alone, but 13 gives Dropped as B
    // and S do.
    const std::pair<int, CtrlTextKey> cases[] = {
        {'A', CtrlTextKey::Passes},  {'C', CtrlTextKey::Passes},  {'V', CtrlTextKey::Edits},
        {'X', CtrlTextKey::Edits},   {'Z', CtrlTextKey::Edits},   {17, CtrlTextKey::Alone},
        {'B', CtrlTextKey::Dropped}, {'S', CtrlTextKey::Dropped}, {13, CtrlTextKey::Dropped},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(editing::ctrlTextKey(key), expected) << key;
}

} // namespace
