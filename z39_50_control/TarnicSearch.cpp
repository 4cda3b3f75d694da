// Search: the SearchRequest with its type-1 query, and the SearchResponse.

#include "z39_50_control/Tarnic.h"

#include "z39_50_control/PostfixQuery.h"
#include "z39_50_control/TarnicDecode.h"
#include "z39_50_control/TarnicOids.h"
#include "z39_50_control/ber/Ber.h"

#include <algorithm>
#include <limits>
#include <optional>

using namespace TarnicDecode;

namespace {

// Turns a postfix query into a SearchRequest and the target's answer into OnSearchResponse. Search
// passes its arguments to searchRequest, which builds the PDU node by node; makeType1 parses the
// query and buildQuery writes the parsed tree under the query node by recursion. A query that does
// not parse abandons the half-built PDU and gives an empty byte array. On the way back,
// readSearchResponse gathers the fields first, checks any records against the announced count, and
// then raises the event.
constexpr int kAdditionalTextLimit = 399;

// The otherInformation of a SearchResponse as one line of text: the per-database
// hit messages, "name,hits,x,y;" per entry.
std::optional<QString> flattenOtherInformation(const BerNode* other, QString (*decode)(const QByteArray&))
{
    // Has no value until a matching item is found, which lets the caller tell "nothing sent" from
    // an empty list.
    std::optional<QString> text;
    for (const BerNode* item : berChildren(other)) {
        if (!isSequence(item))
            continue;
        for (const BerNode* info : berChildren(item)) {
            if (info->tag != 4 || !isSequence(berFirstChild(info)))
                continue;
            text = QString();
            for (const BerNode* seq = berFirstChild(info); isSequence(seq); seq = seq->next) {
                for (const BerNode* field : berChildren(seq)) {
                    // The field number picks the separator: 0 to 2 end with a comma, 3 ends the
                    // entry with a semicolon. Fields "main", 12, 0 and 5 become "main,12,0,5;".
                    switch (field->tag) {
                    case 0: *text += decode(berGetString(field)) + QLatin1Char(','); break;
                    case 1:
                    case 2: *text += QString::number(berGetInteger(field)) + QLatin1Char(','); break;
                    case 3: *text += QString::number(berGetInteger(field)) + QLatin1Char(';'); break;
                    default: break;
                    }
                }
            }
        }
    }
    // The cut is made on the joined text, not per entry, so a text of full length may end in the
    // middle of an entry.
    if (text && text->size() > kAdditionalTextLimit)
        text->truncate(kAdditionalTextLimit);
    return text;
}

} // namespace

bool Tarnic::Search(const QString& ReferenceId, const QString& ResultSetName, const QString& DatabaseName,
                    const QString& Query)
{
    beginStep("Search");
    // The query in angle brackets starts the error text afresh, so that errors appended later
    // follow the query they belong to.
    m_errorMsg = QLatin1Char('<') + Query + QLatin1Char('>');
    m_isExplain = false;
    const QByteArray pdu = searchRequest(ReferenceId, resultSetName(ResultSetName), DatabaseName,
                                         TarnicOids::kBib1, Query);
    return sendStep("Search", pdu, ReconnectTarget::SessionRecord);
}

QByteArray Tarnic::searchRequest(const QString& referenceId, const QString& resultSetName,
                                 const QString& databaseNames, const char* attributeSetOid, const QString& query,
                                 TermSource terms)
{
    beginStep("SearchRequest");
    BerNode* pdu = newRequest(22);
    if (!pdu)
        return QByteArray();
    if (!referenceId.isEmpty())
        addText(pdu, 2, referenceId);
    addInt(pdu, 13, 0); // smallSetUpperBound: the control asks for no records here
    // With bounds 0 and 1 there is no medium range: one hit or more already counts as a large set,
    // for which the target sends no records.
    addInt(pdu, 14, 1); // largeSetLowerBound
    addInt(pdu, 15, 0); // mediumSetPresentNumber
    berAddOctets(pdu, 16, BerContext, QByteArray(1, '\x01')); // replaceIndicator
    addText(pdu, 17, resultSetName);
    // One name node per database. Empty parts are skipped, so "a,,b" gives the two names "a" and
    // "b".
    BerNode* names = berAddConstructed(pdu, 18, BerContext);
    for (const QString& name : databaseNames.split(QLatin1Char(','), Qt::SkipEmptyParts))
        addText(names, 105, name);
    berAddOid(pdu, 104, BerContext, TarnicOids::kUsmarc);
    // The outer node is the query field and the inner one selects the type-1 form. The attribute
    // set goes in first, then makeType1 adds the query tree beside it.
    BerNode* type1 = berAddConstructed(berAddConstructed(pdu, 21, BerContext), 1, BerContext);
    berAddOid(type1, BerTagOid, BerUniversal, attributeSetOid);
    if (!makeType1(query, type1, terms))
        return QByteArray();
    addSessionItem(pdu);
    endStep("SearchRequest");
    return encodeRequest(pdu);
}

