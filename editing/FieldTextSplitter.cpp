#include "editing/FieldTextSplitter.h"

#include "editing/Blanks.h"
#include "shell/FieldDefinitions.h"
#include "editing/FormatFamily.h"
#include "editing/SubfieldText.h"
#include "record/RecordLookup.h"

namespace editing {

namespace {

// In a linking field each subfield's data is an embedded field's text, whose own
// "|" starts a subfield as well and is written as a delimiter: a "|" ending it
// has no code after it, and one followed by another "|" has a delimiter for its
// code, which no file can tell from a delimiter without a code.
bool embeddedDelimiterWithoutCode(const QString& text, const QString& delimiter)
{
    if (delimiter.size() < 2)
        return false;
    for (const QStringView data : QStringView(text).split(delimiter)) {
        for (qsizetype i = 0; i < data.size(); ++i) {
            if (data.at(i) != QLatin1Char('|'))
                continue;
            if (i + 1 == data.size() || data.at(i + 1) == QLatin1Char('|'))
                return true;
            ++i; // the code, whatever character it is
        }
    }
    return false;
}

} // namespace

std::optional<QString> splitfieldtext(const platform::SettingsStore& settings, const QString& format,
                                      const colfield& record, const QString& typed, const QString& tag)
{
    const QString delimiter = subfielddelimiter(format, tag);
    if (typed.size() < 2) {
        // One character is kept as typed (a control field's "5"); a lone delimiter has no code.
        if (!typed.isEmpty() && typed.at(0) == delimiter.at(0))
            return std::nullopt;
        return typed;
    }
    const bool localNumber = tag == QLatin1String("099");
    QString text = typed;
    QString kept; // "|a" and the record's 099 $a while it stands in for the typed one
    int aCount = 1;
    QString previousFlag; // the flag of the subfield before the delimiter found next
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype p = text.indexOf(delimiter, pos);
        if (p < 0)
            break;
        if (p + 1 >= text.size())
            return std::nullopt;
        const QChar c = text.at(p + 1);
        const QString code = QStringLiteral("|") + c;
        const QString rest = text.mid(p + 2);
        auto flag = [&] {
            return shell::readDefinition(settings, format, tag, QStringLiteral("specialflag"), code);
        };
        if (p == 0) {
            if (localNumber && c == QLatin1Char('a')) {
                kept = code
                       + getMarcValue(
                           record,
                           {.tag = tag, .format = format, .subfieldCode = code, .subfieldOccurrence = aCount});
                ++aCount;
            } else {
                previousFlag = flag();
                text = code + trimBlanks(rest, !keepsBlanks(previousFlag), false);
            }
            pos = 2;
        } else if (!localNumber) {
            // The data before keeps its trailing blanks unless its own flag drops them.
            const bool first = !text.startsWith(QLatin1Char('|'));
            const QString before = trimBlanks(text.left(p), true, first || previousFlag == QLatin1String("B"));
            previousFlag = flag();
            text = before + code + trimBlanks(rest, !keepsBlanks(previousFlag), false);
            kept.clear();
            pos = before.size() + 2;
        } else if (!kept.isEmpty()) {
            text = kept + code + trimBlanks(rest, true, true);
            pos = kept.size() + 2;
            kept.clear();
        } else {
            pos = p + 2;
        }
    }
    if (!kept.isEmpty())
        return kept;
    if (previousFlag == QLatin1String("B"))
        text = trimBlanks(text, false, true);
    if (embeddedDelimiterWithoutCode(text, delimiter))
        return std::nullopt;
    return text;
}

std::optional<QString> splitsubfieldtext(const platform::SettingsStore& settings, const QString& format,
                                         const colfield& record, const QString& code, const QString& data,
                                         const QString& tag)
{
    const QString delimiter = subfielddelimiter(format, tag);
    if (!data.contains(delimiter)) {
        if (embeddedDelimiterWithoutCode(data, delimiter))
            return std::nullopt;
        return data;
    }
    const std::optional<QString> split = splitfieldtext(settings, format, record, code + data, tag);
    if (!split)
        return std::nullopt;
    return split->mid(code.size());
}

} // namespace editing
