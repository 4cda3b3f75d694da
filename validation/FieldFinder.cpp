/*
 * Answers questions about a record by scanning its fields, either directly or through a
 * RecordSubfields split made beforehand. The level functions come in both forms and meet in one
 * template, which takes the record for whole fields and a second source for the repeated $a
 * lookups. Own holdings are decided first, then classification fields, then subject fields, each
 * step reached only if the one before leaves the level open. Tag lists and the library code come
 * from the settings and are kept in memos for each thread.
 */
#include "validation/FieldFinder.h"

#include "platform/core/SettingKeys.h"
#include "record/RecordLookup.h"
#include "record/TagRules.h"
#include "validation/RecordSubfields.h"
#include "validation/StoreMemo.h"
#include "shell/FieldDefinitions.h"

#include <bitset>

namespace validation {

namespace {

// A field without subfields can match only when no code is asked for. Otherwise one subfield must
// meet both conditions, the code and the non-blank data.
bool qualifies(const field& f, const QString& code)
{
    if (!f.hasSubfieldCollection())
        return code.isEmpty() && !isBlank(f.content());
    // Read from the content where the subfields still wait there: the level
    // is decided for every record checked.
    return f.visitSubfields(
        [&](QStringView id, QStringView data) { return !isBlank(data) && (code.isEmpty() || id == code); });
}

QString lastOf(const field& f, const QString& code)
{
    QString value;
    // Returning false visits every subfield, so a later one overwrites an earlier one: with two $a
    // the second counts, even if it is blank. No match gives an empty string.
    f.visitSubfields([&](QStringView id, QStringView data) {
        if (id == code)
            value = data.toString();
        return false;
    });
    return value;
}

// Walks back from the last field and gives up at the first tag outside 9xx. A 920 followed by a
// 930 is still found, but one standing before a 6xx field is not, so the answer depends on field
// order.
bool ownHoldings(const colfield& record, const QString& own)
{
    const QList<FieldPtr>& fields = record.fields();
    for (qsizetype i = fields.size() - 1; i >= 0; --i) {
        const field& f = *fields.at(i);
        if (!f.id().startsWith(QLatin1Char('9')))
            return false;
        if (f.id() == QLatin1String("920") && lastOf(f, QStringLiteral("|a")) == own
            && lastOf(f, QStringLiteral("|z")) == QLatin1String("4"))
            return true;
    }
    return false;
}

QStringList tags(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* t : list)
        out.append(QLatin1String(t));
    return out;
}

// holdsFrom answers anyHoldsA: the record itself, or a split of it.
template <class Source>
QString marc21Level(const colfield& record, const Source& holdsFrom, int doctype, int langgroup)
{
    static const QStringList classesAll = tags({"093", "094", "095"});
    static const QStringList classesWestern = tags({"093", "094", "095", "096"});
    static const QStringList subjectsAll = tags({"600", "610", "611", "630", "650", "651", "653"});
    static const QStringList subjectsWestern = subjectsAll + tags({"654", "655", "656", "657", "658", "695"});
    // Only group 1 gets the longer lists; a record of group 3 with just an 096 or a 695 counts as
    // having none.
    const QStringList& classes = langgroup == 1 ? classesWestern : classesAll;
    const QStringList& subjects = langgroup == 1 ? subjectsWestern : subjectsAll;
    if (!anyHoldsA(holdsFrom, classes))
        return QStringLiteral("J");
    if (anyHoldsA(holdsFrom, subjects))
        return QStringLiteral("X");
    // From here the record has a class number but no subject. Only document type 0 outside group 3
    // can still reach full level, by way of its 008.
    if (langgroup == 3 || doctype != 0)
        return QStringLiteral("J");
    const int at = findFieldIndex(record, QStringLiteral("008"), QStringLiteral("usmarc"), 1, false,
                                  TagMatch::Exact);
    const QString s = at > 0 ? record.Item(at)->content() : QString();
    // Length 34 makes the read of position 33 valid. A length of 34 to 37 leaves the language
    // empty and so ends in "J".
    if (at <= 0 || s.size() < 34)
        return QStringLiteral("J");
    const QString language = s.size() >= 38 ? s.mid(35, 3) : QString();
    if (language != QLatin1String("mul") && language != QLatin1String("eng"))
        return QStringLiteral("J");
    // With "eng" at 35-37, a "1" at position 33 gives "X" and a "0" gives "J".
    return s.at(33) != QLatin1Char('0') ? QStringLiteral("X") : QStringLiteral("J");
}

} // namespace

