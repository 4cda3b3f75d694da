#pragma once
// The decoded DeleteResultSetResponse and the outcome a host is told.

#include "z39_50_control/TarnicGlobal.h"

#include <QByteArray>
#include <QString>

struct BerNode;

struct DeleteResponseData
{
    int operationStatus = 0; // 0 success
    int listStatus = 0;      // status of the first list entry, 0 when absent
    QByteArray message;      // deleteMessage, null when the target sent none
};

struct DeleteOutcome
{
    bool deleted = false;
    int errorCode = 0;
    QByteArray errorText; // the target's message (its own bytes) or our table text
};

namespace DeleteResponse {

// Fills a deleteResultSetRequest root [26]: delete function "list" with one name.
TARNIC_EXPORT bool buildRequest(BerNode* root, const QByteArray& resultSetName);

// Reads a deleteResultSetResponse [27]; false when the PDU is no such response.
TARNIC_EXPORT bool decode(const BerNode* pdu, DeleteResponseData* out);

// Success when the operation status is 0; otherwise the code is the first list status
// (when not 0) or the operation status, and the text the target's message or ours.
TARNIC_EXPORT DeleteOutcome outcome(const DeleteResponseData& response);

// "Result set did not exist" ... for the codes 1 to 10; empty for any other.
TARNIC_EXPORT QByteArray statusText(int code);

} // namespace DeleteResponse
