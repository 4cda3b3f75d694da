// The shipped field definitions, imported into a fresh store the way the
// program imports them: every member has its section with the values its
// readers rely on, the rule sections count what they hold and name defined
// fields, and every field and subfield of the shipped templates is defined.

#include "platform/core/CodePage.h"
#include "platform/core/SettingsStore.h"
#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

using platform::SettingsStore;

namespace {

const QString kApp = QStringLiteral("QuillcatClient\\myapp");
// Full path up to the format name, for keyExists. The reading calls take kApp and the rest of the
// path separately.
const QString kRoot = QStringLiteral("QuillcatClient\\myapp\\configuration\\");

// A format by the name used both in its settings file, fields-NAME.reg, and as its section below
// configuration.
struct Format
{
    const char* name;
    bool marc21Layout; // Chinese caption and cncaption, Rusdefine
};

// The names with gf are the authority formats, which the authority templates are checked against.
// A format added here is imported and goes through every test that loops over this table.
const Format kFormats[] = {{"usmarc", true}, {"cnmarc", false}, {"gfusmarc", true}, {"gfcnmarc", false}};

// An upper-case code is stored under a key with a 1 appended: |A becomes |A1, while |a stays as it
// is. The two keys thus differ by more than case.
QString subfieldKeyOf(const QString& code)
{
    if (code.size() == 2 && code.at(1) >= QLatin1Char('A') && code.at(1) <= QLatin1Char('Z'))
        return code + QLatin1Char('1');
    return code;
}

// An indicator rule as the validators read it: "UN", or comma-separated items,
// each one character or a range x-y.
bool validIndicatorRule(const QString& rule)
{
    // A dot alone allows one character of any kind, the other form a range. The rule 0,2-9 passes;
    // 0,,1 fails on its empty item, and 9-2 fails below because the range runs backwards.
    static const QRegularExpression item(QStringLiteral("^(.|[^,]-[^,])$"));
    if (rule == QLatin1String("UN"))
        return true;
    // An empty rule is no valid rule. Fields without subfields have empty indicators, so the
    // caller has to treat them before asking here.
    if (rule.isEmpty())
        return false;
    for (const QString& part : rule.split(QLatin1Char(','))) {
        if (!item.match(part).hasMatch())
            return false;
        if (part.size() == 3 && part.at(0) > part.at(2))
            return false;
    }
    return true;
}

// True as soon as one character lies in the main block of Chinese ideographs, so captions may mix
// in Latin letters and punctuation.
bool hasChinese(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

bool validPosition(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d+)(-(\\d+))?$"));
    const auto m = form.match(text);
    // The ends are compared as numbers: 9-10 is valid, though as text 9 sorts after 10, and 10-9
    // is not. A single position has no third capture and needs no comparison.
    return m.hasMatch() && (m.captured(3).isEmpty() || m.captured(1).toInt() <= m.captured(3).toInt());
}

// The import is done once for the whole suite, and the tests only read. A test that wrote to the
// store would change what the tests after it see.
class FieldDefinitions : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The database is created in a temporary folder, so it holds nothing but the imported
        // definitions.
        dir = std::make_unique<QTemporaryDir>();
        store = std::make_unique<SettingsStore>(dir->filePath(QStringLiteral("settings.db")));
        for (const Format& format : kFormats) {
            const QString file = QStringLiteral(FIELDS_SETTINGS_DIR "/fields-%1.reg").arg(format.name);
            QString error;
            // Stops at the first file that cannot be imported, with its name and the store's
            // message; the formats after it are then not loaded.
            ASSERT_TRUE(store->importRegFile(file, &error)) << file.toStdString() << ": " << error.toStdString();
        }
    }
    static void TearDownTestSuite()
    {
        // The store goes first, because its database file lies in the folder that is deleted next.
        store.reset();
        dir.reset();
    }

    static QString value(const QString& fmt, const QString& section, const char* name)
    {
        return store->readSetting(kApp, QStringLiteral("configuration\\") + fmt + section,
                                  QString::fromLatin1(name));
    }
    // Reads one of a numbered series of values; position with 2 reads position2.
    static QString numbered(const QString& fmt, const QString& section, const char* name, int n)
    {
        return store->readSetting(kApp, QStringLiteral("configuration\\") + fmt + section,
                                  QString::fromLatin1(name) + QString::number(n));
    }
    // The total of a rule list whose entries are the subsections 0 .. total - 1.
    static int countedEntries(const QString& fmt, const QString& section)
    {
        // A missing or unreadable total becomes 0 and is reported. The two checks after it pin the
        // count from both sides: a total of 3 needs subsection 2 and must not find subsection 3. A
        // gap further down is left to the caller, which visits each entry.
        const int total = value(fmt, section, "total").toInt();
        EXPECT_GT(total, 0) << section.toStdString();
        EXPECT_TRUE(sectionExists(fmt, section + QStringLiteral("\\%1").arg(total - 1)));
        EXPECT_FALSE(sectionExists(fmt, section + QStringLiteral("\\%1").arg(total)));
        return total;
    }
    // The total of a rule whose entries are the values name1 .. name<total>.
    static int countedValues(const QString& fmt, const QString& section, const char* name)
    {
        // Here the numbering starts at 1, unlike that of the subsections: a total of 2 needs name2
        // and must not find name3.
        const int total = value(fmt, section, "total").toInt();
        EXPECT_GT(total, 0) << section.toStdString();
        EXPECT_FALSE(numbered(fmt, section, name, total).isEmpty()) << section.toStdString();
        EXPECT_TRUE(numbered(fmt, section, name, total + 1).isEmpty()) << section.toStdString();
        return total;
    }
    // The names of the values in a section, without their contents. In the member sections they
    // are the tags or the subfield keys.
    static QStringList names(const QString& fmt, const QString& section)
    {
        QStringList out;
        for (const auto& pair : store->readSection(kApp, QStringLiteral("configuration\\") + fmt + section))
            out.append(pair.first);
        return out;
    }
    static bool sectionExists(const QString& fmt, const QString& section)
    {
        return store->keyExists(kRoot + fmt + section);
    }
    // "TAG" or "TAG |c": the field, and the subfield where one is named, are defined.
    static bool defines(const QString& fmt, const QString& reference)
    {
        // Splits at the first blank: 245 |A gives the tag 245 and the code |A, which is looked up
        // as |A1 in the member list. Without a blank the code is empty and the field alone
        // decides.
        const QString tag = reference.section(QLatin1Char(' '), 0, 0);
        const QString code = reference.section(QLatin1Char(' '), 1);
        if (value(fmt, QStringLiteral("\\") + tag, "field") != tag)
            return false;
        return code.isEmpty()
               || names(fmt, QStringLiteral("\\") + tag + QStringLiteral("\\member"))
                      .contains(subfieldKeyOf(code));
    }

    // Static because SetUpTestSuite runs before any test object exists.
    static std::unique_ptr<QTemporaryDir> dir;
    static std::unique_ptr<SettingsStore> store;
};

