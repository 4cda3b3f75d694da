// Scan of an index around a start term; the entries are read with Term while
// OnScanResponse is handled.

#include "z39_50_control/Tarnic.h"

#include "z39_50_control/ScanRequest.h"
#include "z39_50_control/detail/ScanResponse.h"
#include "z39_50_control/ber/Ber.h"

namespace {

constexpr int kScanRequestTag = 35;

} // namespace

bool Tarnic::Scan(const QString& DatabaseName, const QString& Term, int StepSize, int NumberOfTermsRequested,
                  int PreferredPosition)
{
    beginStep("Scan");
    const QByteArray pdu = scanRequest(DatabaseName, Term, StepSize, NumberOfTermsRequested, PreferredPosition);
    return sendStep("Scan", pdu, ReconnectTarget::SessionRecord);
}

QByteArray Tarnic::scanRequest(const QString& databaseNames, const QString& term, int stepSize,
                               int numberOfTermsRequested, int preferredPosition)
{
    BerNode* pdu = newRequest(kScanRequestTag);
    if (!pdu)
        return QByteArray();
    QList<QByteArray> databases;
    for (const QString& name : databaseNames.split(u','))
        databases.append(toTarget(name));
    const ScanStart start = ScanRequest::parseStart(term, stepSize);
    BerNode* termList = ScanRequest::buildRequest(pdu, databases, start, numberOfTermsRequested,
                                                  preferredPosition);
    if (!termList || !addTermBytes(termList, start.term, /*trace=*/false))
        return QByteArray();
    addSessionItem(pdu);
    endStep("ScanRequest");
    return encodeRequest(pdu);
}

bool Tarnic::readScanResponse(const BerNode* pdu)
{
    beginStep("ScanResponse");
    ScanResponseData response;
    if (!ScanResponse::decode(pdu, m_usingUnicode, &response))
        return false;

    beginStep("ProcessScanResponse");
    m_scanEntries = response.entries;
    m_scanEntriesPresent = true;
    // The host hears how many entries it can read, not a count the target only claimed.
    emit OnScanResponse(response.scanStatus, int(response.entries.size()), response.condition,
                        fromTarget(response.addinfo));
    m_scanEntries.clear();
    m_scanEntriesPresent = false;
    endStep("ProcessScanResponse");
    return true;
}

QString Tarnic::Term(int index) const
{
    if (!m_scanEntriesPresent || index < 0 || index >= m_scanEntries.size())
        throw TarnicError(TarnicError::GetNotSupported, "Term");
    const QByteArray text = ScanResponse::termText(m_scanEntries.at(index), m_usingUnicode);
    // Unicode sessions report hex text; the others the target's bytes in the code page.
    if (m_usingUnicode == CharsetUcs2 || m_usingUnicode == CharsetUtf8)
        return QString::fromLatin1(text);
    return fromTarget(text);
}
