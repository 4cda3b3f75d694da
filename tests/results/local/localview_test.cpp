// The local views: which rows each view lists and in which order, the version
// and character set it shows, the status colours, the page text and size.

#include "LocalStoreFixture.h"

#include "platform/core/SettingsStore.h"
#include "results/local/LocalView.h"

using namespace results;
using testsupport::titleRecord;

namespace {

struct StatusCase
{
    LocalViewKind kind;
    std::optional<int> editstatus;
    std::optional<int> checkstatus;
    int code;
    quint32 colour;
};

TEST(LocalViewStatus, CodesAndColoursFollowTheWorkingState)
{
    const auto E = LocalViewKind::Edit;
    const auto P = LocalViewKind::Proofread;
    const std::optional<int> null;
    const QList<StatusCase> cases = {
        {E, 0, 0, 1, 0xFFFFFF},    {E, null, 0, 1, 0xFFFFFF}, {E, 1, 0, 2, 0xFF0000}, {E, 2, 0, 3, 0x00FF00},
        {E, 3, 0, 6, 0x80000010},  {E, 2, 1, 4, 0x0000FF},    {E, 1, 1, 4, 0x0000FF}, {E, 2, 2, 5, 0x00FFFF},
        {E, 2, null, 5, 0x00FFFF}, {P, 2, null, 1, 0xFFFFFF}, {P, 2, 0, 1, 0xFFFFFF}, {P, 2, 1, 2, 0xFF0000},
        {P, 2, 2, 3, 0x00FF00},    {P, 2, 3, 6, 0x80000010},
    };
    for (const auto& c : cases) {
        const int code = localStatusCode(c.kind, c.editstatus, c.checkstatus);
        EXPECT_EQ(code, c.code) << int(c.kind) << " " << c.editstatus.value_or(-1) << " "
                                << c.checkstatus.value_or(-1);
        EXPECT_EQ(localStatusColour(code), c.colour) << code;
    }
    EXPECT_EQ(localStatusColour(0), 0xFFFFFFu);
}

TEST(LocalViewPage, TextAndSizeFromTheSetting)
{
    EXPECT_EQ(localPageText(1, 10, 57), QStringLiteral("第1到10条/57条记录"));
    QTemporaryDir dir;
    const QList<QPair<QString, int>> cases = {
        {QStringLiteral("\"batch\"=\"25\""), 25},
        {QStringLiteral("\"batch\"=\"many\""), 10},
        {QStringLiteral("\"other\"=\"25\""), 10},
    };
    int n = 0;
    for (const auto& [line, size] : cases) {
        const QString reg = QDir(dir.path()).filePath(QStringLiteral("s%1.reg").arg(n));
        QFile f(reg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\batch]\r\n"
                               "%1\r\n")
                    .arg(line)
                    .toUtf8());
        f.close();
        platform::SettingsStore settings(QDir(dir.path()).filePath(QStringLiteral("st%1").arg(n++)));
        ASSERT_TRUE(settings.importRegFile(reg));
        EXPECT_EQ(localPageSize(settings), size) << line.toStdString();
    }
}

class LocalViewTest : public testsupport::LocalStoreFixture
{
protected:
    qint64 add(const QString& editid, const QString& marctype, std::optional<int> editstatus,
               const QString& checkid = QString(), std::optional<int> checkstatus = 0)
    {
        shell::MarcRow row;
        row.editid = editid;
        row.marctype = marctype;
        row.editmarc = titleRecord(QStringLiteral("edited"));
        row.language = QStringLiteral("unicode");
        row.editstatus = editstatus;
        row.checkid = checkid;
        row.checkstatus = checkstatus;
        if (!checkid.isNull()) {
            row.checkmarc = titleRecord(QStringLiteral("proofread"));
            row.checklan = QStringLiteral("utf-8");
        }
        return store.records().insert(row);
    }
    QString me() const { return QString::number(login.loginuserid); }
    // 57 rows of the edit view (record numbers 1 to 57), another user's and an authority row.
    void addEditRows()
    {
        for (int i = 0; i < 57; ++i)
            add(me(), QStringLiteral("cnmarc"), 1);
        add(QStringLiteral("99"), QStringLiteral("cnmarc"), 1);
        add(me(), QStringLiteral("gfusmarc"), 1);
    }
};

TEST_F(LocalViewTest, TheEditViewPagesTheUsersOwnRowsNewestFirst)
{
    addEditRows();
    LocalView view(store, LocalViewKind::Edit, login.loginuserid);
    EXPECT_EQ(view.total(), 57);
    const auto first = view.page(1, 10);
    ASSERT_EQ(first.size(), 10);
    EXPECT_EQ(first.first().recordid, 57);
    EXPECT_EQ(first.last().recordid, 48);
    EXPECT_EQ(first.first().charset, QStringLiteral("ucs-2"));
    EXPECT_EQ(first.first().status, 2);
    EXPECT_EQ(view.page(51, 10).size(), 7);
    EXPECT_EQ(view.page(51, 10).last().recordid, 1);
}

