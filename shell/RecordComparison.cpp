/*
 * Lines up the edited and the proofread version of a MARC record as rows of a two-sided list.
 * load() decodes both versions, lists each edited field beside its proofread partner, and then
 * inserts the proofread fields that found none. Both passes work on m_rows, and the second relies
 * on the rows that the first has placed. List row 0 is the header, which is not stored, so list
 * row n is element n - 1 of m_rows.
 */
#include "shell/FieldDefinitions.h"
#include "shell/RecordComparison.h"

#include "platform/core/CharsetNames.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "record/Iso2709Reader.h"
#include "record/RecordLookup.h"
#include "shell/ErrorMessages.h"
#include "shell/InterfaceTexts.h"
#include "shell/SinkMessages.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

using Mark = ComparisonRow::Mark;

constexpr int kContentWidth = 3600;
constexpr int kTwipsPerCharacter = 190;
constexpr int kSingleLineHeight = 300;
constexpr int kLineHeight = 280;
constexpr int kMaxLines = 10;
constexpr int kMaxHeight = 3000;

// A tag as a number for the insert search; a tag that is no number counts as 0.
int tagNumber(const QString& tag)
{
    bool ok = false;
    const int n = tag.toInt(&ok);
    return ok ? n : 0;
}

void mark(ComparisonRow& row, std::initializer_list<int> columns, Mark m)
{
    for (int c : columns)
        row.marks[c] = m;
}

} // namespace

RecordComparison::RecordComparison(platform::SettingsStore& settings, platform::MessageSink& messages)
    : m_settings(settings), m_messages(messages)
{
    // One blank row is there from the start and stays last, since fields are inserted in front of
    // it.
    m_rows.append(ComparisonRow{});
}

QString RecordComparison::readerCharset(const QString& stored)
{
    // The stored name is mapped to one the reader is given: Unicode becomes UCS-2, and an empty or
    // default name becomes GBK. Other names pass through unchanged.
    if (stored.compare(platform::charsets::kUnicode, Qt::CaseInsensitive) == 0)
        return QString(platform::charsets::kUcs2);
    if (stored.isEmpty() || stored.compare(platform::charsets::kDefault, Qt::CaseInsensitive) == 0)
        return QString(platform::charsets::kGbk);
    return stored;
}

QStringList RecordComparison::headers()
{
    const QString tag = uiString(2108);
    const QString indicator = uiString(2109);
    const QString content = uiString(2111);
    return {uiString(2107), tag, indicator, content, QStringLiteral("  "), tag, indicator, content};
}

QList<int> RecordComparison::widths()
{
    return {2200, 400, 300, kContentWidth, 200, 400, 300, kContentWidth};
}

int RecordComparison::rowHeight(const QString& content, const QString& checkContent)
{
    // The division is between integers, so 3600 / 190 gives 18 characters a line. A text of 18
    // characters is one line and 300 high; 40 characters give 2.2 lines, rounded down to 2 plus 1,
    // and so 3 * 280 = 840. The longer of the two contents decides.
    const double perLine = kContentWidth / kTwipsPerCharacter;
    const double lines = std::max(content.size(), checkContent.size()) / perLine;
    if (lines <= 1)
        return kSingleLineHeight;
    if (lines <= kMaxLines)
        return (int(std::floor(lines)) + 1) * kLineHeight;
    return kMaxHeight;
}

QString RecordComparison::text(int listRow, int column) const
{
    if (listRow == 0)
        return headers().value(column);
    // A position outside the list gives an empty text, so callers may ask without checking first.
    if (listRow < 1 || listRow > int(m_rows.size()) || column < 0 || column >= kColumns)
        return {};
    return m_rows.at(listRow - 1).cells[column];
}

int RecordComparison::countTagRows(const QString& tag) const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(),
                             [&](const ComparisonRow& r) { return r.cells[ColTag] == tag; }));
}

