/*
 * Turns the outcome of a record read into user messages, bad tags first and then the numbered
 * error; a status with neither shows nothing, because the number 0 ends showRecordError early.
 */
#include "shell/RecordMessages.h"

#include "platform/core/MessageSink.h"
#include "record/Iso2709Problem.h"
#include "shell/ErrorMessages.h"
#include "shell/SinkMessages.h"

namespace shell {

void showRecordProblems(platform::MessageSink& messages, const Iso2709ReadStatus& status)
{
    if (!status.badTags.isEmpty())
        tell(messages, badTagsText(status.badTags));
    showRecordError(messages, status.reportedErrorNumber());
}

void showRecordError(platform::MessageSink& messages, int errorNumber)
{
    if (errorNumber == 0)
        return;
    tell(messages, recordErrorText());
    showFixedError(messages, errorNumber);
}

} // namespace shell
