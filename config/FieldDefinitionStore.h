#pragma once
// The per-format tree of MARC field and subfield definitions below
// configuration\<format> of the installation key: creating a definition with
// its defaults, changing one value, deleting a field or a subfield with its
// member entries, the two gates of the definition editor, and the reads that
// the editors, the record display and the validator need (the fields of a
// format in member order, the subfield keys of a field, one definition's
// values). One value for any format is read with shell::readDefinition.
//
// Subfields are addressed by key ("|a", and "|A1" for the upper-case "|A",
// made by shell::subfieldKey); every operation also accepts the display code
// and turns it into the key. A tag must be three letters or digits and a code
// "|" with one letter or digit: anything else is refused with a message before
// anything is written, so a typed name never reaches another section. The
// store and the sink are the caller's and must outlive this object.
//
//     config::FieldDefinitionStore defs(services.settings, services.messages, "usmarc");
//     for (const QString& tag : defs.fields())
//         show(tag, defs.value(tag, {}, "caption"), defs.subfieldKeys(tag));

#include "platform/core/SettingsStore.h"

#include <QString>
#include <QStringList>

namespace platform {
class MessageSink;
}

namespace config {

class FieldDefinitionStore
{
public:
    FieldDefinitionStore(platform::SettingsStore& settings, platform::MessageSink& messages,
                         const QString& format);

    const QString& format() const { return m_format; }

    // Writes the fourteen field defaults in their order and lists the tag in
    // the format's member section. Other values of the section stay.
    bool newFieldDefinition(const QString& tag);
    // Writes the ten subfield defaults under the code's key and lists the key
    // in the field's member section.
    bool newSubfieldDefinition(const QString& tag, const QString& code);
    // One value of the field (empty code) or of a subfield.
    bool saveDefinitionValue(const QString& tag, const QString& code, const QString& name, const QString& text);
    // The field's section with everything below it, and its member entry; the
    // format's member section stays even when it becomes empty.
    bool deleteFieldDefinition(const QString& tag);
    // The subfield's section and member entry; the field's member section goes
    // with its last subfield.
    bool deleteSubfieldDefinition(const QString& tag, const QString& code);

    // `update` reads "true" in any letter case.
    bool isDefinitionUpdatable(const QString& tag, const QString& code = QString()) const;
    // `Rusdefine` does not read "true" in any letter case (absent: editable).
    bool isRussianEditable(const QString& tag, const QString& code = QString()) const;
    // One value of the field section; an empty nosubfieldflag reads "False".
    QString readDefinitionFlag(const QString& tag, const QString& name) const;

    // The tags listed for the format, in member order.
    QStringList fields() const;
    // The subfield keys listed for a field, in member order.
    QStringList subfieldKeys(const QString& tag) const;
    // Every value of a field (empty code) or subfield definition, in stored order.
    platform::SettingPairs definition(const QString& tag, const QString& code = QString()) const;
    // One value, empty when missing.
    QString value(const QString& tag, const QString& code, const QString& name) const;

    // The section of a field or subfield below the installation key; empty
    // when the tag or code is not a valid name.
    QString sectionOf(const QString& tag, const QString& code = QString()) const;

private:
    bool checkNames(const QString& tag, const QString& code) const;
    QString formatSection() const;

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    QString m_format;
};

} // namespace config
