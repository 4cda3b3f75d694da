/*
 * Builds the request that deletes one named result set, reads the answer, and turns that into a
 * result for the host. A reply goes through decode first and then outcome, which falls back on
 * statusText when the target sent no message. The functions share no state; what they know travels
 * in the two data structs.
 */
#include "z39_50_control/DeleteResponse.h"

#include "z39_50_control/TarnicDecode.h"
#include "z39_50_control/ber/Ber.h"

#include <iterator>

namespace DeleteResponse {

bool buildRequest(BerNode* root, const QByteArray& resultSetName)
{
    constexpr int kDeleteList = 0;
    // The list of names is opened only after the delete function has been added, which also fixes
    // their order in the request.
    BerNode* names = berAddInteger(root, 32, BerContext, kDeleteList)
                         ? berAddConstructed(root, BerTagSequence, BerUniversal)
                         : nullptr;
    return berAddOctets(names, 31, BerContext, resultSetName) != nullptr;
}

// A rejected PDU leaves out at its defaults, and their operationStatus of 0 would read as success
// in outcome. Check the result before passing the data on.
bool decode(const BerNode* pdu, DeleteResponseData* out)
{
    *out = DeleteResponseData();
    if (!pdu || pdu->tag != 27 || !pdu->constructed)
        return false;
    out->operationStatus = berGetInteger(berFindChild(pdu, 0));
    const BerNode* firstStatus = berFirstChild(berFindChild(pdu, 1));
    if (TarnicDecode::isSequence(firstStatus))
        out->listStatus = berGetInteger(berFindChild(firstStatus, 33));
    if (const BerNode* message = berFindChild(pdu, 36)) {
        out->message = berGetString(message);
        // Null stands for "no message sent". A message that is present but empty is kept non-null
        // so that outcome does not replace it with the table text.
        if (out->message.isNull())
            out->message = QByteArray("");
    }
    return true;
}

DeleteOutcome outcome(const DeleteResponseData& response)
{
    DeleteOutcome result;
    if (response.operationStatus == 0) {
        result.deleted = true;
        return result;
    }
    // The list status is the more specific one and wins: operation status 9 with list status 1
    // gives error code 1 and, without a message, "Result set did not exist".
    result.errorCode = response.listStatus != 0 ? response.listStatus : response.operationStatus;
    result.errorText = !response.message.isNull() ? response.message : statusText(result.errorCode);
    return result;
}

QByteArray statusText(int code)
{
    static const char* const texts[] = {
        "Result set did not exist",
        "Previously deleted by target",
        "System problem at target",
        "Access not allowed",
        "Resource control at origin",
        "Resource control at target",
        "Bulk delete not suported",
        "Not all result sets deleted on bulk delete",
        "Not all requested result sets deleted",
        "Result set in use",
    };
    // Codes start at 1 and index the table at code - 1; the upper bound follows the table's size.
    if (code < 1 || code > int(std::size(texts)))
        return QByteArray();
    return QByteArray(texts[code - 1]);
}

} // namespace DeleteResponse
