#include "editing/TypedCommit.h"

#include "record/TagRules.h"

#include "editing/Blanks.h"
#include "editing/ControlField.h"
#include "editing/FieldTextSplitter.h"
#include "editing/IndicatorMarks.h"
#include "editing/SubfieldText.h"
#include "editing/TextNumbers.h"
#include "editing/TypedContent.h"
#include "editing/TypedSubfields.h"
#include "shell/FieldDefinitions.h"
#include "shell/ShellHelpers.h"

namespace editing {

namespace {

const QString& unreadable()
{
    static const QString text = QStringLiteral("字段内容有误，无法识别子字段");
    return text;
}

FieldEntry refused(FieldEntry::Refused why, const EditResult& refusal)
{
    FieldEntry entry;
    entry.refused = why;
    entry.refusal = refusal;
    return entry;
}

FieldEntry accepted(const QString& text)
{
    FieldEntry entry;
    entry.text = text;
    return entry;
}

// The blanks text ends with, which dropping the shown ones would take from the last subfield.
QString trailingBlanks(const QString& text)
{
    return text.mid(trimBlanks(text, false, true).size());
}

} // namespace

TypedCommitStyle TypedCommitStyle::cataloguing()
{
    return {};
}

TypedCommitStyle TypedCommitStyle::authority(std::function<QString(const QString&)> recordText)
{
    TypedCommitStyle style;
    style.fieldText = FieldText::Shown;
    style.recordText = std::move(recordText);
    style.trimsSubfieldData = false;
    style.keepsEmbeddedFields = false;
    style.subfieldSplit = SubfieldSplit::Parts;
    style.marksIndicators = false;
    style.keysCodes = true;
    return style;
}

QString TypedCommit::definition(const QString& tag, const QString& name, const QString& code) const
{
    return shell::readDefinition(m_settings, m_format, tag, name, code);
}

FieldEntry TypedCommit::fieldEntry(const QString& tag, const QString& typed) const
{
    // The writer builds the record's first bytes from the leader: ASCII only.
    if (isleader(tag) && !leaderaccepts(typed))
        return refused(FieldEntry::Refused::Leader, EditResult::refusal(leaderrefusal()));
    const TypedContent entry = typedfieldcontent(m_settings, m_format, tag, typed);
    if (!entry.accepted)
        return refused(FieldEntry::Refused::Typing, EditResult::refusal(texts::kTypeSubfieldMark));
    if (m_style.fieldText == TypedCommitStyle::FieldText::Shown) {
        if (iscontrolfield(tag))
            return accepted(entry.text); // positions: never read at a "|" (a MARC 21 008 holds fill characters)
        // Where the data is positions, the blanks after the last one stay.
        const QString text = m_style.recordText ? m_style.recordText(entry.text) : entry.text;
        return accepted(
            keepstypedblanks(m_format, tag) ? trimBlanks(text, false, true) + trailingBlanks(entry.text) : text);
    }
    // The leader and a MARC 21 008 are positions as typed; the rest is read at its delimiters.
    if (isleader(tag) || (tag == QLatin1String("008") && m_format == QLatin1String("usmarc")))
        return accepted(typed);
    // Blanks alone hold no subfield, even where a field keeps its typed blanks as
    // positions: the field is committed empty and goes, as no file can hold it.
    if (entry.text.isEmpty())
        return accepted(QString());
    const std::optional<QString> split = splitfieldtext(m_settings, m_format, m_doc.record(), typed, tag);
    if (!split)
        return refused(FieldEntry::Refused::Split, EditResult::refusal(unreadable()));
    return accepted(*split);
}

QString TypedCommit::heldFieldText(const QString& tag, const QString& text) const
{
    // Fixed-length data keeps its blanks; elsewhere the field's rule says which go.
    if (keepstypedblanks(m_format, tag))
        return text;
    return m_style.fieldText == TypedCommitStyle::FieldText::Split
               ? trimByFlag(text, definition(tag, QStringLiteral("specialflag")))
               : trimBlanks(text, false, true);
}

EditResult TypedCommit::fieldContent(ItemId field, const QString& text) const
{
    const ItemPlace at = m_doc.find(field);
    if (!at.field || at.subfield != 0)
        return EditResult::refusal();
    const QString tag = at.field->id();
    const QString held = heldFieldText(tag, text);
    if (m_style.fieldText == TypedCommitStyle::FieldText::Shown)
        return m_doc.setFieldText(field, held);
    return isleader(tag)        ? m_doc.setLeader(held)
           : iscontroldata(tag) ? m_doc.setControlData(field, held)
                                : m_doc.setReadFieldText(field, held);
}

EditResult TypedCommit::subfieldContent(ItemId subfield, const QString& typed, bool* split) const
{
    if (split)
        *split = false;
    const ItemPlace at = m_doc.find(subfield);
    if (!at.field || at.subfield < 1)
        return EditResult::refusal();
    const QString tag = at.field->id();
    const QString code = at.field->subfields()->Item(at.subfield)->subid;
    QString data = typed;
    if (m_style.trimsSubfieldData) {
        data = trimByFlag(data, definition(tag, QStringLiteral("specialflag"), code));
        // The script subfield of a controlled heading is the authority record's, never typed.
        if (!definition(tag, QStringLiteral("guifan_attr")).isEmpty())
            data = removesubfields(data, QStringLiteral("|7"));
    }
    // Delimiters typed into the data are read as a field's text is; one without a
    // code is refused, since no file could tell it from data. A linking field's data
    // is an embedded field's text, kept as typed once the split takes it.
    const std::optional<QString> read = splitsubfieldtext(m_settings, m_format, m_doc.record(), code, data, tag);
    if (!read)
        return EditResult::refusal(unreadable());
    return subfieldData(subfield, keepsEmbedded(tag) ? data : *read, split);
}

bool TypedCommit::keepsEmbedded(const QString& tag) const
{
    return m_style.keepsEmbeddedFields && isEmbeddingTag(tag, m_format);
}

EditResult TypedCommit::subfieldData(ItemId subfield, const QString& data, bool* split) const
{
    if (split)
        *split = false;
    const ItemPlace at = m_doc.find(subfield);
    if (!at.field || at.subfield < 1)
        return EditResult::refusal();
    if (!data.contains(QLatin1Char('|')) || keepsEmbedded(at.field->id()))
        return m_doc.setSubfieldData(subfield, data);
    // Delimiters in the data start subfields of their own.
    if (split)
        *split = true;
    if (m_style.subfieldSplit == TypedCommitStyle::SubfieldSplit::Parts)
        return splitIntoParts(subfield, at, data);
    return m_doc.setFieldText(m_doc.idOf(*at.field), fieldTextWith(at, data));
}

QString TypedCommit::fieldTextWith(const ItemPlace& at, const QString& data) const
{
    // Data that begins with a delimiter holds only the subfields typed into it: they
    // take the edited subfield's place, which keeps no empty subfield of its own.
    QString text;
    const QList<SubfieldPtr>& subs = at.field->subfields()->items();
    for (int i = 0; i < subs.size(); ++i) {
        const QString part = i + 1 == at.subfield ? data : subs.at(i)->subcontent;
        text += (part.startsWith(QLatin1Char('|')) ? QString() : subs.at(i)->subid) + part;
    }
    return text;
}

EditResult TypedCommit::splitIntoParts(ItemId subfield, const ItemPlace& at, const QString& data) const
{
    // "x|by" is the data x and a subfield b; a text that begins with a delimiter
    // takes the subfield's place whole.
    const QString tag = at.field->id();
    const QString code = at.field->subfields()->Item(at.subfield)->subid;
    QList<QPair<QString, QString>> parts;
    for (const TypedSubfield& sub : typedsubfields(m_doc.record(), tag, code + data))
        parts.append({sub.code, sub.data});
    if (parts.isEmpty())
        parts.append({code, data});
    return m_doc.splitSubfield(subfield, parts);
}

QString TypedCommit::heldIndicators(const QString& typed) const
{
    return m_style.marksIndicators ? blanksFromMarks(typed) : typed;
}

EditResult TypedCommit::indicators(ItemId field, const QString& typed) const
{
    return m_doc.setIndicators(field, heldIndicators(typed));
}

QString TypedCommit::heldCode(const QString& typed) const
{
    return m_style.keysCodes ? shell::subfieldKey(true, typed) : typed;
}

EditResult TypedCommit::code(ItemId subfield, const QString& typed) const
{
    return m_doc.setSubfieldCode(subfield, heldCode(typed));
}

EditResult TypedCommit::newSubfield(ItemId field, ItemId before, const QString& code, const QString& data) const
{
    const ItemPlace at = m_doc.find(field);
    if (!at.field)
        return EditResult::refusal();
    const QString held = heldCode(code);
    const QString kept = m_style.trimsSubfieldData
                             ? trimByFlag(data, definition(at.field->id(), QStringLiteral("specialflag"), held))
                             : data;
    return m_doc.insertSubfield(field, before, held, kept);
}

EditResult TypedCommit::tag(ItemId field, const QString& typed) const
{
    return m_doc.retag(field, typed);
}

EditResult TypedCommit::newField(ItemId before, const QString& tag, const QString& indicators,
                                 const QString& content) const
{
    return m_doc.insertFieldBefore(before, tag, indicators, content);
}

} // namespace editing
