// The shipped settings seed, imported as a first start imports it, against
// what its readers need: every label a window uses is a query point, every use
// number is a Bib-1 one, display rules split the way the result list reads
// them, member lists name sections that exist, replacement lists are well
// formed, hosts are complete and the upload, local and authority targets are
// left for the library to set.

#include "platform/core/MessageSink.h"
#include "platform/core/RegFile.h"
#include "platform/core/SettingsStore.h"
#include "shell/SeedImport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using platform::kClientKey;
using platform::kInstallKey;

// The folder is fixed at compile time by QUILLON_PROGRAM_FOLDER, which has to be a string literal.
// The import and the separate parsing of the seed files both start from it.
const QString kProgramFolder = QStringLiteral(QUILLON_PROGRAM_FOLDER);
// Debian's Bib-1 attribute set (idzebra-2.0-common).
const QString kBib1File = QStringLiteral("/usr/share/idzebra-2.0/tab/bib1.att");

// The use numbers of the attribute set file ("att NUMBER NAME" lines).
QSet<QString> bib1UseNumbers()
{
    // A file that cannot be opened gives an empty set instead of a failure here; the calling test
    // asserts that the set is not empty and names the path.
    QFile file(kBib1File);
    QSet<QString> numbers;
    if (!file.open(QIODevice::ReadOnly))
        return numbers;
    // The numbers stay text because the names in Query_Points, with which they are compared, are
    // text as well. A line such as "att 1003 Author" yields "1003"; comments and other directives
    // do not match and are passed over.
    static const QRegularExpression kAtt(QStringLiteral("^att\\s+(\\d+)\\s"));
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QRegularExpressionMatch m = kAtt.match(QString::fromLatin1(line));
        if (m.hasMatch())
            numbers.insert(m.captured(1));
    }
    return numbers;
}

// The seed is imported once for the whole suite and all tests read the same store. They must not
// write to it, or the outcome would depend on the order in which they run.
class SeedContract : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The folder has to exist before the store, whose file lies in it. The count and the
        // messages are kept in static members because the message sink ends with this function,
        // while a test still has to judge them.
        s_dir = std::make_unique<QTemporaryDir>();
        s_store = std::make_unique<platform::SettingsStore>(s_dir->filePath(QStringLiteral("s.db")));
        platform::ScriptedMessageSink messages;
        s_imported = shell::SeedImport(*s_store, messages).importWhenEmpty(kProgramFolder);
        s_messages = messages.texts();
    }
    static void TearDownTestSuite()
    {
        // The reverse of the set-up: the store goes first, so that the folder is not deleted while
        // the store still uses a file in it.
        s_store.reset();
        s_dir.reset();
    }

    // The key comes last here so that it can default to the client key, whereas the store takes it
    // first. Keep this in mind when turning a helper call into a direct one.
    static QString read(const QString& section, const QString& name, const QString& key = kClientKey)
    {
        return s_store->readSetting(key, section, name);
    }
    static platform::SettingPairs section(const QString& name, const QString& key = kClientKey)
    {
        return s_store->readSection(key, name);
    }
    // Returns the value half of each pair in the order of readSection; names() below returns the
    // other half. Which one holds the labels differs from section to section, so choosing the
    // wrong helper compares the wrong texts.
    static QStringList data(const QString& name, const QString& key = kClientKey)
    {
        QStringList out;
        for (const auto& pair : section(name, key))
            out.append(pair.second);
        return out;
    }
    static QStringList names(const QString& name, const QString& key = kClientKey)
    {
        QStringList out;
        for (const auto& pair : section(name, key))
            out.append(pair.first);
        return out;
    }
    static QSet<QString> queryPointLabels()
    {
        // In Query_Points the name is the use number and the value is the label, hence data() and
        // not names().
        const QStringList labels = data(QStringLiteral("Query_Points"));
        return QSet<QString>(labels.begin(), labels.end());
    }

    static std::unique_ptr<QTemporaryDir> s_dir;
    static std::unique_ptr<platform::SettingsStore> s_store;
    static int s_imported;
    static QStringList s_messages;
};

// Static members need these definitions outside the class. The pointers are empty until
// SetUpTestSuite fills them.
std::unique_ptr<QTemporaryDir> SeedContract::s_dir;
std::unique_ptr<platform::SettingsStore> SeedContract::s_store;
int SeedContract::s_imported = 0;
QStringList SeedContract::s_messages;

