#pragma once
// The rules of the five configurable checks, compiled from the settings store:
// what each check reads of a format's sections ({format}\member, {format}\{tag},
// bitvalue, bitcurvalue, corresp), read once and kept in the shape the checks
// walk. RuleCache owns them for every rule root and format it was asked for and
// drops them all when the store's change count moves, so a changed rule counts
// at the next check as if the rules were read at every use. A tag's rules are
// read the first time a record holds the tag, under the spelling the record
// uses. Rules come from outside: an item that reading at every use would skip
// (missing, malformed or out-of-range values) is left out here.
#include "record/TagRules.h"
#include "validation/RuleMatching.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <bitset>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {
class SettingsStore;
}

namespace validation {

class RuleReader;

// A mandatory subfield of a tag (check 1): the code the record holds and the
// name the finding gives it.
struct RequiredSubfield
{
    QString code;
    QString reported;
};

// A subfield definition ({format}\{tag}\{key}, check 2).
struct SubfieldRules
{
    bool defined = false;
    bool nonRepeatable = false;
    int length = 0;
};

struct TagRules
{
    // Check 1: necessary "M", and the members of {tag}\member that are.
    bool necessary = false;
    QList<RequiredSubfield> required;
    // Check 2.
    bool defined = false;
    bool nonRepeatable = false;
    IndicatorRule indicators[2];
    int length = 0;           // the length rule as a number (0: none to check)
    QStringList subnecessary; // the codes; none for "(...)", left aside
    // Subfield definitions by the record's two-character code, read at first
    // use: "|" and an ASCII letter by the letter, any other code by both characters.
    std::vector<SubfieldRules> ascii; // 128 once one is read
    std::bitset<128> asciiRead;
    std::unordered_map<quint32, SubfieldRules> subfields;
};

// Check 3: a rule of a sub-item that can apply.
struct ValueRule
{
    PositionRange range;
    int unit = 1;
    QString values;
    ValueList list;
};
struct ValueSubItem
{
    QString pattern;
    QList<ValueRule> rules;
};
struct ValueItem
{
    QString tag;
    QList<ValueSubItem> subItems;
};

// Check 4.
struct LimitTrigger
{
    QString tag;
    bool cross = false;
    QString code; // with its delimiter; empty: the field content
    PositionRange range;
};
struct LimitConstraint
{
    QString targetTag;  // cross only
    QString targetCode; // cross only; empty: the field content
    PositionRange range;
    int unit = 0;
    QString values;
    ValueList list;
};
struct LimitSubItem
{
    QString value;
    QList<LimitConstraint> constraints;
};
struct LimitItem
{
    LimitTrigger trigger;
    QList<LimitSubItem> subItems;
};

// Check 5. A field or subfield an obligation names, "200" or "200 |a": the
// tag, then after a blank the code. Read once, when the rules are compiled.
struct FieldReference
{
    QString tag;
    QString code; // empty: the field itself
    static FieldReference read(const QString& text);
};
struct Obligation
{
    FieldReference condition;
    QList<FieldReference> references;
};

// The compiled rules of one format under one rule root.
class FormatRules
{
public:
    FormatRules(const platform::SettingsStore& settings, const QString& root, const QString& format);
    ~FormatRules();
    const QString& format() const;

    // Check 1: whether the format has a member list, and its members whose
    // necessary is "M", in the member list's order.
    bool hasMembers();
    const QStringList& necessaryTags();
    // The rules of a tag as the record spells it. Inline for a tag of three
    // digits asked for before: asked for at every field of every record.
    TagRules& tag(const QString& tag)
    {
        const int number = ::threeDigitNumber(tag);
        if (number >= 0 && !m_byNumber.empty() && m_byNumber[size_t(number)])
            return *m_byNumber[size_t(number)];
        return firstTag(tag, number);
    }
    // code: two characters. Inline for "|" and an ASCII letter read before:
    // asked of every subfield of every record checked.
    const SubfieldRules& subfield(TagRules& rules, const QString& tag, QStringView code)
    {
        const char16_t letter = code.at(1).unicode();
        if (code.at(0) == QLatin1Char('|') && letter < 128 && rules.asciiRead[letter])
            return rules.ascii[letter];
        return firstSubfield(rules, tag, code);
    }
    const QList<ValueItem>& valueItems();
    const QList<LimitItem>& limitItems();
    const QList<Obligation>& obligations();

private:
    void readMembers();
    std::unique_ptr<RuleReader> m_reader;
    std::optional<QStringList> m_members;
    QStringList m_necessaryTags;
    TagRules readTag(const QString& tag);
    TagRules& shortTag(const QString& tag);
    SubfieldRules readSubfield(const QString& tag, QStringView code) const;
    // The rules the inline members have not kept yet, read and kept.
    const SubfieldRules& firstSubfield(TagRules& rules, const QString& tag, QStringView code);
    TagRules& firstTag(const QString& tag, int number);
    // Tags of three characters by their characters, others by their text;
    // references stay valid as they grow.
    std::unordered_map<quint64, TagRules> m_shortTags;
    std::unordered_map<QString, TagRules> m_tags;
    // Tags of three digits by their number, asked for at every field of every record.
    std::vector<TagRules*> m_byNumber;
    std::optional<QList<ValueItem>> m_valueItems;
    std::optional<QList<LimitItem>> m_limitItems;
    std::optional<QList<Obligation>> m_obligations;
};

class RuleCache
{
public:
    // The rules of the format under the root, compiled anew when the store
    // changed since the last call (or is another store).
    FormatRules& rules(const platform::SettingsStore& settings, const QString& root, const QString& format);

private:
    const platform::SettingsStore* m_store = nullptr;
    quint64 m_stamp = 0;
    QHash<QString, std::shared_ptr<FormatRules>> m_formats; // root + "\" + format
    // The last asked for, as the checks of a run ask for one format again and again.
    QString m_lastRoot, m_lastFormat;
    FormatRules* m_last = nullptr;
};

} // namespace validation
