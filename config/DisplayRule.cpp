/*
 * Converts MARC display rules between their stored text and a tag with its subfield codes, checks
 * typed rules, and keeps them in the settings store. For reading, rule() fetches the text for the
 * record's format, finds out from the query points whether the name is the author's, and hands
 * both to parse(); the reader then walks alternatives() and subfieldCodes(). save() takes finished
 * texts in the form build() gives and does not check them, so checkRuleBoxes() has to be run by
 * the caller beforehand.
 */
#include "config/DisplayRule.h"

#include "platform/core/SettingKeys.h"

#include "config/ConfigTexts.h"
#include "platform/core/MessageSink.h"
#include "shell/SinkMessages.h"

namespace config {

namespace {

using platform::SettingList;

// Only "cnmarc", in either case, selects the CNMARC list; every other format text, the empty one
// included, reads the USMARC list.
SettingList rulesFor(const QString& format)
{
    return format.compare(QLatin1String("cnmarc"), Qt::CaseInsensitive) == 0 ? SettingList::DisplayRulesCn
                                                                             : SettingList::DisplayRulesUs;
}

// One code of the author form: exactly a delimiter and a character.
bool singleCode(const QString& code)
{
    // An empty code passes here too, because codesWellFormed() accepts it; checkRuleBoxes()
    // reports it later as a box to fill in.
    return code.size() <= 2 && DisplayRule::codesWellFormed(code);
}

} // namespace

QStringList DisplayRule::Alternative::subfieldCodes() const
{
    QStringList out;
    // Takes the characters at indexes 1, 3, 5 and steps over the delimiters without looking at
    // them: "|a|b" gives "a" from index 1 and "b" from index 3. Empty codes give an empty list.
    for (qsizetype i = 1; i < codes.size(); i += 2)
        out.append(codes.at(i));
    return out;
}

DisplayRule DisplayRule::parse(const QString& ruleText, bool author)
{
    if (author) {
        // Runs of blanks count as one separator here, and value() yields an empty string for a
        // part that is not there, so "100 |a" gives a first alternative and an empty second one.
        const QStringList parts = ruleText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return DisplayRule(true, {parts.value(0), parts.value(1)}, {parts.value(2), parts.value(3)});
    }
    // Only the first blank separates: in "245 |a|b" it is at index 3, so the tag is "245" and
    // everything from index 4 on, "|a|b", becomes the codes.
    const qsizetype blank = ruleText.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return DisplayRule(false, {ruleText, QString()});
    return DisplayRule(false, {ruleText.left(blank), ruleText.mid(blank + 1)});
}

QString DisplayRule::build() const
{
    QString text = m_first.tag + QLatin1Char(' ') + m_first.codes;
    if (m_author)
        text += QLatin1Char(' ') + m_second.tag + QLatin1Char(' ') + m_second.codes;
    return text;
}

QList<DisplayRule::Alternative> DisplayRule::alternatives() const
{
    if (m_author)
        return {m_first, m_second};
    return {m_first};
}

bool DisplayRule::codesWellFormed(const QString& codes)
{
    for (qsizetype i = 0; i < codes.size(); i += 2) {
        if (codes.at(i) != QLatin1Char('|'))
            return false;
    }
    return true;
}

QString checkRuleBoxes(const RuleBoxes& b, bool author)
{
    // Format errors are reported before empty boxes. Empty codes get through these tests and are
    // caught by the fill-in test further down.
    if (!DisplayRule::codesWellFormed(b.us.codes))
        return kUsCodesWrong;
    if (!DisplayRule::codesWellFormed(b.cn.codes))
        return kCnCodesWrong;
    if (author) {
        // The author rule allows one code per alternative. The delimiters are already checked, so
        // the length decides: "|a" has 2 characters and passes, "|a|b" has 4 and is refused.
        if (b.us.codes.size() > 2)
            return kUsCodesWrong;
        if (b.cn.codes.size() > 2)
            return kCnCodesWrong;
        if (!singleCode(b.us2.codes))
            return kUsCode2Wrong;
        if (!singleCode(b.cn2.codes))
            return kCnCode2Wrong;
    }
    const QString fillIn = configText(textid::kFillEveryBox);
    if (b.name.isEmpty() || b.us.tag.isEmpty() || b.cn.tag.isEmpty() || b.us.codes.isEmpty()
        || b.cn.codes.isEmpty())
        return fillIn;
    // The second boxes count only for the author rule; for other names their content is ignored.
    if (author && (b.us2.tag.isEmpty() || b.us2.codes.isEmpty() || b.cn2.tag.isEmpty() || b.cn2.codes.isEmpty()))
        return fillIn;
    return QString();
}

DisplayRuleStore::DisplayRuleStore(platform::SettingsStore& settings, platform::MessageSink& messages)
    : m_settings(settings), m_messages(messages)
{
}

QStringList DisplayRuleStore::names() const
{
    QStringList out;
    // The second half of a pair is the entry's value. For this list save() writes the name both as
    // entry and as value.
    for (const auto& pair : platform::readList(m_settings, SettingList::DisplayRules))
        out.append(pair.second);
    return out;
}

QString DisplayRuleStore::ruleText(const QString& name, const QString& format) const
{
    return platform::readListEntry(m_settings, rulesFor(format), name);
}

DisplayRule DisplayRuleStore::rule(const QString& name, const QString& format) const
{
    // Without the test for an empty author name, an empty rule name would be read in the author
    // form whenever no such query point is stored.
    const QString author = authorPointName();
    return DisplayRule::parse(ruleText(name, format), !author.isEmpty() && name == author);
}

QStringList DisplayRuleStore::displayColumns() const
{
    QStringList out;
    for (const auto& pair : platform::readList(m_settings, SettingList::CustomDisplay))
        out.append(pair.second);
    return out;
}

QString DisplayRuleStore::authorPointName() const
{
    return platform::readListEntry(m_settings, SettingList::QueryPoints, QStringLiteral("1003"));
}

bool DisplayRuleStore::save(const QString& name, const QString& usmarc, const QString& cnmarc,
                            const QString& oldName)
{
    // An unchanged name skips the removal, and the writes below go to the same three entries.
    if (!oldName.isEmpty() && oldName != name)
        remove(oldName);
    // The first write that fails ends the chain, so lastError() is read with no further write in
    // between.
    const bool stored = platform::writeListEntry(m_settings, SettingList::DisplayRules, name, name)
                        && platform::writeListEntry(m_settings, SettingList::DisplayRulesUs, name, usmarc)
                        && platform::writeListEntry(m_settings, SettingList::DisplayRulesCn, name, cnmarc);
    if (!stored)
        shell::tell(m_messages, m_settings.lastError(), platform::Buttons::Ok, platform::Icon::Critical);
    return stored;
}

void DisplayRuleStore::remove(const QString& name)
{
    for (SettingList list : {SettingList::DisplayRules, SettingList::DisplayRulesUs, SettingList::DisplayRulesCn})
        platform::deleteListEntry(m_settings, list, name);
}

} // namespace config
