#pragma once
// Compares a word of the search history with a value taken from a record,
// character by character: special characters are mapped through the two
// replacement lists of the settings (section SpecialRep: the flat CharList /
// RepList pair, and the character blocks named in SpecialRep\Member), case is
// folded, and the characters the block lists mark with "$", "?" or "/" are
// passed over. The lists are read at every call, so a change of the settings
// counts from the next comparison; nothing is kept.
//
// The lists come from outside the program and are trusted for nothing: a
// member or byte value that is no number skips that block, and a replacement
// without its character (or a character without its replacement) is skipped,
// so a bad list never ends a comparison.

#include <QString>

namespace platform {
class SettingsStore;
}

namespace submit {

class WordNormalisation
{
public:
    explicit WordNormalisation(const platform::SettingsStore& settings) : m_settings(settings) {}

    // The lower-cased replacement of the first character of c from the block
    // lists, or c unchanged.
    QString replacecodedchar(const QString& c) const;
    // The lower-cased replacement of the one-character text c from the flat
    // list, or c unchanged.
    QString replacelistedchar(const QString& c) const;

    // The value spells the stored word exactly.
    bool wordequals(const QString& stored, const QString& value) const;
    // The value begins with the stored word.
    bool wordstartswith(const QString& stored, const QString& value) const;
    // The normalised stored word occurs in the normalised value (never in an
    // empty one).
    bool wordcontains(const QString& stored, const QString& value) const;

private:
    enum class Step { Matched, Mismatch };
    Step characterstep(const QString& stored, int& p, QChar c) const;
    QString normalised(const QString& text) const;

    const platform::SettingsStore& m_settings;
};

} // namespace submit
