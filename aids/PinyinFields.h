#pragma once
// Makes the pinyin companions of subfields marked for pinyin (specialflag "P"
// in the field definitions): the same code in upper case holding the lower-
// case reading, for one subfield, one field or every field of the record under
// edit. It works on the editor only through PinyinEditor and reads the field
// definitions from the settings store; the editor's texts are trusted as text.

#include <QString>

namespace platform {
class MessageSink;
class SettingsStore;
}

namespace aids {

class PinyinConverter;
class PinyinEditor;

class PinyinFields
{
public:
    PinyinFields(platform::SettingsStore& settings, platform::MessageSink& sink, PinyinConverter& converter);

    // The subfield codes a linked authority heading supplies for a tag.
    static QString headingsubfieldcodes(const QString& format, const QString& tag);

    // The companion of one subfield of the selected field. fromGrid: the
    // source of 200 $a is its grid row rather than the current cell.
    bool createpyfield(PinyinEditor& editor, const QString& tag, const QString& code, bool fromGrid);
    // Every marked subfield of a field that no linked heading supplies.
    bool fieldpinyin(PinyinEditor& editor, const QString& fieldKey);
    // fieldpinyin over every field, "生成拼音出错" after each one that failed.
    bool generatepinyinall(PinyinEditor& editor);

private:
    QString config(const QString& format, const QString& tag, const QString& name,
                   const QString& code = QString()) const;
    bool headingSupplies(PinyinEditor& editor, const QString& fieldKey, const QString& tag,
                         const QString& code) const;

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_sink;
    PinyinConverter& m_converter;
};

inline const QString kPinyinFailedText = QStringLiteral("生成拼音出错");

} // namespace aids