TEST_F(SeedContract, EveryShippedFileImportsIntoTheProgramsKeys)
{
    const QStringList files = shell::SeedImport::seedFiles(kProgramFolder);
    // Without this check an empty folder would pass: nothing imported would equal no files, and
    // the loop would not run.
    ASSERT_FALSE(files.isEmpty()) << qPrintable(kProgramFolder);
    EXPECT_EQ(s_messages, QStringList());
    // The importer's count must match the number of files, so a file it skipped shows up here even
    // if it gave no message.
    EXPECT_EQ(s_imported, files.size());
    for (const QString& file : files) {
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QList<platform::RegOperation> operations;
        QString error;
        // The files are parsed a second time, apart from the import, because the store no longer
        // tells which file a setting came from.
        ASSERT_TRUE(platform::parseRegFile(in.readAll(), &operations, &error)) << qPrintable(error);
        // Keys under another root are skipped without a word: a file of them seeds nothing.
        EXPECT_FALSE(operations.isEmpty()) << qPrintable(file);
        for (const auto& op : operations) {
            // The backslash belongs to the prefix: without it a neighbouring key whose name merely
            // begins like the client key would be accepted. Case is ignored in the comparison.
            EXPECT_TRUE(op.keyPath.startsWith(kClientKey + QLatin1Char('\\'), Qt::CaseInsensitive))
                << qPrintable(file + QStringLiteral(": ") + op.keyPath);
        }
    }
}

TEST_F(SeedContract, QueryPointsAreBib1UseNumbersWithOneLabelEach)
{
    const QSet<QString> bib1 = bib1UseNumbers();
    ASSERT_FALSE(bib1.isEmpty()) << "Debian's attribute set is missing: " << qPrintable(kBib1File);
    const platform::SettingPairs points = section(QStringLiteral("Query_Points"));
    ASSERT_FALSE(points.isEmpty());
    // Labels are collected to find duplicates. The windows refer to a point by its label, so two
    // numbers with one label could not be told apart.
    QSet<QString> labels;
    for (const auto& [number, label] : points) {
        EXPECT_TRUE(bib1.contains(number)) << qPrintable(number);
        EXPECT_FALSE(label.isEmpty()) << qPrintable(number);
        EXPECT_FALSE(labels.contains(label)) << "two points share " << qPrintable(label);
        // Those points include authority headings: only the union server has them.
        EXPECT_FALSE(label.endsWith(QStringLiteral("(含规范)"))) << qPrintable(label);
        labels.insert(label);
    }
    // A few fixed pairs guard against a seed that is consistent in itself but has its labels
    // attached to the wrong numbers.
    for (const auto& [number, label] : {std::pair{"4", "题名"}, {"1003", "责任者"}, {"31", "出版日期"}})
        EXPECT_EQ(read(QStringLiteral("Query_Points"), QString::fromUtf8(number)), QString::fromUtf8(label));
}

// Every place a window takes a query-point label from, checked against Query_Points.
TEST_F(SeedContract, EveryLabelTheWindowsUseIsAQueryPoint)
{
    const QSet<QString> points = queryPointLabels();
    struct Use
    {
        // Names the section in the failure text, since the same label may be used by several of
        // them.
        const char* what;
        QStringList labels;
    };
    // Most of these sections hold the label as the value. In lstCustomOrder it is the name and the
    // value is the sort position, so names() is used there.
    const QList<Use> uses = {
        {"searchfield", data(QStringLiteral("searchfield"))},
        {"titlefield", data(QStringLiteral("titlefield"))},
        {"creatorfield", data(QStringLiteral("creatorfield"))},
        {"lstCustomDisplay", data(QStringLiteral("lstCustomDisplay"))},
        {"lstCustomOrder", names(QStringLiteral("lstCustomOrder"))},
        {"rule", data(QStringLiteral("rule"))},
    };
    for (const Use& use : uses) {
        // An empty section would pass the loop below without a single check.
        EXPECT_FALSE(use.labels.isEmpty()) << use.what;
        for (const QString& label : use.labels)
            EXPECT_TRUE(points.contains(label)) << use.what << ": " << qPrintable(label);
    }
    EXPECT_EQ(names(QStringLiteral("searchfield")).size(), 8);
    EXPECT_EQ(data(QStringLiteral("lstCustomDisplay")),
              (QStringList{QStringLiteral("题名"), QStringLiteral("责任者"), QStringLiteral("出版者"),
                           QStringLiteral("出版日期"), QStringLiteral("ISBN")}));
    // Each limit member is a use number with a label, as the limit panel reads it.
    const QString members = read(QStringLiteral("limit_field_selection"), QStringLiteral("member"));
    // Splitting an empty text still yields one empty item, so the list is checked before it is
    // split. Items are not trimmed: a blank after a comma would become part of the number looked
    // up and fail.
    ASSERT_FALSE(members.trimmed().isEmpty());
    for (const QString& number : members.split(QLatin1Char(',')))
        EXPECT_FALSE(read(QStringLiteral("Query_Points"), number).isEmpty()) << qPrintable(number);
}

