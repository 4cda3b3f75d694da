/*
 * Builds the encoded messages a scripted Z39.50 target sends back, in two ways. The init, search,
 * present and close answers grow a node tree and serialise it with encode, while the Extended
 * Services answer and the otherInformation items are joined from finished byte strings, innermost
 * element first. appendEncoded links the two by decoding finished bytes into nodes of a tree.
 * Those bytes have to outlive the encoding, so the builders hold them in locals until encode has
 * returned. Nothing is shared between calls.
 */
#include "tests/z39_50_control/fake_target/TargetPdus.h"

#include <cstdio>

namespace TargetPdus {

namespace {

BerNode* addText(BerNode* parent, quint16 tag, const QByteArray& text)
{
    return berAddOctets(parent, tag, BerContext, text);
}

// BER writes TRUE as FF here and FALSE as 00. Both arrays are built with an explicit length,
// because a zero byte taken from a C string would end it and give empty contents.
void addBoolean(BerNode* parent, quint16 tag, bool value)
{
    berAddOctets(parent, tag, BerContext, value ? QByteArray("\xFF", 1) : QByteArray(1, '\0'));
}

void addOtherInfo(BerNode* pdu, const QList<QByteArray>& items)
{
    // Without items the [201] element is left out altogether instead of being sent empty. The
    // nodes refer to the caller's items, which live in the response passed to the builder.
    if (items.isEmpty())
        return;
    BerNode* other = berAddConstructed(pdu, 201, BerContext);
    for (const QByteArray& item : items)
        appendEncoded(other, item);
}

// responseRecords [28] or nonSurrogateDiagnostic [130]; the encodings stay alive in
// `keep` until the PDU is encoded.
void addRecords(BerNode* pdu, const QList<Record>& records, const std::optional<Diagnostic>& diagnostic,
                QList<QByteArray>& keep)
{
    // Records win over the diagnostic: when both are set, only [28] is written. With neither, the
    // PDU gets no records element at all.
    if (!records.isEmpty()) {
        BerNode* list = berAddConstructed(pdu, 28, BerContext);
        for (const Record& record : records) {
            // Stored in the list before it is decoded, so the nodes refer to bytes the caller
            // owns. When the list grows, the QByteArray objects move but their heap data stays in
            // place.
            keep.append(namePlusRecord(record));
            appendEncoded(list, keep.last());
        }
    } else if (diagnostic) {
        keep.append(defaultDiagFormat(*diagnostic, 130, BerContext));
        appendEncoded(pdu, keep.last());
    }
}

} // namespace

// An empty result is reported on stderr and still returned, so the calling test has to notice it
// through its own checks.
QByteArray encode(BerNode* root)
{
    const QByteArray bytes = berEncode(root);
    if (bytes.isEmpty())
        std::fprintf(stderr, "TargetPdus: a PDU could not be encoded\n");
    return bytes;
}

// The check on consumed makes trailing bytes count as an error: two elements in one array give
// false even if the first decodes well.
bool appendEncoded(BerNode* parent, const QByteArray& element)
{
    qsizetype consumed = 0;
    return berDecodeNode(element.constData(), element.size(), parent, &consumed, parent, 1)
           && consumed == element.size();
}

QByteArray primitive(quint16 tag, quint8 cls, const QByteArray& contents)
{
    return berEncodeHeader(tag, cls, false, contents.size()) + contents;
}

// The children are joined in list order and only then measured, so a nested element has to be
// complete before its parent is built. An empty list gives an element of length zero.
QByteArray constructed(quint16 tag, quint8 cls, const QList<QByteArray>& encodedChildren)
{
    const QByteArray contents = encodedChildren.join();
    return berEncodeHeader(tag, cls, true, contents.size()) + contents;
}

QByteArray contextInteger(quint16 tag, qint32 value)
{
    // The root from berNewPool only carries the pool, so the integer is written from its first
    // child. berComputeLengths goes first, as its result sizes the buffer that berWriteNode fills.
    BerTree tree(berNewPool());
    const qsizetype size = berComputeLengths(berAddInteger(tree.get(), tag, BerContext, value));
    QByteArray out(size, '\0');
    berWriteNode(tree->child, out.data());
    return out;
}

QByteArray contextText(quint16 tag, const QByteArray& text)
{
    return primitive(tag, BerContext, text);
}

// The codec turns the dotted text into content octets on a temporary node, and primitive puts the
// header before them. Text that berAddOid refuses gives an empty array.
QByteArray oid(const QByteArray& dotted)
{
    BerTree tree(berNewPool());
    BerNode* node = berAddOid(tree.get(), BerTagOid, BerUniversal, dotted);
    if (!node)
        return {};
    return primitive(BerTagOid, BerUniversal, berGetString(node));
}

// The tag and class replace those of the SEQUENCE and add no level around it. With 130 and
// BerContext the set, condition and addinfo are therefore direct children of [130].
QByteArray defaultDiagFormat(const Diagnostic& diagnostic, quint16 tag, quint8 cls)
{
    BerTree tree(berNewTree(tag, cls));
    berAddOid(tree.get(), BerTagOid, BerUniversal, diagnostic.diagnosticSetOid);
    berAddInteger(tree.get(), BerTagInteger, BerUniversal, diagnostic.condition);
    berAddOctets(tree.get(), BerTagVisibleString, BerUniversal, diagnostic.addinfo);
    return encode(tree.get());
}

// Writes the optional name [0], then record [1], which holds either [1] with an EXTERNAL or [2]
// with a diagnostic. A set diagnostic wins, and the record's data and syntax are then ignored.
QByteArray namePlusRecord(const Record& record)
{
    BerTree tree(berNewTree(BerTagSequence, BerUniversal));
    BerNode* entry = tree.get();
    if (!record.database.isEmpty())
        addText(entry, 0, record.database);
    BerNode* choice = berAddConstructed(entry, 1, BerContext);
    // Declared outside the branch because the surrogate's nodes refer to its bytes until encode
    // runs at the end.
    QByteArray diagnostic;
    if (record.diagnostic) {
        // surrogateDiagnostic [2] DiagRec: a DefaultDiagFormat.
        BerNode* surrogate = berAddConstructed(choice, 2, BerContext);
        diagnostic = defaultDiagFormat(*record.diagnostic);
        appendEncoded(surrogate, diagnostic);
    } else {
        BerNode* external = berAddConstructed(berAddConstructed(choice, 1, BerContext), BerTagExternal,
                                              BerUniversal);
        if (!record.syntaxOid.isEmpty())
            berAddOid(external, BerTagOid, BerUniversal, record.syntaxOid);
        if (record.indirectReference)
            berAddInteger(external, BerTagInteger, BerUniversal, *record.indirectReference);
        berAddOctets(external, 1, BerContext, record.data); // octet-aligned
    }
    return encode(entry);
}

QByteArray initResponse(const InitResponse& response)
{
    BerTree tree(berNewTree(InitResponseTag, BerContext));
    BerNode* pdu = tree.get();
    if (!response.referenceId.isEmpty())
        addText(pdu, 2, response.referenceId);
    berAddBitString(pdu, 3, BerContext, response.protocolVersion);
    berAddBitString(pdu, 4, BerContext, response.options);
    berAddInteger(pdu, 5, BerContext, response.preferredMessageSize);
    berAddInteger(pdu, 6, BerContext, response.exceptionalRecordSize);
    addBoolean(pdu, 12, response.result);
    addText(pdu, 110, response.implementationId);
    addText(pdu, 111, response.implementationName);
    addText(pdu, 112, response.implementationVersion);
    addOtherInfo(pdu, response.otherInfo);
    return encode(pdu);
}

// The fields follow the order of the protocol's definition, which puts searchStatus [22] behind
// [25]. The counts are sent as given and are not derived from the records, so a caller that adds
// records sets numberOfRecordsReturned too.
QByteArray searchResponse(const SearchResponse& response)
{
    BerTree tree(berNewTree(SearchResponseTag, BerContext));
    BerNode* pdu = tree.get();
    QList<QByteArray> keep;
    if (!response.referenceId.isEmpty())
        addText(pdu, 2, response.referenceId);
    berAddInteger(pdu, 23, BerContext, response.resultCount);
    berAddInteger(pdu, 24, BerContext, response.numberOfRecordsReturned);
    berAddInteger(pdu, 25, BerContext, response.nextResultSetPosition);
    addBoolean(pdu, 22, response.searchStatus);
    if (response.resultSetStatus)
        berAddInteger(pdu, 26, BerContext, *response.resultSetStatus);
    if (response.presentStatus)
        berAddInteger(pdu, 27, BerContext, *response.presentStatus);
    addRecords(pdu, response.records, response.diagnostic, keep);
    addOtherInfo(pdu, response.otherInfo);
    return encode(pdu);
}

QByteArray presentResponse(const PresentResponse& response)
{
    BerTree tree(berNewTree(PresentResponseTag, BerContext));
    BerNode* pdu = tree.get();
    QList<QByteArray> keep;
    if (!response.referenceId.isEmpty())
        addText(pdu, 2, response.referenceId);
    // A count set by the caller goes out even if it disagrees with the records. Otherwise two
    // records give 2 here and, with nextResultSetPosition left at 0, position 3 in [25].
    const qint32 returned = response.numberOfRecordsReturned.value_or(qint32(response.records.size()));
    berAddInteger(pdu, 24, BerContext, returned);
    berAddInteger(pdu, 25, BerContext,
                  response.nextResultSetPosition ? response.nextResultSetPosition : returned + 1);
    berAddInteger(pdu, 27, BerContext, response.presentStatus);
    addRecords(pdu, response.records, response.diagnostic, keep);
    addOtherInfo(pdu, response.otherInfo);
    return encode(pdu);
}

namespace {

// TaskPackage's targetPart: updateStatus [1], globalDiagnostics [2], taskPackageRecords [3].
QByteArray esTargetPart(const EsResponse& response)
{
    // updateStatus is always present; [2] and [3] appear only when they have something to hold.
    QList<QByteArray> parts{contextInteger(1, response.updateStatus)};
    if (!response.updateError.isEmpty())
        parts.append(constructed(2, BerContext, {defaultDiagFormat({0, response.updateError})}));
    QList<QByteArray> entries;
    // The record and the record error are independent. With both set, [3] holds two entries, the
    // record first.
    if (!response.record.isEmpty()) {
        // recordOrSurDiag [1] { record [1] EXTERNAL { syntax, octet-aligned [1] } }
        const QByteArray external = constructed(
            1, BerContext, {oid(response.recordSyntaxOid), primitive(1, BerContext, response.record)});
        entries.append(constructed(BerTagSequence, BerUniversal, {constructed(1, BerContext, {external})}));
    }
    if (!response.recordError.isEmpty()) {
        const QByteArray diagnostic = constructed(
            2, BerContext, {defaultDiagFormat({response.recordErrorCondition, response.recordError})});
        entries.append(constructed(BerTagSequence, BerUniversal, {constructed(1, BerContext, {diagnostic})}));
    }
    if (!entries.isEmpty())
        parts.append(constructed(3, BerContext, entries));
    return constructed(BerTagSequence, BerUniversal, parts);
}

} // namespace

// An error text decides whether its diagnostic is sent: esErrorCondition without esError is
// dropped, and so is recordErrorCondition without recordError. With taskPackage false, the update
// and record fields are not sent either.
QByteArray esResponse(const EsResponse& response)
{
    QList<QByteArray> parts;
    if (!response.referenceId.isEmpty())
        parts.append(contextText(2, response.referenceId));
    parts.append(contextInteger(3, response.esStatus));
    if (!response.esError.isEmpty())
        parts.append(
            constructed(4, BerContext, {defaultDiagFormat({response.esErrorCondition, response.esError})}));
    if (response.taskPackage) {
        // taskPackage [5] EXTERNAL { package, single-ASN1-type [0] { taskPackage [2] {
        //   originPart [1] { action, database }, targetPart [2] } } }
        const QByteArray originPart = constructed(
            1, BerContext, {constructed(BerTagSequence, BerUniversal, {contextInteger(1, 1)})});
        const QByteArray package = constructed(2, BerContext,
                                               {originPart, constructed(2, BerContext, {esTargetPart(response)})});
        parts.append(
            constructed(5, BerContext, {oid(response.packageOid), constructed(0, BerContext, {package})}));
    }
    return constructed(ExtendedServicesResponseTag, BerContext, parts);
}

QByteArray close(int closeReason, const QByteArray& diagnosticInformation, const QByteArray& referenceId)
{
    BerTree tree(berNewTree(CloseTag, BerContext));
    BerNode* pdu = tree.get();
    if (!referenceId.isEmpty())
        addText(pdu, 2, referenceId);
    berAddInteger(pdu, 211, BerContext, closeReason);
    if (!diagnosticInformation.isEmpty())
        addText(pdu, 3, diagnosticInformation);
    return encode(pdu);
}

// Only the size matters, so the data is plain filler. The PDU comes out larger than recordOctets,
// since the headers and the other fields are added to it.
QByteArray largePresentResponse(qsizetype recordOctets)
{
    Record record;
    record.data = QByteArray(recordOctets, 'x');
    PresentResponse response;
    response.records = {record};
    return presentResponse(response);
}

QByteArray isoRecord(char leader09, const QByteArray& tag, const QByteArray& text)
{
    // The literal is split after \x1f because a hex escape takes every hex digit that follows, and
    // the subfield code "a" is one.
    const QByteArray field = QByteArray("10\x1f"
                                        "a")
                             + text + '\x1e';
    // 24 bytes of leader, one directory entry of 12 and its terminator put the data at 37. For the
    // text "abc" the field has 8 bytes, so the length is 37 + 8 + 1 = 46, the last byte being the
    // record terminator.
    const int base = 24 + 12 + 1;
    const int length = base + int(field.size()) + 1;
    QByteArray record = QByteArray::number(length).rightJustified(5, '0') + "nam ";
    record += QByteArray(1, leader09) + "22" + QByteArray::number(base).rightJustified(5, '0') + "   4500";
    // The entry is tag, four-digit length and five-digit offset. The length has room for 9999
    // bytes, which allows 9994 bytes of text beside the indicators, subfield mark and terminator.
    record += tag.left(3) + QByteArray::number(field.size()).rightJustified(4, '0') + "00000" + '\x1e' + field
              + '\x1d';
    return record;
}

QByteArray charsetItem(const QByteArray& encodingLevelOid)
{
    QByteArray level = oid(encodingLevelOid);
    // Implicit tagging changes the identifier byte alone, from 06 to 82; the length and contents
    // written by oid stay valid.
    level[0] = char(0x82); // [2] IMPLICIT OBJECT IDENTIFIER
    // originProposal/targetResponse [2] { selectedCharSets [1] { iso10646 [2] { level } } }
    return externalItem("1.2.840.10003.15.3",
                        {constructed(2, BerContext,
                                     {constructed(1, BerContext, {constructed(2, BerContext, {level})})})});
}

// Here [4] takes the place of the EXTERNAL tag, so the OID and the [0] wrapper sit directly
// beneath it.
QByteArray externalItem(const QByteArray& oidText, const QList<QByteArray>& singleAsn1Children)
{
    return constructed(BerTagSequence, BerUniversal,
                       {constructed(4, BerContext,
                                    {oid(oidText), constructed(0, BerContext, singleAsn1Children)})});
}

QByteArray binaryItem(const QByteArray& bytes)
{
    return constructed(BerTagSequence, BerUniversal, {primitive(3, BerContext, bytes)});
}

QByteArray characterItem(const QByteArray& text)
{
    return constructed(BerTagSequence, BerUniversal, {primitive(2, BerContext, text)});
}

} // namespace TargetPdus
