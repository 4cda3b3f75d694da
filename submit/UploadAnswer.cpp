#include "submit/UploadAnswer.h"

#include "results/Bib1Diagnostics.h"
#include "submit/SessionTexts.h"

namespace submit {

QString UploadAnswer::joinedTexts() const
{
    return esError + QLatin1Char('|') + updateError + QLatin1Char('|') + errorMsg;
}

QString UploadAnswer::failureText(const QString& server) const
{
    if (errorCode != 0) {
        const QString addinfo = !errorMsg.isEmpty() ? errorMsg : !esError.isEmpty() ? esError : updateError;
        return texts::kUploadFailed + QLatin1Char('\r') + results::searchErrorText(server, errorCode, addinfo);
    }
    return hasTexts() ? joinedTexts() : texts::kUploadFailed;
}

} // namespace submit