TEST_F(SeedContract, SortPositionsCountFromZeroOverTheDisplayColumns)
{
    const QStringList columns = data(QStringLiteral("lstCustomDisplay"));
    // The positions form a set, so two columns with the same position leave a gap that the loop at
    // the end finds. With five columns, 0 to 4 must all be present; a list counting from 1 fails
    // at 0.
    QSet<int> positions;
    for (const auto& [name, position] : section(QStringLiteral("lstCustomOrder"))) {
        EXPECT_TRUE(columns.contains(name)) << qPrintable(name);
        positions.insert(position.toInt());
    }
    for (int p = 0; p < columns.size(); ++p)
        EXPECT_TRUE(positions.contains(p)) << p;
}

// A rule value as the result list splits it: the text before the first blank
// is the tag, the rest the codes; the kinds are told apart as it tells them.
void expectReadableRule(const QString& what, const QString& rule, bool authorRule)
{
    SCOPED_TRACE(qPrintable(what + QStringLiteral(": ") + rule));
    // A rule that is not set reads as empty, gives -1 here and fails. The assertion leaves only
    // this function, so the caller goes on with its next rule.
    const qsizetype blank = rule.indexOf(QLatin1Char(' '));
    ASSERT_GT(blank, 0);
    const QString tag = rule.left(blank);
    const QString codes = rule.mid(blank + 1);
    static const QRegularExpression kTag(QStringLiteral("^\\d{3}$"));
    static const QRegularExpression kCodes(QStringLiteral("^(\\|[0-9a-zA-Z])+$"));
    // The form "700 |a 701 |a" has 3+1+2+1+3+1+2 = 13 characters. It has to be tested before the
    // plain kind, whose pattern allows no blanks or digits of a second tag between the codes.
    static const QRegularExpression kAuthor(QStringLiteral("^\\d{3} \\|[0-9a-z] \\d{3} \\|[0-9a-z]$"));
    EXPECT_TRUE(kTag.match(tag).hasMatch());
    if (authorRule) {
        // The name kind: two alternatives of one code each, 13 characters.
        EXPECT_TRUE(kAuthor.match(rule).hasMatch());
    } else if (codes.contains(QStringLiteral("ind"))) {
        // The indicator kind: a code, then the second tag the codes carry.
        EXPECT_TRUE(kCodes.match(codes.left(2)).hasMatch());
        // Cuts off the two characters of the leading code and the last two of the text. For codes
        // of "|b 264 ind1", 11 characters long, 7 are taken from index 2, " 264 in"; trimmed, they
        // begin with the tag 264.
        const QString second = codes.mid(2, codes.size() - 4).trimmed();
        EXPECT_TRUE(kTag.match(second.left(3)).hasMatch()) << qPrintable(second);
    } else {
        EXPECT_TRUE(kCodes.match(codes).hasMatch());
    }
}

