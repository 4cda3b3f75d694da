/*
 * Judges one record and turns what it finds into text lines and row marks on the grid. The steps
 * called from checkdata share a FindingLists, whose entry i - 1 belongs to the field numbered i,
 * while a RecordSubfields split counts fields from 0. The leader step may rewrite the first field,
 * so it runs before the steps that rely on the split and may force a new split. Each step answers
 * pass or fail, and report words the lists only when some step failed. planDataCheck decides
 * beforehand whether and at what level to check, and checkCopy makes the copy that may be
 * normalised.
 */
#include "validation/DataCheck.h"

#include "platform/core/SettingKeys.h"
#include "record/RecordLookup.h"
#include "record/TagRules.h"
#include "validation/CheckGrid.h"
#include "validation/DateChecks.h"
#include "validation/FieldFinder.h"
#include "validation/FindingLists.h"
#include "validation/FixedPositionChecks.h"
#include "validation/IsbnIssn.h"
#include "validation/RecordSubfields.h"
#include "validation/RuleTables.h"
#include "validation/StoreMemo.h"
#include "validation/SubfieldCodeChecks.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <vector>

namespace validation {

namespace {

const QString kLineEnd = QStringLiteral("\n\r");
const QString kFieldWord = QStringLiteral("字段：");

// Passes when the format has no ISBN tag or the record has neither field. Otherwise each non-empty
// |a of those fields is tested, and one bad value fails the record.
bool isbnAndIssn(const RecordSubfields& split, const DataCheckInput& in, FindingLists& lists)
{
    const IsbnIssnTags tags = isbnissntags(in.format);
    if (tags.isbn.isEmpty())
        return true;
    // Both tags are three digits: fields are told by the numbers the split keeps.
    const int isbnNumber = threeDigitNumber(tags.isbn);
    const int issnNumber = threeDigitNumber(tags.issn);
    // Asking the split for the two numbers first spares the walk over all fields when neither tag
    // is there.
    if (!split.holdsNumber(isbnNumber) && !split.holdsNumber(issnNumber))
        return true;
    bool ok = true;
    for (int i = 0; i < split.fieldCount(); ++i) {
        const int number = split.tagNumberOf(i);
        const bool isbn = number == isbnNumber;
        if (!isbn && number != issnNumber)
            continue;
        for (const SubfieldView& s : split.of(i)) {
            if (s.code.size() != 2 || s.code[0] != u'|' || s.code[1] != u'a' || s.data.isEmpty())
                continue;
            const QString value = s.data.toString();
            const QString kind = isbn ? QStringLiteral("isbn") : QStringLiteral("issn");
            if (in.messages ? checkisbnissn(value, kind, *in.messages) : checkisbnissn(value, kind))
                continue;
            // The text is set only once per field, so two bad |a in one field give a single
            // finding; ok still turns false for each.
            if (lists.warnings[i].isEmpty())
                lists.warnings[i] = isbn ? QStringLiteral("ISBN错误;") : QStringLiteral("ISSN错误;");
            ok = false;
        }
    }
    return ok;
}

// Compares through at() before writing, because the writable operator[] detaches a QString that
// shares its data. A leader whose positions are already right is therefore not copied.
void setAt(QString& s, int index, QChar c)
{
    if (s.at(index) != c)
        s[index] = c;
}

// Leader positions within the leader field: /05 0, /06 1, /07 2, /08 3, /09 4, /17 5, /18 6.
bool leaderRules(QString& leader, const DataCheckInput& in, QString& errors)
{
    // The leader needs at least 7 characters here. Groups 1 and 3 follow one set of rules, 0 and 2
    // the other. At level X the positions are mostly judged, at every other level they are
    // overwritten instead. For example "nam" padded to 7 at level X in group 1 passes /05 with n
    // and /08 and /17 with blanks, gets a at /09, and fails at /18, where a blank is neither a nor
    // i.
    const int lg = in.langgroup;
    const bool marc21 = lg == 1 || lg == 3;
    const bool cnmarc = lg == 0 || lg == 2;
    const QChar l05 = leader.at(0), l08 = leader.at(3), l17 = leader.at(5);
    if (isLevel(in.level, u'X')) {
        if (marc21 && !QStringLiteral("ancp").contains(l05))
            errors += QStringLiteral("头标区/05应为n,a,c或p;");
        if (cnmarc && !QStringLiteral("cnp").contains(l05))
            errors += QStringLiteral("头标区/05应为n,c或p;");
        if (marc21 && l08 != QLatin1Char('a') && l08 != QLatin1Char(' '))
            errors += QStringLiteral("头标区/08应为a或空位;");
        if (cnmarc && l08 != QLatin1Char('0') && l08 != QLatin1Char(' '))
            errors += QStringLiteral("头标区/08应为0或空位;");
        // Position /09 is filled in even at level X, so it never yields a finding.
        if (marc21)
            setAt(leader, 4, QLatin1Char('a'));
        if (lg == 3 && l17 != QLatin1Char('4') && l17 != QLatin1Char('1'))
            errors += QStringLiteral("头标区/17应为4或1;");
        if (lg != 3 && l17 != QLatin1Char('1') && l17 != QLatin1Char(' '))
            errors += QStringLiteral("头标区/17应为1或空位;");
    } else {
        // Outside level X, /05 and /08 are set without being judged, whatever the language group.
        setAt(leader, 0, QLatin1Char('n'));
        setAt(leader, 3, QLatin1Char(' '));
        const bool brief = isLevel(in.level, u'J');
        if (brief && marc21) {
            setAt(leader, 5, QLatin1Char('7'));
            setAt(leader, 4, QLatin1Char('a'));
        } else if (brief && cnmarc) {
            setAt(leader, 5, QLatin1Char('3'));
        } else if (lg == 1) {
            setAt(leader, 5, QLatin1Char('5'));
            setAt(leader, 4, QLatin1Char('a'));
        } else if (cnmarc) {
            setAt(leader, 5, QLatin1Char('4'));
        }
    }
    // Position /18 is treated at every level: group 1 is judged, group 3 gets i, and the rest get
    // a blank.
    const QChar l18 = leader.at(6);
    if (lg == 1 && l18 != QLatin1Char('a') && l18 != QLatin1Char('i'))
        errors += QStringLiteral("头标区/18应为a或i;");
    else if (lg == 3)
        setAt(leader, 6, QLatin1Char('i'));
    else if (lg != 1)
        setAt(leader, 6, QLatin1Char(' '));
    // errors is the first entry of the error lists. The ISBN step before this one writes only
    // warnings, so an empty text means that no leader rule failed.
    return errors.isEmpty();
}

// The leader is field 1 of the record and entry 0 of the lists. A record without fields passes, as
// there is nothing to judge.
bool leaderStep(colfield& record, const DataCheckInput& in, FindingLists& lists)
{
    if (record.count() == 0)
        return true;
    field& leaderField = *record.Item(1);
    QString leader = leaderField.content();
    // leaderRules reads and writes up to index 6, so a shorter leader is filled with blanks first.
    if (leader.size() < 7)
        leader = leader.leftJustified(7, QLatin1Char(' '));
    const bool ok = leaderRules(leader, in, lists.errors[0]);
    // Writes back only on a difference; padding alone counts as one, so a short leader is stored
    // at its full 7 characters.
    if (leader != leaderField.content())
        leaderField.setContent(leader);
    return ok;
}

// Chooses the tags by level and language group, then counts each one's fields. A combination that
// no branch names leaves the tag list empty and passes.
bool repeatLimits(const RecordSubfields& split, const DataCheckInput& in, const platform::SettingsStore& settings,
                  FindingLists& lists)
{
    QStringList tags;
    const int lg = in.langgroup;
    if (isLevel(in.level, u'X') && (lg == 0 || lg == 2))
        tags = configuredTags(settings, in.format, 675, 696);
    else if (isLevel(in.level, u'X') && (lg == 1 || lg == 3))
        tags = {QStringLiteral("093"), QStringLiteral("094"), QStringLiteral("095"), QStringLiteral("096")};
    else if (isLevel(in.level, u'J') && lg == 3)
        tags = {QStringLiteral("093"), QStringLiteral("094"), QStringLiteral("095")};
    bool ok = true;
    // A result of up to 2 passes. The call stands before "&& ok", so the remaining tags are still
    // checked, and their findings collected, after one has failed.
    for (const QString& tag : tags)
        ok = checkrepeatlimit(split, tag, lists.errors) <= 2 && ok;
    return ok;
}

// Applies only at level X; other levels pass untouched. The group picks the fixed field to judge,
// 100 or 008, first its positions and then its dates. Findings go to the warnings, yet they fail
// the check like errors.
bool fullLevelChecks(const colfield& record, const DataCheckInput& in, FindingLists& lists)
{
    if (!isLevel(in.level, u'X'))
        return true;
    const QString& f = in.format;
    bool ok = true;
    if (in.langgroup == 0 || in.langgroup == 2) {
        ok = check100positions(record, f, lists.warnings) && ok;
        ok = check100dates(record, f, lists.warnings) && ok;
        // The default subtype of -1 stays outside this range, so an unset subtype skips the test.
        if (in.doctype == 3 && in.subtype >= 0 && in.subtype <= 5)
            ok = check106and121(record, f, lists.warnings) && ok;
    } else if (in.langgroup == 1 || in.langgroup == 3) {
        ok = check008positions(in.langgroup, record, f, lists.warnings) && ok;
        ok = check008dates(record, f, lists.warnings) && ok;
    }
    return ok;
}

// A tag of up to three characters as one number (its length included), for
// sorting; false for a longer tag.
bool packTag(const QString& tag, quint64* key)
{
    if (tag.size() > 3)
        return false;
    // The length sits above bit 48 and the characters at bits 32, 16 and 0. "200" becomes 3, 0x32,
    // 0x30, 0x30 from the top down. With the length included, a short tag cannot equal a longer
    // one that ends in null characters. Shorter tags sort first, which is harmless as both lists
    // use the same order.
    quint64 k = quint64(tag.size()) << 48;
    for (qsizetype c = 0; c < tag.size(); ++c)
        k |= quint64(tag.at(c).unicode()) << (32 - 16 * c);
    *key = k;
    return true;
}

// The grid row of each field: the k-th field of a tag is shown in the k-th row
// of that tag, whatever order the checked copy keeps its tags in. A field
// past the last row of its tag gets the rows after the grid's last, one each.
// This form serves any tag (a slow path for tags longer than three characters).
QList<int> fieldRowsByText(const colfield& record, const CheckGrid& grid)
{
    // Example: the grid holds 200, 606, 606, 700 in rows 2 to 5 and the record has four 606
    // fields. The first two get rows 3 and 4; the third finds only 700 in row 5 and gets 6, the
    // fourth gets 7.
    const int last = grid.lastRow();
    // Where the search for a tag's first row would stop, found in one pass.
    QHash<QString, int> firstRow;
    for (int row = 2; row <= last; ++row) {
        QString tag = grid.tag(row);
        if (!tag.isEmpty() && !firstRow.contains(tag))
            firstRow.insert(std::move(tag), row);
    }
    // Indexed by field number counted from 1, hence the extra place. Entries 0 and 1 stay 0, as
    // the leader is not placed here.
    QList<int> rows(record.count() + 1, 0);
    QHash<QString, int> nextFrom;
    for (int i = 2; i <= record.count(); ++i) {
        const QString& tag = record.fields().at(i - 1)->id();
        const auto next = nextFrom.constFind(tag);
        // A tag seen before goes on after its last row, a new one starts at its first row, and one
        // the grid lacks starts past the end, never above row 2.
        int row = next != nextFrom.cend() ? *next : firstRow.value(tag, std::max(last + 1, 2));
        while (row <= last && grid.tag(row) != tag)
            ++row;
        rows[i] = row;
        nextFrom[tag] = row + 1;
    }
    return rows;
}

// The same rows for short tags, by sorting the grid's tag rows and the
// record's fields by tag: no string is hashed or compared.
QList<int> fieldRows(const colfield& record, const CheckGrid& grid)
{
    struct Entry
    {
        quint64 key;
        int at; // a grid row, or a field number
        // By tag, then in their own order: what a stable sort by tag gives.
        bool operator<(const Entry& o) const { return key < o.key || (key == o.key && at < o.at); }
    };
    // Kept between calls so that their memory is reused; they must be cleared first, or entries of
    // the previous record would be sorted in.
    thread_local std::vector<Entry> tagRows, fields;
    tagRows.clear();
    fields.clear();
    const int last = grid.lastRow();
    quint64 key = 0;
    bool shortTags = true;
    // After the first long tag, key is no longer refreshed and the entries are meaningless; the
    // test below drops them by changing to the text form.
    grid.forEachTagRow([&](int row, const QString& tag) {
        shortTags = shortTags && packTag(tag, &key);
        tagRows.push_back({key, row});
    });
    if (!shortTags)
        return fieldRowsByText(record, grid);
    const QList<FieldPtr>& all = record.fields();
    for (int i = 2; i <= int(all.size()); ++i) {
        if (!packTag(all.at(i - 1)->id(), &key))
            return fieldRowsByText(record, grid);
        fields.push_back({key, i});
    }
    std::sort(tagRows.begin(), tagRows.end());
    std::sort(fields.begin(), fields.end());
    QList<int> rows(all.size() + 1, 0);
    const int past = std::max(last + 1, 2);
    auto tagRow = tagRows.cbegin();
    for (auto f = fields.cbegin(); f != fields.cend();) {
        const quint64 k = f->key;
        // Both lists are in key order, so tagRow only ever moves forward and one pass serves all
        // fields.
        while (tagRow != tagRows.cend() && tagRow->key < k)
            ++tagRow;
        auto own = tagRow;
        int beyond = past;
        for (; f != fields.cend() && f->key == k; ++f) {
            // The k-th field of a tag takes the k-th row with the same key. Once those rows run
            // out, the rest count up from past the grid's end. That count begins anew for each
            // tag, so surplus fields of two tags can carry the same row number.
            if (own != tagRows.cend() && own->key == k) {
                rows[f->at] = own->at;
                ++own;
                beyond = last + 1;
            } else {
                rows[f->at] = beyond++;
            }
        }
        tagRow = own;
    }
    return rows;
}

// Writes the record-level error first, then the leader's, then the other fields in record order.
// Old marks must be cleared before this runs, since it only adds marks.
void report(const colfield& record, const FindingLists& lists, CheckGrid& grid, QString& text)
{
    const int n = lists.recordLevel();
    if (!lists.errors[n].isEmpty())
        text += QStringLiteral("ERROR:\t") + lists.errors[n] + kLineEnd;
    // In a record without fields, entry 0 is the record-level entry itself, already written above;
    // the test on n keeps it from being worded again as a leader error.
    if (n > 0 && !lists.errors[0].isEmpty()) {
        text += QStringLiteral("(2)ERROR:\t记录头标：") + lists.errors[0] + kLineEnd;
        grid.setrowstatus(2, 2, QStringLiteral("ERROR"));
    }
    // Most fields have no finding: nothing is worded or placed for them.
    const auto hasFinding = [&](int i) {
        return !lists.errors[i - 1].isEmpty() || !lists.warnings[i - 1].isEmpty();
    };
    // The search for a first finding comes before fieldRows, so the sorting is done only if some
    // field will be worded.
    int first = 2;
    while (first <= n && !hasFinding(first))
        ++first;
    if (first > n)
        return;
    const QList<int> rows = fieldRows(record, grid);
    for (int i = first; i <= n; ++i) {
        if (!hasFinding(i))
            continue;
        // The number shown is the grid row, which can differ from the field's number in the
        // record.
        const int row = rows[i];
        const QString number = QString::number(row);
        const QString& tag = record.fields().at(i - 1)->id();
        // "(row)KIND:\tTAG字段：FINDINGS", appended piece by piece.
        const auto line = [&](QLatin1String kind, const QString& findings) {
            text += QLatin1Char('(');
            text += number;
            text += QLatin1Char(')');
            text += kind;
            text += tag;
            text += kFieldWord;
            text += findings;
            text += kLineEnd;
        };
        // A field beyond the grid's last row still gets its text line, but there is no row to
        // mark.
        const bool onGrid = row <= grid.lastRow();
        if (!lists.errors[i - 1].isEmpty()) {
            line(QLatin1String("ERROR:\t"), lists.errors[i - 1]);
            if (onGrid)
                grid.setrowstatus(row, 2, QStringLiteral("ERROR"));
        }
        if (!lists.warnings[i - 1].isEmpty()) {
            line(QLatin1String("Warning:\t"), lists.warnings[i - 1]);
            // An error outranks a warning: with both, two lines are written and the row keeps
            // ERROR.
            if (onGrid && lists.errors[i - 1].isEmpty())
                grid.setrowstatus(row, 2, QStringLiteral("Warning"));
        }
    }
}

// Puts each marked row back to the status the grid holds for it. The first test skips the walk
// over the rows when no mark can be showing.
void clearOldMarks(CheckGrid& grid)
{
    if (!grid.mayShowFindings())
        return;
    for (int row = 2; row <= grid.lastRow(); ++row) {
        if (grid.showsFinding(row))
            grid.setrowstatus(row, 2, grid.status(row));
    }
}

} // namespace

// Each step is called to the left of "&& ok", so a failure does not stop later steps and one run
// collects all findings. The level S branch is the exception and ends after the leader.
bool checkdata(colfield& record, const DataCheckInput& in, const platform::SettingsStore& settings,
               CheckGrid& grid, QString& resultText, const RecordSubfields* given)
{
    FindingLists lists(record.count());
    bool ok = true;
    // One split of the subfields for the whole check. The leader's
    // normalisation changes only the first field's content, so the split
    // serves after it unless it viewed that field; the rule tables change only
    // indicators.
    std::optional<RecordSubfields> own;
    // A given split is used only if it was made from this very record object and its field count
    // still agrees. own holds any replacement and has to live as long as split points to it.
    const RecordSubfields* split = given && &given->record() == &record && given->fieldCount() == record.count()
                                       ? given
                                       : &own.emplace(record);
    if (in.isbnTest)
        ok = isbnAndIssn(*split, in, lists) && ok;
    ok = leaderStep(record, in, lists) && ok;
    if (isLevel(in.level, u'S')) {
        // Own holdings: only the leader is judged; its finding is the line.
        if (!lists.errors[0].isEmpty())
            resultText += QStringLiteral("(2)ERROR:\t记录头标：") + lists.errors[0] + kLineEnd;
        return ok;
    }
    // A split that found subfields in the first field may view text the leader step has just
    // replaced. Splitting anew drops those views; the caller's split itself is not changed.
    if (split->fieldCount() > 0 && !split->of(0).empty())
        split = &own.emplace(record);
    ok = checksubfieldcodes(*split, in.format, in.langgroup, settings, lists.warnings) && ok;
    ok = repeatLimits(*split, in, settings, lists) && ok;
    const RuleTableInput tables{in.format, in.langgroup, in.doctype, in.subtype, in.level, in.newRecord};
    ok = checkruletable(record, *split, tables, settings, lists) && ok;
    ok = fullLevelChecks(record, in, lists) && ok;
    // Emptied, its memory kept: a caller that checks record after record
    // words each record's findings into the same text.
    resultText.truncate(0);
    thread_local StoreMemo<QStringList> exemptMemo;
    const QStringList& exempt = exemptMemo.get(settings, QString(), [&] {
        return exemptLibraryCodes(platform::readValue(settings, platform::Setting::ExemptCodes));
    });
    ok = checklibrarycode(record, in.newRecord, ownLibraryCode(settings), exempt, lists.errors) && ok;
    // Runs on a pass as well, so that marks from an earlier run disappear, and before report,
    // whose new marks it would otherwise wipe.
    clearOldMarks(grid);
    if (!ok)
        report(record, lists, grid, resultText);
    return ok;
}

// A new union record takes recomputedGroup, and its level is worked out with that group. Any other
// record keeps the group passed in and runs only if 099 |b is exactly a lower-case u.
DataCheckPlan planDataCheck(const colfield& record, const QString& format, int doctype, int langgroup,
                            int recomputedGroup, const platform::SettingsStore& settings,
                            const RecordSubfields* split)
{
    // The split is read only when it belongs to this same record object; otherwise the level comes
    // from the record itself.
    const auto level = [&](int group) {
        return split && &split->record() == &record ? cataloginglevel(*split, format, doctype, group, settings)
                                                    : cataloginglevel(record, format, doctype, group, settings);
    };
    DataCheckPlan plan;
    plan.langgroup = langgroup;
    if (isnewunionrecord(record, format)) {
        plan.run = true;
        plan.newRecord = true;
        plan.langgroup = recomputedGroup;
        plan.level = level(plan.langgroup);
        return plan;
    }
    const QString status = getMarcValue(
        record, {.tag = QStringLiteral("099"), .format = format, .subfieldCode = QStringLiteral("|b")});
    if (status != QLatin1String("u"))
        return plan;
    plan.run = true;
    // A union control number settles the level as X, so the level is not worked out from the
    // record in that case.
    plan.level = hasUnionControlNumber(record, format) ? QStringLiteral("X") : level(langgroup);
    return plan;
}

// Builds a separate record, so the leader and indicator changes made by checkdata do not reach the
// one passed in.
ColfieldPtr checkCopy(const colfield& record, const QString& format)
{
    auto copy = std::make_shared<colfield>();
    copy->submarclen = 1;
    copy->marctype = format;
    for (const FieldPtr& f : record.fields())
        copy->append(f->id(), f->indicator(), f->content(), format, QStringLiteral("nothing"));
    return copy;
}

} // namespace validation