int findfield(const colfield& record, const QString& tag, const QString& code)
{
    const QList<FieldPtr>& fields = record.fields();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i)->hasTag(tag) && qualifies(*fields.at(i), code))
            return int(i + 1);
    }
    return 0;
}

int findfield(const RecordSubfields& split, const QString& tag, const QString& code)
{
    // A three-digit tag is compared by its number, which the split keeps.
    const int number = threeDigitNumber(tag);
    // A quick way out before any field is looked at. A tag that is not three digits gives a
    // negative number and is asked for by its text; a yes from mayHold only lets the scan below
    // decide.
    if (number >= 0 ? !split.holdsNumber(number) : !split.mayHold(tag))
        return 0;
    const QList<FieldPtr>& fields = split.record().fields();
    // The split is addressed by the same 0-based index as the record's field list, so the record
    // must not change after the split was made. The result is 1-based.
    for (int i = 0; i < fields.size(); ++i) {
        if (number >= 0 ? split.tagNumberOf(i) != number : !sameTag(fields.at(i)->id(), tag))
            continue;
        if (!split.hasSubfields(i)) {
            if (code.isEmpty() && !isBlank(fields.at(i)->content()))
                return i + 1;
            continue;
        }
        for (const SubfieldView& s : split.of(i)) {
            if (!isBlank(s.data) && (code.isEmpty() || sameCode(s.code, code)))
                return i + 1;
        }
    }
    return 0;
}

namespace {

// Whether holds(i) answers true for a field i (0-based) whose tag is one of
// the list: one pass over the fields whatever the list's length, which is
// the same answer as asking the list's tags one by one.
// The three-digit tags of the list as a table of numbers; others: whether it
// has any other tag.
std::bitset<1000> tagNumbersOf(const QStringList& tags, bool* others)
{
    // Three digits give 0 to 999, so every such number has a place: "093" sets bit 93.
    std::bitset<1000> numbers;
    *others = false;
    for (const QString& t : tags) {
        if (const int n = threeDigitNumber(t); n >= 0)
            numbers.set(size_t(n));
        else
            *others = true;
    }
    return numbers;
}

template <class Holds>
bool anyFieldOf(const QList<FieldPtr>& fields, const QStringList& tags, Holds&& holds)
{
    bool others = false;
    const std::bitset<1000> numbers = tagNumbersOf(tags, &others);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& id = fields.at(i)->id();
        const int n = threeDigitNumber(id);
        // The text search in the list runs only for a tag that is not three digits, and only if
        // the list holds such a tag.
        const bool listed = n >= 0 ? numbers[size_t(n)] : others && tags.contains(id);
        if (listed && holds(int(i)))
            return true;
    }
    return false;
}

} // namespace

bool anyHoldsA(const RecordSubfields& split, const QStringList& list)
{
    bool others = false;
    const std::bitset<1000> numbers = tagNumbersOf(list, &others);
    const QList<FieldPtr>& fields = split.record().fields();
    for (int i = 0; i < split.fieldCount(); ++i) {
        // The tag's number as the split read it: no text of a tag is read.
        const int n = split.tagNumberOf(i);
        const bool listed = n >= 0 ? numbers[size_t(n)] : others && list.contains(fields.at(i)->id());
        // A field without subfields cannot hold $a, so it is skipped, which matches what qualifies
        // answers for the record form.
        if (!listed || !split.hasSubfields(i))
            continue;
        for (const SubfieldView& s : split.of(i)) {
            if (s.code.size() == 2 && s.code[0] == u'|' && s.code[1] == u'a' && !isBlank(s.data))
                return true;
        }
    }
    return false;
}

bool anyHoldsA(const colfield& record, const QStringList& list)
{
    const QString a = QStringLiteral("|a");
    const QList<FieldPtr>& fields = record.fields();
    return anyFieldOf(fields, list, [&](int i) { return qualifies(*fields.at(i), a); });
}

QString fieldConfig(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                    const QString& name)
{
    return shell::readDefinition(settings, format, tag, name);
}

namespace {

QStringList readConfiguredTags(const platform::SettingsStore& settings, const QString& format, int from, int to)
{
    QStringList out;
    for (int t = from; t <= to; ++t) {
        // Padding matters for numbers below 100, since the definitions are looked up by
        // three-character tag: 5 becomes "005".
        const QString tag = QString::number(t).rightJustified(3, QLatin1Char('0'));
        // Only the exact spelling "True" excludes a tag. The range 675 to 696 is 22 tags with up
        // to two lookups each, which is why the caller keeps the result.
        if (fieldConfig(settings, format, tag, QStringLiteral("update")) == QLatin1String("True"))
            continue;
        if (!fieldConfig(settings, format, tag, QStringLiteral("field")).isEmpty())
            out.append(tag);
    }
    return out;
}

} // namespace

