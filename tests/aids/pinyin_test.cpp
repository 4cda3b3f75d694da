// Pinyin readings of mixed text, and the companion subfields made over a fake
// cataloguing window.

#include "AidsTestSupport.h"

#include "aids/PinyinConverter.h"
#include "aids/PinyinEditor.h"
#include "aids/PinyinFields.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"

#include <gtest/gtest.h>

using aids::PinyinConverter;
using aids::PinyinEditor;

namespace {

// A record as fields of (code, content) subfields; node keys "u<row>" with
// rows numbered fields first, so that a key never changes when a subfield is added.
class FakeEditor : public PinyinEditor
{
public:
    // One subfield; its code includes the leading bar, as in "|a".
    struct Sub
    {
        QString key;
        QString code;
        QString content;
    };
    // The content is a flat copy of codes and texts, built by addField. Later insertions change
    // only the subfield list, so the two can differ after a run.
    struct Field
    {
        QString key;
        QString tag;
        QString content;
        QList<Sub> subs;
    };

    QString format = QStringLiteral("cnmarc");
    QList<Field> fields;
    QString selected;
    // Each call to insertfield is logged before it looks for the field, so a call that finds none
    // is recorded too.
    QStringList inserted; // "tag code content occurrence"

    // Keys are handed out field first, then its subfields: a field with two subfields takes u1 to
    // u3 and the next field starts at u4. The extra text goes into the flat content only and makes
    // no subfield.
    void addField(const QString& tag, const QList<QPair<QString, QString>>& subs, const QString& extra = {})
    {
        Field f{newKey(), tag, {}, {}};
        for (const auto& s : subs) {
            f.subs.append({newKey(), s.first, s.second});
            f.content += s.first + s.second;
        }
        f.content += extra;
        fields.append(f);
    }
    QString subfield(int field, const QString& code) const
    {
        for (const Sub& s : fields[field].subs)
            if (s.code == code)
                return s.content;
        return QStringLiteral("<none>");
    }

    QString marcformat() const override { return format; }
    QStringList fieldNodeKeys() const override
    {
        QStringList keys;
        for (const Field& f : fields)
            keys << f.key;
        return keys;
    }
    QStringList childNodeKeys(const QString& key) const override
    {
        QStringList keys;
        for (const Field& f : fields)
            if (f.key == key)
                for (const Sub& s : f.subs)
                    keys << s.key;
        return keys;
    }
    // Serves both levels: a field's key gives its tag, a subfield's key gives its code, and an
    // unknown key gives an empty string.
    QString nodeTag(const QString& key) const override
    {
        for (const Field& f : fields) {
            if (f.key == key)
                return f.tag;
            for (const Sub& s : f.subs)
                if (s.key == key)
                    return s.code;
        }
        return {};
    }
    // Only subfields have a parent. The empty answer for a field's key is what selectedRowKind
    // relies on.
    QString parentNodeKey(const QString& key) const override
    {
        for (const Field& f : fields)
            for (const Sub& s : f.subs)
                if (s.key == key)
                    return f.key;
        return {};
    }
    QString selectedNodeKey() const override { return selected; }
    // With nothing selected this also answers Field, since an empty key has no parent.
    RowKind selectedRowKind() const override
    {
        return parentNodeKey(selected).isEmpty() ? RowKind::Field : RowKind::Subfield;
    }
    // The selection is shared state: insertfield uses it to decide where a new subfield goes.
    void tvwdb_NodeClick(const QString& key) override { selected = key; }
    // The row is the number inside the key, "u3" giving 3, and gridRowContent turns it back into
    // the key. It is not a position on the screen, so a subfield inserted in the middle still gets
    // the highest number.
    int getgridrow(const QString& key) const override { return key.mid(1).toInt(); }
    QString gridRowContent(int row) const override
    {
        const QString key = QStringLiteral("u%1").arg(row);
        for (const Field& f : fields) {
            if (f.key == key)
                return f.content;
            for (const Sub& s : f.subs)
                if (s.key == key)
                    return s.content;
        }
        return {};
    }
    QString currentCellText() const override { return gridRowContent(getgridrow(selected)); }
    bool fullScreenEditing() const override { return false; }
    void takeRowIntoContentEditor(int) override {}
    void clearChangePending() override {}
    int getfieldorder(const QString&) const override { return 1; }
    // Updates the subfield if the field already has that code, otherwise inserts a new one. The
    // occurrence is logged but not used for the search: the first field with the tag is taken, so
    // tests with repeated tags cannot tell the fields apart here.
    bool insertfield(const QString& tag, const QString& code, const QString& content, const QString& mode,
                     int occurrence) override
    {
        inserted << QStringLiteral("%1 %2 %3 %4").arg(tag, code, content).arg(occurrence);
        EXPECT_EQ(mode, QStringLiteral("py"));
        for (Field& f : fields) {
            if (f.tag != tag)
                continue;
            // An existing subfield is overwritten where it stands, which lets a second run leave
            // the number of subfields unchanged.
            for (Sub& s : f.subs)
                if (s.code == code) {
                    s.content = content;
                    return true;
                }
            // The new subfield goes to the end unless the selected one belongs to this field. With
            // |a and |g present and |a selected, the index becomes 1 and |A lands between them.
            int at = int(f.subs.size());
            for (int i = 0; i < f.subs.size(); ++i)
                if (f.subs[i].key == selected)
                    at = i + 1;
            f.subs.insert(at, {newKey(), code, content});
            return true;
        }
        return false;
    }
    QWidget* editorWindow() const override { return nullptr; }
    int gridTop() const override { return 0; }

private:
    // The counter is a member and is copied with the editor, so a copied record goes on numbering
    // without repeating a key.
    QString newKey() { return QStringLiteral("u%1").arg(++m_rows); }
    int m_rows = 0;
};

class PinyinTest : public ::testing::Test
{
protected:
    PinyinTest()
    {
        // The full word is stored beside its single characters, so both ways of reading can be
        // tested. 行 is entered twice to give it two readings, and 无 carries the marker "#False#"
        // in place of a reading.
        py.word(QStringLiteral("中国历史"), QStringLiteral("zhong guo li shi"));
        for (const auto& [zw, reading] : QList<QPair<QString, QString>>{{"中", "zhong"},
                                                                        {"国", "guo"},
                                                                        {"历", "li"},
                                                                        {"史", "shi"},
                                                                        {"标", "biao"},
                                                                        {"准", "zhun"},
                                                                        {"张", "zhang"},
                                                                        {"三", "san"},
                                                                        {"行", "xing"},
                                                                        {"行", "hang"},
                                                                        {"无", "#False#"}})
            py.cell(zw, reading);
    }
    // Builds a new converter for each call, so a chooser given to one call does not reach the
    // next. Outer spaces and letter case are removed before comparison and are therefore not
    // tested through this helper.
    QString reading(const QString& text, PinyinConverter::Chooser chooser = {})
    {
        PinyinConverter c(py.file, sink, std::move(chooser));
        return c.textpinyin(text).trimmed().toLower();
    }

