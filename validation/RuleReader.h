#pragma once
// Reads the check rules of one format from the settings store, under the rule
// root of the validator state; FormatRules compiles them through it. Rules come from outside the program, so every number goes through
// ruleNumber: anything but a plain decimal that fits in 16 bits reads as 0
// and the caller skips its item.
#include "platform/core/SettingsStore.h"

#include <QString>

namespace validation {

class RuleReader
{
public:
    RuleReader(const platform::SettingsStore& settings, const QString& root, const QString& format)
        : m_settings(settings), m_root(root), m_format(format)
    {
    }
    // A value of section {format}\{section} (empty section: {format} itself).
    QString value(const QString& section, const QString& name) const;
    // The data of every value of {format}\{section}, in the store's order.
    QStringList members(const QString& section) const;
    // The numbers below count that name a subsection of {format}\{section}, in
    // ascending order: a loop over them costs what the rules hold, however
    // large the count they state.
    QList<int> numberedSections(const QString& section, int count) const;
    // The numbers t from 1 to count for which {format}\{section} holds a
    // non-empty value named prefix + t, in ascending order: the numbered rules
    // that can apply, found at the cost of the section's own values.
    QList<int> numberedValues(const QString& section, const QString& prefix, int count) const;
    const QString& format() const { return m_format; }

private:
    QString path(const QString& section) const;
    const platform::SettingsStore& m_settings;
    QString m_root;
    QString m_format;
};

// True for a non-empty text of ASCII digits only.
bool digitsOnly(const QString& text);
// The number of a text of digits that fits in 16 bits; 0 for anything else.
int ruleNumber(const QString& text);

} // namespace validation
