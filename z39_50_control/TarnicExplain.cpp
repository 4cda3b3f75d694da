// Explain searches and presents with fixed parameters: the target's Explain database
// with the Explain attribute set, full records ("F") and Explain records as SUTRS.

#include "z39_50_control/Tarnic.h"

namespace {

constexpr char kExplainDatabase[] = "IR-Explain-1";
constexpr char kExp1[] = "1.2.840.10003.3.2";
constexpr char kUsmarc[] = "1.2.840.10003.5.10";
constexpr char kSutrs[] = "1.2.840.10003.5.101";
constexpr char kFullElementSet[] = "F";

} // namespace

bool Tarnic::ExplainSearch(const QString& ResultSetName, const QString& Query)
{
    // Set first, so that the host sees an Explain search even when this one fails.
    m_isExplain = true;
    beginStep("ExplainSearch");
    m_errorMsg = QLatin1Char('<') + Query + QLatin1Char('>');
    const QByteArray pdu = searchRequest(QString(), resultSetName(ResultSetName),
                                         QString::fromLatin1(kExplainDatabase), kExp1, Query);
    if (pdu.isEmpty() || !sendRequest(pdu, ReconnectTarget::SessionRecord))
        return false;
    endStep("ExplainSearch");
    return true;
}

bool Tarnic::FullPresent(const QString& ReferenceId, const QString& ResultSetName,
                         int ResultSetStartPoint, int NumberOfRecordsRequested)
{
    beginStep("FullPresent");
    const QByteArray pdu = presentRequest(ReferenceId, resultSetName(ResultSetName),
                                          ResultSetStartPoint, NumberOfRecordsRequested,
                                          QString(), kFullElementSet, kUsmarc);
    if (pdu.isEmpty() || !sendRequest(pdu, ReconnectTarget::SessionRecord))
        return false;
    endStep("FullPresent");
    return true;
}

bool Tarnic::ExplainPresent(const QString& ResultSetName, int ResultSetStartPoint,
                            int NumberOfRecordsRequested)
{
    beginStep("ExplainPresent");
    const QByteArray pdu = presentRequest(QString(), resultSetName(ResultSetName),
                                          ResultSetStartPoint, NumberOfRecordsRequested,
                                          QString(), kFullElementSet, kSutrs);
    if (pdu.isEmpty() || !sendRequest(pdu, ReconnectTarget::SessionRecord))
        return false;
    endStep("ExplainPresent");
    return true;
}
