/*
 * Judges whether a field has anything to save and builds the copy of the record that leaves the
 * empty fields out.
 */
#include "editing/WrittenRecord.h"

#include "editing/ControlField.h"

namespace editing {

namespace {

bool isdatafield(const field& f)
{
    return !f.indicator().isEmpty() && f.subfields();
}

} // namespace

bool holdsnothing(const field& f)
{
    if (isleader(f.id()))
        return false;
    return isdatafield(f) ? f.contentrefresh().isEmpty() : f.content().isEmpty();
}

bool holdsnothingwithout(const field& f, int index)
{
    if (isleader(f.id()) || !isdatafield(f))
        return false;
    const colsubfield& subs = *f.subfields();
    if (index < 1 || index > subs.count())
        return false;
    for (int i = 1; i <= subs.count(); ++i) {
        const SubfieldPtr s = subs.Item(i);
        // Code and data are tested together, so another subfield with a code but no data still
        // keeps the field.
        if (i != index && !(s->subid + s->subcontent).isEmpty())
            return false;
    }
    return true;
}

colfield writtenrecord(const colfield& record)
{
    colfield written = record;
    // Runs from the last field down: a removal shifts the later indexes, and an upward loop would
    // skip a field.
    for (int i = written.count(); i >= 1; --i) {
        if (holdsnothing(*written.Item(i)))
            written.remove(i);
    }
    return written;
}

} // namespace editing