std::unique_ptr<QTemporaryDir> FieldDefinitions::dir;
std::unique_ptr<SettingsStore> FieldDefinitions::store;

TEST_F(FieldDefinitions, EveryMemberHasItsSectionWithReadableValues)
{
    for (const Format& format : kFormats) {
        const QString fmt = QString::fromLatin1(format.name);
        const QStringList tags = names(fmt, QStringLiteral("\\member"));
        // Without this an empty member list would skip the loop, and the test would pass having
        // checked nothing.
        ASSERT_FALSE(tags.isEmpty()) << format.name;
        for (const QString& tag : tags) {
            // Adds format and tag to each failure inside the loop, as most of the checks below do
            // not name them.
            SCOPED_TRACE((fmt + QLatin1Char(' ') + tag).toStdString());
            const QString field = QStringLiteral("\\") + tag;
            EXPECT_EQ(value(fmt, field, "field"), tag);
            EXPECT_EQ(value(fmt, field, "update"), QStringLiteral("False"));
            EXPECT_FALSE(value(fmt, field, "caption").isEmpty());
            EXPECT_TRUE(QStringList({"R", "NR"}).contains(value(fmt, field, "repeat")));
            EXPECT_TRUE(QStringList({"M", "A", "O"}).contains(value(fmt, field, "necessary")));
            if (format.marc21Layout) {
                EXPECT_FALSE(value(fmt, field, "cncaption").isEmpty());
                EXPECT_EQ(value(fmt, field, "Rusdefine"), QStringLiteral("True"));
                // The editor shows "caption": Chinese, as the rest of the program.
                EXPECT_EQ(value(fmt, field, "caption"), value(fmt, field, "cncaption"));
                EXPECT_TRUE(hasChinese(value(fmt, field, "caption")));
            }
            const QStringList keys = names(fmt, field + QStringLiteral("\\member"));
            // A field without subfields must have neither indicator rules nor member keys. It is
            // left here, because its empty rules would fail the checks that follow.
            if (value(fmt, field, "nosubfieldflag") == QLatin1String("True")) {
                EXPECT_TRUE(value(fmt, field, "indicator1").isEmpty());
                EXPECT_TRUE(value(fmt, field, "indicator2").isEmpty());
                EXPECT_TRUE(keys.isEmpty());
                continue;
            }
            EXPECT_TRUE(validIndicatorRule(value(fmt, field, "indicator1")))
                << value(fmt, field, "indicator1").toStdString();
            EXPECT_TRUE(validIndicatorRule(value(fmt, field, "indicator2")))
                << value(fmt, field, "indicator2").toStdString();
            EXPECT_FALSE(keys.isEmpty());
            // The keys come as stored, so an upper-case code appears as |A1 and its section must
            // repeat exactly that text.
            for (const QString& key : keys) {
                const QString sub = field + QStringLiteral("\\") + key;
                EXPECT_EQ(value(fmt, sub, "subfield"), key);
                EXPECT_EQ(value(fmt, sub, "update"), QStringLiteral("False"));
                EXPECT_TRUE(QStringList({"R", "NR"}).contains(value(fmt, sub, "repeat"))) << key.toStdString();
                if (format.marc21Layout) {
                    EXPECT_FALSE(value(fmt, sub, "cncaption").isEmpty()) << key.toStdString();
                    EXPECT_EQ(value(fmt, sub, "caption"), value(fmt, sub, "cncaption")) << key.toStdString();
                    EXPECT_TRUE(hasChinese(value(fmt, sub, "caption"))) << key.toStdString();
                }
            }
        }
    }
}

