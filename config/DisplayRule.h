#pragma once
// One display rule: which MARC field and subfields fill one display column of
// the search window, once for USMARC and once for CNMARC records. A rule named
// N is stored as three values named N: rule\N = N, tree_us\N and tree_cn\N =
// the rule text of each format, under the client key.
//
// A rule text is "tag codes": a tag (at most three characters), one blank
// and the subfield codes, each "|" and one character ("245 |a|b"). The author
// rule (named as the query point of use attribute 1003) holds two
// alternatives, "tag code tag2 code2" with one code each ("100 |a 700 |a").
// Readers split at blanks, never at fixed positions, so a two-digit tag still
// reads right. Stored text is trusted only as text: a rule text without a
// blank gives a tag and no codes, and extra parts are ignored.
//
// The result display reads a column's rule for a record's format:
//
//     config::DisplayRuleStore rules(services.settings, services.messages);
//     for (const QString& column : rules.displayColumns()) {
//         const config::DisplayRule rule = rules.rule(column, format);   // "usmarc"/"cnmarc"
//         for (const config::DisplayRule::Alternative& a : rule.alternatives())
//             take the first field a.tag that exists, its subfields a.subfieldCodes() in order;
//     }
//
// The store and the sink are the caller's and must outlive the object.

#include "platform/core/SettingsStore.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {
class MessageSink;
}

namespace config {

class DisplayRule
{
public:
    struct Alternative
    {
        QString tag;
        QString codes; // "|a|b"
        // The code characters without delimiters: "|a|b" gives "a", "b".
        QStringList subfieldCodes() const;
    };

    DisplayRule() = default;
    DisplayRule(bool author, Alternative first, Alternative second = {})
        : m_author(author), m_first(std::move(first)), m_second(std::move(second))
    {
    }

    // Splits a stored rule text; author: the two-alternative form.
    static DisplayRule parse(const QString& ruleText, bool author);
    // The stored form: "tag codes", for the author rule "tag code tag2 code2".
    QString build() const;

    bool isAuthor() const { return m_author; }
    const Alternative& first() const { return m_first; }
    const Alternative& second() const { return m_second; }
    // The alternatives a reader tries in order (one unless author).
    QList<Alternative> alternatives() const;

    // Every character at an odd position (1, 3, 5 ...) is "|"; the empty text passes.
    static bool codesWellFormed(const QString& codes);

private:
    bool m_author = false;
    Alternative m_first;
    Alternative m_second;
};

// What the rule dialog's eight boxes and its name list hold.
struct RuleBoxes
{
    QString name;
    DisplayRule::Alternative us, us2, cn, cn2;
};

// The dialog's checks in their order; the message of the first that fails,
// empty when the boxes make a rule. author: the name is the author point's.
QString checkRuleBoxes(const RuleBoxes& boxes, bool author);

class DisplayRuleStore
{
public:
    DisplayRuleStore(platform::SettingsStore& settings, platform::MessageSink& messages);

    // The stored rule names, in stored order.
    QStringList names() const;
    // The rule text stored for a format ("usmarc" or "cnmarc"; empty when none).
    QString ruleText(const QString& name, const QString& format) const;
    // The rule as the result display reads it.
    DisplayRule rule(const QString& name, const QString& format) const;
    // The display columns in display order (section lstCustomDisplay).
    QStringList displayColumns() const;
    // The name of the query point of use attribute 1003 (empty when none).
    QString authorPointName() const;

    // Writes the three values; a rule renamed from oldName loses the old name's values.
    bool save(const QString& name, const QString& usmarc, const QString& cnmarc,
              const QString& oldName = QString());
    // Deletes the three values of the rule.
    void remove(const QString& name);

private:
    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
};

// Messages of the rule checks.
inline const QString kUsCodesWrong = QStringLiteral("US子字段格式不符合要求，请重新输入");
inline const QString kCnCodesWrong = QStringLiteral("CN子字段格式不符合要求，请重新输入");
inline const QString kUsCode2Wrong = QStringLiteral("US子字段2格式不符合要求，请重新输入");
inline const QString kCnCode2Wrong = QStringLiteral("CN子字段2格式不符合要求，请重新输入");

} // namespace config
