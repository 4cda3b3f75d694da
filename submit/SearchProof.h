#pragma once
// The proof that a record new to the union catalogue was searched for there
// before it is submitted: the record's ISBN, ISSN, title and author keys are
// asked of the local search history, for the union database of the record's
// language group, and the first key found is the proof. A record that already
// carries a union control number needs no proof.
//
// Works on the record and its format as given, reads the database names and
// the replacement lists from the settings store and the history from the
// local store at each call; changes nothing. A failing store (or any run-time
// error of the lookups) is shown through the sink and gives no proof.

#include "record/colfield.h"

#include <QString>
#include <QStringList>

namespace platform {
class MessageSink;
class SettingsStore;
}

namespace shell {
class LocalStore;
}

namespace submit {

class HistoryLookup;

// Which key proved the search: kind "isbn", "issn", "title", "author", or
// empty when no key did (or none was needed), with the value looked up.
struct ProofKey
{
    QString kind;
    QString value;
};

class SearchProof
{
public:
    SearchProof(const colfield& record, const QString& format, const platform::SettingsStore& settings,
                shell::LocalStore& store, platform::MessageSink& sink)
        : m_record(record), m_format(format), m_settings(settings), m_store(store), m_sink(sink)
    {
    }

    // The union database of a language group (0 Chinese, 1 Western, 2 Japanese,
    // 3 Russian; any other as 0): databasename of defaulthost1\cndatabase, ...
    static QString uniondatabase(const platform::SettingsStore& settings, int langgroup);
    // "中文库", "西文库", "日文库" or "俄文库".
    static QString uniondatabasecaption(int langgroup);

    bool isnewunionrecord() const;
    // True when the record may be submitted without a further search.
    bool isduplicatechecked(int langgroup);
    bool isbnsearched(const QString& database);
    bool issnsearched(const QString& database);
    const ProofKey& provedby() const { return m_proof; }

private:
    bool isbnsearched(HistoryLookup& history, const QString& database);
    bool issnsearched(HistoryLookup& history, const QString& database);
    template <typename Question>
    bool withHistory(Question question);
    template <typename Ask>
    bool anySubfield(const char* cnmarcTag, const char* usmarcTag, const QStringList& codes, Ask ask) const;

    const colfield& m_record;
    QString m_format;
    const platform::SettingsStore& m_settings;
    shell::LocalStore& m_store;
    platform::MessageSink& m_sink;
    ProofKey m_proof;
};

} // namespace submit
