// bmedit's upload commands: a union record submitted from the menu of a
// headless window to a real Zebra as the local server (which holds it and so
// takes the modification), waited for, its image
// written by "bytes", and the status panels printed on the way.

#include <gtest/gtest.h>

#include "record/Iso2709Writer.h"
#include "tests/z39_50_control/peers/MarcFixture.h"
#include "tests/z39_50_control/peers/ZebraServer.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Builds one name and value line in .reg syntax, ending in CRLF; "port" and 210 become
// "port"="210". The value is quoted but not escaped, so callers must pass text without quotes or
// backslashes.
QByteArray regValue(const char* name, const QString& value)
{
    return "\"" + QByteArray(name) + "\"=\"" + value.toUtf8() + "\"\r\n";
}

// The leading CRLF sets the header off from whatever was written before it, so sections can be
// appended one after another. The regValue lines that follow belong to this section until the next
// header.
QByteArray regSection(const char* section)
{
    return "\r\n[HKEY_CURRENT_USER\\Software\\Quillon\\" + QByteArray(section) + "]\r\n";
}

TEST(BmeditUploads, AMenuSubmitReachesZebraAndWaitSeesTheEnd)
{
#ifndef QUILLON_BMEDIT
    GTEST_SKIP() << "bmedit is not built";
#else
    if (!ZebraServer::available())
        GTEST_SKIP() << "Zebra is not installed";
    ZebraServer zebra;
    // The 245 literal below is split after \x1f because a hex escape swallows every hex digit that
    // follows, and the "a" of "aOld" is one.
    ZebraServer::Options options;
    // The union record is there already: a submit of a union record modifies it.
    options.records = {MarcFixture::makeRecord(' ', {{"001", "zq-bmedit-1"},
                                                     {"245", "10\x1f"
                                                             "aOld title"}})};
    ASSERT_TRUE(zebra.start(options)) << zebra.lastError().toStdString();

    QTemporaryDir dir;
    auto record = std::make_shared<colfield>();
    record->submarclen = 1;
    record->marctype = QStringLiteral("usmarc");
    // Each row is tag, indicators and content. The 001 must equal that of the record given to
    // Zebra, or the submit would not meet an existing record.
    const char* fields[][3] = {{"000", "", "nam a"},
                               {"001", "", "zq-bmedit-1"},
                               {"099", "  ", "|aMRV 2000001"},
                               {"245", "10", "|aFrom bmedit"}};
    for (const auto& f : fields)
        record->append(QLatin1String(f[0]), QLatin1String(f[1]), QLatin1String(f[2]), record->marctype,
                       QStringLiteral("nothing"));
    QFile file(dir.filePath(QStringLiteral("book.usl")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(writeIso2709(QStringLiteral("GBK"), QStringLiteral("usmarc"), *record));
    file.close();

    // The field definitions are copied first and the host sections appended to the same file, so a
    // single --settings argument brings both to the tool.
    QFile definitions(QStringLiteral(QUILLON_SETTINGS_SEED "/fields-usmarc.reg"));
    ASSERT_TRUE(definitions.open(QIODevice::ReadOnly));
    QFile settings(dir.filePath(QStringLiteral("settings.reg")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(definitions.readAll());
    // The names form a chain: HostListing lists "zebra", Hosts\zebra holds its address and port,
    // and localehost points back to it by hostname. Changing the name in one place breaks the
    // link.
    settings.write(regSection("QuillcatClient\\Hosts\\HostListing") + regValue("zebra", QStringLiteral("zebra")));
    settings.write(regSection("QuillcatClient\\Hosts\\zebra") + regValue("URL", QStringLiteral("127.0.0.1"))
                   + regValue("port", QString::number(zebra.port())) + regValue("version", QStringLiteral("3"))
                   + regValue("checkuser", QStringLiteral("True"))
                   + regValue("language", QStringLiteral("unicode(UTF-8)"))
                   + regValue("updatepackage", QStringLiteral("1.2.840.10003.9.5.1.1")));
    settings.write(regSection("QuillcatClient\\localehost") + regValue("hostname", QStringLiteral("zebra")));
    settings.write(regSection("QuillcatClient\\localehost\\usdatabase")
                   + regValue("databasename", QStringLiteral("Default")));
    settings.write(regSection("QuillcatClient\\myapp\\uploadtarget")
                   + regValue("localehost", QStringLiteral("True"))
                   + regValue("defaultlan", QStringLiteral("utf-8")));
    // Closing flushes the buffered text to disk, which must happen before the child process opens
    // the file.
    settings.close();

    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    tool.setProcessEnvironment(env);
    // The script names book.usl and sent.bin without a path, so the tool has to run in the
    // temporary directory where the test writes the one and looks for the other.
    tool.setWorkingDirectory(dir.path());
    tool.start(QStringLiteral(QUILLON_BMEDIT),
               {QStringLiteral("--headless"), QStringLiteral("--settings"), settings.fileName(),
                QStringLiteral("--today"), QStringLiteral("20260309")});
    ASSERT_TRUE(tool.waitForStarted(60000));
    // The whole script is sent at once and the channel closed, so the tool meets the end of its
    // input after the last command. The unknown menu name comes last to show that commands are
    // still answered after the upload.
    tool.write("open book.usl\nmenu mnuSubmit\nwait 60\nbytes sent.bin\nmenu nosuch\n");
    tool.closeWriteChannel();
    // The limit is given because the default of 30 seconds could end the test while the tool is
    // still waiting for the upload.
    ASSERT_TRUE(tool.waitForFinished(120000));
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    const QString all = lines.join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("message: 是否要新增馆藏？"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("status1 正在上载"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("connect 1 127.0.0.1:%1").arg(zebra.port()))) << all.toStdString();
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^es 1 "))).size() == 1) << all.toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^init 1 .* utf-8 1 2$"))).size(), 1)
        << all.toStdString();
    // The pattern ties the line to the settings: Default is the usdatabase name and the closing
    // identifier is the updatepackage value. Counting matches instead of looking for one also
    // catches a second upload.
    EXPECT_EQ(lines
                  .filter(QRegularExpression(
                      QStringLiteral("^upload 1 Default 2 .* 1\\.2\\.840\\.10003\\.9\\.5\\.1\\.1$")))
                  .size(),
              1)
        << all.toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^stat up_success .*:Default$"))).size(), 1)
        << all.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("still busy"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("message: 提交完成"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("not available nosuch"))) << all.toStdString();
    QFile sent(dir.filePath(QStringLiteral("sent.bin")));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    // The title is plain ASCII, which has the same bytes in GBK and UTF-8, so this check holds
    // whichever of the two the image is in.
    EXPECT_TRUE(sent.readAll().contains("From bmedit"));
#endif
}

} // namespace
