/*
 * Maps the row numbers of a colour list to captions, stored value names and members of the shared
 * EditorColours. One fixed table drives it all: caption() and valueName() read its texts, while
 * colour() and setColour() reach the live value through slot(). No colour is cached here, so a
 * change made elsewhere to the shared struct shows at the next read.
 */
#include "config/EditorColourRows.h"

#include "platform/core/SettingKeys.h"
#include "shell/ShellState.h"

#include <array>

namespace config {

namespace {

// Ties a row to its colour by a pointer to member, so the table holds no colour itself and works
// with whichever EditorColours object is given.
struct Row
{
    const char* caption;
    const char* name;
    qint64 shell::EditorColours::*member;
};

const std::array<Row, EditorColourRows::kRows>& rows()
{
    // The position decides the row number: index 0 is row 1, index 8 is row 9. Reordering entries
    // changes what callers get for a row, though not the names under which values are stored.
    static const std::array<Row, EditorColourRows::kRows> table = {{
        {"必备简编字段背景色", "unmodifycolor", &shell::EditorColours::unmodifycolor},
        {"增加字段背景色", "addcolor", &shell::EditorColours::addcolor},
        {"修改字段背景色", "updatecolor", &shell::EditorColours::updatecolor},
        {"字段背景色", "zdcolor", &shell::EditorColours::zdcolor},
        {"浏览区背景色", "allbackcolor", &shell::EditorColours::allbackcolor},
        {"浏览区前景色", "allforecolor", &shell::EditorColours::allforecolor},
        {"选择行背景色", "selbackcolor", &shell::EditorColours::selbackcolor},
        {"错误行背景色", "errorcolor", &shell::EditorColours::errorcolor},
        {"警告行背景色", "warncolor", &shell::EditorColours::warncolor},
    }};
    return table;
}

bool inRange(int row)
{
    return row >= 1 && row <= EditorColourRows::kRows;
}

} // namespace

EditorColourRows::EditorColourRows(platform::SettingsStore& settings, shell::EditorColours& colours)
    : m_settings(settings), m_colours(colours)
{
}

QString EditorColourRows::caption(int row)
{
    return inRange(row) ? QString::fromUtf8(rows().at(row - 1).caption) : QString();
}

QString EditorColourRows::valueName(int row)
{
    return inRange(row) ? QString::fromLatin1(rows().at(row - 1).name) : QString();
}

// Returns a writable pointer even though the method is const, since m_colours is a reference. It
// is null outside rows 1 to 9, and callers must test for that.
qint64* EditorColourRows::slot(int row) const
{
    return inRange(row) ? &(m_colours.*(rows().at(row - 1).member)) : nullptr;
}

quint32 EditorColourRows::colour(int row) const
{
    const qint64* value = slot(row);
    return value ? quint32(*value) : 0;
}

bool EditorColourRows::setColour(int row, quint32 windowsColour)
{
    qint64* value = slot(row);
    if (!value)
        return false;
    *value = windowsColour;
    // The shared colour is already changed at this point; the result tells only whether the store
    // took it. 0xFFFF00, for example, is written as "16776960".
    return platform::writeListEntry(m_settings, platform::SettingList::EditorColours, valueName(row),
                                    QString::number(windowsColour));
}

} // namespace config
