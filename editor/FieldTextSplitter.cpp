/*
 * Normalises the text typed for a field, walking it from delimiter to delimiter and rebuilding it
 * at each one, so that positions are recomputed after each rewrite. A text of fewer than two
 * characters gives an empty result, and no value means the text was refused. Field 099 takes its
 * own path: its leading $a comes from the record instead of the typed text.
 */
#include "editor/FieldTextSplitter.h"

#include "editor/FieldConfig.h"
#include "editor/SubfieldText.h"
#include "record/RecordLookup.h"

namespace editor {

namespace {

QString delimiterFor(const QString& format, const QString& tag)
{
    // In cnmarc the 4xx fields and 604 are cut only at "|1", so a "|a" inside one of their
    // embedded fields does not split the text.
    if (format == QLatin1String("cnmarc")
        && (tag.startsWith(QLatin1Char('4')) || tag == QLatin1String("604")))
        return QStringLiteral("|1");
    return QStringLiteral("|");
}

} // namespace

std::optional<QString> splitfieldtext(const platform::SettingsStore& settings,
                                      const QString& format, const colfield& record,
                                      const QString& typed, const QString& tag)
{
    if (typed.size() < 2)
        return QString();
    const bool localNumber = tag == QLatin1String("099");
    const QString delimiter = delimiterFor(format, tag);
    QString text = typed;
    QString kept;           // "|a" and the record's 099 $a while it stands in for the typed one
    int aCount = 1;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype p = text.indexOf(delimiter, pos);
        if (p < 0)
            break;
        // A delimiter that ends the text has no code letter after it, and the whole text is
        // refused.
        if (p + 1 >= text.size())
            return std::nullopt;
        const QChar c = text.at(p + 1);
        const QString code = QStringLiteral("|") + c;
        const QString rest = text.mid(p + 2);
        auto flag = [&] {
            return configValue(settings, format, tag, QStringLiteral("specialflag"), code);
        };
        if (p == 0) {
            if (localNumber && c == QLatin1Char('a')) {
                // The typed $a is only set aside here: text still holds it until the next
                // delimiter replaces it, or the return gives kept instead.
                kept = code + getMarcValue(record, QStringLiteral("find"), false, tag, format, 1,
                                           code, aCount, QStringLiteral("nothing"));
                ++aCount;
            } else {
                text = code + trimByFlag(rest, flag());
            }
            pos = 2;
        } else if (!localNumber) {
            const QString before = trimBlanks(text.left(p), true, true);
            text = before + code + trimByFlag(rest, flag());
            kept.clear();
            // Trimming may have shortened the part before the delimiter, so the search resumes two
            // characters past its new length, not past p.
            pos = before.size() + 2;
        } else if (!kept.isEmpty()) {
            text = kept + code + trimBlanks(rest, true, true);
            pos = kept.size() + 2;
            kept.clear();
        } else {
            pos = p + 2;
        }
    }
    return kept.isEmpty() ? text : kept;
}

} // namespace editor