bool Tarnic::makeType1(const QString& query, BerNode* type1, TermSource terms)
{
    beginStep("make_type_1");
    PostfixQuery parsed;
    if (!parsed.parse(query)) {
        // The parser's messages go into the error text here, because the caller learns no more
        // than that it failed.
        appendError(parsed.errors());
        return false;
    }
    buildQuery(parsed, parsed.root(), type1, terms);
    endStep("make_type_1");
    return true;
}

void Tarnic::buildQuery(const PostfixQuery& query, int index, BerNode* parent, TermSource terms)
{
    beginStep("BuildQuery");
    const PostfixQuery::Node& node = query.nodes().at(index);
    // Anything but an operand is an operator with two subtrees. For "a AND b" the result is node 1
    // holding operand a, operand b and then node 46 with the operator; deeper queries nest further
    // nodes 1 inside.
    if (node.kind != PostfixQuery::Operand) {
        BerNode* op = berAddConstructed(parent, 1, BerContext); // rpnRpnOp
        buildQuery(query, node.left, op, terms);
        buildQuery(query, node.right, op, terms);
        BerNode* oper = berAddConstructed(op, 46, BerContext);
        // The node kind is written directly as the tag number, so the values of the operator kinds
        // are part of the wire format and cannot be renumbered freely. The operator has no
        // content, hence the empty octets.
        berAddOctets(oper, quint16(node.kind), BerContext, QByteArray());
        endStep("BuildQuery");
        return;
    }
    BerNode* operand = berAddConstructed(parent, 0, BerContext);
    const PostfixQuery::OperandParts parts = PostfixQuery::splitOperand(node.text);
    // An operand without attributes is taken as the name of an earlier result set. It passes
    // through resultSetName as in Search, so that both requests use the same form of the name.
    if (!parts.hasAttributes) {
        addText(operand, 31, resultSetName(node.text));
        endStep("BuildQuery");
        return;
    }
    BerNode* attrTerm = berAddConstructed(operand, 102, BerContext);
    BerNode* list = berAddConstructed(attrTerm, 44, BerContext);
    for (const PostfixQuery::Attribute& attribute : parts.attributes) {
        BerNode* element = berAddConstructed(list, BerTagSequence, BerUniversal);
        addInt(element, 120, attribute.type);
        addInt(element, 121, attribute.value);
    }
    // The term follows the attribute list inside the same node, so it must be added after the
    // loop.
    addTermBytes(attrTerm, parts.term, /*trace=*/true, terms);
    endStep("BuildQuery");
}

bool Tarnic::readSearchResponse(const BerNode* pdu)
{
    beginStep("SearchResponse");
    QByteArray referenceId;
    qint64 resultCount = 0;
    int searchStatus = 0;
    int resultSetStatus = 0;
    int returned = 0;
    Diagnostic diagnostic;
    std::optional<QString> additional;
    const BerNode* records = nullptr;
    // Fields are taken in whatever order they come; a repeated one replaces the earlier value, and
    // unknown ones are skipped.
    for (const BerNode* child : berChildren(pdu)) {
        switch (fieldTag(child)) {
        case 2: referenceId = berGetString(child); break;
        case 22: searchStatus = berGetInteger(child); break;
        case 23: resultCount = berGetInteger64(child); break;
        case 24: returned = berGetInteger(child); break;
        case 26: resultSetStatus = berGetInteger(child); break;
        case 28: records = child; break;
        case 130: diagnostic = readDiagnostic(child); break;
        case 201: additional = flattenOtherInformation(child, &Tarnic::fromTarget); break;
        default: break;
        }
    }
    if (records) {
        // The control asks for no records with a search; any that come are checked
        // and dropped.
        if (!isSequence(berFirstChild(records))) {
            appendError(QStringLiteral("Ill formed dataBaseOrSurDiagnostic"));
            return false;
        }
        // Checked before readRecords, so that records are not walked when their number disagrees
        // with the count the target gave.
        if (!recordCountMatches(records, returned)) {
            appendError(QStringLiteral("Record count does not match the records sent"));
            return false;
        }
        int condition = 0;
        QByteArray addinfo;
        readRecords(records, returned, &condition, &addinfo);
    }
    endStep("SearchResponse");

    beginStep("ProcessSearchResponse");
    const QString none = QStringLiteral("None provided");
    QString errorText;
    // Filled when the search failed; after a success the event carries an empty error text.
    if (!searchStatus)
        errorText = diagnostic.addinfo.isNull() ? none : fromTarget(diagnostic.addinfo);
    // The event's count is 32 bits: a larger one is reported as the largest it holds,
    // and the true count is in Status while the handler runs, and in ErrorMsg.
    const int eventCount = int(
        std::clamp<qint64>(resultCount, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // An empty text means the count fitted. A count of 3000000000 is clamped to 2147483647, the
    // two differ, and the text keeps the true number.
    const QString countText = eventCount == resultCount
                                  ? QString()
                                  : QStringLiteral("Result count %1 is beyond the event's range").arg(resultCount);
    if (!countText.isEmpty()) {
        appendError(countText);
        setStatusText(countText);
    }
    emit OnSearchResponse(fromTarget(referenceId), eventCount, qint16(resultSetStatus), searchStatus != 0,
                          diagnostic.condition, errorText, additional ? *additional : none);
    endStep("ProcessSearchResponse");
    return true;
}
