// Sort of a result set by the host's sort text, and the Resource-1 cost report.

#include "z39_50_control/Tarnic.h"

#include "z39_50_control/ResourceReport.h"
#include "z39_50_control/SortKeys.h"
#include "z39_50_control/TarnicDecode.h"
#include "z39_50_control/ber/Ber.h"

namespace {

constexpr int kSortRequestTag = 43;
constexpr int kResourceReportRequestTag = 33;

// Gives a null string for a condition outside these four, and readSortResponse takes that
// emptiness as its cue to use the target's own additional text.
QString sortFailureText(int condition)
{
    switch (condition) {
    case 209: return QStringLiteral("Sort failure: Generic sort not supported");
    case 210: return QStringLiteral("Sort failure: Database sort not supported");
    case 214: return QStringLiteral("Sort failure: Illegal sort relation");
    case 215: return QStringLiteral("Sort failure: Illegal case value");
    default: return QString();
    }
}

} // namespace

bool Tarnic::Sort(const QString& InputResultSetName, const QString& SortedResultSetName,
                  const QString& DatabaseName, const QString& SortQuery)
{
    beginStep("Sort");
    // sortRequest signals failure by an empty array, and the names are resolved here, before it
    // turns them into the target's character form.
    const QByteArray pdu = sortRequest(resultSetName(InputResultSetName), resultSetName(SortedResultSetName),
                                       DatabaseName, SortQuery);
    return sendStep("Sort", pdu, ReconnectTarget::SessionRecord);
}

QByteArray Tarnic::sortRequest(const QString& inputName, const QString& sortedName, const QString& databaseName,
                               const QString& sortText)
{
    beginStep("SortRequest");
    beginStep("make_sort");
    QList<SortKey> keys;
    QString error;
    // The sort text is parsed before newRequest, so text that cannot be parsed reports its error
    // with no request begun. The return also skips endStep, which leaves make_sort as the last
    // step begun.
    if (!SortKeys::parse(sortText, &keys, &error)) {
        appendError(error);
        return QByteArray();
    }
    endStep("make_sort");
    BerNode* pdu = newRequest(kSortRequestTag);
    if (!pdu
        || !SortKeys::buildRequest(pdu, toTarget(inputName), toTarget(sortedName), toTarget(databaseName), keys))
        return QByteArray();
    addSessionItem(pdu);
    endStep("SortRequest");
    return encodeRequest(pdu);
}

bool Tarnic::readSortResponse(const BerNode* pdu)
{
    beginStep("SortResponse");
    if (!pdu->constructed)
        return false; // a response without elements tells nothing
    // An absent status element reads as 0, because berGetInteger gives 0 for a null node; a real 0
    // looks the same to the receiver of the signal.
    const int sortStatus = berGetInteger(berFindChild(pdu, 3));
    const int resultSetStatus = berGetInteger(berFindChild(pdu, 4));
    TarnicDecode::Diagnostic diagnostic;
    const BerNode* first = berFirstChild(berFindChild(pdu, 5));
    // Only the first element under tag 5 is read, and only if it is a SEQUENCE; otherwise the
    // diagnostic keeps its default values.
    if (TarnicDecode::isSequence(first))
        diagnostic = TarnicDecode::readDiagnostic(first);
    endStep("SortResponse");

    beginStep("ProcessSortResponse");
    // The fixed text wins over the target's: condition 214 yields "Sort failure: Illegal sort
    // relation" and drops addinfo, while condition 207 has no entry here and yields addinfo.
    QString text = sortFailureText(diagnostic.condition);
    if (text.isEmpty())
        text = fromTarget(diagnostic.addinfo);
    emit OnSortResponse(qint16(sortStatus), qint16(resultSetStatus), diagnostic.condition, text);
    endStep("ProcessSortResponse");
    return true;
}

bool Tarnic::ResourceReport()
{
    beginStep("ResourceReport");
    const QByteArray pdu = resourceReportRequest();
    return sendStep("ResourceReport", pdu, ReconnectTarget::SessionRecord);
}

QByteArray Tarnic::resourceReportRequest()
{
    beginStep("ResourceReportRequest");
    BerNode* pdu = newRequest(kResourceReportRequestTag);
    // Both failures end in an empty array, before endStep, and ResourceReport passes that array on
    // to sendStep.
    if (!pdu || !ResourceReport::buildRequest(pdu))
        return QByteArray();
    endStep("ResourceReportRequest");
    return encodeRequest(pdu);
}

bool Tarnic::readResourceReportResponse(const BerNode* pdu)
{
    beginStep("ResourceReportResponse");
    if (!pdu->constructed)
        return false;
    ResourceReportData report;
    QString error;
    // A response that cannot be decoded ends here with its error appended, so no signal carries
    // partly read costs.
    if (!ResourceReport::decode(pdu, &report, &error)) {
        appendError(error);
        return false;
    }
    endStep("ResourceReportResponse");
    beginStep("ProcessResourceReportResponse");
    // The status goes out twice, once narrowed to 16 bits and once in full, along with its text.
    emit OnResourceReportResponse(qint16(report.status), report.currentSessionCost, report.totalCost,
                                  report.status, ResourceReport::statusText(report.status));
    endStep("ProcessResourceReportResponse");
    return true;
}
