#pragma once
// What the record document asks of the world around it, as small strategy
// objects the window supplies: the field definitions (FieldRules, read from
// the settings in the editing core's SettingsFieldRules), and the fillers of
// default and derived fields (RecordFiller: 005, 008, 100 $a; ISBN, pinyin,
// holdings), which need the aids' data. Also the field clipboard's text form
// the document copies into and pastes from. Plain interfaces and values: the
// document owns none of the strategies and trusts them to answer for the
// format they were made for.

#include <QList>
#include <QString>
#include <QStringList>

class colfield;

namespace editing {

// One field as the clipboard holds it: the copied field's rows (columns 1 to
// 5: caption, tag, indicators, code, content; the field row first), or a
// single field without subfields (tag, indicators, content), or one subfield
// (code, content).
struct FieldClip
{
    QList<QStringList> cliprows;
    QString cliptag = QStringLiteral("   ");
    QString clipcode;
    QString clipindicators;
    QString clipcontent;
    QString clipcaption;
};

// A whole field as typed for a tag: accepted with the text it commits as.
struct TypedFieldText
{
    bool accepted = false;
    QString text;
};

// Typed indicators against the field's definition: allowed, or the refusal's text.
struct IndicatorAnswer
{
    bool allowed = false;
    QString message;
};

// A field a paste puts in: tag (empty when the clipboard holds no field),
// indicators as a new field of the tag gets them, content in text form.
struct PastedFieldText
{
    QString tag;
    QString indicators;
    QString content;
};

class FieldRules
{
public:
    virtual ~FieldRules() = default;
    virtual bool fieldDefined(const QString& tag) const = 0;
    virtual bool fieldRepeatable(const QString& tag) const = 0;
    // code with its delimiter ("|a").
    virtual bool subfieldDefined(const QString& tag, const QString& code) const = 0;
    virtual bool subfieldRepeatable(const QString& tag, const QString& code) const = 0;
    // value: two positions, blanks as blanks.
    virtual IndicatorAnswer indicators(const QString& tag, const QString& value) const = 0;
    virtual TypedFieldText fieldText(const QString& tag, const QString& typed) const = 0;
    // The indicators a new field of tag gets when given is offered.
    virtual QString newIndicators(const QString& tag, const QString& given) const = 0;
    // Typed subfield data as the field's blank rule keeps it.
    virtual QString subfieldData(const QString& tag, const QString& code, const QString& typed) const = 0;
    virtual PastedFieldText pastedField(const FieldClip& clip) const = 0;
};

// A field a filler gives: it replaces the first field of its tag (keeping that
// field's id) when replace is set and one is there; otherwise it is inserted
// at its ordered place. content: a control field's data or a data field's text form.
struct FilledField
{
    QString tag;
    QString indicators;
    QString content;
    bool replace = true;
};

class RecordFiller
{
public:
    virtual ~RecordFiller() = default;
    virtual QList<FilledField> fill(const colfield& record) const = 0;
};

} // namespace editing