TEST_F(SeedContract, DisplayRulesSplitAsTheResultListReadsThem)
{
    // The author rule is recognised by the label that the seed gives to 1003, so renaming the
    // label there does not break this test.
    const QString author = read(QStringLiteral("Query_Points"), QStringLiteral("1003"));
    const platform::SettingPairs rules = section(QStringLiteral("rule"));
    ASSERT_FALSE(rules.isEmpty());
    bool publisherByIndicator = false;
    for (const auto& [name, data] : rules) {
        // In this section name and value are the same label, which is why other tests may read
        // either half.
        EXPECT_EQ(data, name);
        for (const QString& tree : {QStringLiteral("tree_us"), QStringLiteral("tree_cn")}) {
            const QString rule = read(tree, name);
            expectReadableRule(tree + QLatin1Char('\\') + name, rule, name == author);
            if (name == QStringLiteral("出版者"))
                publisherByIndicator = rule.contains(QStringLiteral("ind"));
        }
    }
    EXPECT_TRUE(publisherByIndicator);
    // Every display column has its rule in both formats.
    for (const QString& column : data(QStringLiteral("lstCustomDisplay"))) {
        EXPECT_FALSE(read(QStringLiteral("tree_us"), column).isEmpty()) << qPrintable(column);
        EXPECT_FALSE(read(QStringLiteral("tree_cn"), column).isEmpty()) << qPrintable(column);
    }
    // The authority search windows read their columns below gf_tree.
    const QString gf = kClientKey + QStringLiteral("\\gf_tree");
    const QStringList gfColumns = data(QStringLiteral("lstCustomDisplay"), gf);
    ASSERT_FALSE(gfColumns.isEmpty());
    for (const QString& column : gfColumns) {
        // The name kind is not expected in these trees, hence false for every column: a rule with
        // two alternatives would fail as a malformed plain rule.
        for (const QString& tree : {QStringLiteral("tree_us"), QStringLiteral("tree_cn")})
            expectReadableRule(QStringLiteral("gf_tree\\") + tree, read(tree, column, gf), false);
    }
}

TEST_F(SeedContract, AttributeLabelsGiveBib1Values)
{
    // The relation labels the attribute dialog shows as symbols.
    const QList<std::pair<const char*, const char*>> relations = {{"less than", "1"},
                                                                  {"less than or equal", "2"},
                                                                  {"equal", "3"},
                                                                  {"greater or equal", "4"},
                                                                  {"not equal", "6"}};
    // These labels are checked with their exact text and number. The loop that follows asks less
    // of the five sections: at least one entry in each, and values made up of digits only.
    for (const auto& [label, value] : relations)
        EXPECT_EQ(read(QStringLiteral("relation"), QString::fromUtf8(label)), QString::fromUtf8(value)) << label;
    static const QRegularExpression kNumber(QStringLiteral("^\\d+$"));
    // The section names have to be spelled exactly as the seed stores them, "trunction" included,
    // or the lookup finds nothing.
    for (const char* name : {"relation", "position", "structure", "trunction", "completeness"}) {
        const platform::SettingPairs values = section(QString::fromUtf8(name));
        EXPECT_FALSE(values.isEmpty()) << name;
        for (const auto& [label, value] : values)
            EXPECT_TRUE(kNumber.match(value).hasMatch()) << name << ": " << qPrintable(label);
    }
}

TEST_F(SeedContract, LimitLanguagesAreCodesWithChineseNames)
{
    const platform::SettingPairs choices = section(QStringLiteral("limit_field_selection\\54"));
    ASSERT_FALSE(choices.isEmpty());
    // The order within the section matters here: Chinese has to be the first choice.
    EXPECT_EQ(choices.first().second, QStringLiteral("chi--汉语"));
    static const QRegularExpression kChoice(QStringLiteral("^[a-z]{3}--\\S.*$"));
    for (const auto& [code, choice] : choices) {
        EXPECT_TRUE(kChoice.match(choice).hasMatch()) << qPrintable(choice);
        // The code is stored twice, as the name and at the start of the value. Both have to agree,
        // as in "chi" and "chi--汉语"; the pattern above cannot see a mismatch.
        EXPECT_TRUE(choice.startsWith(code + QStringLiteral("--"))) << qPrintable(choice);
    }
}

TEST_F(SeedContract, SpecialCharacterSetsHaveTheirCharacters)
{
    // Member lists the sets, with the set's key as the name and its title as the value. The
    // characters are in a section of their own called after the key, so each listed key must lead
    // to one.
    const platform::SettingPairs sets = section(QStringLiteral("SpecialChar\\Member"));
    ASSERT_FALSE(sets.isEmpty());
    for (const auto& [key, name] : sets) {
        EXPECT_FALSE(name.isEmpty()) << qPrintable(key);
        const platform::SettingPairs chars = section(QStringLiteral("SpecialChar\\") + key);
        ASSERT_FALSE(chars.isEmpty()) << qPrintable(key);
        EXPECT_FALSE(chars.first().second.isEmpty()) << qPrintable(key);
    }
}

