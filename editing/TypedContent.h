#pragma once
// What a whole field's typed content commits as, one rule for both editor
// windows. The leader and the control fields (001 to 009) are plain data:
// every typed character stays, blanks are positions. A data field's content
// is its subfields: text that does not begin with a delimiter is refused,
// because the record would take its first character for a subfield code,
// unless the field is defined without subfields (`nosubfieldflag`). The
// blanks typed in front of the first delimiter go, and so do those after the
// last data, except where the field's data is positions (ControlField.h).
// Reads the field definitions at each call; trusts nothing typed.

#include "platform/core/SettingsStore.h"

#include <QString>

namespace editing {

struct TypedContent
{
    bool accepted = false; // false: a data field's text without a leading delimiter
    QString text;          // what the field holds once committed (accepted only)
};

TypedContent typedfieldcontent(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                               const QString& typed);

} // namespace editing
