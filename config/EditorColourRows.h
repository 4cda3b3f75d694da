#pragma once
// The nine editor colours as the colour window lists them: a caption, the
// value name in section colorset of the installation key, and the colour in
// the program-wide state. Changing a row changes the program-wide colour and
// stores it at once as the decimal text of its 0x00BBGGRR value, which the
// editors and the next start read. The defaults stay as the shell sets them
// (0xFFFF00 for the selected row is cyan on screen): stored settings rely on
// them.
//
// The store and the colours are the caller's (usually the services' settings
// and shell::shellState().colours) and must outlive the object; the colours
// are stored in SettingList::EditorColours, where the shell reads them.

#include <QString>
#include <QtGlobal>

namespace platform {
class SettingsStore;
}
namespace shell {
struct EditorColours;
}

namespace config {

class EditorColourRows
{
public:
    static constexpr int kRows = 9; // rows 1 to 9; row 0 is the header

    EditorColourRows(platform::SettingsStore& settings, shell::EditorColours& colours);

    static QString caption(int row);
    static QString valueName(int row);
    // The current Windows colour value of a row (0 outside 1-9).
    quint32 colour(int row) const;
    // Sets and stores a row's colour; false for a row outside 1-9 or when the
    // store could not write (the program-wide colour is set all the same).
    bool setColour(int row, quint32 windowsColour);

private:
    qint64* slot(int row) const;

    platform::SettingsStore& m_settings;
    shell::EditorColours& m_colours;
};

} // namespace config