TEST_F(SeedContract, ReplacementListsAreWellFormed)
{
    // The two flat lists run in parallel, entry by entry, so their lengths have to be equal. Both
    // are separated by commas, unlike the lists of the blocks below.
    const QStringList flat =
        read(QStringLiteral("SpecialRep"), QStringLiteral("CharList")).split(QLatin1Char(','));
    EXPECT_EQ(read(QStringLiteral("SpecialRep"), QStringLiteral("RepList")).split(QLatin1Char(',')).size(),
              flat.size());
    const platform::SettingPairs blocks = section(QStringLiteral("SpecialRep\\Member"));
    ASSERT_FALSE(blocks.isEmpty());
    // Gathers the replacements of all blocks under the full character code, so that the samples at
    // the end need not know which block holds them.
    QHash<char16_t, QString> replacement;
    for (const auto& [name, highText] : blocks) {
        SCOPED_TRACE(qPrintable(name));
        bool ok = false;
        // The value of a block is the high byte of its characters, written in decimal. The
        // assertion refuses text that is not a number and anything outside 0 to 255.
        const int high = highText.toInt(&ok);
        ASSERT_TRUE(ok && high >= 0 && high < 256);
        const QString block = QStringLiteral("SpecialRep\\") + name;
        // CharList alternates low and high byte, while RepList has one entry for each such pair,
        // separated by "|". An empty CharList splits into one empty item and is stopped by the
        // check for an even count.
        const QStringList bytes = read(block, QStringLiteral("CharList")).split(QLatin1Char(','));
        const QStringList reps = read(block, QStringLiteral("RepList")).split(QLatin1Char('|'));
        ASSERT_EQ(bytes.size() % 2, 0);
        ASSERT_EQ(reps.size(), bytes.size() / 2);
        // Starts below zero so that a low byte of 0 is accepted as the first one. The comparison
        // is strict, so a repeated character within a block fails too.
        int lastLow = -1;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            const int low = bytes[i].toInt();
            EXPECT_EQ(bytes[i + 1].toInt(), high);
            EXPECT_GT(low, lastLow) << "pairs in ascending order of the low byte";
            lastLow = low;
            // The shift binds tighter than the "|". For é the low byte 233 and high byte 0 give
            // 233, or U+00E9; for the combining acute, 3 and 1 give 768 + 1 = 769, or U+0301.
            // Since i moves in steps of two, i / 2 is the index of the pair.
            replacement.insert(char16_t(high << 8 | low), reps[i / 2]);
        }
    }
    // Letters with marks read as their plain letters; combining marks are passed over.
    EXPECT_EQ(replacement.value(u'é'), QStringLiteral("e"));
    EXPECT_EQ(replacement.value(u'Ü'), QStringLiteral("u"));
    EXPECT_EQ(replacement.value(u'ø'), QStringLiteral("o"));
    EXPECT_EQ(replacement.value(u'\u0301'), QStringLiteral("?"));
}

TEST_F(SeedContract, HostsAreCompleteAndTargetsAreLeftToTheLibrary)
{
    // HostListing only gives the names; the details of a host are in a section called after it,
    // which repeats the name.
    const QStringList hosts = names(QStringLiteral("Hosts\\HostListing"));
    ASSERT_FALSE(hosts.isEmpty());
    static const QRegularExpression kPort(QStringLiteral("^\\d+$"));
    // The comparison is exact, including case and brackets, so another spelling of the same
    // encoding fails.
    const QStringList languages = {QStringLiteral("GBK"), QStringLiteral("unicode(UCS-2)"),
                                   QStringLiteral("unicode(UTF-8)")};
    for (const QString& host : hosts) {
        SCOPED_TRACE(qPrintable(host));
        const QString s = QStringLiteral("Hosts\\") + host;
        EXPECT_EQ(read(s, QStringLiteral("name")), host);
        EXPECT_FALSE(read(s, QStringLiteral("URL")).isEmpty());
        EXPECT_TRUE(kPort.match(read(s, QStringLiteral("port"))).hasMatch());
        EXPECT_TRUE(languages.contains(read(s, QStringLiteral("language"))));
        EXPECT_FALSE(read(s, QStringLiteral("database")).isEmpty());
        EXPECT_EQ(read(s, QStringLiteral("checkuser")), QStringLiteral("True"));
        EXPECT_TRUE(read(s, QStringLiteral("passwd")).isEmpty());
    }
    // Default search hosts are listed hosts, with databases of their own.
    const QStringList defaults = names(QStringLiteral("searchhost\\member"));
    ASSERT_FALSE(defaults.isEmpty());
    for (const QString& host : defaults) {
        EXPECT_TRUE(hosts.contains(host)) << qPrintable(host);
        // Databases are separated by commas without trimming, so a blank after a comma would make
        // the name differ from the chosen one.
        const QStringList own =
            read(QStringLiteral("Hosts\\") + host, QStringLiteral("database")).split(QLatin1Char(','));
        const QStringList chosen = names(QStringLiteral("searchhost\\") + host);
        EXPECT_FALSE(chosen.isEmpty()) << qPrintable(host);
        for (const QString& db : chosen)
            EXPECT_TRUE(own.contains(db)) << qPrintable(db);
    }
    // No guessed union catalogue: its readers then say that no host is set.
    for (const char* target : {"defaulthost1", "localehost", "normhost"}) {
        // The key has to exist although its host name is empty. Reading the name alone could not
        // tell a target left open from one that the seed forgot.
        EXPECT_TRUE(s_store->keyExists(kClientKey + QLatin1Char('\\') + QString::fromUtf8(target))) << target;
        EXPECT_TRUE(read(QString::fromUtf8(target), QStringLiteral("hostname")).isEmpty()) << target;
    }
}

