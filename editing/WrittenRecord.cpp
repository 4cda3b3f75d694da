#include "editing/WrittenRecord.h"

#include "editing/ControlField.h"

namespace editing {

bool holdsnothing(const field& f)
{
    if (isleader(f.id()))
        return false;
    const bool dataField = !f.indicator().isEmpty() && f.subfields();
    return dataField ? f.contentrefresh().isEmpty() : f.content().isEmpty();
}

colfield writtenrecord(const colfield& record)
{
    colfield written = record;
    for (int i = written.count(); i >= 1; --i) {
        if (holdsnothing(*written.Item(i)))
            written.remove(i);
    }
    return written;
}

} // namespace editing
