/*
 * Asks for a Resource-1 report and picks two cost figures out of the reply. decode walks down
 * through the EXTERNAL wrapper, checks the report syntax if one is named, and hands the list of
 * estimates to bookEstimates. That in turn reads type and value through readTaggedInteger, which
 * copes with both ways of tagging. Figures that are not found stay 0, and statusText words the
 * status separately.
 */
#include "z39_50_control/ResourceReport.h"

#include "z39_50_control/TarnicDecode.h"
#include "z39_50_control/ber/Ber.h"

namespace {

// An Estimate's INTEGER, written either tagged directly or inside its explicit tag.
bool readTaggedInteger(const BerNode* node, int* value)
{
    if (!node)
        return false;
    // A constructed node is the explicit tag, with the INTEGER one level down; a primitive node is
    // the number itself. The test below then catches both a missing inner INTEGER and one that is
    // not primitive.
    if (node->constructed)
        node = berFindChild(node, BerTagInteger, BerUniversal);
    if (!node || node->constructed)
        return false;
    *value = berGetInteger(node);
    return true;
}

// An estimate counts only if both its type [1] and its value [2] can be read; others are passed
// over without ending the loop. Type 14 with value 250 sets currentSessionCost to 250, and a later
// estimate of the same type replaces it.
void bookEstimates(const BerNode* estimates, ResourceReportData* out)
{
    for (const BerNode* estimate : berChildren(estimates)) {
        if (!TarnicDecode::isSequence(estimate))
            continue;
        int type = 0, value = 0;
        if (!readTaggedInteger(berFindChild(estimate, 1), &type)
            || !readTaggedInteger(berFindChild(estimate, 2), &value))
            continue;
        if (type == ResourceReport::kCurrentSessionCost)
            out->currentSessionCost = value;
        else if (type == ResourceReport::kTotalCost)
            out->totalCost = value;
    }
}

// Returns false so that decode can set the text and leave in one statement.
bool fail(QString* error, const char* text)
{
    *error = QString::fromLatin1(text);
    return false;
}

} // namespace

namespace ResourceReport {

bool buildRequest(BerNode* root)
{
    return berAddOid(root, 49, BerContext, kResource1) != nullptr;
}

// error is written only when the result is false; on success it keeps what the caller had in it.
bool decode(const BerNode* pdu, ResourceReportData* out, QString* error)
{
    *out = ResourceReportData();
    // Read before the report, so the status is available even when the report is absent or
    // unreadable.
    out->status = berGetInteger(berFindChild(pdu, 50));
    const BerNode* report = berFindChild(pdu, 51);
    // A response without a report is valid; its costs stay 0.
    if (!report)
        return true;
    const BerNode* external = berFirstChild(report);
    if (!TarnicDecode::isUniversal(external, BerTagExternal))
        return fail(error, "No EXTERNAL found");
    const BerNode* element = berFirstChild(external);
    if (!element)
        return fail(error, "Nothing inside the EXTERNAL");
    // The syntax identifier is optional, but when it leads the EXTERNAL it must name Resource-1.
    // It is then stepped over to reach the encoding.
    if (TarnicDecode::isUniversal(element, BerTagOid)) {
        if (berGetOid(element) != kResource1)
            return fail(error, "ReportResource Syntax can't be recognized");
        element = element->next;
    }
    if (!element)
        return fail(error, "No encoding choice in External!");
    if (element->next)
        element = element->next; // passes over an indirect-reference or descriptor
    if (element->tag != 0 || !element->constructed)
        return true; // another encoding: no estimates to read
    const BerNode* body = berFirstChild(element);
    // Only the first member of the report can be the estimates, and only under context tag 1;
    // otherwise the report is accepted with its costs left at 0.
    const BerNode* estimates = TarnicDecode::isSequence(body) ? berFirstChild(body) : nullptr;
    if (estimates && estimates->tag == 1 && estimates->cls == BerContext)
        bookEstimates(estimates, out);
    return true;
}

// Statuses outside 2 to 4, unknown ones included, give a null string.
QString statusText(int status)
{
    switch (status) {
    case 2: return QStringLiteral("Target unable to supply resource report");
    case 3: return QStringLiteral("Operation terminated by target due to resource constraints");
    case 4: return QStringLiteral("Unspecified failure");
    default: return QString();
    }
}

} // namespace ResourceReport
