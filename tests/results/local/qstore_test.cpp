// The qstore tool on a fresh folder: a file checked, imported, listed and
// exported again with the lines the tool promises.

#include "LocalStoreFixture.h"

#include "tools/qstore/QstoreTool.h"

using testsupport::titleRecord;

namespace {

class QstoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The commands carry no password, the tool takes it from the environment. That outlives a
        // test, so it is set before each one; otherwise the wrong password of one test could reach
        // the next.
        qputenv("QUILLON_PASSWORD", "1"); // the administrator of a new store
    }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Runs one command on the test's folder, checks its exit code and returns its output lines
    // without the blank ones. What went to the error stream is shown only when the code differs.
    QStringList run(const QStringList& command, int expectedCode = 0)
    {
        QString text;
        QString errors;
        QTextStream out(&text);
        QTextStream err(&errors);
        EXPECT_EQ(qstore::run(dir.path(), command, out, err), expectedCode)
            << text.toStdString() << errors.toStdString();
        out.flush();
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
};

TEST_F(QstoreTest, ChecksImportsListsAndExports)
{
    QFile f(path(QStringLiteral("in.iso")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(titleRecord(QStringLiteral("Alpha")) + "\r\n" + titleRecord(QStringLiteral("Beta")));
    f.close();
    EXPECT_EQ(run({"check", f.fileName()}), QStringList{"iso2709 yes"});
    // A file that is not there is an answer, not a failure: the exit code is still 0.
    EXPECT_EQ(run({"check", path("missing")}), QStringList{"iso2709 no"});
    EXPECT_EQ(run({"import", f.fileName(), "cnmarc", "admin"}), QStringList{"imported 2 first 1 last 2 failed 0"});
    // The newest row comes first, so Beta, number 2, is above Alpha. FFFFFF is the colour of a row
    // whose editing has not begun, the state an import leaves.
    EXPECT_EQ(run({"list", "admin", "edit"}),
              (QStringList{"第1到2条/2条记录", "2 FFFFFF Beta", "1 FFFFFF Alpha"}));
    // A page past the last says there is no such page.
    EXPECT_EQ(run({"list", "admin", "edit", "2"}, 1),
              QStringList{QStringLiteral("error 没有第2页：共2条记录，1页")});
    // The proofreading view takes only rows whose editing is finished, and the imported ones are
    // not.
    EXPECT_EQ(run({"list", "admin", "check"}), QStringList{QStringLiteral("没有记录")});
    EXPECT_EQ(run({"export", path("out.cof"), "admin"}), QStringList{"exported 2"});
    // The exported file must be readable by the import again. The first two rows are still in the
    // store, so the numbers go on at 3.
    EXPECT_EQ(run({"import", path("out.cof"), "cnmarc", "admin"}),
              QStringList{"imported 2 first 3 last 4 failed 0"});
    EXPECT_EQ(run({"export", path("out.col"), "admin", "usmarc"}, 1).size(), 1);
}

TEST_F(QstoreTest, RefusesAWrongPasswordAndAWrongCommand)
{
    qputenv("QUILLON_PASSWORD", "wrong");
    // value(0) gives an empty string when nothing was printed, so a silent failure fails the check
    // instead of reading past the list's end.
    EXPECT_TRUE(run({"list", "admin", "edit"}, 1).value(0).startsWith("error "));
    EXPECT_TRUE(run({"import", "x", "marc21", "admin"}, 1).value(0).startsWith("error "));
}

} // namespace
