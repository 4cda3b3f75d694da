#pragma once
// The two finding lists of a data check run: one element per field of the
// record under check (element i-1 for field i) and one more for the record
// as a whole. Every finding text ends with ";". Plain data.
#include <QStringList>

namespace validation {

struct FindingLists
{
    explicit FindingLists(int fieldCount) : errors(fieldCount + 1), warnings(fieldCount + 1) {}
    QStringList errors;
    QStringList warnings;
    int recordLevel() const { return int(errors.size()) - 1; }
};

} // namespace validation
