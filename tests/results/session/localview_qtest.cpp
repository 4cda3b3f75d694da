// The local-store view through the session's own commands: the page commands
// page the store's keys onto the list, a jump to a record the view does not
// hold keeps the page and says so, and a connect step ends the view.

#include "SessionTestSupport.h"

using namespace results;
using namespace sessiontest;

class LocalViewTest : public QObject
{
    Q_OBJECT
private slots:
    void pageCommandsPageTheStoreKeys();
    void aConnectStepEndsTheView();
};

namespace {

QList<LocalKey> keys(int count)
{
    QList<LocalKey> list;
    for (int n = 1; n <= count; ++n)
        list.append({QStringLiteral("u1"), 100 - n}); // newest id first
    return list;
}

QList<qint64> shownIds(const RecordingList& list)
{
    QList<qint64> ids;
    for (const LocalKey& key : list.local)
        ids.append(key.recordid);
    return ids;
}

} // namespace

void LocalViewTest::pageCommandsPageTheStoreKeys()
{
    Fixture f;
    f.session->showLocalView(keys(12));
    QVERIFY(f.session->isLocalView());
    QCOMPARE(f.list.local.size(), 10);
    QCOMPARE(f.view.pageBoxes.last(), QStringLiteral("第1到10条/12条记录"));

    f.list.local.clear();
    f.session->mnuNextBatch();
    QCOMPARE(shownIds(f.list), (QList<qint64>{89, 88}));
    QCOMPARE(f.view.pageBoxes.last(), QStringLiteral("第11到12条/12条记录"));

    // A jump goes to a record id; one the view does not hold keeps the page shown.
    f.list.local.clear();
    f.session->mnuJump(QStringLiteral("5000"));
    QCOMPARE(f.sink.texts().last(), QStringLiteral("没找到该记录"));
    QVERIFY(f.list.local.isEmpty());
    QCOMPARE(f.session->localPaging()->first(), 11);

    f.session->mnuupbatch();
    QCOMPARE(f.list.local.size(), 10);
    QCOMPARE(f.list.local.first().recordid, 99);
}

void LocalViewTest::aConnectStepEndsTheView()
{
    Fixture f;
    f.session->showLocalView(keys(3));
    f.session->mnuconlocale(); // no local host set: the step says so and connects nothing
    QVERIFY(!f.session->isLocalView());
    QVERIFY(f.session->localPaging() == nullptr);
    f.list.local.clear();
    f.session->mnuNextBatch();
    QVERIFY(f.list.local.isEmpty());
}

QTEST_MAIN(LocalViewTest)
#include "localview_qtest.moc"
