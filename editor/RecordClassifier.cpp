/*
 * Sorts a record by material and by language, leaving the results in state.kind. The language
 * functions first read the language codes in the record and turn to the control number in 001 when
 * those are missing or too short. They return the group when a language code settled it and 4
 * otherwise, so after a 4 the group is to be read from state. Both need state.editrecord to be
 * set. Field indexes count from 1, with 0 for not found.
 */
#include "editor/RecordClassifier.h"

#include "editor/EditorState.h"
#include "record/RecordLookup.h"

#include <cstring>

namespace editor {

namespace {

// Without a 001 the result is empty, which fails the prefix test and so leads to the fallback
// group.
QString controlNumber(const colfield& record)
{
    const int index = findFieldIndex(record, QStringLiteral("001"), QStringLiteral("usmarc"), 1, false,
                                     TagMatch::Exact);
    return index > 0 ? record.Item(index)->content() : QString();
}

// The sixth character of a union control number decides the group; a number
// of another institution gives the format's own group.
void groupFromControlNumber(EditorState& state, QChar first, long firstGroup, QChar second, long secondGroup,
                            long fallback)
{
    const QString number = controlNumber(*state.editrecord);
    if (!hasUnionControlPrefix(number)) {
        state.kind.langgroup = fallback;
        return;
    }
    // "MRV 03" has "3" in sixth place, which langgroupcnmarc maps to group 2. A number that is too
    // short or has another character there leaves langgroup as it was.
    const QChar database = number.size() >= 6 ? number.at(5) : QChar();
    if (database == first)
        state.kind.langgroup = firstGroup;
    else if (database == second)
        state.kind.langgroup = secondGroup;
}

// The language code (008/35-37) in lower case is one of the Cyrillic ones.
// ASCII is lowered in place, without a string made for every record checked;
// another character goes the library's way (toLower maps a few, the Kelvin
// sign among them, onto ASCII letters).
bool isCyrillicLanguage(QStringView code)
{
    // Needs at least three characters in code. The array has no closing zero, so it is compared by
    // length.
    char lower[3];
    for (int i = 0; i < 3; ++i) {
        const char16_t c = code[i].unicode();
        if (c >= 0x80) {
            // The same five codes stand in the loop below; a change to one list must be made in
            // both.
            static const QStringList cyrillic = {QStringLiteral("rus"), QStringLiteral("ukr"),
                                                 QStringLiteral("bel"), QStringLiteral("bul"),
                                                 QStringLiteral("scc")};
            return cyrillic.contains(code.toString().toLower());
        }
        lower[i] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    for (const char* name : {"rus", "ukr", "bel", "bul", "scc"}) {
        if (std::memcmp(lower, name, 3) == 0)
            return true;
    }
    return false;
}

} // namespace

// Blank fields are passed over, so the index may point to a later repeat of the tag. code includes
// the bar, as in "|b", and its data must not be blank either.
int findfield(const colfield& record, const QString& tag, const QString& code)
{
    int index = 0;
    for (const FieldPtr& f : record.fields()) {
        ++index;
        if (!f->hasTag(tag) || QStringView(f->content()).trimmed().isEmpty())
            continue;
        if (code.isEmpty())
            return index;
        // Read from the content where the subfields still wait there: the
        // classification runs for every record checked.
        if (f->visitSubfields(
                [&](QStringView id, QStringView data) { return id == code && !data.trimmed().isEmpty(); }))
            return index;
    }
    return 0;
}

// The fourth character counts, blank included: "MRV 1" passes, "MRV1" does not.
bool hasUnionControlPrefix(const QString& controlNumber)
{
    const QStringView prefix = QStringView(controlNumber).left(4);
    return prefix == QLatin1String("MRV ") || prefix == QLatin1String("MRVB") || prefix == QLatin1String("MRVS");
}

void materialtypeindex(EditorState& state, const QString& type, const QString& level, const QString& format)
{
    // Types and levels not listed give 0, which replaces any earlier value: "a" with level "m" is
    // 0. The format matters only for "i" and "l".
    long result = 0;
    if (type == QLatin1String("a")) {
        if (level == QLatin1String("s"))
            result = 1;
        else if (level == QLatin1String("i"))
            result = 11;
    } else if (type == QLatin1String("m")) {
        result = 5;
    } else if (type == QLatin1String("e") || type == QLatin1String("f")) {
        result = 3;
    } else if (type == QLatin1String("c") || type == QLatin1String("d") || type == QLatin1String("j")) {
        result = 2;
    } else if (type == QLatin1String("g") || type == QLatin1String("k")) {
        result = 4;
    } else if (type == QLatin1String("i") && format == QLatin1String("usmarc")) {
        result = 4;
    } else if (type == QLatin1String("l") && format == QLatin1String("cnmarc")) {
        result = 5;
    }
    state.kind.doctype = result;
}

int langgroupcnmarc(EditorState& state)
{
    const colfield& record = *state.editrecord;
    QString value;
    if (const int index = findfield(record, QStringLiteral("100"))) {
        // The first subfield's data.
        record.Item(index)->visitSubfields([&](QStringView, QStringView data) {
            value = data.toString();
            return true;
        });
    }
    // The language sits at positions 22 to 24, so 25 characters are needed.
    if (value.size() >= 25) {
        const QString language = value.mid(22, 3).toLower();
        if (language == QLatin1String("jpn")) {
            state.kind.langgroup = 2;
            return 2;
        }
        if (language == QLatin1String("chi")) {
            state.kind.langgroup = 0;
            return 0;
        }
        // Another language leaves langgroup untouched and does not consult the control number.
        return 4;
    }
    groupFromControlNumber(state, QLatin1Char('3'), 2, QLatin1Char('1'), 0, 0);
    return 4;
}

int langgroupusmarc(EditorState& state)
{
    const colfield& record = *state.editrecord;
    const int index008 = findfield(record, QStringLiteral("008"));
    const QString value = index008 ? record.Item(index008)->content() : QString();
    // sliced must stay within the text, and positions 35 to 37 need 38 characters. A shorter 008
    // also skips the 040 test and goes to the control number.
    if (value.size() >= 38) {
        if (isCyrillicLanguage(QStringView(value).sliced(35, 3))) {
            state.kind.langgroup = 3;
            return 3;
        }
        if (const int index040 = findfield(record, QStringLiteral("040"), QStringLiteral("|b"))) {
            QString language;
            record.Item(index040)->visitSubfields([&](QStringView id, QStringView data) {
                if (id != QLatin1String("|b"))
                    return false;
                language = data.trimmed().toString();
                return true;
            });
            // Empty when the first "|b" is blank and a later one made findfield match; the control
            // number then decides.
            if (!language.isEmpty()) {
                state.kind.langgroup = language == QLatin1String("rus") ? 3 : 1;
                return int(state.kind.langgroup);
            }
        }
    }
    groupFromControlNumber(state, QLatin1Char('4'), 3, QLatin1Char('2'), 1, 1);
    return 4;
}

} // namespace editor