    aidstest::PinyinFixture py;
    platform::ScriptedMessageSink sink;
};

TEST_F(PinyinTest, ChineseIsDoubleByteInTheChineseCodePage)
{
    // The test is not for ideographs: full-width signs, line-drawing characters and é count as
    // well. Nor is a high code value enough, as U+0100 is refused.
    for (const char16_t c : {u'中', u'，', u'é', u'Ａ', u'─'})
        EXPECT_TRUE(PinyinConverter::isChinese(QChar(c))) << int(c);
    for (const char16_t c : {u'a', u' ', u'9', u',', u'\u0100'})
        EXPECT_FALSE(PinyinConverter::isChinese(QChar(c))) << int(c);
    // The run is read from the given index onwards: index 2 starts it, while index 1 is "b" and
    // gives nothing. GetNextChinesePos answers with the text length when there is no Chinese
    // character left.
    EXPECT_EQ(PinyinConverter::GetChineseFromWord(QStringLiteral("ab中国c"), 2), QStringLiteral("中国"));
    EXPECT_EQ(PinyinConverter::GetChineseFromWord(QStringLiteral("ab中国c"), 1), QString());
    EXPECT_EQ(PinyinConverter::GetNextChinesePos(QStringLiteral("ab中国c"), 0), 2);
    EXPECT_EQ(PinyinConverter::GetNextChinesePos(QStringLiteral("abc"), 0), 3);
}

TEST_F(PinyinTest, Readings)
{
    struct Case
    {
        const char* text;
        const char* reading;
    };
    // The two spaces before "biao" are the one in the source plus the separator put before a
    // reading. Characters that count as Chinese but have no reading, such as é and the full-width
    // comma, stay themselves and are set off by spaces; 无 stays too, because of its marker.
    const Case cases[] = {
        {"中国历史", "zhong guo li shi"},
        {"历史中国", "li shi zhong guo"}, // not in word: read per character
        {"ISO 9000 标准", "iso 9000  biao zhun"},
        {"Café", "caf é"},
        {"中国，历史", "zhong guo ， li shi"},
        {"无", "无"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reading(QString::fromUtf8(c.text)), QString::fromUtf8(c.reading)) << c.text;
    EXPECT_TRUE(sink.shown.isEmpty());
}

TEST_F(PinyinTest, SeveralReadingsAreChosenOnceWithTheFirstOffered)
{
    QList<aids::PinyinChoice> asked;
    // Picking the last reading proves that the chooser's answer is used, since the default would
    // be the first.
    const QString r = reading(QStringLiteral("行"), [&](const aids::PinyinChoice& choice) {
        asked.append(choice);
        return choice.readings.last();
    });
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].readings, QStringList({QStringLiteral("xing"), QStringLiteral("hang")}));
    EXPECT_EQ(asked[0].item, QStringLiteral("行"));
    EXPECT_EQ(r, QStringLiteral("hang"));
    // Without a chooser the first reading stands, and nothing is carried over from the choice made
    // above.
    EXPECT_EQ(reading(QStringLiteral("行")), QStringLiteral("xing"));
}