TEST_F(LocalViewTest, PagesNextToTheShownOneGoByItsKeys)
{
    for (int i = 0; i < 57; ++i)
        add(me(), QStringLiteral("cnmarc"), 1);
    LocalView view(store, LocalViewKind::Edit, login.loginuserid);
    const auto first = view.page(1, 10);
    const LocalPagePlace shown = localPagePlace(1, first);
    EXPECT_EQ(shown.firstKey, 57);
    EXPECT_EQ(shown.lastKey, 48);
    // Another window saves a record and deletes one of the page's rows meanwhile:
    // the next page goes on after the shown one, neither repeating nor skipping a row.
    add(me(), QStringLiteral("cnmarc"), 1);
    ASSERT_TRUE(store.records().remove(me(), 50));
    const auto next = view.page(11, 10, shown);
    ASSERT_EQ(next.size(), 10);
    EXPECT_EQ(next.first().recordid, 47);
    EXPECT_EQ(next.last().recordid, 38);
    const LocalPagePlace second = localPagePlace(11, next);
    // The page before it ends right before it; the same page again starts where it did.
    const auto back = view.page(1, 10, second);
    ASSERT_EQ(back.size(), 10);
    EXPECT_EQ(back.first().recordid, 58);
    EXPECT_EQ(back.last().recordid, 48);
    EXPECT_EQ(view.page(11, 10, second).first().recordid, 47);
    // A previous page near the start takes the rows before, then fills up from the shown page.
    const auto jumped = view.page(4, 10);
    const auto start = view.page(1, 10, localPagePlace(4, jumped));
    ASSERT_EQ(start.size(), 10);
    EXPECT_EQ(start.first().recordid, 58);
    EXPECT_EQ(start[3].recordid, jumped.first().recordid);
}

// A jump finds its page on the view's index from the nearer end when the
// count is known: the same rows as counted from the start; nothing past the
// end, also when more rows were counted than are left.
TEST_F(LocalViewTest, JumpsFindTheSameRowsFromEitherEnd)
{
    addEditRows();
    LocalView view(store, LocalViewKind::Edit, login.loginuserid);
    const struct
    {
        qint64 first;
        qint64 total;
        int rows;
        qint64 firstKey;
    } cases[] = {{2, 57, 10, 56}, {28, 57, 10, 30}, {29, 57, 10, 29}, {48, 57, 10, 10}, {51, 57, 7, 7},
                 {57, 57, 1, 1},  {58, 57, 0, 0},   {80, 57, 0, 0},   {120, 200, 0, 0}, {48, -1, 10, 10}};
    for (const auto& c : cases) {
        const auto rows = view.page(c.first, 10, {}, c.total);
        ASSERT_EQ(rows.size(), c.rows) << c.first << " of " << c.total;
        if (c.rows > 0) {
            EXPECT_EQ(rows.first().recordid, c.firstKey) << c.first << " of " << c.total;
            EXPECT_EQ(rows.last().recordid, c.firstKey - c.rows + 1) << c.first << " of " << c.total;
        }
    }
}

TEST_F(LocalViewTest, TheProofreadingViewShowsFreeAndOwnFinishedRows)
{
    const qint64 free = add(QStringLiteral("7"), QStringLiteral("usmarc"), 2);
    const qint64 mine = add(QStringLiteral("7"), QStringLiteral("usmarc"), 2, me(), 1);
    add(QStringLiteral("7"), QStringLiteral("usmarc"), 2, QStringLiteral("8"), 1); // taken
    add(QStringLiteral("7"), QStringLiteral("usmarc"), 1);                         // unfinished
    add(QStringLiteral("7"), QStringLiteral("gfusmarc"), 2);                       // authority
    LocalView view(store, LocalViewKind::Proofread, login.loginuserid);
    EXPECT_EQ(view.total(), 2);
    const auto rows = view.page(1, 10);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].recordid, mine);
    EXPECT_EQ(rows[0].status, 2);
    EXPECT_EQ(rows[0].charset, QStringLiteral("utf-8"));
    EXPECT_TRUE(rows[0].record.contains("proofread"));
    EXPECT_EQ(rows[1].recordid, free);
    EXPECT_EQ(rows[1].status, 1);
    EXPECT_TRUE(rows[1].record.contains("edited"));
}

} // namespace