int RecordComparison::findTagInsertRow(const QString& tag) const
{
    const int searched = tagNumber(tag);
    // Row 0 is the header: nothing goes before it, not even the leader "000".
    int lo = 1;
    // The search halves the range and so relies on tags that rise down the list. The last row is
    // never compared, only returned when the tag is higher than those before it.
    int hi = rowCount() - 1;
    while (hi > lo) {
        const int mid = (lo + hi) / 2;
        QString rowTag = text(mid, ColTag);
        // A row that exists only in the proofread version has no edited tag, so its proofread tag
        // stands in.
        if (rowTag.isEmpty())
            rowTag = text(mid, ColCheckTag);
        // An equal tag moves hi down, so the first row of that tag is found. With 100, 200, 300
        // and the blank row 4, a search for 200 tries row 2, then row 1, and returns 2.
        if (searched > tagNumber(rowTag))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Behind the rows already listed for the tag, so that fields of one tag keep
// their record order.
int RecordComparison::insertRowAfterTag(const QString& tag) const
{
    int at = findTagInsertRow(tag);
    while (at < rowCount() - 1
           && (text(at, ColTag) == tag || (text(at, ColTag).isEmpty() && text(at, ColCheckTag) == tag)))
        ++at;
    return at;
}

void RecordComparison::insertRow(int listRow, ComparisonRow row)
{
    row.height = rowHeight(row.cells[ColContent], row.cells[ColCheckContent]);
    m_rows.insert(listRow - 1, std::move(row));
}

QString RecordComparison::caption(const QString& tag) const
{
    return readDefinition(m_settings, m_format, tag, QStringLiteral("caption"));
}

ColfieldPtr RecordComparison::readVersion(const QByteArray& bytes, const QString& charset)
{
    // A version with no data counts as a record without fields and raises no message.
    if (bytes.isEmpty())
        return std::make_shared<colfield>();
    Iso2709ReadStatus status;
    ColfieldPtr record = readIso2709(readerCharset(charset), m_format, false, bytes, &status);
    // A damaged record is reported, but whatever the reader returned is still compared. The result
    // is never null, so load() can dereference it.
    if (!status.ok()) {
        tell(m_messages, QStringLiteral("marc记录出错"));
        showFixedError(m_messages, status.reportedErrorNumber());
    }
    return record ? record : std::make_shared<colfield>();
}

void RecordComparison::load(const MarcRow& row)
{
    m_rows = {ComparisonRow{}};
    m_memo = row.message;
    // The format must be set before the versions are read, because both the reader and caption()
    // use it.
    m_format = row.marctype;
    const ColfieldPtr edited = readVersion(row.editmarc, row.language);
    const ColfieldPtr checked = readVersion(row.checkmarc, row.checklan);
    pairEditedFields(*edited, *checked);
    addProofreadOnly(*edited, *checked);
}

void RecordComparison::pairEditedFields(const colfield& edited, const colfield& checked)
{
    int r = 1;
    for (const FieldPtr& f : edited.fields()) {
        ComparisonRow out;
        out.cells[ColCaption] = caption(f->id());
        out.cells[ColTag] = f->id();
        out.cells[ColIndicator] = f->indicator();
        out.cells[ColContent] = f->content();
        // Rows already listed for the tag give the occurrence to look for. When two 700 fields are
        // listed, the next edited 700 is paired with the third proofread one. The count must be
        // taken before this row is inserted.
        const int k = countTagRows(f->id()) + 1;
        const int at = findMarcPos(checked, TagMatch::Exact, f->id(), m_format, k, kWholeField, 0, false).field;
        // Field positions count from 1; a result outside the record means that there is no
        // partner.
        if (at >= 1 && at <= checked.count()) {
            const FieldPtr pair = checked.Item(at);
            out.cells[ColCheckTag] = pair->id();
            out.cells[ColCheckIndicator] = pair->indicator();
            out.cells[ColCheckContent] = pair->content();
            // A paired field whose proofread content is empty is a difference,
            // not a missing field.
            if (pair->content() != f->content())
                mark(out, {ColContent, ColCheckContent}, Mark::ContentDiffers);
            if (pair->indicator() != f->indicator())
                mark(out, {ColIndicator, ColCheckIndicator}, Mark::IndicatorsDiffer);
        } else {
            mark(out, {ColCheckTag, ColCheckIndicator, ColCheckContent}, Mark::Missing);
        }
        insertRow(r++, std::move(out));
    }
}

// Proofread fields with no edited partner: a tag the edited version lacks, and
// the fields of a tag beyond the edited version's count of it.
void RecordComparison::addProofreadOnly(const colfield& edited, const colfield& checked)
{
    QHash<QString, int> editedCount;
    for (const FieldPtr& f : edited.fields())
        ++editedCount[f->id()];
    QHash<QString, int> seen;
    for (const FieldPtr& f : checked.fields()) {
        // The first occurrences were paired already, as many as the edited version has. With two
        // edited 700 fields and three proofread ones, only the third gets a row of its own here.
        const int occurrence = ++seen[f->id()];
        if (occurrence <= editedCount.value(f->id()))
            continue;
        ComparisonRow out;
        out.proofreadOnly = true;
        out.cells[ColCaption] = caption(f->id());
        out.cells[ColCheckTag] = f->id();
        out.cells[ColCheckIndicator] = f->indicator();
        out.cells[ColCheckContent] = f->content();
        mark(out, {ColTag, ColIndicator, ColContent}, Mark::Missing);
        insertRow(insertRowAfterTag(f->id()), std::move(out));
    }
}

} // namespace shell