class PinyinFieldsTest : public PinyinTest
{
protected:
    PinyinFieldsTest() : store(dir.filePath(QStringLiteral("settings.db"))) {}
    // Writes one setting under the section for format, tag and code, for example
    // configuration\cnmarc\200\|a. An empty code stops at the tag, which is where field-wide
    // settings such as guifan_attr belong.
    void mark(const QString& format, const QString& tag, const QString& code, const QString& name = "specialflag",
              const QString& value = "P")
    {
        QString section = QStringLiteral("configuration\\%1\\%2").arg(format, tag);
        if (!code.isEmpty())
            section += "\\" + code;
        store.writeSetting(platform::kInstallKey, section, name, value);
    }
    // Runs the generation with a new converter and PinyinFields over the same store, so settings
    // marked between two runs take effect. A file name replaces the fixture's pinyin database.
    bool all(FakeEditor& editor, const QString& file = {})
    {
        PinyinConverter c(file.isEmpty() ? py.file : file, sink);
        return aids::PinyinFields(store, sink, c).generatepinyinall(editor);
    }

    // Must be declared before the store: members are built in this order and the store's path
    // comes from the directory. In reverse order of destruction, the store also goes before its
    // directory is removed.
    QTemporaryDir dir;
    platform::SettingsStore store;
};

TEST_F(PinyinFieldsTest, CompanionsOfMarkedSubfields)
{
    // Only marked codes get a companion, whose code is the same letter in upper case. The |e of
    // field 200 is left unmarked to show that it gets none.
    mark("cnmarc", "200", "|a");
    mark("cnmarc", "701", "|a");
    mark("cnmarc", "701", "|g");
    FakeEditor editor;
    editor.addField("200", {{"|a", "中国历史"}, {"|e", "标准"}});
    editor.addField("701", {{"|a", "张三,"}, {"|g", ""}});
    EXPECT_TRUE(all(editor));
    EXPECT_EQ(editor.subfield(0, "|A"), QStringLiteral("zhong guo li shi"));
    EXPECT_EQ(editor.subfield(0, "|E"), QStringLiteral("<none>"));
    // The comma after the name does not reach the reading.
    EXPECT_EQ(editor.subfield(1, "|A"), QStringLiteral("zhang san"));
    EXPECT_EQ(editor.subfield(1, "|G"), QString());
    // Each companion stands behind its source.
    ASSERT_EQ(editor.fields[1].subs.size(), 4);
    EXPECT_EQ(editor.fields[1].subs[1].code, QStringLiteral("|A"));
    // Running again updates rather than adds.
    EXPECT_TRUE(all(editor));
    EXPECT_EQ(editor.fields[1].subs.size(), 4);
}

TEST_F(PinyinFieldsTest, LinkedHeadingSuppliesItsOwnSubfields)
{
    for (const char* code : {"|a", "|f", "|e"})
        mark("cnmarc", "701", code);
    FakeEditor linked;
    linked.addField("701", {{"|3", "MRV  123"}, {"|a", "张三"}, {"|f", "中国"}, {"|e", "历史"}}, "");
    linked.fields[0].content = "|3MRV  123|a张三|f中国|e历史";
    EXPECT_TRUE(all(linked));
    // Without guifan_attr the field is not linkable: every marked subfield gets its companion.
    EXPECT_EQ(linked.subfield(0, "|A"), QStringLiteral("zhang san"));
    EXPECT_EQ(linked.subfield(0, "|E"), QStringLiteral("li shi"));
    // The attribute is set on the tag, not on a code. Together with the |3 subfield it makes the
    // field count as linked, and the companions of |a and |f are then left out.
    mark("cnmarc", "701", "", "guifan_attr", "1");
    FakeEditor again = linked;
    // The copy still holds the companions and the log of the first run. Both are cleared, so that
    // whatever appears next comes from the second run; at(1) is the letter behind the bar.
    again.fields[0].subs.removeIf([](const FakeEditor::Sub& s) { return s.code.at(1).isUpper(); });
    again.inserted.clear();
    EXPECT_TRUE(all(again));
    EXPECT_EQ(again.inserted, QStringList({QStringLiteral("701 |E li shi 1")}));
}

TEST_F(PinyinFieldsTest, MissingDatabaseFailsEachFieldWithTheMessage)
{
    mark("cnmarc", "200", "|a");
    FakeEditor editor;
    editor.addField("200", {{"|a", "中国"}});
    // A second field shows that the first failure does not stop the run: each field adds its own
    // pair of messages, and the overall result is still true.
    editor.addField("200", {{"|a", "历史"}});
    EXPECT_TRUE(all(editor, dir.filePath("none.mdb")));
    EXPECT_EQ(sink.texts(),
              QStringList({QStringLiteral("数据库路径有误，请重新设置"), QStringLiteral("生成拼音出错"),
                           QStringLiteral("数据库路径有误，请重新设置"), QStringLiteral("生成拼音出错")}));
    EXPECT_TRUE(editor.inserted.isEmpty());
}

} // namespace
