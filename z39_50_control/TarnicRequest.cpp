// What every request of the control shares: the pool root of a new PDU, the session
// item, the term bytes, the result-set name rule and the hand-over to the connection.

#include "z39_50_control/Tarnic.h"

#include "z39_50_control/TarnicOids.h"
#include "z39_50_control/ber/Ber.h"
#include "z39_50_control/transport/CVelmorSocket.h"

namespace {

constexpr int kOtherInformation = 201;
constexpr int kExternallyDefined = 4;
constexpr int kSingleAsn1Type = 0;
constexpr int kSessionHost = 124;
constexpr int kSessionPort = 125;
constexpr int kSessionToken = 126;

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Hex text, two digits a byte; a last odd digit is dropped, and so is a pair that is
// not two hex digits (the hosts write only hex here).
QByteArray hexToBytes(const QString& hex)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]);
        const int low = hexDigit(hex[i + 1]);
        if (high >= 0 && low >= 0)
            bytes.append(char(high << 4 | low));
    }
    return bytes;
}

} // namespace

BerNode* Tarnic::newRequest(int tag)
{
    if (!m_pool)
        m_pool = berNewPool(kBerDefaultNodesPerBlock);
    if (!m_pool)
        return nullptr;
    return berResetNode(m_pool, quint16(tag), BerContext);
}

QByteArray Tarnic::encodeRequest(BerNode* root)
{
    return root ? berEncode(root) : QByteArray();
}

BerNode* Tarnic::addText(BerNode* parent, int tag, const QString& text)
{
    return berAddOctets(parent, quint16(tag), BerContext, toTarget(text));
}

BerNode* Tarnic::addInt(BerNode* parent, int tag, int value)
{
    return berAddInteger(parent, quint16(tag), BerContext, value);
}

void Tarnic::addSessionItem(BerNode* pdu)
{
    if (!m_sessionRecord)
        return;
    BerNode* value = addExternalItem(berAddConstructed(pdu, kOtherInformation, BerContext), TarnicOids::kSession);
    berAddOctets(value, kSessionHost, BerContext, toTarget(m_sessionRecord->host));
    berAddInteger(value, kSessionPort, BerContext, m_sessionRecord->port);
    berAddOctets(value, kSessionToken, BerContext, m_sessionRecord->token);
}

BerNode* Tarnic::addExternalItem(BerNode* otherInformation, const char* oid)
{
    BerNode* item = berAddConstructed(otherInformation, BerTagSequence, BerUniversal);
    BerNode* external = berAddConstructed(item, kExternallyDefined, BerContext);
    berAddOid(external, BerTagOid, BerUniversal, oid);
    return berAddConstructed(external, kSingleAsn1Type, BerContext);
}

BerNode* Tarnic::addTermBytes(BerNode* parent, const QString& term, bool trace, TermSource source)
{
    constexpr int kGeneral = 45;
    constexpr int kCharacterString = 216;
    if (m_usingUnicode == CharsetGbk)
        return berAddOctets(parent, kGeneral, BerContext, toTarget(term));
    // The host gives its terms as hex text of the bytes to send.
    if (trace)
        appendError(QLatin1Char('<') + term + QLatin1Char('>'));
    const QByteArray bytes = source == TermSource::Host ? hexToBytes(term) : term.toUtf8();
    BerNode* node = berAddOctets(parent, m_usingUnicode == CharsetUtf8 ? kGeneral : kCharacterString, BerContext,
                                 bytes);
    if (trace) {
        QString values;
        for (char byte : bytes)
            values += QString::number(quint8(byte)) + QLatin1Char(',');
        appendError(values);
    }
    return node;
}

QString Tarnic::resultSetName(const QString& requested) const
{
    if (m_initState == InitState::Granted && !requested.isEmpty())
        return requested;
    return QStringLiteral("default");
}

bool Tarnic::sendRequest(const QByteArray& pdu, ReconnectTarget target)
{
    if (pdu.isEmpty())
        return false;
    if (connectionOpen()) {
        sendOnLink(pdu);
        return true;
    }
    // The connection is gone (or the target dropped it): reconnect without telling the
    // host. The request carries the session item by which the target resumes the
    // association; the connection holds it until the link is up.
    QString host = m_server;
    int port = m_port;
    if (target == ReconnectTarget::SessionRecord) {
        if (!m_sessionRecord) {
            appendError(QStringLiteral("connection has close"));
            return false;
        }
        host = m_sessionRecord->host;
        port = m_sessionRecord->port;
    }
    dropConnection();
    m_link = newConnection();
    if (m_link->ConnectTo(host, CVelmorSocket::portFromProperty(port), /*reportConnect=*/false) != 0) {
        dropConnection();
        appendError(QStringLiteral("connection has close"));
        return false;
    }
    sendOnLink(pdu);
    return true;
}

void Tarnic::sendOnLink(const QByteArray& pdu)
{
    int tag = 0;
    if (berDecodeTag(pdu.constData(), pdu.size(), &tag) > 0)
        m_owed.requestSent(tag);
    m_link->SendBuffer(pdu);
}

bool Tarnic::sendStep(const char* step, const QByteArray& pdu, ReconnectTarget target)
{
    if (!sendRequest(pdu, target))
        return false;
    endStep(step);
    return true;
}
