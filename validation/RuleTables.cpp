#include "validation/RuleTables.h"

#include "platform/core/VbRuntime.h"
#include "record/RecordLookup.h"
#include "validation/FieldFinder.h"
#include "validation/FindingLists.h"
#include "validation/RecordSubfields.h"
#include "validation/RuleMatching.h"
#include "validation/SubfieldCodeChecks.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <array>

namespace validation {

namespace {

const char* const kT1 =
    ";000,,,,,N;040,U,U,,M,N;245,01,0123456789,,M,N,|a,,M,N;300,U,U,,M,,|a,,M,;920, 1,U,,,,|a,,M,N,|z,,M,N;998,U,U,,,N,|a,,M,N";
const char* const kT2 =
    ";000,,,,,N;008,,,40,M,N;040,U,U,,M,N;093,U,U,,,,|a,,M,N;094,U,U,,,,|a,,M,N;095,U,U,,,,|a,,M,N;096,U,U,,,,|a,,M,N;245,01,0123456789,,M,N,|a,,M,N;260, 23,U,,,;300,U,U,,M,,|a,,M,;600,013,01234567,,,,|a,,M,N;610,012,01234567,,,,|a,,M,N;611,012,01234567,,,,|a,,M,N;630,0123456789,01234567,,,,|a,,M,N;648,U,01234567,,,,|a,,M,N;650, 012,01234567,,,,|a,,M,N;651,U,01234567,,,,|a,,M,N;653, 012,U,,,,|a,,M,N;654,U, 012,,,,|a,,M,N;655, 0,01234567,,,,|a,,M,N;656,U,7,,,,|a,,M,N;657,U,7,,,,|a,,M,N;658,U,U,,,,|a,,M,N;695,U,U,,,,|a,,M,N;920, 1,U,,,,|a,,M,N,|z,,M,N;998,U,U,,,N,|a,,M,N";
const char* const kT3 =
    ";000,,,,,N;200,01,U,,M,N,|a,,M,;210,U,U,,M,N,|a,,M,,|c,,M,;215,U,U,,M,,|a,,M,,|d,,M,;801,U,0123,,,,|a,2,M,N,|b,,M,N;920, 1,U,,,,|a,,M,N,|z,,M,N;998,U,U,,,N,|a,,M,N";
const char* const kT4 =
    ";000,,,,,N;100,U,U,,M,N,|a,36,M,N;101,012,U,,M,N,|a,3,M,;105,U,U,,,N,|a,13,M,N;110,U,U,,,N,|a,11,M,N;200,01,U,,M,N,|a,,M,;210,U,U,,M,N,|a,,M,,|c,,M,;215,U,U,,M,,|a,,M,,|d,,M,;600,U,01,,,,|a,,M,N;601,01,012,,,,|a,,M,N;602,U,U,,,,|a,,M,N;605,U,U,,,,|a,,M,N;606, 012,U,,,,|a,,M,N;607,U,U,,,,|a,,M,N;608,U,U,,,,|a,,M,N;610,012,U,,,,|a,,M,;675,U,U,,,,|a,,M,N;676,U,U,,,,|a,,M,N;680,U,U,,,,|a,,M,N;686,U, 0129,,,,|a,,M,;690,U,U,,,,|a,,M,N;692,U,U,,,,|a,,M,N;694,U,U,,,,|a,,M,N;696,U,U,,,,|a,,M,N;801,U,0123,,,,|a,2,M,N,|b,,M,N;920, 1,U,,,,|a,,M,N,|z,,M,N;998,U,U,,,N,|a,,M,N";
const char* const kT5 =
    ";000,,,,,N;008,,,40,M,N;040,U,U,,M,N;093,U,U,,,,|a,,M,N;094,U,U,,,,|a,,M,N;095,U,U,,,,|a,,M,N;245,01,0123456789,,M,N,|a,,M,N;260, 23,U,,,;300,U,U,,M,,|a,,M,;920, 1,U,,,,|a,,M,N,|z,,M,N";
const char* const kT6 =
    ";000,,,,,N;008,,,40,M,N;040,U,U,,M,N;093,U,U,,,,|a,,M,N;094,U,U,,,,|a,,M,N;095,U,U,,,,|a,,M,N;096,U,U,,,,|a,,M,N;245,01,0123456789,,M,N,|a,,M,N;260, 23,U,,,;300,U,U,,M,,|a,,M,;600,013,01234567,,,,|a,,M,N;610,012,01234567,,,,|a,,M,N;611,012,01234567,,,,|a,,M,N;630,0123456789,01234567,,,,|a,,M,N;650, 012,01234567,,,,|a,,M,N;651,U,01234567,,,,|a,,M,N;653, 012,U,,,,|a,,M,N;920, 1,U,,,,|a,,M,N,|z,,M,N";

// One entry of a table: its items split at the commas.
using Entry = QStringList;

QList<Entry> entriesOf(const QString& table)
{
    QList<Entry> out;
    for (const QString& text : table.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out.append(text.split(QLatin1Char(',')));
    return out;
}

QString tableOf(const QList<Entry>& entries)
{
    QString out;
    for (const Entry& e : entries)
        out += QLatin1Char(';') + e.join(QLatin1Char(','));
    return out;
}

Entry* entryFor(QList<Entry>& entries, const QString& tag)
{
    for (Entry& e : entries) {
        if (!e.isEmpty() && e.first() == tag)
            return &e;
    }
    return nullptr;
}

void appendGroup(QList<Entry>& entries, const QString& tag, const QString& group)
{
    if (Entry* e = entryFor(entries, tag))
        *e += group.mid(1).split(QLatin1Char(','));
}

void drop(QList<Entry>& entries, const QString& tag)
{
    entries.removeIf([&](const Entry& e) { return !e.isEmpty() && e.first() == tag; });
}

void makeMandatory(QList<Entry>& entries, const QString& tag)
{
    if (Entry* e = entryFor(entries, tag); e && e->size() > 4)
        (*e)[4] = QStringLiteral("M");
}

QString item(const Entry& e, int index)
{
    return index < e.size() ? e.at(index) : QString();
}

// A length of a table as a number when it is one as QString::number writes it
// (only such a text can equal a length); -1 otherwise.
int lengthValueOf(const QString& length)
{
    bool number = false;
    const int n = length.toInt(&number);
    return number && QString::number(n) == length ? n : -1;
}

struct Group
{
    QString code, length, mandatory, nonRepeatable;
    int lengthValue = -1;
    bool repeatable = true; // nonRepeatable is not "N"
};

QList<Group> groupsOf(const Entry& e)
{
    QList<Group> out;
    for (int i = 6; i < e.size(); i += 4) {
        Group g{item(e, i), item(e, i + 1), item(e, i + 2), item(e, i + 3)};
        g.lengthValue = lengthValueOf(g.length);
        g.repeatable = g.nonRepeatable != QLatin1String("N");
        out.append(g);
    }
    return out;
}

// An entry with its subfield groups, split once, and its items as the check
// asks for them at every record.
struct Rule
{
    explicit Rule(const Entry& e)
        : items(e),
          groups(groupsOf(e)),
          tag(item(e, 0)),
          indicatorRules{item(e, 1), item(e, 2)},
          length(item(e, 3)),
          lengthValue(lengthValueOf(length)),
          mandatory(item(e, 4) == QLatin1String("M")),
          nonRepeatable(item(e, 5) == QLatin1String("N")),
          anyIndicator{indicatorRules[0] == QLatin1String("U"), indicatorRules[1] == QLatin1String("U")}
    {
    }
    Entry items;
    QList<Group> groups;
    QString tag;
    QString indicatorRules[2];
    QString length;
    int lengthValue;
    bool mandatory;
    bool nonRepeatable;
    bool anyIndicator[2]; // the indicator's rule is "U": any value, set to a blank
};

// An adapted table: its rules, and the first rule of each tag (looked up for
// every field of every record: tags of three digits by their number).
struct Rules
{
    QList<Rule> rules;
    QHash<QString, qsizetype> firstOfTag;
    std::array<qsizetype, 1000> firstOfNumber;
    Rules() { firstOfNumber.fill(-1); }
    qsizetype firstOf(const QString& tag) const
    {
        const int n = tagNumber(tag);
        return n >= 0 ? firstOfNumber[size_t(n)] : firstOfTag.value(tag, -1);
    }
    // number: the tag's three digits read as a number, -1 for any other tag.
    qsizetype firstOf(int number, const QString& tag) const
    {
        return number >= 0 ? firstOfNumber[size_t(number)] : firstOf(tag);
    }
};

class RuleTableCheck
{
public:
    RuleTableCheck(colfield& record, const RecordSubfields& split, const RuleTableInput& in,
                   const platform::SettingsStore& settings, FindingLists& lists)
        : m_record(record), m_split(split), m_in(in), m_settings(settings), m_lists(lists)
    {
    }
    bool run();

private:
    bool holds(const QString& tag) const { return findfield(m_split, tag) > 0; }
    void mandatoryFields(const QList<Rule>& rules);
    void classification();
    void applyEntry(const Rule& rule, int index);
    void indicators(const Rule& rule, field& f, int index);
    void subfields(const QList<Group>& groups, int index);
    void error(int index, const QString& text)
    {
        m_lists.errors[index] += text;
        m_ok = false;
    }

    colfield& m_record;
    const RecordSubfields& m_split;
    const RuleTableInput& m_in;
    const platform::SettingsStore& m_settings;
    FindingLists& m_lists;
    // The tags of non-repeatable entries met: a record has a handful.
    QVarLengthArray<QString, 16> m_seenTags;
    bool m_ok = true;
};

// The tables are constants of the program: each adaptation is split once.
// The adaptation depends only on these classes of its inputs.
const Rules& adaptedRules(int langgroup, int doctype, int subtype, const QString& level)
{
    static QHash<int, Rules> cache;
    const bool brief = level == QLatin1String("J");
    const int typeClass = (doctype == 0 || doctype == 1 || doctype == 11) ? doctype : 15;
    const bool electronic = subtype == 2 || subtype == 3;
    const int key = ((langgroup * 16 + typeClass) * 2 + (electronic ? 1 : 0)) * 2 + (brief ? 1 : 0);
    auto it = cache.find(key);
    if (it == cache.end()) {
        Rules rules;
        for (Entry& e : entriesOf(adaptedRuleTable(langgroup, typeClass, electronic ? 2 : 0, level))) {
            if (!e.isEmpty() && !rules.firstOfTag.contains(e.first())) {
                rules.firstOfTag.insert(e.first(), rules.rules.size());
                if (const int n = tagNumber(e.first()); n >= 0)
                    rules.firstOfNumber[size_t(n)] = rules.rules.size();
            }
            rules.rules.append(Rule(e));
        }
        it = cache.insert(key, rules);
    }
    return it.value();
}

bool RuleTableCheck::run()
{
    const Rules& rules = adaptedRules(m_in.langgroup, m_in.doctype, m_in.subtype, m_in.level);
    mandatoryFields(rules.rules);
    classification();
    const QList<FieldPtr>& fields = m_record.fields();
    for (int i = 0; i < fields.size() && i < m_lists.recordLevel(); ++i) {
        const qsizetype r = rules.firstOf(m_split.tagNumberOf(i), fields.at(i)->id());
        if (r >= 0 && hasContent(m_split, i))
            applyEntry(rules.rules.at(r), i);
    }
    return m_ok;
}

void RuleTableCheck::mandatoryFields(const QList<Rule>& rules)
{
    QString missing;
    for (const Rule& r : rules) {
        if (r.mandatory && findfield(m_split, r.tag) == 0)
            missing += r.tag + QLatin1Char(',');
    }
    const int lg = m_in.langgroup;
    if (((lg == 1 && isLevel(m_in.level, u'X')) || lg == 3) && !holds(QStringLiteral("264"))
        && !holds(QStringLiteral("260")))
        missing += QStringLiteral("264或260,");
    if ((lg == 0 || lg == 2) && m_in.newRecord && !holds(QStringLiteral("801")))
        missing += QStringLiteral("801,");
    if (!missing.isEmpty())
        error(m_lists.recordLevel(),
              QStringLiteral("必备字段：") + missing.chopped(1) + QStringLiteral("不存在;"));
}

void RuleTableCheck::classification()
{
    const int lg = m_in.langgroup;
    const int whole = m_lists.recordLevel();
    auto none = [&](std::initializer_list<const char*> tags) {
        QStringList list;
        for (const char* t : tags)
            list.append(QLatin1String(t));
        return !anyHoldsA(m_split, list);
    };
    if (lg == 3 && none({"093", "094", "095"}))
        error(whole, QStringLiteral("缺少分类号093、094或095;"));
    if (!isLevel(m_in.level, u'X') || m_in.newRecord || !hasUnionControlNumber(m_record, m_in.format))
        return;
    if (lg == 1 && none({"093", "094", "095", "096"}))
        error(whole, QStringLiteral("缺少分类号093、094、095或096;"));
    if (lg == 1 || lg == 3) {
        const int at = findFieldIndex(m_record, QStringLiteral("008"), m_in.format, 1, false, TagMatch::Exact);
        const QString s008 = at > 0 ? m_record.Item(at)->content() : QString();
        const bool exempt = lg == 1 && m_in.doctype == 0 && s008.mid(33, 1) != QLatin1String("0");
        const bool noSubject = none({"600", "610", "611", "630", "650", "651", "653"})
                               && (lg != 1 || none({"654", "655", "656", "657", "658", "695"}));
        if (!exempt && noSubject)
            error(whole, QStringLiteral("缺少主题字段6XX;"));
        return;
    }
    if (!anyHoldsA(m_split, configuredTags(m_settings, m_in.format, 675, 696)))
        error(whole, QStringLiteral("缺少分类号675-696;"));
    if (!anyHoldsA(m_split, configuredTags(m_settings, m_in.format, 600, 610)))
        error(whole, QStringLiteral("缺少主题字段600-610;"));
}

void RuleTableCheck::applyEntry(const Rule& rule, int index)
{
    if (index < 0 || index >= m_record.count())
        throw vb::RuntimeError(vb::SubscriptOutOfRange);
    field& f = *m_record.fields().at(index);
    indicators(rule, f, index);
    if (!rule.length.isEmpty() && f.content().size() != rule.lengthValue)
        error(index, QStringLiteral("字段长度(") + rule.length + QStringLiteral(")不正确;"));
    if (rule.nonRepeatable) {
        if (std::find(m_seenTags.cbegin(), m_seenTags.cend(), f.id()) != m_seenTags.cend())
            error(index, QStringLiteral("字段不可重复;"));
        else
            m_seenTags.append(f.id());
    }
    subfields(rule.groups, index);
}

void RuleTableCheck::indicators(const Rule& r, field& f, int index)
{
    // A field without indicators (a control field) has none to set.
    if (r.indicatorRules[0].isEmpty() || f.indicator().isEmpty())
        return;
    // The pair as a padded copy would hold it; the text is made only for a change.
    const QString& current = f.indicator();
    const QChar old[2] = {current.at(0), current.size() > 1 ? current.at(1) : QLatin1Char(' ')};
    QChar ind[2] = {old[0], old[1]};
    for (int j = 0; j < 2; ++j) {
        const QString& rule = r.indicatorRules[j];
        const QChar c = ind[j];
        if (r.anyIndicator[j]) {
            ind[j] = QLatin1Char(' ');
        } else if (!rule.contains(c)) {
            if (rule.size() == 1)
                ind[j] = rule.at(0);
            else
                error(index, QStringLiteral("指示符%1取值错误;").arg(j + 1));
        }
    }
    if (ind[0] == old[0] && ind[1] == old[1])
        return;
    QString changed = current.leftJustified(2, QLatin1Char(' '));
    changed[0] = ind[0];
    changed[1] = ind[1];
    f.setIndicator(changed);
}

void RuleTableCheck::subfields(const QList<Group>& groups, int index)
{
    // The codes met so far: a field has few subfields of the groups.
    QVarLengthArray<QStringView, 8> met;
    auto hasMet = [&](QStringView code) { return std::find(met.cbegin(), met.cend(), code) != met.cend(); };
    for (const SubfieldView& s : m_split.of(index)) {
        if (isBlank(s.data))
            continue;
        const auto g = std::find_if(groups.cbegin(), groups.cend(),
                                    [&](const Group& x) { return sameCode(x.code, s.code); });
        if (g == groups.cend())
            continue;
        if (!g->length.isEmpty() && s.data.size() != g->lengthValue) {
            const QString letter = s.code.mid(1).toString();
            error(index, QStringLiteral("子字段|") + letter + QStringLiteral("长度(") + g->length
                             + QStringLiteral(")不正确;"));
        }
        if (!g->repeatable && hasMet(s.code))
            error(index, QStringLiteral("子字段|") + s.code.mid(1).toString() + QStringLiteral("不可重复;"));
        if (!hasMet(s.code))
            met.append(g->code);
    }
    QStringList missing;
    for (const Group& g : groups) {
        if (!g.mandatory.isEmpty() && !hasMet(g.code))
            missing.append(g.code);
    }
    if (!missing.isEmpty())
        error(index, QStringLiteral("必备子字段") + missing.join(QLatin1Char(',')) + QStringLiteral("不存在;"));
}

} // namespace

QString ruleTable(int langgroup, const QString& level)
{
    const bool brief = level == QLatin1String("J");
    switch (langgroup) {
    case 1: return QString::fromUtf8(brief ? kT1 : kT2);
    case 3: return QString::fromUtf8(brief ? kT5 : kT6);
    case 0:
    case 2: return QString::fromUtf8(brief ? kT3 : kT4);
    default: return QString();
    }
}

QString adaptedRuleTable(int langgroup, int doctype, int subtype, const QString& level)
{
    QList<Entry> e = entriesOf(ruleTable(langgroup, level));
    const bool brief = level == QLatin1String("J");
    const bool book = doctype == 0;
    const bool serial = doctype == 1;
    if (langgroup == 0 || langgroup == 2) {
        if (!brief && book) {
            makeMandatory(e, QStringLiteral("105"));
            drop(e, QStringLiteral("110"));
            appendGroup(e, QStringLiteral("210"), QStringLiteral(",|d,,M,"));
        } else if (!brief && serial) {
            makeMandatory(e, QStringLiteral("110"));
            drop(e, QStringLiteral("105"));
        }
        return tableOf(e);
    }
    if (book) {
        appendGroup(e, QStringLiteral("300"), QStringLiteral(",|c,,M,"));
    } else if (langgroup == 1 && brief && serial && (subtype == 2 || subtype == 3)) {
        drop(e, QStringLiteral("300"));
        appendGroup(e, QStringLiteral("245"), QStringLiteral(",|h,,M,"));
    } else if ((serial && !(langgroup == 1 && brief)) || (doctype == 11 && !brief)) {
        appendGroup(e, QStringLiteral("260"), QStringLiteral(",|a,,M,,|b,,M,"));
    }
    return tableOf(e);
}

bool checkruletable(colfield& record, const RuleTableInput& input, const platform::SettingsStore& settings,
                    FindingLists& lists)
{
    return checkruletable(record, RecordSubfields(record), input, settings, lists);
}

bool checkruletable(colfield& record, const RecordSubfields& split, const RuleTableInput& input,
                    const platform::SettingsStore& settings, FindingLists& lists)
{
    if (input.langgroup < 0 || input.langgroup > 3)
        return true;
    if (input.doctype != 0 && input.doctype != 1 && input.doctype != 11)
        return true;
    return RuleTableCheck(record, split, input, settings, lists).run();
}

} // namespace validation
