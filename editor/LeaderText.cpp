#include "editor/LeaderText.h"

#include "editing/ControlField.h"

#include <algorithm>

namespace editor {

bool leaderaccepts(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

QString leaderrefusal()
{
    return QStringLiteral("头标只能输入ASCII字符");
}

QString leaderretagrefusal()
{
    return editing::leaderretagrefusal();
}

} // namespace editor