// What the editors, the validator and the authority lookups are told about
// particular fields.
TEST_F(FieldDefinitions, FieldsCarryTheirSpecialHandling)
{
    struct Case
    {
        const char* format;
        const char* section;
        const char* name;
        const char* expected;
    };
    // Each row is one value in one section. Rows that expect the tag or the key itself only make
    // sure that the element is defined; the others fix a value that a reader depends on.
    const Case cases[] = {
        {"usmarc", "\\000", "specialflag", "T"},
        {"usmarc", "\\008", "specialflag", "T"},
        {"usmarc", "\\008", "length", "40"},
        {"usmarc", "\\245", "necessary", "M"},
        {"usmarc", "\\245\\|a", "caption", "题名"},
        {"usmarc", "\\245", "caption", "题名说明"},
        {"usmarc", "\\700", "authority_name", "100"},
        {"usmarc", "\\650", "guifan_attr", "subject"},
        {"usmarc", "\\440", "field", "440"}, // obsolete, still read in old records
        {"usmarc", "\\853", "field", "853"}, // known to the lint rules only
        {"usmarc", "\\099\\|a", "subfield", "|a"},
        {"cnmarc", "\\010\\|a", "specialflag", "A"},
        {"cnmarc", "\\100\\|a", "specialflag", "T"},
        {"cnmarc", "\\200\\|a", "specialflag", "P"},
        {"cnmarc", "\\200\\|A1", "subfield", "|A1"}, // the pinyin companion
        {"cnmarc", "\\200\\|f", "specialflag", "A"},
        {"cnmarc", "\\225\\|a", "specialflag", "P"},
        {"cnmarc", "\\701\\|A1", "subfield", "|A1"},
        {"cnmarc", "\\701", "authority_name", "200"},
        {"cnmarc", "\\920", "specialflag", "gc"},
        {"cnmarc", "\\801", "indicator2", "0,1,2,3"},
        {"gfusmarc", "\\100", "cncaption", "标目—个人名称"},
        {"gfusmarc", "\\100", "caption", "标目—个人名称"},
        // Subject authority records of the Library of Congress carry both.
        {"gfusmarc", "\\073", "repeat", "NR"},
        {"gfusmarc", "\\073\\|z", "subfield", "|z"},
        {"gfusmarc", "\\360", "repeat", "R"},
        {"gfusmarc", "\\360\\|i", "subfield", "|i"},
        {"gfcnmarc", "\\200\\|A1", "subfield", "|A1"},
    };
    // The captions are Chinese, so the expected text is decoded as UTF-8. The section and name are
    // printed because all rows share this one check.
    for (const Case& c : cases)
        EXPECT_EQ(value(QString::fromLatin1(c.format), QString::fromUtf8(c.section), c.name),
                  QString::fromUtf8(c.expected))
            << c.format << c.section << " " << c.name;
}

