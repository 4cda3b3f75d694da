/*
 * Passes a walk's settings through a command line and makes the records that the servers give out.
 * arguments() and fromArguments() are the two ends of one format, a marker followed by six values
 * known by position alone, so a change of order or number must be made in both. servedRecord()
 * builds its titles from titleStem(), which makes the stem the beginning of every title of its
 * kind.
 */
#include "WalkSetup.h"

#include "tests/z39_50_control/peers/MarcFixture.h"

#include <QStringEncoder>

namespace programwalk {

QStringList WalkSetup::arguments() const
{
    // For example "--walk print 2100 books /tmp/out cnmarc 0": walk, port, database, folder, kind
    // of record and authority port.
    return {QString::fromLatin1(kWalkArgument),
            walk,
            QString::number(port),
            database,
            files,
            records == RecordKind::Cnmarc ? QStringLiteral("cnmarc") : QStringLiteral("marc21"),
            QString::number(authorityPort)};
}

WalkSetup WalkSetup::fromArguments(const QStringList& arguments)
{
    WalkSetup setup;
    // The marker is searched for, so the program's own name and other arguments may stand before
    // it.
    const qsizetype at = arguments.indexOf(QString::fromLatin1(kWalkArgument));
    // The five values after the marker are required. With the marker at index 1 the list needs at
    // least 7 entries; a shorter one gives a default setup, recognisable by its empty walk.
    if (at < 0 || at + 5 >= arguments.size())
        return setup;
    setup.walk = arguments[at + 1];
    setup.port = arguments[at + 2].toInt();
    setup.database = arguments[at + 3];
    setup.files = arguments[at + 4];
    // Any word other than "cnmarc" reads as MARC 21.
    setup.records = arguments[at + 5] == QLatin1String("cnmarc") ? RecordKind::Cnmarc : RecordKind::Marc21;
    // value() gives an empty text past the end of the list, which toInt() turns into 0, the same
    // as having no authority server.
    setup.authorityPort = arguments.value(at + 6).toInt();
    return setup;
}

QString titleStem(RecordKind kind)
{
    return kind == RecordKind::Cnmarc ? QStringLiteral("quillon 中文图书") : QStringLiteral("quillon 书目");
}

// n tells the records apart. For n = 3 a MARC 21 record has 001 "qm3", 020 "9787100000003" and a
// title ending in " 3". Padding does not shorten, so the number in 020 keeps its 13 digits for n
// up to 99.
QByteArray servedRecord(RecordKind kind, int n, bool unionNumber)
{
    const QByteArray number = QByteArray::number(n);
    const QString title = titleStem(kind) + QLatin1Char(' ') + QString::number(n);
    if (kind == RecordKind::Marc21) {
        // Data fields start with two indicators, then 1F and a code letter before each subfield.
        // The literals are split after \x1f because a hex escape takes in every hex digit that
        // follows: written together, "\x1fa" would be one escape instead of a delimiter and the
        // code "a".
        QList<std::pair<QByteArray, QByteArray>> fields{{"001", "qm" + number},
                                                        {"008", "260309s2026    cc            000 0 chi d"},
                                                        {"020", "  \x1f"
                                                                "a97871000000"
                                                                    + number.rightJustified(2, '0')},
                                                        {"100", "1 \x1f"
                                                                "aMüller, Jörg"},
                                                        {"245", "10\x1f"
                                                                "a" + title.toUtf8()
                                                                    + "\x1f"
                                                                      "cJörg Müller."},
                                                        {"260", "  \x1f"
                                                                "aBeijing :\x1f"
                                                                "bQuillon,\x1f"
                                                                "c2026."}};
        // Index 3 lies between 020 and 100, which keeps the tags in ascending order. For n = 3 the
        // field holds "MRV 200000000003".
        if (unionNumber)
            fields.insert(3, {"099", "  \x1f"
                                     "aMRV 2"
                                         + number.rightJustified(11, '0')});
        // Leader/09 "a": UTF-8.
        return MarcFixture::makeRecord('a', fields);
    }
    QStringEncoder gbk("GB18030");
    // Leader/09 is blank here, since the text is not UTF-8. Only the Chinese texts and the title
    // pass through the encoder: plain ASCII has the same bytes in GB18030. For n = 3 field 010
    // holds "978-7-100-00003-0". unionNumber has no effect on this kind.
    return MarcFixture::makeRecord(' ', {{"001", "qc" + number},
                                         {"010", "  \x1f"
                                                 "a978-7-100-000"
                                                     + number.rightJustified(2, '0') + "-0"},
                                         {"100", "  \x1f"
                                                 "a20260309d2026    em y0chiy0110    ea"},
                                         {"101", "0 \x1f"
                                                 "achi"},
                                         {"200", "1 \x1f"
                                                 "a" + QByteArray(gbk(title))
                                                     + "\x1f"
                                                       "f"
                                                     + QByteArray(gbk(QStringLiteral("王小明著")))},
                                         {"210", "  \x1f"
                                                 "a" + QByteArray(gbk(QStringLiteral("北京")))
                                                     + "\x1f"
                                                       "c"
                                                     + QByteArray(gbk(QStringLiteral("商务印书馆")))
                                                     + "\x1f"
                                                       "d2026"},
                                         {"701", " 0\x1f"
                                                 "a" + QByteArray(gbk(QStringLiteral("王小明")))
                                                     + "\x1f"
                                                       "4"
                                                     + QByteArray(gbk(QStringLiteral("著")))}});
}

} // namespace programwalk
