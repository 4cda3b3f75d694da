/*
 * Matches a stored word against a record value in two ways. Equality and prefix tests walk the
 * value one character at a time through characterstep, which moves a position in the stored word;
 * the containment test normalises both sides and searches for one in the other. Both ways use the
 * block lists first and try the other letter case for characters those lists leave alone, but they
 * treat the flat list differently.
 */
#include "submit/WordNormalisation.h"

#include "platform/core/SettingKeys.h"

#include <QStringList>

#include <algorithm>

namespace submit {

namespace {

bool isMarker(const QString& r)
{
    return r == QLatin1String("$") || r == QLatin1String("?") || r == QLatin1String("/");
}

// The other letter case of c: lower case when that differs, else upper case.
QChar otherCase(QChar c)
{
    const QChar lower = c.toLower();
    return lower != c ? lower : c.toUpper();
}

bool continuesWith(const QString& stored, int p, const QString& r)
{
    return QStringView(stored).mid(p).startsWith(r);
}

// The low bytes of a block's CharList (two numbers a character, low byte
// first); false when a value is no number.
bool lowBytes(const QString& charList, QList<int>* lows)
{
    const QStringList parts = charList.split(QLatin1Char(','));
    // Numbers are taken in pairs, so an odd last one is ignored: "65,0,66" gives just 65. The high
    // byte must be a number, but its value is not used, since the block's own value supplies it.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        bool ok = false;
        const int low = parts[i].trimmed().toInt(&ok);
        bool highOk = false;
        parts[i + 1].trimmed().toInt(&highOk);
        if (!ok || !highOk)
            return false;
        lows->append(low);
    }
    return true;
}

} // namespace

QString WordNormalisation::replacecodedchar(const QString& c) const
{
    if (c.isEmpty())
        return c;
    const ushort code = c.at(0).unicode();
    // A block is chosen by the high byte: U+FF21 splits into 255 and 33, so it needs a block whose
    // value is "255".
    const int high = code >> 8;
    const int low = code & 0xFF;
    using platform::Setting;
    for (const auto& [block, value] : platform::readList(m_settings, platform::SettingList::SpecialRepBlocks)) {
        bool ok = false;
        // The check of ok matters for high byte 0: a failed toInt returns 0 and would pass for the
        // block of the Latin characters.
        if (value.trimmed().toInt(&ok) != high || !ok)
            continue;
        QList<int> lows;
        // The first and last entries serve as the bounds of the block. A character outside them
        // moves on to the next block; one inside but not listed is returned unchanged without
        // trying later blocks.
        if (!lowBytes(platform::readValue(m_settings, Setting::ReplacedChars, block), &lows) || lows.isEmpty()
            || low < lows.first() || low > lows.last())
            continue;
        const QStringList reps =
            platform::readValue(m_settings, Setting::ReplacementChars, block).split(QLatin1Char('|'));
        // A replacement without its character, or the other way round, is passed over.
        const int n = int(std::min<qsizetype>(reps.size(), lows.size()));
        for (int i = 0; i < n; ++i) {
            if (lows[i] == low)
                return reps[i].toLower();
        }
        return c;
    }
    return c;
}

QString WordNormalisation::replacelistedchar(const QString& c) const
{
    if (c.isEmpty())
        return c;
    // Read without a block name, this is the flat pair. Both of its lists are split at commas,
    // whereas a block's replacements are split at "|".
    const QString charList = platform::readValue(m_settings, platform::Setting::ReplacedChars);
    if (charList.isEmpty())
        return c;
    const QStringList chars = charList.split(QLatin1Char(','));
    const QStringList reps =
        platform::readValue(m_settings, platform::Setting::ReplacementChars).split(QLatin1Char(','));
    const int at = int(chars.indexOf(c));
    if (at < 0 || at >= reps.size())
        return c;
    return reps[at].toLower();
}

WordNormalisation::Step WordNormalisation::characterstep(const QString& stored, int& p, QChar c) const
{
    // An identical character matches before any list is consulted, so a marked character that the
    // stored word also holds is used up on both sides.
    if (p < stored.size() && stored.at(p) == c) {
        ++p;
        return Step::Matched;
    }
    const QString single(c);
    QString r = replacecodedchar(single);
    // A marked character of the value is passed over: p stays, and the next character is tried at
    // the same place.
    if (isMarker(r))
        return Step::Matched;
    r.remove(QLatin1Char('/'));
    if (continuesWith(stored, p, r)) {
        p += int(r.size());
        return Step::Matched;
    }
    // Once the block lists have changed the character, a failed match is final; the case and
    // flat-list attempts below are for unchanged characters.
    if (r != single)
        return Step::Mismatch;
    // The other case also goes through the block lists, so an entry for one case serves both.
    // Without an entry, "A" in the value still matches a stored "a".
    r = replacecodedchar(QString(otherCase(c)));
    if (continuesWith(stored, p, r)) {
        p += int(r.size());
        return Step::Matched;
    }
    if (p < stored.size() && QString(stored.at(p)) == replacelistedchar(single)) {
        ++p;
        return Step::Matched;
    }
    return Step::Mismatch;
}

bool WordNormalisation::wordequals(const QString& stored, const QString& value) const
{
    int p = 0;
    for (const QChar c : value) {
        if (characterstep(stored, p, c) == Step::Mismatch)
            return false;
    }
    // The stored word must be used up too: "cats" against the value "cat" ends at 3 of 4 and
    // fails.
    return p == stored.size();
}

bool WordNormalisation::wordstartswith(const QString& stored, const QString& value) const
{
    int p = 0;
    for (const QChar c : value) {
        // The rest of the value is not examined once the stored word is spent; an empty stored
        // word therefore begins any value.
        if (p >= stored.size())
            return true;
        if (characterstep(stored, p, c) == Step::Mismatch)
            return false;
    }
    return p >= stored.size();
}

QString WordNormalisation::normalised(const QString& text) const
{
    QString out;
    for (const QChar c : text) {
        const QString single(c);
        // A character the flat list changes is dropped here, while characterstep compares its
        // replacement with the stored character.
        if (replacelistedchar(single) != single)
            continue;
        QString r = replacecodedchar(single);
        if (isMarker(r))
            continue;
        r.remove(QLatin1Char('/'));
        if (r != single) {
            out += r;
            continue;
        }
        const QString t(otherCase(c));
        r = replacecodedchar(t);
        // With no entry for either case, the lower-case form is kept, so "A" and "a" both give
        // "a".
        out += r != t ? r : single.toLower();
    }
    return out;
}

bool WordNormalisation::wordcontains(const QString& stored, const QString& value) const
{
    const QString v = normalised(value);
    // A stored word of which nothing remains after normalising counts as contained in any value
    // that keeps at least one character.
    return !v.isEmpty() && v.contains(normalised(stored));
}

} // namespace submit
