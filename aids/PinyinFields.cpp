/*
 * Adds pinyin companion subfields to a record through the editor interface. generatepinyinall
 * walks the fields, fieldpinyin picks the subfields whose definition carries the flag "P", and
 * createpyfield converts the selected one and has the editor insert the result. The selection
 * carries state between these steps: a node must be selected before createpyfield runs, because
 * the row and the field occurrence are taken from it. Subfields that a linked heading covers are
 * skipped.
 */
#include "aids/PinyinFields.h"

#include "aids/PinyinConverter.h"
#include "aids/PinyinEditor.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/VbRuntime.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"
#include "shell/FieldDefinitions.h"

#include <QHash>

namespace aids {

PinyinFields::PinyinFields(platform::SettingsStore& settings, platform::MessageSink& sink,
                           PinyinConverter& converter)
    : m_settings(settings), m_sink(sink), m_converter(converter)
{
}

// Codes are compared with case, so "a" and "A" are separate entries. An unlisted tag or format
// gives an empty string, which contains no code.
QString PinyinFields::headingsubfieldcodes(const QString& format, const QString& tag)
{
    static const QHash<QString, QString> cnmarc = {
        {QStringLiteral("701"), QStringLiteral("aAbcdgf37")},
        {QStringLiteral("702"), QStringLiteral("aAbcdgf37")},
        {QStringLiteral("711"), QStringLiteral("aAbBcdefgh37")},
        {QStringLiteral("712"), QStringLiteral("aAbBcdefgh37")},
        {QStringLiteral("721"), QStringLiteral("aAf37")},
        {QStringLiteral("722"), QStringLiteral("aAf37")},
        {QStringLiteral("500"), QStringLiteral("aAbhiklmnqrsuw37")},
    };
    static const QStringList usmarcTags = {"100", "700", "110", "710", "111", "711"};
    if (format == QLatin1String("cnmarc"))
        return cnmarc.value(tag);
    if (format == QLatin1String("usmarc") && usmarcTags.contains(tag))
        return QStringLiteral("abcdq907");
    return QString();
}

QString PinyinFields::config(const QString& format, const QString& tag, const QString& name,
                             const QString& code) const
{
    return shell::readDefinition(m_settings, format, tag, name, code);
}

bool PinyinFields::createpyfield(PinyinEditor& editor, const QString& tag, const QString& code, bool fromGrid)
{
    const QString selected = editor.selectedNodeKey();
    // A repeated tag needs its occurrence so that the companion lands in the right field. It is
    // counted from the selected node's field and stays 0 when neither a field nor a subfield is
    // selected.
    int occurrence = 0;
    if (editor.selectedRowKind() == PinyinEditor::RowKind::Field)
        occurrence = editor.getfieldorder(editor.nodeTag(selected));
    else if (editor.selectedRowKind() == PinyinEditor::RowKind::Subfield)
        occurrence = editor.getfieldorder(editor.nodeTag(editor.parentNodeKey(selected)));
    const int row = editor.getgridrow(selected);
    if (!editor.fullScreenEditing())
        editor.takeRowIntoContentEditor(row);
    editor.clearChangePending();

    QString source;
    QString companion;
    // fromGrid matters for 200 |a alone, which may be read from the current cell instead of the
    // row; other subfields are read from the row.
    if (tag == QLatin1String("200") && code == QLatin1String("|a")) {
        source = fromGrid ? editor.gridRowContent(row) : editor.currentCellText();
        companion = QStringLiteral("|A");
    } else {
        source = editor.gridRowContent(row);
        // The comma closing a 701 |a is left out of the reading.
        if (tag == QLatin1String("701") && code == QLatin1String("|a") && source.endsWith(QLatin1Char(',')))
            source.chop(1);
        // The companion has the same letter in upper case: "|b" gives "|B".
        companion = QLatin1Char('|') + code.mid(1, 1).toUpper();
    }
    QString reading;
    if (!source.isEmpty()) {
        // Clearing first makes failed() speak for this conversion alone. On failure nothing is
        // inserted, although the converter may have returned part of the text.
        m_converter.clearFailure();
        reading = vb::trim(m_converter.textpinyin(vb::trim(source)));
        if (m_converter.failed())
            return false;
    }
    // The converter returns readings in upper case and the record takes them in lower case, which
    // also lowers Latin letters in the source. An empty source still reaches the insertion, with
    // empty content.
    return editor.insertfield(tag, companion, reading.toLower(), QStringLiteral("py"), occurrence);
}

bool PinyinFields::headingSupplies(PinyinEditor& editor, const QString& fieldKey, const QString& tag,
                                   const QString& code) const
{
    const QString format = editor.marcformat();
    const QString content = editor.gridRowContent(editor.getgridrow(fieldKey));
    const bool linked = (format == QLatin1String("usmarc") && content.contains(QLatin1String("|0MRV  ")))
                        || (format == QLatin1String("cnmarc") && content.contains(QLatin1String("|3MRV  ")));
    // All conditions must hold: the link mark in the field's content, a guifan_attr definition for
    // the tag, and a listed code. In a linked cnmarc 701 with that definition, |a is skipped but
    // |4 is not, since "aAbcdgf37" has no 4.
    return linked && !config(format, tag, QStringLiteral("guifan_attr")).isEmpty() && code.size() >= 2
           && headingsubfieldcodes(format, tag).contains(code.at(1));
}

bool PinyinFields::fieldpinyin(PinyinEditor& editor, const QString& fieldKey)
{
    const QString tag = editor.nodeTag(fieldKey);
    const QString format = editor.marcformat();
    // The walk grows by one for each companion, which lands behind its source.
    int walk = int(editor.childNodeKeys(fieldKey).size());
    for (int i = 0; i < walk; ++i) {
        // The keys are read again on each pass because an insertion shifts them. With |a and |f
        // both flagged, the walk starts at 2; |A lands at index 1 and the walk becomes 3, so |f at
        // index 2 is still reached.
        const QStringList children = editor.childNodeKeys(fieldKey);
        // Replacing an existing companion adds no node although the walk still grows, so the index
        // can run past the list.
        if (i >= children.size())
            break;
        const QString code = editor.nodeTag(children.at(i));
        if (config(format, tag, QStringLiteral("specialflag"), code) != QLatin1String("P"))
            continue;
        if (headingSupplies(editor, fieldKey, tag, code))
            continue;
        // createpyfield works on the selected node, so this must come before it.
        editor.tvwdb_NodeClick(children.at(i));
        if (!createpyfield(editor, tag, code, true))
            return false;
        ++walk;
    }
    return true;
}

bool PinyinFields::generatepinyinall(PinyinEditor& editor)
{
    // The field keys are fetched once, so they must stay valid while subfields are inserted. A
    // failing field is reported and the walk goes on; companions already inserted stay, and the
    // result is true either way.
    for (const QString& fieldKey : editor.fieldNodeKeys()) {
        if (!fieldpinyin(editor, fieldKey))
            shell::tell(m_sink, kPinyinFailedText);
    }
    return true;
}

} // namespace aids
