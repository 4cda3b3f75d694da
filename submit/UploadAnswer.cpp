/*
 * Words the outcome of an upload as one message; a non-zero errorCode goes to the diagnostic
 * wording, and otherwise the non-empty texts are joined.
 */
#include "submit/UploadAnswer.h"

#include "results/Bib1Diagnostics.h"
#include "submit/SessionTexts.h"

namespace submit {

QString joinServerTexts(std::initializer_list<QString> texts)
{
    QString joined;
    for (const QString& text : texts) {
        if (text.isEmpty())
            continue;
        // The test is on the result, not the position: "", "a", "b" gives "a|b" with no leading
        // bar.
        if (!joined.isEmpty())
            joined += QLatin1Char('|');
        joined += text;
    }
    return joined;
}

QString UploadAnswer::joinedTexts() const
{
    return joinedTexts(esError);
}

QString UploadAnswer::joinedTexts(const QString& head) const
{
    return joinServerTexts({head, updateError, errorMsg});
}

QString UploadAnswer::failureText(const QString& server) const
{
    if (errorCode != 0)
        return results::uploadErrorText(server, errorCode, {errorMsg, esError, updateError});
    return hasTexts() ? joinedTexts() : texts::kUploadFailed;
}

} // namespace submit
