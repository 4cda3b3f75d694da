/*
 * Asks the local search history whether a new record's keys were already looked up in the union
 * database of its language group. The full check clears the old proof, then tries ISBN, ISSN,
 * title and author in turn and stops at the first hit, which stays in m_proof for the caller to
 * read. The four lookups share one HistoryLookup, built for the length of the question. ISBN and
 * ISSN values come from a common walk over the subfields of the tag that fits the record's format.
 */
#include "submit/SearchProof.h"

#include "platform/core/SettingKeys.h"
#include "platform/core/VbRuntime.h"
#include "record/TagRules.h"
#include "shell/SinkMessages.h"
#include "submit/HistoryLookup.h"
#include "submit/TitleAuthorKeys.h"
#include "submit/WordNormalisation.h"
#include "validation/FieldFinder.h"

#include <exception>

namespace submit {

namespace {

// The ISBN as the history keeps it: no hyphens, dashes or blanks.
QString cleanIsbn(QString value)
{
    // U+2014 is the em dash. For example, "978-7-302-12345-6" becomes "9787302123456".
    value.remove(QLatin1Char('-'));
    value.remove(QChar(0x2014));
    value.remove(QLatin1Char(' '));
    return value;
}

} // namespace

QString SearchProof::uniondatabase(const platform::SettingsStore& settings, int langgroup)
{
    static const char* sections[] = {"cndatabase", "usdatabase", "jpdatabase", "rudatabase"};
    // The range check keeps the index inside the four-entry array: group 7 reads "cndatabase", as
    // group 0 does.
    const int group = langgroup >= 0 && langgroup <= 3 ? langgroup : 0;
    return platform::readValue(settings, platform::Setting::UploadDatabase, QLatin1String(sections[group]));
}

QString SearchProof::uniondatabasecaption(int langgroup)
{
    static const char* captions[] = {"中文库", "西文库", "日文库", "俄文库"};
    return QString::fromUtf8(captions[langgroup >= 0 && langgroup <= 3 ? langgroup : 0]);
}

bool SearchProof::isnewunionrecord() const
{
    return validation::isnewunionrecord(m_record, m_format);
}

template <typename Question>
bool SearchProof::withHistory(Question question)
{
    // Declared before history, which is given it, so that it is destroyed after history once the
    // question has been answered.
    const WordNormalisation words(m_settings);
    HistoryLookup history(m_store, words, m_sink);
    return question(history);
}

bool SearchProof::isduplicatechecked(int langgroup)
{
    // Cleared first, so a proof from an earlier call cannot stand when this record needs none or
    // nothing matches.
    m_proof = ProofKey();
    if (!isnewunionrecord())
        return true;
    const QString database = uniondatabase(m_settings, langgroup);
    try {
        return withHistory([&](HistoryLookup& history) {
            if (isbnsearched(history, database) || issnsearched(history, database))
                return true;
            // Built only after ISBN and ISSN have both missed, so an earlier hit costs no title or
            // author work.
            TitleAuthorKeys keys(m_record, m_format, history);
            if (keys.titlesearched(database)) {
                m_proof = {QStringLiteral("title"), keys.foundform()};
                return true;
            }
            if (keys.authorsearched(database)) {
                m_proof = {QStringLiteral("author"), keys.foundform()};
                return true;
            }
            return false;
        });
    } catch (const vb::RuntimeError& e) {
        // The search history could not be read: no proof, and the user is told why.
        shell::tell(m_sink, QStringLiteral("无法读取检索历史：") + e.text(), platform::Buttons::Ok,
                    platform::Icon::Critical);
    } catch (const std::exception&) {
    }
    // Reached only when a lookup threw, so an interrupted check leaves no proof behind.
    m_proof = ProofKey();
    return false;
}

bool SearchProof::isbnsearched(const QString& database)
{
    return withHistory([&](HistoryLookup& history) { return isbnsearched(history, database); });
}

bool SearchProof::issnsearched(const QString& database)
{
    return withHistory([&](HistoryLookup& history) { return issnsearched(history, database); });
}

// The subfields with one of the codes in the fields of the format's tag
// (CNMARC tag, MARC 21 tag), in record order, until ask answers true.
template <typename Ask>
bool SearchProof::anySubfield(const char* cnmarcTag, const char* usmarcTag, const QStringList& codes,
                              Ask ask) const
{
    const QString tag = m_format == QLatin1String("cnmarc")   ? QLatin1String(cnmarcTag)
                        : m_format == QLatin1String("usmarc") ? QLatin1String(usmarcTag)
                                                              : QString();
    // A format other than cnmarc or usmarc has no tag here, so no ISBN or ISSN can prove the
    // search for it.
    if (tag.isEmpty())
        return false;
    for (const FieldPtr& f : m_record.fields()) {
        const ColsubfieldPtr subs = f->id() == tag ? f->subfields() : nullptr;
        if (!subs)
            continue;
        for (const SubfieldPtr& sub : subs->items()) {
            // ask runs only for a wanted code, and its false means go on to the next subfield, not
            // stop.
            if (codes.contains(sub->subid) && ask(sub->subcontent))
                return true;
        }
    }
    return false;
}

bool SearchProof::isbnsearched(HistoryLookup& history, const QString& database)
{
    static const QStringList codes{QStringLiteral("|a"), QStringLiteral("|z")};
    return anySubfield("010", "020", codes, [&](const QString& content) {
        const QString value = cleanIsbn(content);
        // Seven characters with six leading digits are the minimum: "7302123" passes, "730212" is
        // too short and "ISBN7302" starts with letters.
        if (value.size() < 7 || !isDigitsOnly(value.left(6)))
            return false;
        int mark13 = 0;
        if (value.startsWith(QLatin1String("978")) || value.startsWith(QLatin1String("979"))) {
            // With this prefix, ten characters are the minimum and the seventh to ninth must be
            // digits too, so the nine-character "978730212" is skipped. The history is then passed
            // 1 as mark13 instead of 0.
            if (value.size() <= 9 || !isDigitsOnly(value.mid(6, 3)))
                return false;
            mark13 = 1;
        }
        if (!history.historyhasterm(QStringLiteral("ISBN"), value, database, 1, 0, mark13))
            return false;
        m_proof = {QStringLiteral("isbn"), value};
        return true;
    });
}

bool SearchProof::issnsearched(HistoryLookup& history, const QString& database)
{
    static const QStringList codes{QStringLiteral("|a"), QStringLiteral("|y"), QStringLiteral("|z")};
    return anySubfield("011", "022", codes, [&](const QString& content) {
        // Nine characters hold an ISSN with its hyphen: "1234-5678 (print)" is asked as
        // "1234-5678", while the eight-character "12345678" is skipped.
        if (content.size() < 9 || !history.historyhasword(QStringLiteral("ISSN"), content.left(9), database))
            return false;
        m_proof = {QStringLiteral("issn"), content.left(9)};
        return true;
    });
}

} // namespace submit
