/*
 * Turns row statuses into their kept words and back, and works out what a row becomes when a
 * status is set. Both lookups search one table, so the two directions agree. rowstatuschange
 * returns its answer for the caller to apply and alters nothing itself.
 */
#include "editing/RowStatus.h"

#include <array>
#include <utility>

namespace editing {

namespace {

// None has no entry, so both lookups end in their fallback for it. A new entry needs the array
// size raised as well.
const std::array<std::pair<RowStatus, const char*>, 7> kWords{{
    {RowStatus::Unmodified, "unmodify"},
    {RowStatus::Added, "add"},
    {RowStatus::Updated, "update"},
    {RowStatus::TemplateField, "zd"},
    {RowStatus::TemplateSubfield, "zzd"},
    {RowStatus::Error, "ERROR"},
    {RowStatus::Warning, "Warning"},
}};

} // namespace

QString statusword(RowStatus status)
{
    for (const auto& [named, word] : kWords) {
        if (named == status)
            return QString::fromLatin1(word);
    }
    return QString();
}

RowStatus statusofword(const QString& word)
{
    for (const auto& [named, text] : kWords) {
        if (word == QLatin1String(text))
            return named;
    }
    return RowStatus::None;
}

bool ischeckmark(RowStatus status)
{
    return status == RowStatus::Error || status == RowStatus::Warning;
}

bool showsedit(RowStatus status)
{
    return status == RowStatus::Added || status == RowStatus::Updated;
}

RowStatusChange rowstatuschange(const shell::EditorColours& c, RowStatus current, RowStatus given)
{
    RowStatusChange change;
    // An added row given Updated keeps its status and colour, while Unmodified, Error and Warning
    // get through.
    if (current == RowStatus::Added && given != RowStatus::Unmodified && !ischeckmark(given))
        return change;
    change.changes = true;
    // An added row marked Error stays Added but takes errorcolor.
    change.status = ischeckmark(given) ? current : given;
    switch (given) {
    case RowStatus::Unmodified: change.colour = c.unmodifycolor; break;
    case RowStatus::Added: change.colour = c.addcolor; break;
    case RowStatus::Updated: change.colour = c.updatecolor; break;
    case RowStatus::TemplateField: change.colour = c.zdcolor; break;
    case RowStatus::Error: change.colour = c.errorcolor; break;
    case RowStatus::Warning: change.colour = c.warncolor; break;
    case RowStatus::TemplateSubfield:
    case RowStatus::None: break;
    }
    return change;
}

} // namespace editing
