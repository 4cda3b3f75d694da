#include "submit/UploadAnswer.h"

#include "submit/SessionTexts.h"

namespace submit {

QString UploadAnswer::joinedTexts() const
{
    return esError + QLatin1Char('|') + updateError + QLatin1Char('|') + errorMsg;
}

QString UploadAnswer::failureText() const
{
    return hasTexts() ? joinedTexts() : texts::kUploadFailed;
}

} // namespace submit