TEST_F(FieldDefinitions, BriefRecordListsNameDefinedFields)
{
    for (const Format& format : kFormats) {
        const QString fmt = QString::fromLatin1(format.name);
        // The names of these values are the references; one that carries a subfield after a blank
        // has its subfield checked as well.
        const QStringList tags = names(fmt, QStringLiteral("\\seditfield"));
        EXPECT_FALSE(tags.isEmpty()) << format.name;
        for (const QString& tag : tags)
            EXPECT_TRUE(defines(fmt, tag)) << format.name << " " << tag.toStdString();
    }
}

// Each rule list holds as many entries as its totals say, each entry complete and
// about a defined field.
TEST_F(FieldDefinitions, RuleTotalsMatchTheirItems)
{
    for (const Format& format : kFormats) {
        const QString fmt = QString::fromLatin1(format.name);
        SCOPED_TRACE(format.name);
        // The position rules are nested: bitvalue\i names a field, and bitvalue\i\k holds the
        // pairs position1 with value1, position2 with value2 and so on. Hence i and k count from 0
        // but t from 1.
        const int items = countedEntries(fmt, QStringLiteral("\\bitvalue"));
        for (int i = 0; i < items; ++i) {
            const QString item = QStringLiteral("\\bitvalue\\%1").arg(i);
            EXPECT_TRUE(defines(fmt, value(fmt, item, "field"))) << item.toStdString();
            const int subitems = countedEntries(fmt, item);
            for (int k = 0; k < subitems; ++k) {
                const QString sub = item + QStringLiteral("\\%1").arg(k);
                const int rules = countedValues(fmt, sub, "position");
                for (int t = 1; t <= rules; ++t) {
                    EXPECT_TRUE(validPosition(numbered(fmt, sub, "position", t))) << sub.toStdString();
                    // The count was taken from the positions alone, so a position without its
                    // value is only found here.
                    EXPECT_FALSE(numbered(fmt, sub, "value", t).isEmpty()) << sub.toStdString();
                }
            }
        }
        // In a correspondence rule, value names the field or subfield the rule is about, and
        // corval1 onwards name the ones it refers to. Both sides must be defined in the same
        // format.
        const int rules = countedEntries(fmt, QStringLiteral("\\corresp"));
        for (int i = 0; i < rules; ++i) {
            const QString rule = QStringLiteral("\\corresp\\%1").arg(i);
            EXPECT_TRUE(defines(fmt, value(fmt, rule, "value"))) << rule.toStdString();
            const int obligations = countedValues(fmt, rule, "corval");
            for (int j = 1; j <= obligations; ++j)
                EXPECT_TRUE(defines(fmt, numbered(fmt, rule, "corval", j))) << rule.toStdString();
        }
    }
}

