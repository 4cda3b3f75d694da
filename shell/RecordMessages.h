#pragma once
// Shows what the record library found in a record that it read or could not
// write, with the program's own texts. The record library only reports; the
// windows that read records from the control, the local store or a file call
// these where the user is to hear of the damage.

#include "record/Iso2709Reader.h"

namespace platform {
class MessageSink;
}

namespace shell {

// The fields left out for a tag that is no number ("该记录存在非法字段，相应
// 字段号为..."), then, when reading stopped or an entry's numbers were bad,
// "marc记录出错" and the shared error report with the error number.
void showRecordProblems(platform::MessageSink& messages, const Iso2709ReadStatus& status);

// "marc记录出错" and the shared error report; nothing for 0.
void showRecordError(platform::MessageSink& messages, int errorNumber);

} // namespace shell