TEST_F(SeedContract, InstallationValuesAreTheOnesTheirReadersTake)
{
    struct Check
    {
        const char* section;
        const char* name;
        // A predicate instead of a fixed text, because some settings allow several values.
        std::function<bool(const QString&)> ok;
    };
    const auto is = [](const char* text) {
        // The wanted text is copied into the returned lambda, so the check does not depend on the
        // argument afterwards. The match is case-sensitive: "true" for checkmarc and "True"
        // elsewhere are different values.
        return [want = QString::fromUtf8(text)](const QString& v) { return v == want; };
    };
    const auto boolean = [](const QString& v) {
        return v == QLatin1String("True") || v == QLatin1String("False");
    };
    // Relative, so that the editor finds the template in the program folder.
    const auto relativePath = [](const QString& v) {
        // The prefix is "module" and one backslash. It also refuses a path with a drive letter,
        // which isAbsolutePath does not treat as absolute on every platform.
        return !v.isEmpty() && !QDir::isAbsolutePath(v) && v.startsWith(QStringLiteral("module\\"));
    };
    const QList<Check> checks = {
        {"checkmarc", "necessary", is("true")},
        {"checkmarc", "field", is("true")},
        {"checkmarc", "value", is("true")},
        {"checkmarc", "bitlimit", is("true")},
        {"checkmarc", "fieldlimit", is("true")},
        {"colorset", "unmodifycolor", is("16631739")},
        {"colorset", "addcolor", is("16777215")},
        {"colorset", "updatecolor", is("16777215")},
        {"colorset", "zdcolor", is("12632256")},
        {"colorset", "allbackcolor", is("14671839")},
        {"colorset", "allforecolor", is("0")},
        {"colorset", "selbackcolor", is("16776960")},
        {"colorset", "errorcolor", is("16777215")},
        {"colorset", "warncolor", is("16777215")},
        {"defaultmodule\\defaultmodule", "Filename", is("module\\cnbk0.cmu")},
        {"defaultmodule\\gfdefaultmodule", "filename", is("module\\gfus.ugl")},
        {"defaultmodule\\gfusmarc", "Filename", relativePath},
        {"defaultmodule\\gfcnmarc", "Filename", relativePath},
        {"loadtype", "loadtype", is("1")},
        {"defaultcolheight", "FixPromptColumn", boolean},
        {"defaultcolheight", "FixTextColumn", boolean},
        {"uploadtarget", "defaulthost1", boolean},
        {"uploadtarget", "localehost", boolean},
        {"uploadtarget", "localedb", boolean},
        {"uploadtarget", "localetarget",
         [](const QString& v) {
             return v.isEmpty() || v == QLatin1String("file") || v == QLatin1String("server");
         }},
        {"uploadtarget", "defaultlan",
         [](const QString& v) {
             return QStringList{"GBK", "ucs-2", "utf-8"}.contains(v);
         }},
        {"treat920", "del920", is("False")},
    };
    for (const Check& check : checks) {
        const QString s = QString::fromUtf8(check.section);
        const QString n = QString::fromUtf8(check.name);
        // Presence is asserted before the value is judged, because localetarget may be empty and
        // an absent setting would otherwise pass for an empty one. The install key is passed
        // explicitly, as the helpers default to the client key.
        ASSERT_TRUE(s_store->hasSetting(kInstallKey, s, n)) << check.section << " " << check.name;
        EXPECT_TRUE(check.ok(read(s, n, kInstallKey)))
            << check.section << " " << check.name << " = " << qPrintable(read(s, n, kInstallKey));
    }
}

} // namespace
