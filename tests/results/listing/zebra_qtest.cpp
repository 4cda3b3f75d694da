// The result grid under a real search session: one query to a Zebra with
// MARC 21 in UTF-8 and one with CNMARC in GBK lists every record with its
// display texts, its format's font and the hidden cells, row 1 highlighted;
// a click on the root of the host tree refills the grid from the session's
// rows alone.

#include "platform/gui/GridModel.h"
#include "results/listing/ResultGrid.h"
#include "tests/results/session/SessionTestSupport.h"
#include "tests/z39_50_control/peers/MarcFixture.h"
#include "tests/z39_50_control/peers/ZebraServer.h"

#include <QSet>
#include <QStringEncoder>

using namespace results;
using namespace sessiontest;

namespace {

// Puts the control number in front as field 001, then the given fields in the order they came, and
// leaves leader and directory to makeRecord. The callers below pass 'a' in leader09 for the
// Unicode records and a blank for the GBK one.
QByteArray record(char leader09, const QByteArray& number, const QList<std::pair<QByteArray, QByteArray>>& fields)
{
    QList<std::pair<QByteArray, QByteArray>> all{{"001", number}};
    all += fields;
    return MarcFixture::makeRecord(leader09, all);
}

// GB18030 contains GBK, so these characters get the same bytes as in a GBK record. The codec is
// looked up by name, so the Qt build must know it.
QByteArray gbk(const QString& text)
{
    QStringEncoder encode("GB18030");
    return encode(text);
}

// Reads one column from row 1 down, leaving out row 0, which holds no record. The texts are
// brought to composed form, so that an Ü sent as U plus a combining mark still equals the literal
// in the test.
QStringList column(const platform::GridModel& grid, int col)
{
    QStringList texts;
    for (int row = 1; row < grid.rows(); ++row)
        texts << grid.text(row, col).normalized(QString::NormalizationForm_C);
    // Two servers answer in no fixed order, so the texts are compared sorted, not by row.
    texts.sort();
    return texts;
}

// Columns 1 and 2 are title and author, and each format has its own tags for them. The us author
// may come from 100 or 700: record u1 below has only the first and u2 only the second, so both
// sources are tried.
const char* const kDisplay = "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\lstCustomDisplay]\r\n"
                             "\"1\"=\"题名\"\r\n\"2\"=\"责任者\"\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\Query_Points]\r\n"
                             "\"1003\"=\"责任者\"\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\tree_us]\r\n"
                             "\"题名\"=\"245 |a\"\r\n\"责任者\"=\"100 |a 700 |a\"\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\tree_cn]\r\n"
                             "\"题名\"=\"200 |a\"\r\n\"责任者\"=\"701 |a 702 |a\"\r\n\r\n";

} // namespace

// The class is declared in a .cpp file, so its moc output has to be included at the end of that
// file.
class ZebraListingTest : public QObject
{
    Q_OBJECT
private slots:
    void listsBothFormatsAndRefills();
};

