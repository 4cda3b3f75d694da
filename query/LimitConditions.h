#pragma once
// The limit conditions: values fixed once for some query points (a language,
// a document type) that narrow every later query of the query window. The
// offered points and their choices come with the installed settings
// (limit_field_selection: member, and one section per use number); the chosen
// values live in limit_field_selection\limitfield by point label. Reads and
// writes the store at every call.

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {
class MessageSink;
class SettingsStore;
}

namespace query {

struct LimitRow
{
    QString number;      // the use number as listed in member
    QString label;       // its query point's label (empty when none)
    QStringList choices; // the offered values, then one empty item
    QString current;     // the value chosen last time for this label
};

// One row per member, in member order; empty when member is empty.
QList<LimitRow> readLimitRows(const platform::SettingsStore& store);

// The panel's OK: texts[i] is row i's text. Refuses (kNoQuotes, nothing
// written) a text holding a double quote; otherwise rewrites limitfield with
// every non-blank text cut before its first "--".
bool saveLimitChoices(platform::SettingsStore& store, platform::MessageSink& sink, const QList<LimitRow>& rows,
                      const QStringList& texts);

// The saved choices as "label=value" lines; empty when none is saved.
QString limitSummary(const platform::SettingsStore& store);

// Appends an operand for each saved choice to both query variants (the value
// quoted, or as hexadecimal UTF-8; its point's use and five slashes), then
// " and" once per operand: the query and every limit.
void addLimitFields(const platform::SettingsStore& store, platform::MessageSink& sink, QString& gbkQuery,
                    QString& unicodeQuery);

} // namespace query