TEST_F(FieldDefinitions, DateRulesFollowTheTypeOfDate)
{
    // Only the two bibliographic formats are looked at here, not the two for authority records.
    for (const char* fmt : {"usmarc", "cnmarc"}) {
        const QString format = QString::fromLatin1(fmt);
        SCOPED_TRACE(fmt);
        // Exactly one item is expected, which is why only subsection 0 is read from here on.
        ASSERT_EQ(value(format, QStringLiteral("\\bitcurvalue"), "total"), QStringLiteral("1"));
        const QString item = QStringLiteral("\\bitcurvalue\\0");
        EXPECT_EQ(value(format, item, "type"), QStringLiteral("in"));
        // Tests the shape only: digits or bars, a hyphen, then digits or further hyphens. The text
        // 6-6 passes, a 6 without a hyphen does not.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9|]*-[0-9-]+$"))
                        .match(value(format, item, "identy"))
                        .hasMatch());
        const int cases = countedEntries(format, item);
        // A single case would leave nothing to distinguish, so at least two are required.
        EXPECT_GT(cases, 1);
        for (int k = 0; k < cases; ++k) {
            const QString sub = item + QStringLiteral("\\%1").arg(k);
            // One trigger value each, written so the check's "v," test finds it.
            static const QRegularExpression oneValue(QStringLiteral("^.,$"));
            // Exactly one character followed by a comma: s, passes, while s without its comma or a
            // list such as s,t, does not.
            EXPECT_TRUE(oneValue.match(value(format, sub, "value")).hasMatch());
            // Each constraint is a pair as well: identy1 gives the position and identyvalue1 what
            // is allowed there. Only identy is counted, so the loop looks for each identyvalue.
            const int constraints = countedValues(format, sub, "identy");
            for (int t = 1; t <= constraints; ++t) {
                EXPECT_TRUE(validPosition(numbered(format, sub, "identy", t)));
                EXPECT_FALSE(numbered(format, sub, "identyvalue", t).isEmpty());
            }
        }
    }
}

// ---- templates ---------------------------------------------------------------

struct TemplateField
{
    QString tag;
    QString content;   // control fields only
    QStringList codes; // "|a" ...
};

// Reads a template stored as one ISO 2709 record and reduces it to what the definitions can be
// checked against.
QList<TemplateField> isoTemplateFields(const QByteArray& bytes, const QString& format)
{
    Iso2709ReadStatus status;
    // The record starts after the first two bytes of the file. If they were passed on, the reader
    // would take the record's start at the wrong place.
    const ColfieldPtr record = readIso2709(QStringLiteral("ucs-2"), format, false, bytes.mid(2), &status);
    EXPECT_TRUE(status.ok());
    QList<TemplateField> out;
    for (const FieldPtr& f : record->fields()) {
        // A field without an indicator is a control field and keeps its content. For the others
        // the content stays empty, which later exempts them from the length check.
        TemplateField t{f->id(), f->indicator().isEmpty() ? f->content() : QString(), {}};
        if (!f->indicator().isEmpty() && f->subfields())
            for (int i = 1; i <= f->subfields()->count(); ++i)
                t.codes.append(f->subfields()->Item(i)->subid);
        out.append(t);
    }
    return out;
}

// The authority window's template text: "TAG,IND,CONTENT" then ",|a,DATA" entries.
QList<TemplateField> entryTemplateFields(const QByteArray& bytes)
{
    QString text;
    EXPECT_TRUE(platform::multiByteToWide(platform::CP_GBK, bytes, &text));
    QList<TemplateField> out;
    // Character 28 separates the entries. One that starts with a tag opens a new field; one that
    // starts with a comma adds a subfield code to the field opened last, so the order of the
    // entries matters.
    for (const QString& entry : text.split(QChar(28), Qt::SkipEmptyParts)) {
        // Content may contain commas itself. For 001,,ab,c the parts after the second are joined
        // again, giving ab,c. Reading with value() yields an empty text where a part is missing,
        // so short entries do no harm.
        const QStringList parts = entry.split(QLatin1Char(','));
        if (!parts.value(0).isEmpty())
            out.append(
                {parts.value(0), parts.value(1).isEmpty() ? parts.mid(2).join(QLatin1Char(',')) : QString(), {}});
        else if (!out.isEmpty())
            out.last().codes.append(parts.value(1));
    }
    return out;
}

