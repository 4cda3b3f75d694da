#pragma once
// The special-character picker's logic: the kinds and sub-kinds of characters
// with their code-point range lists, the characters a choice shows (14 a row),
// the user's own character sets from the settings store (8 a row, one block of
// rows per set), and inserting a character at a caret. Range lists are the
// program's own; the sets are taken as the store gives them.

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {
class SettingsStore;
}

namespace aids {

class SpecialCharGrid
{
public:
    static constexpr int kColumns = 14;
    static constexpr int kRegisterColumns = 8;

    static QStringList kinds();
    // The sub-kinds of a kind after "全部".
    static QStringList subKinds(int kind);
    // The range list of a kind and sub-kind (0 "全部": all sub-kinds joined).
    static QString rangeList(int kind, int subKind);
    // The characters a range list shows, in order (an item may repeat a code point).
    static QStringList characters(const QString& rangeList);
    static int rowCount(int characterCount) { return (characterCount + kColumns - 1) / kColumns; }

    // One row of the register grid: column 0 and the eight characters.
    struct RegisterRow
    {
        QString label;
        QStringList cells;
    };
    static QList<RegisterRow> registerRows(const platform::SettingsStore& settings);
    // Whether the store holds at least one user set.
    static bool hasRegisterSets(const platform::SettingsStore& settings);

    // text with ch put in at caret (a selection is not replaced); caret moves past it.
    static QString insertAt(const QString& text, int* caret, const QString& ch);
};

} // namespace aids
