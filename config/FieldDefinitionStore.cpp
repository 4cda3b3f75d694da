/*
 * Keeps the MARC definitions of one format as sections of a settings store, addressed by paths put
 * together from the format, the tag and the subfield key. The methods that write or delete go
 * through checkNames, which reports a bad name, while the reads rely on sectionOf, which gives an
 * empty path without a message. Nothing is cached, so a read sees what the store holds at that
 * moment. What exists is listed in member sections, apart from the definitions themselves, so
 * creating and deleting must keep the two in step.
 */
#include "config/FieldDefinitionStore.h"

#include "config/StoreNames.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"

#include <utility>

namespace config {

namespace {

const QString kInstall = platform::kInstallKey;
const QString kMember = QStringLiteral("member");

using Defaults = std::initializer_list<std::pair<const char*, const char*>>;

// In the order they are written; "" marks the value that takes the tag or key.
const Defaults kFieldDefaults = {
    {"field", nullptr},     {"nosubfieldflag", ""},  {"caption", ""},  {"update", "True"},
    {"selfdefine", "True"}, {"materialstyle", "GN"}, {"repeat", "NR"}, {"specialflag", ""},
    {"necessary", "O"},     {"length", "0"},         {"value", ""},    {"indicator1", "UN"},
    {"indicator2", "UN"},   {"subnecessary", ""},
};
const Defaults kSubfieldDefaults = {
    {"subfield", nullptr}, {"caption", ""}, {"update", "True"}, {"repeat", "NR"},    {"specialflag", ""},
    {"necessary", "O"},    {"length", "0"}, {"value", ""},      {"bitlimitbit", ""}, {"exclude", "True"},
};

QString keyOf(const QString& code)
{
    return shell::subfieldKey(false, code);
}

QStringList names(const platform::SettingPairs& pairs)
{
    QStringList out;
    for (const auto& pair : pairs)
        out.append(pair.first);
    return out;
}

} // namespace

FieldDefinitionStore::FieldDefinitionStore(platform::SettingsStore& settings, platform::MessageSink& messages,
                                           const QString& format)
    : m_settings(settings), m_messages(messages), m_format(format)
{
}

QString FieldDefinitionStore::formatSection() const
{
    return QStringLiteral("configuration\\") + m_format;
}

QString FieldDefinitionStore::sectionOf(const QString& tag, const QString& code) const
{
    if (!isValidFormatName(m_format) || !isValidTag(tag))
        return QString();
    QString section = formatSection() + QLatin1Char('\\') + tag;
    if (code.isEmpty())
        return section;
    if (!isValidSubfieldCode(code))
        return QString();
    return section + QLatin1Char('\\') + keyOf(code);
}

// Makes the same three tests as sectionOf, so once it returns true the path for the same names is
// not empty. It stops at the first bad name and thus shows one message at most.
bool FieldDefinitionStore::checkNames(const QString& tag, const QString& code) const
{
    if (!isValidFormatName(m_format)) {
        shell::tell(m_messages, QStringLiteral("记录格式名称有误：") + m_format);
        return false;
    }
    if (!isValidTag(tag)) {
        shell::tell(m_messages, QStringLiteral("字段号必须是三位字母或数字：") + tag);
        return false;
    }
    if (!code.isEmpty() && !isValidSubfieldCode(code)) {
        shell::tell(m_messages, QStringLiteral("子字段号必须是\"|\"加一位字母或数字：") + code);
        return false;
    }
    return true;
}

bool FieldDefinitionStore::newFieldDefinition(const QString& tag)
{
    if (!checkNames(tag, QString()))
        return false;
    const QString section = sectionOf(tag);
    // A null default is replaced by the tag, so field becomes "245" for tag 245, while "" is
    // written as an empty value.
    for (const auto& [name, data] : kFieldDefaults)
        m_settings.writeSetting(kInstall, section, QLatin1String(name), data ? QString::fromLatin1(data) : tag);
    // Without this entry fields() would not list the tag, even though its section exists.
    return m_settings.writeSetting(kInstall, formatSection() + QLatin1Char('\\') + kMember, tag, tag);
}

bool FieldDefinitionStore::newSubfieldDefinition(const QString& tag, const QString& code)
{
    // An empty code has to be stopped here, because checkNames accepts it as meaning the field
    // itself.
    if (code.isEmpty()) {
        checkNames(tag, QStringLiteral("|")); // reports the empty code as a bad one
        return false;
    }
    if (!checkNames(tag, code))
        return false;
    const QString key = keyOf(code);
    const QString section = sectionOf(tag, code);
    for (const auto& [name, data] : kSubfieldDefaults)
        m_settings.writeSetting(kInstall, section, QLatin1String(name), data ? QString::fromLatin1(data) : key);
    return m_settings.writeSetting(kInstall, sectionOf(tag) + QLatin1Char('\\') + kMember, key, key);
}

bool FieldDefinitionStore::saveDefinitionValue(const QString& tag, const QString& code, const QString& name,
                                               const QString& text)
{
    if (!checkNames(tag, code))
        return false;
    return m_settings.writeSetting(kInstall, sectionOf(tag, code), name, text);
}

bool FieldDefinitionStore::deleteFieldDefinition(const QString& tag)
{
    if (!checkNames(tag, QString()))
        return false;
    m_settings.deleteSection(kInstall, sectionOf(tag));
    m_settings.deleteSetting(kInstall, formatSection() + QLatin1Char('\\') + kMember, tag);
    return true;
}

bool FieldDefinitionStore::deleteSubfieldDefinition(const QString& tag, const QString& code)
{
    // An empty code would make sectionOf return the field's section, and the deletion below would
    // take the whole field with it.
    if (code.isEmpty() || !checkNames(tag, code))
        return false;
    const QString members = sectionOf(tag) + QLatin1Char('\\') + kMember;
    m_settings.deleteSection(kInstall, sectionOf(tag, code));
    m_settings.deleteSetting(kInstall, members, keyOf(code));
    // Read after the entry has gone, so the answer covers the remaining subfields.
    if (m_settings.readSection(kInstall, members).isEmpty())
        m_settings.deleteSection(kInstall, members);
    return true;
}

// A missing value or a bad name reads as empty and therefore counts as not updatable.
bool FieldDefinitionStore::isDefinitionUpdatable(const QString& tag, const QString& code) const
{
    return value(tag, code, QStringLiteral("update")).toLower() == QLatin1String("true");
}

bool FieldDefinitionStore::isRussianEditable(const QString& tag, const QString& code) const
{
    return value(tag, code, QStringLiteral("Rusdefine")).toLower() != QLatin1String("true");
}

QString FieldDefinitionStore::readDefinitionFlag(const QString& tag, const QString& name) const
{
    const QString text = value(tag, QString(), name);
    // newFieldDefinition writes this flag empty, so a new field reads "False" here until another
    // value is saved.
    if (text.isEmpty() && name.compare(QLatin1String("nosubfieldflag"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("False");
    return text;
}

QStringList FieldDefinitionStore::fields() const
{
    if (!isValidFormatName(m_format))
        return {};
    return names(m_settings.readSection(kInstall, formatSection() + QLatin1Char('\\') + kMember));
}

QStringList FieldDefinitionStore::subfieldKeys(const QString& tag) const
{
    const QString section = sectionOf(tag);
    // A bad tag must end here, since the suffix added below would turn the empty path into a
    // non-empty one.
    if (section.isEmpty())
        return {};
    return names(m_settings.readSection(kInstall, section + QLatin1Char('\\') + kMember));
}

platform::SettingPairs FieldDefinitionStore::definition(const QString& tag, const QString& code) const
{
    const QString section = sectionOf(tag, code);
    return section.isEmpty() ? platform::SettingPairs() : m_settings.readSection(kInstall, section);
}

QString FieldDefinitionStore::value(const QString& tag, const QString& code, const QString& name) const
{
    const QString section = sectionOf(tag, code);
    return section.isEmpty() ? QString() : m_settings.readSetting(kInstall, section, name);
}

} // namespace config