QStringList configuredTags(const platform::SettingsStore& settings, const QString& format, int from, int to)
{
    // A CNMARC record at full level asks for two ranges, 675-696 and 600-610:
    // each range asked for has a memo of its own, under the format.
    struct Memo
    {
        int from = -1, to = -1;
        StoreMemo<QStringList> tags;
    };
    thread_local Memo memos[2];
    const auto holds = [&](const Memo& m) { return m.from == from && m.to == to; };
    // The first range asked for takes slot 0 and keeps it; others go to slot 1. After 675-696 and
    // then 600-610 both are held, while a third range would replace the one in slot 1. A from of
    // -1 marks an unused slot, so real ranges must start at 0 or above.
    Memo& memo = holds(memos[0]) || memos[0].from < 0 ? memos[0] : memos[1];
    if (!holds(memo))
        memo = Memo{from, to, {}};
    return memo.tags.get(settings, format, [&] { return readConfiguredTags(settings, format, from, to); });
}

QString ownLibraryCode(const platform::SettingsStore& settings)
{
    thread_local StoreMemo<QString> memo;
    // The key is empty because the library code does not depend on the format.
    return memo.get(settings, QString(),
                    [&] { return platform::readValue(settings, platform::Setting::InstitutionName); });
}

namespace {

template <class Source>
QString levelOf(const colfield& record, const Source& holdsFrom, const QString& format, int doctype, int langgroup,
                const platform::SettingsStore& settings)
{
    const QString own = ownLibraryCode(settings);
    // The test for an empty code is needed: a 920 without $a also reads as empty, and would match
    // a library with no code set. Group 3 never gets "S".
    if (langgroup != 3 && !own.isEmpty() && ownHoldings(record, own))
        return QStringLiteral("S");
    if (format == QLatin1String("usmarc"))
        return marc21Level(record, holdsFrom, doctype, langgroup);
    // With no usable tags configured in the range the list is empty, nothing matches and the level
    // is "J".
    if (!anyHoldsA(holdsFrom, configuredTags(settings, format, 675, 696)))
        return QStringLiteral("J");
    return anyHoldsA(holdsFrom, configuredTags(settings, format, 600, 610)) ? QStringLiteral("X")
                                                                            : QStringLiteral("J");
}

} // namespace

QString cataloginglevel(const colfield& record, const QString& format, int doctype, int langgroup,
                        const platform::SettingsStore& settings)
{
    return levelOf(record, record, format, doctype, langgroup, settings);
}

QString cataloginglevel(const RecordSubfields& split, const QString& format, int doctype, int langgroup,
                        const platform::SettingsStore& settings)
{
    return levelOf(split.record(), split, format, doctype, langgroup, settings);
}

bool hasUnionControlNumber(const colfield& record, const QString& format)
{
    const QString id = getMarcValue(record, {.tag = QStringLiteral("001"), .format = format});
    // Only the form with the blank counts here, whereas the 099 check below also accepts "MRVB".
    return id.startsWith(QLatin1String("MRV "));
}

bool isnewunionrecord(const colfield& record, const QString& format)
{
    const int index = findFieldIndex(record, QStringLiteral("099"), format, -1, false, TagMatch::Exact);
    // The range is tested before Item is called, and the tag is compared again on the field found.
    // Without a 099 the record counts as new.
    if (index < 1 || index > record.count() || record.Item(index)->id() != QLatin1String("099"))
        return true;
    const field& f = *record.Item(index);
    if (!f.hasSubfieldCollection())
        return true;
    // The first $a that carries a union number counts, even behind a local
    // one; only the first $b counts. The prefix is case-sensitive: "mrv "
    // is no union number, and neither is "MRV" without its blank.
    QString number;
    QString status;
    // A separate flag, because a first $b may be empty and must still keep a later $b from being
    // taken.
    bool statusSeen = false;
    f.visitSubfields([&](QStringView id, QStringView data) {
        if (id == QLatin1String("|a") && number.isEmpty()
            && (data.startsWith(QLatin1String("MRV ")) || data.startsWith(QLatin1String("MRVB"))))
            number = data.toString();
        else if (id == QLatin1String("|b") && !statusSeen) {
            status = data.toString();
            statusSeen = true;
        }
        return false;
    });
    // A number with no $b gives an empty status, so the record is not new; the same number with $b
    // "n" is.
    return number.isEmpty() || status == QLatin1String("n");
}

} // namespace validation
