// Printing a record through the printer into a PDF file, and the font setup.

#include "support/ShellTestEnvironment.h"

#include "record/colfield.h"
#include "shell/RecordPrinter.h"

#include <QFile>
#include <QFontInfo>
#include <QPrinter>
#include <QtTest>

using namespace shell;
using shell::testing::ShellTestEnvironment;

// Prints record fields into PDF files and checks the file or the message that results, then checks
// how a record becomes printable fields and which font stands in for 宋体. The print tests set the
// format and file name on the shared currentPrinter() before calling printText, which reports
// problems through the environment's message sink. Since the printer outlives a single test, each
// print test has to set its own output.
class PrintTextTest : public QObject
{
    Q_OBJECT
private slots:
    void printsIntoPdf();
    void badFieldPrintsNothing();
    void aPrintThatCannotGoOutSaysSo();
    void recordFieldsAsPrinted();
    void songTiMapsToAnInstalledCjkFont();
};

void PrintTextTest::printsIntoPdf()
{
    ShellTestEnvironment env;
    const QString pdf = env.root() + QStringLiteral("record.pdf");
    currentPrinter().setOutputFormat(QPrinter::PdfFormat);
    currentPrinter().setOutputFileName(pdf);
    setDefaultFont();
    QCOMPARE(currentPrinterFont().family(), QStringLiteral("宋体"));
    QCOMPARE(currentPrinterFont().pointSize(), 11);
    // One control field without an indicator and one data field of 66 characters that mixes
    // Chinese and Latin text, so both kinds of field pass through the printer.
    QVERIFY(printText(env.messages(),
                      {{QStringLiteral("001"), QString(), QStringLiteral("CAL012345"), true},
                       {QStringLiteral("200"), QStringLiteral("1 "),
                        QStringLiteral("|a中文题名") + QString(60, QLatin1Char('x')), false}},
                      QStringLiteral("记录"), QStringLiteral("完")));
    QVERIFY(env.messages().shown.isEmpty());
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Every PDF file starts with these five bytes; the size check then rules out a file with
    // little more than a header.
    QVERIFY(file.read(5) == "%PDF-");
    QVERIFY(file.size() > 1000);
}

void PrintTextTest::badFieldPrintsNothing()
{
    ShellTestEnvironment env;
    const QString pdf = env.root() + QStringLiteral("none.pdf");
    currentPrinter().setOutputFormat(QPrinter::PdfFormat);
    currentPrinter().setOutputFileName(pdf);
    // The tag has four characters where the printed records use three. The refusal must show one
    // message and come before the printer creates the file.
    printText(env.messages(), {{QStringLiteral("2000"), QStringLiteral("1 "), QStringLiteral("|ax"), false}}, {},
              {});
    QCOMPARE(env.messages().shown.size(), 1);
    QCOMPARE(env.messages().shown[0].title, QStringLiteral("Quillon"));
    QVERIFY(!QFile::exists(pdf));
}

// A printer that takes no job (a PDF with no file, or one in a folder that is
// not there) prints nothing and says so, instead of passing for printed.
void PrintTextTest::aPrintThatCannotGoOutSaysSo()
{
    ShellTestEnvironment env;
    const QString outputs[] = {QString(), env.root() + QStringLiteral("no-such-folder/record.pdf")};
    for (const QString& output : outputs) {
        // Both rounds share one environment, so the first round's message must go before the
        // second is counted.
        env.messages().shown.clear();
        currentPrinter().setOutputFormat(QPrinter::PdfFormat);
        currentPrinter().setOutputFileName(output);
        QVERIFY(!printText(env.messages(), {{QStringLiteral("001"), QString(), QStringLiteral("CAL1"), true}}, {},
                           {}));
        QCOMPARE(env.messages().texts(), QStringList{printFailedText()});
        QCOMPARE(env.messages().shown[0].title, QStringLiteral("Quillon"));
    }
}

void PrintTextTest::recordFieldsAsPrinted()
{
    colfield record;
    record.marctype = QStringLiteral("usmarc");
    record.submarclen = 1;
    // The fields are expected back in the order of these two inserts, so index 0 is 001 and index
    // 1 is 245.
    record.insert(QStringLiteral("001"), QString(), QStringLiteral("ocm1"), -1);
    record.insert(QStringLiteral("245"), QStringLiteral("10"), QStringLiteral("|aTitle|bSub"), -1);
    const QList<PrintedField> fields = printedFields(record);
    QCOMPARE(fields.size(), 2);
    // Tag 001 is a control field and 245 is not; the subfield marks of 245 stay in the content
    // unsplit.
    QVERIFY(fields[0].controlField);
    QCOMPARE(fields[0].content, QStringLiteral("ocm1"));
    QVERIFY(!fields[1].controlField);
    QCOMPARE(fields[1].tag, QStringLiteral("245"));
    QCOMPARE(fields[1].indicator, QStringLiteral("10"));
    QCOMPARE(fields[1].content, QStringLiteral("|aTitle|bSub"));
}

void PrintTextTest::songTiMapsToAnInstalledCjkFont()
{
    // The substitutions must be installed before the font below is resolved.
    installFontSubstitutions();
    QVERIFY(!QFont::substitutes(QStringLiteral("宋体")).isEmpty());
    // QFontInfo gives the family actually used, not the one asked for. It must be one of the
    // listed substitutes, so the test fails if Qt falls back to some other font or if none of them
    // is installed.
    const QFontInfo info(QFont(QStringLiteral("宋体"), 11));
    QVERIFY2(QFont::substitutes(QStringLiteral("宋体")).contains(info.family(), Qt::CaseInsensitive),
             qPrintable(info.family()));
}

// Supplies main() with the application object that fonts and printing need. The moc include below
// it is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(PrintTextTest)
#include "printtext_qtest.moc"
