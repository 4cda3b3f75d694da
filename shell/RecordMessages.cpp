#include "shell/RecordMessages.h"

#include "platform/core/MessageSink.h"
#include "record/Iso2709Problem.h"
#include "shell/ErrorMessages.h"

namespace shell {

void showRecordProblems(const Iso2709ReadStatus& status)
{
    if (!status.badTags.isEmpty())
        platform::msgBox(badTagsText(status.badTags));
    showRecordError(status.reportedErrorNumber());
}

void showRecordError(int errorNumber)
{
    if (errorNumber == 0)
        return;
    platform::msgBox(recordErrorText());
    showError(errorNumber, QString());
}

} // namespace shell
