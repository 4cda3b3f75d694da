// Delete of a named result set, and the answer to the target's access control request.

#include "z39_50_control/Tarnic.h"

#include "z39_50_control/DeleteResponse.h"
#include "z39_50_control/ber/Ber.h"
#include "z39_50_control/transport/CVelmorSocket.h"

#include <cstring>

namespace {

constexpr int kDeleteRequestTag = 26;
constexpr int kAccessControlResponseTag = 29;
constexpr int kSimpleChallenge = 37;
constexpr int kSimpleChallengeResponse = 38;

} // namespace

bool Tarnic::Delete(const QString& ResultSet)
{
    beginStep("Delete");
    // The name goes out as the host gave it: no "default" in place of a set it names.
    if (ResultSet.isEmpty())
        return false;
    const QByteArray pdu = deleteRequest(ResultSet);
    return sendStep("Delete", pdu, ReconnectTarget::SessionRecord);
}

QByteArray Tarnic::deleteRequest(const QString& resultSetName)
{
    beginStep("DeleteRequest");
    BerNode* pdu = newRequest(kDeleteRequestTag);
    if (!pdu || !DeleteResponse::buildRequest(pdu, toTarget(resultSetName)))
        return QByteArray();
    endStep("DeleteRequest");
    return encodeRequest(pdu);
}

bool Tarnic::readDeleteResponse(const BerNode* pdu)
{
    beginStep("DeleteResponse");
    DeleteResponseData response;
    if (!DeleteResponse::decode(pdu, &response))
        return false;
    endStep("DeleteResponse");
    beginStep("ProcessDeleteResponse");
    const DeleteOutcome outcome = DeleteResponse::outcome(response);
    emit OnDeleteResponse(outcome.deleted, outcome.errorCode, fromTarget(outcome.errorText));
    endStep("ProcessDeleteResponse");
    return true;
}

bool Tarnic::readAccessControlRequest(const BerNode* pdu)
{
    beginStep("AccessRequest");
    if (!pdu->constructed)
        return false;
    // Only the simple form carries a text; an externally defined challenge reads as none.
    const BerNode* simple = berFindChild(pdu, kSimpleChallenge);
    const QByteArray challenge = simple && !simple->constructed ? berGetString(simple) : QByteArray();
    endStep("AccessRequest");
    beginStep("ProcessAccessRequest");
    m_accessChallenger = m_link;
    emit OnAccessRequest(fromTarget(challenge));
    endStep("ProcessAccessRequest");
    return true;
}

bool Tarnic::Access(const QString& UserName, const QString& Password)
{
    beginStep("Access");
    // Credentials go only to a target that asked for them on the open connection: an
    // answer without a challenge would hand the password to whichever target is there.
    if (!m_accessChallenger || m_accessChallenger != m_link || !connectionOpen()) {
        appendError(QStringLiteral("No access request to answer"));
        return false;
    }
    const QByteArray pdu = accessControlResponse(UserName, Password);
    if (!sendStep("Access", pdu, ReconnectTarget::SessionRecord))
        return false;
    m_accessChallenger.clear();
    return true;
}

QByteArray Tarnic::accessControlResponse(const QString& userName, const QString& password)
{
    beginStep("AccessControlResponse");
    BerNode* pdu = newRequest(kAccessControlResponseTag);
    BerNode* answer = berAddOctets(pdu, kSimpleChallengeResponse, BerContext,
                                   toTarget(userName) + '/' + toTarget(password));
    if (!answer)
        return QByteArray();
    endStep("AccessControlRequest");
    const QByteArray encoded = encodeRequest(pdu);
    // The pool keeps its copy until the next request: do not leave the password there.
    std::memset(const_cast<char*>(answer->data), 0, size_t(answer->count));
    return encoded;
}