TEST_F(FieldDefinitions, TemplatesUseDefinedFieldsOnly)
{
    const QDir module(QStringLiteral(FIELDS_MODULE_DIR));
    // Every file in this folder is taken for a template, so a file of another kind placed there
    // would be parsed too.
    const QStringList files = module.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(module.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The extension decides the format. One beginning with c means cnmarc, any other usmarc,
        // and the ending gl marks an authority template. An extension cgl would thus be checked
        // against gfcnmarc.
        const QString ext = name.section(QLatin1Char('.'), -1).toLower();
        const bool cn = ext.startsWith(QLatin1Char('c'));
        const bool authority = ext.endsWith(QLatin1String("gl"));
        const QString fmt = QString(authority ? QStringLiteral("gf") : QString())
                            + (cn ? QStringLiteral("cnmarc") : QStringLiteral("usmarc"));
        // Authority templates are delimited text in GBK, the others ISO 2709 records, so each kind
        // has its own parser; both return the same structure.
        const QList<TemplateField> fields = authority ? entryTemplateFields(bytes)
                                                      : isoTemplateFields(bytes, cn ? QStringLiteral("cnmarc")
                                                                                    : QStringLiteral("usmarc"));
        // A wrongly parsed file may yield few fields or none, and the loop below would then pass
        // with hardly anything checked.
        EXPECT_GT(fields.size(), 3);
        for (const TemplateField& f : fields) {
            EXPECT_TRUE(defines(fmt, f.tag)) << f.tag.toStdString();
            // Fields without a stored length read as 0 and are not measured. Field 008 of usmarc
            // has length 40, so a template that fills it must do so with exactly 40 characters.
            const int length = value(fmt, QStringLiteral("\\") + f.tag, "length").toInt();
            if (length > 0 && !f.content.isEmpty()) {
                EXPECT_EQ(f.content.size(), length) << f.tag.toStdString();
            }
            for (const QString& code : f.codes)
                EXPECT_TRUE(defines(fmt, f.tag + QLatin1Char(' ') + code))
                    << f.tag.toStdString() << " " << code.toStdString();
        }
    }
}

// Debian's MARC 21 sample records (read as the record tests keep them) use only
// defined fields and subfields, apart from local fields and elements long
// withdrawn from the format.
TEST_F(FieldDefinitions, SampleRecordsLeaveOnlyObsoleteAndLocalElementsUndefined)
{
    // The list is exact in both directions: a new undefined element fails the test, and so does a
    // listed one that has since been defined. Whoever extends the definitions must therefore
    // remove the entry here.
    const QSet<QString> expected = {// local fields
                                    "049", "096", "936", "970",
                                    // fields withdrawn from the format
                                    "004", "012", "021", "212", "241", "265", "350", "652",
                                    // withdrawn subfields
                                    "010 |o", "035 |i", "100 |h", "261 |c"};
    Iso2709FileReader reader(QStringLiteral(SAMPLE_RECORDS), QStringLiteral("utf-8"));
    ASSERT_TRUE(reader.open());
    QSet<QString> undefined;
    QByteArray bytes;
    Iso2709FileStatus found;
    int records = 0;
    while (reader.next(&bytes, &found)) {
        ++records;
        const ColfieldPtr record = readIso2709(QStringLiteral("utf-8"), QStringLiteral("usmarc"), false, bytes);
        for (const FieldPtr& f : record->fields()) {
            // An undefined field is noted by its tag alone and its subfields are skipped;
            // otherwise each of them would turn up as a separate entry.
            if (!defines(QStringLiteral("usmarc"), f->id())) {
                undefined.insert(f->id());
                continue;
            }
            // Control fields have no subfields to check.
            if (f->indicator().isEmpty() || !f->subfields())
                continue;
            for (int i = 1; i <= f->subfields()->count(); ++i) {
                const QString reference = f->id() + QLatin1Char(' ') + f->subfields()->Item(i)->subid;
                // Noted as tag, blank and code, the same form as in the expected list. Repeated
                // finds fall together in the set.
                if (!defines(QStringLiteral("usmarc"), reference))
                    undefined.insert(reference);
            }
        }
    }
    // Guards against a reader that stops early, which would leave the comparison resting on a few
    // records.
    EXPECT_GT(records, 20);
    // Sets have no fixed order, so both are sorted before comparing. Joined into one text, a
    // failure prints the two lists in full.
    QStringList seen(undefined.begin(), undefined.end());
    QStringList listed(expected.begin(), expected.end());
    seen.sort();
    listed.sort();
    EXPECT_EQ(seen.join(QLatin1Char(';')).toStdString(), listed.join(QLatin1Char(';')).toStdString());
}

} // namespace
