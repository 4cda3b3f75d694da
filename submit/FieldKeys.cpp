/*
 * Decides whether two versions of a record differ in their identifying content. collectkeys sorts
 * each field into at most one of five sets by its tag, fieldValue joins the subfields that count
 * there, and the cleaned text is stored once per set. collectfieldkeys does this for both versions
 * with the same format and language group, then compares set by set. Keys hold neither tag nor
 * subfield codes, so moving a CNMARC name unchanged from 701 to 711 is no change, while moving it
 * to 600 is one.
 */
#include "submit/FieldKeys.h"

#include "editor/EditorState.h"
#include "query/SearchHistory.h"
#include "submit/TitleAuthorKeys.h"

namespace submit {

namespace {

enum class KeySet { None, Title, Name, Subject, Classification, Standard };

// Each list ends every tag with a semicolon, the last one too, because inTable searches for the
// tag together with it.
struct KeyTables
{
    QString title; // MARC 21 only: CNMARC titles go by rule
    QString name;
    QString subject;
    QString classification;
    QString standard; // entries "TAG|a|z;"
};

KeyTables tablesFor(const QString& format, int langgroup)
{
    if (format == QLatin1String("cnmarc"))
        return {QString(), QStringLiteral("701;702;711;712;721;722;730;"),
                QStringLiteral("600;601;602;604;605;606;607;608;610;"),
                QStringLiteral("675;676;680;686;690;692;694;696;"),
                QStringLiteral("010|a|z;011|a|y|z;016|a|z;040|a|z;091|a|z;")};
    // An unknown format gets empty tables, in which no tag is found.
    if (format != QLatin1String("usmarc"))
        return {};
    const QString subjects = QStringLiteral("600;610;611;630;650;651;653;654;655;656;657;658;");
    // The Russian union database has no 210, 222, 720, 096 or 030.
    if (langgroup == 3)
        return {QStringLiteral("130;240;245;246;440;490;730;740;830;"),
                QStringLiteral("100;110;111;700;710;711;800;810;811;"), subjects, QStringLiteral("093;094;095;"),
                QStringLiteral("020|a|z;022|a|y|z;024|a|z;")};
    return {QStringLiteral("130;210;222;240;245;246;440;490;730;740;830;"),
            QStringLiteral("100;110;111;700;710;711;720;800;810;811;"), subjects,
            QStringLiteral("093;094;095;096;"), QStringLiteral("020|a|z;022|a|y|z;024|a|z;030|a|z;")};
}

bool inTable(const QString& table, const QString& tag)
{
    // The semicolon keeps a shortened tag such as "70" from matching "701;". An empty tag would
    // otherwise match the bare semicolon.
    return !tag.isEmpty() && table.contains(tag + QLatin1Char(';'));
}

// The standard-number entry of the tag ("022|a|y|z"), empty when none.
QString standardEntry(const QString& table, const QString& tag)
{
    if (tag.isEmpty())
        return QString();
    for (const QString& entry : table.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The tag must be followed by "|" or end the entry, so "02" does not pick "022|a|y|z".
        if (entry.startsWith(tag) && (entry.size() == tag.size() || entry.at(tag.size()) == QLatin1Char('|')))
            return entry;
    }
    return QString();
}

bool isCapitalOrDigit(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// Whether a subfield of a title field counts (CNMARC: by tag; MARC 21: all).
bool titleSubfieldCounts(bool cnmarc, const QString& tag, const QString& code)
{
    if (!cnmarc)
        return true;
    // In 200 and 225 the codes are case-sensitive: "|a" counts and "|A" does not. "|g" is left out
    // of 200 but counts in 225.
    if (tag == QLatin1String("200"))
        return code != QLatin1String("|f") && code != QLatin1String("|g") && code != QLatin1String("|A");
    if (tag == QLatin1String("225"))
        return code != QLatin1String("|f") && code != QLatin1String("|A");
    // 5XX
    return code != QLatin1String("|z") && !(code.size() > 1 && isCapitalOrDigit(code.at(1)));
}

QString fieldValue(const field& f, KeySet set, bool cnmarc, const QString& entry)
{
    const ColsubfieldPtr subs = f.subfields();
    if (!subs)
        return QString();
    const QString& tag = f.id();
    // CNMARC 4XX fields carry whole embedded fields in their subfields, so they are read by the
    // embedded tag and not by subfield code.
    const bool linking = cnmarc && set == KeySet::Title && tag.startsWith(QLatin1Char('4'));
    QString value;
    for (const SubfieldPtr& sub : subs->items()) {
        const QString data = sub->subcontent.trimmed();
        if (data.isEmpty())
            continue;
        if (linking) {
            // Only an embedded 5XX or 200 field adds to the key; other subfields of the linking
            // field are ignored. The first five characters (three of tag, two of indicators) are
            // cut off, and the first digit tells embeddedfieldtext which kind it is: "2001 |aX"
            // passes "|aX" and "2".
            if (data.startsWith(QLatin1Char('5')) || data.startsWith(QLatin1String("200")))
                value += embeddedfieldtext(data.mid(5), data.left(1));
            continue;
        }
        const QString& code = sub->subid;
        bool counts = false;
        switch (set) {
        case KeySet::Title: counts = titleSubfieldCounts(cnmarc, tag, code); break;
        case KeySet::Name: counts = true; break;
        case KeySet::Subject:
        case KeySet::Classification: counts = code == QLatin1String("|a"); break;
        // The entry doubles as the list of codes: with "011|a|y|z" a "|y" counts, with "010|a|z"
        // it does not.
        case KeySet::Standard: counts = !code.isEmpty() && entry.contains(code); break;
        case KeySet::None: break;
        }
        // Values are joined without a separator, in subfield order, so reordering subfields can
        // change the key.
        if (counts)
            value += data;
    }
    return value;
}

QStringList* setOf(FieldKeySets& keys, KeySet set)
{
    switch (set) {
    case KeySet::Title: return &keys.title;
    case KeySet::Name: return &keys.name;
    case KeySet::Subject: return &keys.subject;
    case KeySet::Classification: return &keys.classification;
    case KeySet::Standard: return &keys.standard;
    case KeySet::None: break;
    }
    // Reached for KeySet::None only. collectkeys skips such fields before it uses the pointer.
    return nullptr;
}

// Both directions are needed: {A} against {A, B} finds every baseline key in current, and only the
// first loop notices the added B. Two empty sets are the same.
bool sameSet(const QStringList& baseline, const QStringList& current)
{
    for (const QString& key : current) {
        if (notinlist(int(baseline.size()) - 1, key, baseline))
            return false;
    }
    for (const QString& key : baseline) {
        if (notinlist(int(current.size()) - 1, key, current))
            return false;
    }
    return true;
}

} // namespace

bool notinlist(int last, const QString& value, const QStringList& list)
{
    // A last beyond the list is cut to its final index; a negative one skips the loop, so the
    // value counts as missing.
    const int end = std::min(last, int(list.size()) - 1);
    for (int i = 0; i <= end; ++i) {
        if (list.at(i) == value)
            return false;
    }
    return true;
}

FieldKeySets collectkeys(const colfield& record, const QString& format, int langgroup)
{
    FieldKeySets keys;
    const KeyTables tables = tablesFor(format, langgroup);
    const bool cnmarc = format == QLatin1String("cnmarc");
    const bool usmarc = format == QLatin1String("usmarc");
    if (!cnmarc && !usmarc)
        return keys;
    for (const FieldPtr& f : record.fields()) {
        const QString& tag = f->id();
        // The first matching test wins, so a field feeds one set only. The entry is filled by the
        // last test and matters for standard numbers alone; it must name at least two subfield
        // codes to count.
        KeySet set = KeySet::None;
        QString entry;
        if (usmarc && inTable(tables.title, tag))
            set = KeySet::Title;
        else if (cnmarc
                 && (tag == QLatin1String("200") || tag == QLatin1String("225") || tag.startsWith(QLatin1Char('4'))
                     || tag.startsWith(QLatin1Char('5'))))
            set = KeySet::Title;
        else if (inTable(tables.name, tag))
            set = KeySet::Name;
        else if (inTable(tables.subject, tag))
            set = KeySet::Subject;
        else if (inTable(tables.classification, tag))
            set = KeySet::Classification;
        else if (!(entry = standardEntry(tables.standard, tag)).isEmpty() && entry.count(QLatin1Char('|')) >= 2)
            set = KeySet::Standard;
        if (set == KeySet::None)
            continue;
        // Blanks carry meaning only in MARC 21 titles and names (and the
        // subjects and classes read like names); CNMARC drops them all.
        const bool collapse = usmarc && set != KeySet::Standard;
        // Punctuation goes before blanks are squeezed, so gaps it leaves are handled too. Edits to
        // punctuation that is stripped therefore do not count as a change.
        const QString value = query::squeezeSpaces(
            query::stripPunctuation(fieldValue(*f, set, cnmarc, entry), true), collapse ? 0 : 1);
        // A field with nothing left after cleaning adds no key, so adding or deleting an empty
        // field changes nothing.
        if (value.isEmpty())
            continue;
        QStringList* list = setOf(keys, set);
        if (notinlist(int(list->size()) - 1, value, *list))
            list->append(value);
    }
    return keys;
}

bool collectfieldkeys(const colfield& baseline, const colfield& current, const QString& format, int langgroup)
{
    const FieldKeySets before = collectkeys(baseline, format, langgroup);
    const FieldKeySets now = collectkeys(current, format, langgroup);
    return !(sameSet(before.title, now.title) && sameSet(before.name, now.name)
             && sameSet(before.subject, now.subject) && sameSet(before.classification, now.classification)
             && sameSet(before.standard, now.standard));
}

bool collectfieldkeys(const editor::EditorState& state)
{
    // Stands in for a missing record and is static so that the references below stay valid.
    // Without a submit copy, a single key in the edited record is enough to report a change; with
    // both records missing the answer is false.
    static const colfield empty;
    const colfield& baseline = state.submitcopy ? *state.submitcopy : empty;
    const colfield& current = state.editrecord ? *state.editrecord : empty;
    return collectfieldkeys(baseline, current, state.marcformat, int(state.kind.langgroup));
}

} // namespace submit
