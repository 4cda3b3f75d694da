/*
 * Reads the check rules of one record format from the settings store and keeps them in a form that
 * can be used without going back to the store. Each part is read when first asked for and then
 * kept: the member list, the rules of a tag, those of a subfield, and the three numbered tables
 * for values, limits and obligations. Entries that cannot be used are dropped while reading.
 * RuleCache holds one FormatRules per root and format and drops them all when the store or its
 * change count differs, as a FormatRules never rereads what it holds.
 */
#include "validation/CompiledRules.h"

#include "platform/core/SettingsStore.h"
#include "record/TagRules.h"
#include "shell/ShellHelpers.h"
#include "validation/RuleReader.h"

namespace validation {

namespace {

// The unit length of a rule: empty 1, anything but digits 0.
int unitLength(const QString& text)
{
    return text.isEmpty() ? 1 : ruleNumber(text);
}

bool onlyReferenceCharacters(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char('|') && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

QString numbered(const QString& section, int n)
{
    return section + QLatin1Char('\\') + QString::number(n);
}

std::optional<ValueRule> valueRule(const RuleReader& rules, const QString& section, int t)
{
    const QString suffix = QString::number(t);
    ValueRule rule;
    rule.range = parsePositionRange(rules.value(section, QStringLiteral("position") + suffix));
    rule.unit = unitLength(rules.value(section, QStringLiteral("unitlen") + suffix));
    rule.values = rules.value(section, QStringLiteral("value") + suffix);
    // The range must divide into whole units: length 6 with unit 2 gives three units, length 5 is
    // refused. The tests run left to right, so the remainder is never taken with a unit of 0.
    if (rule.range.length <= 0 || rule.unit <= 0 || rule.values.isEmpty() || rule.range.length % rule.unit != 0)
        return std::nullopt;
    rule.list = ValueList(rule.values);
    return rule;
}

// Without a usable trigger limitItems drops the whole item, constraints included.
std::optional<LimitTrigger> limitTrigger(const RuleReader& rules, const QString& section)
{
    LimitTrigger trigger;
    trigger.tag = rules.value(section, QStringLiteral("field"));
    const QString type = rules.value(section, QStringLiteral("type"));
    const QString identy = rules.value(section, QStringLiteral("identy"));
    const int dash = identy.indexOf(QLatin1Char('-'));
    if (trigger.tag.isEmpty() || (type != QLatin1String("in") && type != QLatin1String("cross")))
        return std::nullopt;
    if (identy.isEmpty() || dash < 0 || !onlyReferenceCharacters(identy))
        return std::nullopt;
    trigger.cross = type == QLatin1String("cross");
    // identy is a code, a dash and a range: in 1-0|2 the code becomes |1 and the range text is
    // 0|2. With the dash in front the code stays empty.
    trigger.code = dash > 0 ? QLatin1Char('|') + identy.left(dash) : QString();
    trigger.range = parsePositionRange(identy.mid(dash + 1));
    if (trigger.range.length <= 0)
        return std::nullopt;
    return trigger;
}

std::optional<LimitConstraint> limitConstraint(const RuleReader& rules, const LimitTrigger& trigger,
                                               const QString& section, int t)
{
    const QString suffix = QString::number(t);
    LimitConstraint c;
    const QString unitText = rules.value(section, QStringLiteral("unitlen") + suffix);
    c.unit = unitText.isEmpty() ? 1 : ruleNumber(unitText);
    c.values = rules.value(section, QStringLiteral("identyvalue") + suffix);
    if (c.unit <= 0 || c.values.isEmpty())
        return std::nullopt;
    QString reference = rules.value(section, QStringLiteral("identy") + suffix);
    // A cross reference names its target first: 200-a-0-3 has dashes at 3 and 5, so the tag is
    // 200, the code a and the rest 0-3, which must itself hold a dash. For type in, the whole
    // reference is the range and the target fields stay unset.
    if (trigger.cross) {
        const int first = reference.indexOf(QLatin1Char('-'));
        const int second = first < 0 ? -1 : reference.indexOf(QLatin1Char('-'), first + 1);
        if (first <= 0 || second < 0)
            return std::nullopt;
        c.targetTag = reference.left(first);
        c.targetCode = reference.mid(first + 1, second - first - 1);
        reference = reference.mid(second + 1);
        if (!reference.contains(QLatin1Char('-')))
            return std::nullopt;
    }
    c.range = parsePositionRange(reference);
    if (c.range.length <= 0)
        return std::nullopt;
    c.list = ValueList(c.values);
    return c;
}

// A section's "necessary" is "M": a mandatory field or subfield.
bool isNecessary(const RuleReader& rules, const QString& section)
{
    return rules.value(section, QStringLiteral("necessary")) == QLatin1String("M");
}

// The numbered subsections of a section whose count is its own "total".
QList<int> numberedItems(const RuleReader& rules, const QString& section)
{
    return rules.numberedSections(section, ruleNumber(rules.value(section, QStringLiteral("total"))));
}

} // namespace

FormatRules::FormatRules(const platform::SettingsStore& settings, const QString& root, const QString& format)
    : m_reader(std::make_unique<RuleReader>(settings, root, format))
{
}

FormatRules::~FormatRules() = default;

const QString& FormatRules::format() const
{
    return m_reader->format();
}

void FormatRules::readMembers()
{
    // m_members also marks that the reading is done; a list that came back empty counts as read
    // and is not asked for again.
    if (m_members)
        return;
    m_members = m_reader->members(QStringLiteral("member"));
    // Only each member's own "necessary": the rest of a tag's rules (its
    // subfield sections, the bulk of the store's reads) waits until a record
    // holds the tag.
    for (const QString& t : *m_members) {
        if (isNecessary(*m_reader, t))
            m_necessaryTags.append(t);
    }
}

bool FormatRules::hasMembers()
{
    readMembers();
    return !m_members->isEmpty();
}

const QStringList& FormatRules::necessaryTags()
{
    readMembers();
    return m_necessaryTags;
}

TagRules& FormatRules::firstTag(const QString& tag, int number)
{
    // A negative number means the tag has no slot in the table. Any other number must be below
    // 1000, the size of the table.
    if (number < 0)
        return shortTag(tag);
    if (m_byNumber.empty())
        m_byNumber.resize(1000, nullptr);
    TagRules& rules = shortTag(tag);
    // The slot points into the maps of shortTag, so these must never move or drop an entry while
    // the table is in use.
    m_byNumber[size_t(number)] = &rules;
    return rules;
}

TagRules& FormatRules::shortTag(const QString& tag)
{
    if (tag.size() == 3) {
        // The three UTF-16 units sit side by side in one number, so two different tags cannot
        // share a key: 200 becomes 0x3200300030. Tags of other lengths go to m_tags under their
        // text.
        const quint64 key = quint64(tag.at(0).unicode()) << 32 | quint64(tag.at(1).unicode()) << 16
                            | tag.at(2).unicode();
        const auto found = m_shortTags.find(key);
        if (found != m_shortTags.end())
            return found->second;
        return m_shortTags.emplace(key, readTag(tag)).first->second;
    }
    const auto found = m_tags.find(tag);
    if (found != m_tags.end())
        return found->second;
    return m_tags.emplace(tag, readTag(tag)).first->second;
}

// Reads one tag afresh from the store; shortTag calls it once per tag and keeps the result. A tag
// the rules do not know still gets an entry, with defined false, so that it is not looked up
// again.
TagRules FormatRules::readTag(const QString& tag)
{
    const RuleReader& r = *m_reader;
    TagRules rules;
    rules.necessary = isNecessary(r, tag);
    for (const QString& member : r.members(tag + QStringLiteral("\\member"))) {
        if (!isNecessary(r, tag + QLatin1Char('\\') + member))
            continue;
        // The definitions keep |A as |A1; the record holds |A.
        const QString code = shell::subfieldKey(true, member);
        // Kept twice, alone and behind the tag, such as |a and 200|a.
        rules.required.append({code, tag + code});
    }
    rules.defined = !r.value(tag, QStringLiteral("field")).isEmpty();
    rules.nonRepeatable = r.value(tag, QStringLiteral("repeat")) == QLatin1String("NR");
    rules.indicators[0] = IndicatorRule(r.value(tag, QStringLiteral("indicator1")));
    rules.indicators[1] = IndicatorRule(r.value(tag, QStringLiteral("indicator2")));
    rules.length = ruleNumber(r.value(tag, QStringLiteral("length")));
    const QString required = r.value(tag, QStringLiteral("subnecessary"));
    // A list wholly in brackets is left out and subnecessary stays empty; |a,|b gives two entries.
    if (!required.isEmpty() && !(required.startsWith(QLatin1Char('(')) && required.endsWith(QLatin1Char(')'))))
        rules.subnecessary = required.split(QLatin1Char(','));
    return rules;
}

SubfieldRules FormatRules::readSubfield(const QString& tag, QStringView code) const
{
    // The definitions keep |A as |A1 so that it stays apart from |a.
    const QString section = tag + QLatin1Char('\\') + shell::subfieldKey(false, code.toString());
    SubfieldRules s;
    s.defined = !m_reader->value(section, QStringLiteral("subfield")).isEmpty();
    s.nonRepeatable = m_reader->value(section, QStringLiteral("repeat")) == QLatin1String("NR");
    s.length = ruleNumber(m_reader->value(section, QStringLiteral("length")));
    return s;
}

const SubfieldRules& FormatRules::firstSubfield(TagRules& rules, const QString& tag, QStringView code)
{
    // code must have exactly two characters: the keys below are made of the first two, while
    // readSubfield takes all of it, so longer codes with the same beginning would share one entry.
    const char16_t letter = code.at(1).unicode();
    if (code.at(0) == QLatin1Char('|') && letter < 128) {
        // Sized once to 128 and not grown later, so references handed out stay valid.
        if (rules.ascii.empty())
            rules.ascii.resize(128);
        // The flag is needed because a subfield without rules also has an entry, with defined
        // false.
        if (!rules.asciiRead[letter]) {
            rules.ascii[letter] = readSubfield(tag, code);
            rules.asciiRead[letter] = true;
        }
        return rules.ascii[letter];
    }
    // First character in the upper 16 bits, second in the lower: a bar with U+00E9 gives 0x7C00E9.
    const quint32 key = quint32(code.at(0).unicode()) << 16 | letter;
    const auto found = rules.subfields.find(key);
    if (found != rules.subfields.end())
        return found->second;
    return rules.subfields.emplace(key, readSubfield(tag, code)).first->second;
}

const QList<ValueItem>& FormatRules::valueItems()
{
    if (m_valueItems)
        return *m_valueItems;
    const RuleReader& r = *m_reader;
    QList<ValueItem> items;
    // Only the sub-items and rules the table holds: a large stated count costs nothing.
    for (int i : numberedItems(r, QStringLiteral("bitvalue"))) {
        const QString section = numbered(QStringLiteral("bitvalue"), i);
        ValueItem item;
        item.tag = r.value(section, QStringLiteral("field"));
        const int m = ruleNumber(r.value(section, QStringLiteral("total")));
        if (item.tag.isEmpty() || m <= 0)
            continue;
        for (int k : r.numberedSections(section, m)) {
            const QString sub = numbered(section, k);
            const QString total = r.value(sub, QStringLiteral("total"));
            // Skips this sub-item but not its siblings. A total in digits keeps it, even if no
            // rule turns out usable.
            if (!digitsOnly(total))
                continue;
            ValueSubItem subItem;
            subItem.pattern = r.value(sub, QStringLiteral("subfield"));
            // A rule without a value list is ignored, so only those with one are read.
            for (int t : r.numberedValues(sub, QStringLiteral("value"), ruleNumber(total))) {
                if (std::optional<ValueRule> rule = valueRule(r, sub, t))
                    subItem.rules.append(std::move(*rule));
            }
            item.subItems.append(std::move(subItem));
        }
        items.append(std::move(item));
    }
    // Stored only when complete, so the test at the top cannot take a half-read table for a
    // finished one.
    m_valueItems = std::move(items);
    return *m_valueItems;
}

const QList<LimitItem>& FormatRules::limitItems()
{
    if (m_limitItems)
        return *m_limitItems;
    const RuleReader& r = *m_reader;
    QList<LimitItem> items;
    for (int i : numberedItems(r, QStringLiteral("bitcurvalue"))) {
        const QString section = numbered(QStringLiteral("bitcurvalue"), i);
        const int m = ruleNumber(r.value(section, QStringLiteral("total")));
        std::optional<LimitTrigger> trigger = m > 0 ? limitTrigger(r, section) : std::nullopt;
        if (!trigger)
            continue;
        LimitItem item{std::move(*trigger), {}};
        for (int k : r.numberedSections(section, m)) {
            const QString sub = numbered(section, k);
            const int n = ruleNumber(r.value(sub, QStringLiteral("total")));
            if (n <= 0)
                continue;
            LimitSubItem subItem{r.value(sub, QStringLiteral("value")), {}};
            for (int t : r.numberedValues(sub, QStringLiteral("identyvalue"), n)) {
                // The trigger was moved into item above, so item.trigger must be used here; its
                // cross flag decides how the reference is taken apart.
                if (std::optional<LimitConstraint> c = limitConstraint(r, item.trigger, sub, t))
                    subItem.constraints.append(std::move(*c));
            }
            item.subItems.append(std::move(subItem));
        }
        items.append(std::move(item));
    }
    m_limitItems = std::move(items);
    return *m_limitItems;
}

FieldReference FieldReference::read(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    // Splits at the first blank: 200 |a gives 200 and |a; without one the whole text is the first
    // part.
    if (blank < 0)
        return {text, QString()};
    return {text.left(blank), text.mid(blank + 1)};
}

const QList<Obligation>& FormatRules::obligations()
{
    if (m_obligations)
        return *m_obligations;
    const RuleReader& r = *m_reader;
    QList<Obligation> items;
    for (int i : numberedItems(r, QStringLiteral("corresp"))) {
        const QString section = numbered(QStringLiteral("corresp"), i);
        const int m = ruleNumber(r.value(section, QStringLiteral("total")));
        if (m < 1)
            continue;
        Obligation item{FieldReference::read(r.value(section, QStringLiteral("value"))), {}};
        for (int j : r.numberedValues(section, QStringLiteral("corval"), m)) {
            const QString reference = r.value(section, QStringLiteral("corval") + QString::number(j));
            // An obligation whose references are all empty is still kept, with an empty list.
            if (!reference.isEmpty())
                item.references.append(FieldReference::read(reference));
        }
        items.append(std::move(item));
    }
    m_obligations = std::move(items);
    return *m_obligations;
}

FormatRules& RuleCache::rules(const platform::SettingsStore& settings, const QString& root, const QString& format)
{
    const quint64 stamp = settings.changeCount();
    // Any change to the store, or another store, empties the cache, and a reference returned
    // earlier may then point to nothing. m_last must be reset with it, since it points to one of
    // the cleared entries.
    if (&settings != m_store || stamp != m_stamp) {
        m_formats.clear();
        m_last = nullptr;
        m_store = &settings;
        m_stamp = stamp;
    }
    // Shortcut for repeated calls with the same format, which saves building the key.
    if (m_last && format == m_lastFormat && root == m_lastRoot)
        return *m_last;
    const QString key = root + QLatin1Char('\\') + format;
    std::shared_ptr<FormatRules>& slot = m_formats[key];
    if (!slot)
        slot = std::make_shared<FormatRules>(settings, root, format);
    m_lastRoot = root;
    m_lastFormat = format;
    // Aims at the FormatRules object, not at the slot, so new entries in the map do not disturb
    // it.
    m_last = slot.get();
    return *slot;
}

} // namespace validation
