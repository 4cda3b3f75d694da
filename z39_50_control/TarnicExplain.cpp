// Explain searches and presents with fixed parameters: the target's Explain database
// with the Explain attribute set, full records ("F") and Explain records as SUTRS.

#include "z39_50_control/Tarnic.h"

#include "z39_50_control/TarnicOids.h"

namespace {

constexpr char kExplainDatabase[] = "IR-Explain-1";
constexpr char kExp1[] = "1.2.840.10003.3.2";
constexpr char kSutrs[] = "1.2.840.10003.5.101";
constexpr char kFullElementSet[] = "F";

} // namespace

bool Tarnic::ExplainSearch(const QString& ResultSetName, const QString& Query)
{
    // Set first, so that the host sees an Explain search even when this one fails.
    m_isExplain = true;
    beginStep("ExplainSearch");
    m_errorMsg = QLatin1Char('<') + Query + QLatin1Char('>');
    // The Explain query names the control's own categories ("DatabaseInfo"), never
    // host terms in hex.
    const QByteArray pdu = searchRequest(QString(), resultSetName(ResultSetName),
                                         QString::fromLatin1(kExplainDatabase), kExp1, Query, TermSource::Control);
    return sendStep("ExplainSearch", pdu, ReconnectTarget::SessionRecord);
}

bool Tarnic::FullPresent(const QString& ReferenceId, const QString& ResultSetName, int ResultSetStartPoint,
                         int NumberOfRecordsRequested)
{
    beginStep("FullPresent");
    const QByteArray pdu = presentRequest(ReferenceId, resultSetName(ResultSetName), ResultSetStartPoint,
                                          NumberOfRecordsRequested, QString(), kFullElementSet,
                                          TarnicOids::kUsmarc);
    return sendStep("FullPresent", pdu, ReconnectTarget::SessionRecord);
}

bool Tarnic::ExplainPresent(const QString& ResultSetName, int ResultSetStartPoint, int NumberOfRecordsRequested)
{
    beginStep("ExplainPresent");
    const QByteArray pdu = presentRequest(QString(), resultSetName(ResultSetName), ResultSetStartPoint,
                                          NumberOfRecordsRequested, QString(), kFullElementSet, kSutrs);
    return sendStep("ExplainPresent", pdu, ReconnectTarget::SessionRecord);
}
