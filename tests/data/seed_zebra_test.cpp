// Each seeded query point that the test Zebra indexes finds its record: the
// use numbers the Zebra configuration indexes are read from its own files
// (quillon.abs through Debian's bib1.att), a word of the indexed field is
// taken from a sample record, and a search by that use number, narrowed to the
// record's control number, finds exactly that record.

#include "tests/z39_50_control/EventWait.h"
#include "tests/z39_50_control/peers/ZebraServer.h"
#include "tools/ztool/OriginDriver.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"
#include "shell/SeedImport.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace {

const QString kZebraConfig = QStringLiteral(QUILLON_ZEBRA_CONFIG);
const QString kBib1File = QStringLiteral("/usr/share/idzebra-2.0/tab/bib1.att");
const QString kAnyField = QStringLiteral("*");

QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// Attribute names (lower case) to use numbers.
QHash<QString, QString> bib1Names()
{
    QHash<QString, QString> numbers;
    static const QRegularExpression kAtt(QStringLiteral("^att\\s+(\\d+)\\s+(\\S+)"));
    for (const QString& line : fileLines(kBib1File)) {
        const QRegularExpressionMatch m = kAtt.match(line);
        if (m.hasMatch())
            numbers.insert(m.captured(2).toLower(), m.captured(1));
    }
    return numbers;
}

// For each use number the Zebra configuration indexes, the fields ("245",
// "020$a", or kAnyField) it indexes.
QHash<QString, QStringList> indexedFields()
{
    const QHash<QString, QString> numbers = bib1Names();
    QHash<QString, QStringList> fields;
    for (const QString& line : fileLines(kZebraConfig + QStringLiteral("quillon.abs"))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        if (words.size() == 2 && words[0] == QLatin1String("all"))
            fields[numbers.value(words[1].toLower())].append(kAnyField);
        if (words.size() != 3 || words[0] != QLatin1String("melm"))
            continue;
        for (const QString& index : words[2].split(QLatin1Char(','))) {
            const QString number = numbers.value(index.section(QLatin1Char(':'), 0, 0).toLower());
            if (!number.isEmpty() && !fields[number].contains(words[1]))
                fields[number].append(words[1]);
        }
    }
    fields.remove(QString());
    return fields;
}

QList<ColfieldPtr> sampleRecords()
{
    QList<ColfieldPtr> records;
    const QString charset = QStringLiteral("utf-8");
    Iso2709FileReader reader(kZebraConfig + QStringLiteral("records/sample-marc21.mrc"), charset);
    if (!reader.open())
        return records;
    QByteArray bytes;
    while (reader.next(&bytes))
        records.append(readIso2709(charset, QStringLiteral("usmarc"), false, bytes));
    return records;
}

// The first searchable word of a text: four or more letters or digits, the
// punctuation around it dropped.
QString firstWord(const QString& text)
{
    static const QRegularExpression kWord(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9-]{3,}$"));
    for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        while (!word.isEmpty() && !word.back().isLetterOrNumber())
            word.chop(1);
        if (kWord.match(word).hasMatch())
            return word;
    }
    return {};
}

// A word of the given field ("TAG" or "TAG$c") of the record; empty when it has none.
QString wordOf(const colfield& record, const QString& where)
{
    const QString tag = where == kAnyField ? QStringLiteral("245") : where.left(3);
    const QString code = where.size() > 4 ? QStringLiteral("|") + where.mid(4, 1) : QString();
    for (const FieldPtr& f : record.fields()) {
        if (f->id() != tag)
            continue;
        const ColsubfieldPtr subfields = f->subfields();
        if (!subfields)
            return firstWord(f->content());
        for (const SubfieldPtr& s : subfields->items()) {
            if (code.isEmpty() || s->subid == code) {
                const QString word = firstWord(s->subcontent);
                if (!word.isEmpty())
                    return word;
            }
        }
    }
    return {};
}

// The hit count of a search on the connected control, negative when it failed.
int hits(Tarnic& control, OriginDriver& driver, const QString& query)
{
    if (!control.Search(QString(), QStringLiteral("Set1"), QStringLiteral("Default"), query))
        return -2;
    const std::optional<OriginDriver::Event> event = driver.waitFor({"OnSearchResponse"});
    if (!event)
        return -3;
    return event->boolArg(3) ? event->intArg(1) : -1;
}

TEST(SeedZebra, EachIndexedQueryPointFindsItsSampleRecord)
{
    if (!ZebraServer::available())
        GTEST_SKIP() << "Zebra is not installed";
    int argc = 1;
    char name[] = "data_seed_zebra_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    ZebraServer server;
    ASSERT_TRUE(server.start()) << qPrintable(server.lastError());
    QTemporaryDir dir;
    platform::SettingsStore store(dir.filePath(QStringLiteral("s.db")));
    platform::ScriptedMessageSink messages;
    shell::SeedImport(store, messages).importWhenEmpty(QStringLiteral(QUILLON_PROGRAM_FOLDER));
    const platform::SettingPairs points = store.readSection(platform::kClientKey, QStringLiteral("Query_Points"));
    ASSERT_FALSE(points.isEmpty());
    const QHash<QString, QStringList> indexed = indexedFields();
    ASSERT_FALSE(indexed.isEmpty()) << "the Zebra configuration or Debian's bib1.att is missing";
    const QList<ColfieldPtr> records = sampleRecords();
    ASSERT_FALSE(records.isEmpty());

    Tarnic control;
    control.setServer(QStringLiteral("127.0.0.1"));
    control.setPort(server.port());
    OriginDriver driver(control, tarnictest::kEventWaitMs);
    const std::optional<OriginDriver::Event> init = driver.connectAndInit({}, {}, QString());
    ASSERT_TRUE(init && init->boolArg(7));
    QStringList searched;
    for (const auto& [number, label] : points) {
        if (!indexed.contains(number))
            continue;
        for (const ColfieldPtr& record : records) {
            QString term;
            for (const QString& where : indexed.value(number)) {
                term = wordOf(*record, where);
                if (!term.isEmpty())
                    break;
            }
            const QString controlNumber = wordOf(*record, QStringLiteral("001"));
            if (term.isEmpty() || controlNumber.isEmpty())
                continue;
            const QString query = QStringLiteral("%1/%2 %3/12 and").arg(term, number, controlNumber);
            EXPECT_EQ(hits(control, driver, query), 1) << qPrintable(label + QLatin1Char(' ') + query);
            searched.append(number);
            break;
        }
    }
    // The points the sample records can show at all must have been searched.
    for (const char* number : {"4", "1003", "7", "8", "12", "21", "1007", "1016"})
        EXPECT_TRUE(searched.contains(QString::fromUtf8(number))) << number;
    control.CloseTimeOut();
}

} // namespace
