#pragma once
// What the rules tests share: a record's fields as "TAG" + indicators +
// content lines, to compare a record with the expected one at a glance.

#include "record/colfield.h"

#include <QStringList>

namespace rulestest {

inline QStringList fieldLines(const colfield& r)
{
    QStringList out;
    for (const FieldPtr& f : r.fields())
        out << f->id() + QLatin1Char(' ') + f->indicator() + f->content();
    return out;
}

} // namespace rulestest
