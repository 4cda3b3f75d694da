/*
 * Splits the host's start term into plain term, attributes and step size, and writes these into a
 * ScanRequest tree. parseStart runs first and its ScanStart feeds buildRequest, which leaves out
 * the term itself. The step size has a double role: one special value switches the attribute type
 * and is replaced before sending.
 */
#include "z39_50_control/ScanRequest.h"

#include "z39_50_control/LeadingInteger.h"
#include "z39_50_control/ber/Ber.h"

namespace {

constexpr int kUseType = 1;
constexpr int kPositionType = 3;
constexpr int kAnyPositionInField = 3;
constexpr int kStructureType = 4;

} // namespace

namespace ScanRequest {

// "computer/4/1" with step size 0 gives the attributes (1, 4) and (4, 1). With step size 78 the
// same text gives only (127, 4) and step size 1; the second number is not used.
ScanStart parseStart(const QString& text, int stepSize)
{
    ScanStart start;
    const bool alternativeUse = stepSize == kAlternativeUseStep;
    start.stepSize = alternativeUse ? 1 : stepSize;

    qsizetype slash = -1;
    if (text.startsWith(u'"')) {
        const qsizetype closing = text.indexOf(u'"', 1);
        if (closing < 0) {
            start.term = text.mid(1); // unclosed: no slash attributes
        } else {
            // For "vol 2"/21 in its quotes the closing quote is at index 6, so mid(1, 5) takes the
            // five characters between them.
            start.term = text.mid(1, closing - 1);
            // Searching behind the closing quote keeps a slash inside the quotes part of the term.
            slash = text.indexOf(u'/', closing + 1);
        }
    } else {
        slash = text.indexOf(u'/');
        start.term = slash < 0 ? text : text.left(slash);
    }

    if (slash < 0) {
        start.attributes.append({kPositionType, kAnyPositionInField});
        return start;
    }
    // A slash with no number behind it still adds the attribute, with value 0, because
    // leadingInteger returns 0 there.
    start.attributes.append({alternativeUse ? kAlternativeUseType : kUseType, leadingInteger(text, slash + 1)});
    const qsizetype second = text.indexOf(u'/', slash + 1);
    if (!alternativeUse && second >= 0)
        start.attributes.append({kStructureType, leadingInteger(text, second + 1)});
    return start;
}

// After a nullptr result the nodes added so far remain under root, so the tree is incomplete and
// not fit to send.
BerNode* buildRequest(BerNode* root, const QList<QByteArray>& databaseNames, const ScanStart& start,
                      int numberOfTermsRequested, int preferredPosition)
{
    BerNode* databases = berAddConstructed(root, 3, BerContext);
    if (!databases)
        return nullptr;
    for (const QByteArray& name : databaseNames) {
        if (!name.isEmpty() && !berAddOctets(databases, 105, BerContext, name))
            return nullptr;
    }
    BerNode* termList = berAddConstructed(root, 102, BerContext);
    BerNode* attributeList = berAddConstructed(termList, 44, BerContext);
    if (!attributeList)
        return nullptr;
    // Attributes are written in parseStart's order, each as a SEQUENCE of type [120] and value
    // [121].
    for (const ScanAttribute& attribute : start.attributes) {
        BerNode* element = berAddConstructed(attributeList, BerTagSequence, BerUniversal);
        if (!berAddInteger(element, 120, BerContext, attribute.type)
            || !berAddInteger(element, 121, BerContext, attribute.value))
            return nullptr;
    }
    if (!berAddInteger(root, 5, BerContext, start.stepSize)
        || !berAddInteger(root, 6, BerContext, numberOfTermsRequested)
        || !berAddInteger(root, 7, BerContext, preferredPosition))
        return nullptr;
    return termList;
}

} // namespace ScanRequest