void ZebraListingTest::listsBothFormatsAndRefills()
{
    if (!ZebraServer::available())
        QSKIP("Zebra is not installed");
    // Declared before the session, so the servers are destroyed after it and outlive its
    // connections.
    ZebraServer unicode, chinese;
    ZebraServer::Options u;
    // The literals are split after \x1f because a hex escape takes every hex digit that follows:
    // "\x1fa" would be read as one number, not as the delimiter and subfield code a.
    u.databases = {{QStringLiteral("books"),
                    {record('a', "u1",
                            {{"100", "1 \x1f"
                                     "aMüller, Jörg"},
                             {"245", "10\x1f"
                                     "aquillon Ünïcode"}}),
                     record('a', "u2",
                            {{"700", "1 \x1f"
                                     "aZhang"},
                             {"245", "10\x1f"
                                     "aquillon second"}})}}};
    QVERIFY2(unicode.start(u), qPrintable(unicode.lastError()));
    ZebraServer::Options c;
    c.encoding = "GBK";
    c.recordEncoding = "GBK";
    // The CNMARC title is in 200, not in 245 as in MARC 21, so 200 $a gets its own title index
    // rule.
    c.indexRules = {"melm 200$a title,title:p,title:s"};
    // Only the subfield text goes through gbk(); indicators, delimiter and code are ASCII, which
    // has the same bytes in GBK.
    c.databases = {{QStringLiteral("cn"),
                    {record(' ', "c1",
                            {{"200", "1 \x1f"
                                     "a" + gbk(QStringLiteral("quillon 中文图书"))},
                             {"701", " 0\x1f"
                                     "a" + gbk(QStringLiteral("王小明"))}})}}};
    QVERIFY2(chinese.start(c), qPrintable(chinese.lastError()));

    Fixture f;
    // The host entries carry the ports of the running servers, so both must have started before
    // the import.
    QVERIFY(f.import(QByteArray(kDisplay)
                     + hostText("us", localHost(), unicode.port(), {"books"}, {{"language", "unicode(UTF-8)"}})
                     + hostText("cn", localHost(), chinese.port(), {"cn"}, {{"language", "GBK"}})));
    ResultGrid grid(*f.store, f.sink, GridKind::Search);
    SearchSession session(f.services(), f.view, grid, f.ticks, f.tree);
    // 0 means that no row has been announced yet, since the record rows start at 1.
    int shown = 0;
    connect(&grid, &ResultGrid::currentRowChanged, [&](int row) { shown = row; });
    // A search goes to the connections ready when it is taken: on a busy
    // machine the second Init answer may come well after the first.
    QSet<int> ready;
    // Connected before the connections are opened, so that no Ready is missed; the set counts a
    // connection once even if it reports Ready again.
    connect(&session, &SearchSession::stateChanged, [&](int connection, ConnectionState state) {
        if (state == ConnectionState::Ready)
            ready.insert(connection);
    });
    session.mnucondefault();
    QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 2, kPatience);
    // The spy must exist before the query is taken, or an early answer would not be counted.
    QSignalSpy records(&session, &SearchSession::recordsArrived);
    session.takeQuery(plainQuery(QStringLiteral("quillon/1016")));
    QTRY_COMPARE_WITH_TIMEOUT(records.size(), 2, kPatience);
    // Two records from books and one from cn make 3 rows.
    QTRY_COMPARE_WITH_TIMEOUT(grid.rowCount(), 3, kPatience);

    // A reference, so the checks after the click below read the refilled grid.
    const platform::GridModel& m = grid.grid();
    const GridColumns cols = grid.columns();
    // In the sort order of column(): after the common "quillon ", s (U+0073) comes before Ü
    // (U+00DC), and that before 中 (U+4E2D).
    const QStringList titles{QStringLiteral("quillon second"), QStringLiteral("quillon Ünïcode"),
                             QStringLiteral("quillon 中文图书")};
    QCOMPARE(column(m, 1), titles);
    QCOMPARE(column(m, 2),
             (QStringList{QStringLiteral("Müller, Jörg"), QStringLiteral("Zhang"), QStringLiteral("王小明")}));
    // Which server fills which row is not known, so each row's expected font and database follow
    // from its own format.
    for (int row = 1; row <= 3; ++row) {
        const ListedRow* listed = grid.listedRow(row);
        QVERIFY(listed);
        const bool cn = listed->format == QStringLiteral("cnmarc");
        // Ties the format to the title, so that a row with the wrong format cannot pass by
        // agreeing with itself.
        QCOMPARE(cn, m.text(row, 1).contains(QStringLiteral("中文")));
        QCOMPARE(m.cellFont(row, 1).family(), cn ? QStringLiteral("宋体") : QStringLiteral("Times New Roman"));
        QCOMPARE(m.text(row, cols.database()), cn ? QStringLiteral("cn") : QStringLiteral("books"));
        QCOMPARE(m.text(row, cols.connection()), QString::number(listed->connection));
    }
    QCOMPARE(shown, 1);
    QCOMPARE(grid.currentRow(), 1);

    // The root of the host tree: every row again, from the session's rows only.
    const qsizetype presents = records.size();
    session.nodeClick(session.tree().root());
    // Compared at once, without waiting: the refill has to be complete when nodeClick returns,
    // with no further arrival signalled.
    QCOMPARE(records.size(), presents);
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(column(m, 1), titles);
}

QTEST_MAIN(ZebraListingTest)
#include "zebra_qtest.moc"
