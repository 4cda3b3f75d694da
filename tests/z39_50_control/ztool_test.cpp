// ztool's interpreter against the scripted target: the character set it reads records in,
// and that it keeps no events it does not wait for.

#include "tests/z39_50_control/EventWait.h"
#include "tests/z39_50_control/fake_target/FakeTarget.h"
#include "tools/ztool/Ztool.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

namespace tp = TargetPdus;

constexpr char kUtf8Level[] = "1.0.10646.1.0.8";

const QByteArray kTitleUtf8 = QByteArray("\xe4\xb8\xad\xe6\x96\x87\xe4\xb9\xa6"); // 中文书
const QByteArray kTitleGbk = QByteArray("\xd6\xd0\xce\xc4\xca\xe9");              // the same in GBK

struct CharsetCase
{
    const char* name;
    const char* initCharset; // what ztool proposes at Init ("-": nothing)
    bool targetAnswersUtf8;
    QByteArray syntaxOid;
    QByteArray record;
};

class ZtoolCharset : public testing::TestWithParam<CharsetCase>
{};

TEST_P(ZtoolCharset, RecordsAreReadAsTheProgramReadsThem)
{
    const CharsetCase& c = GetParam();
    FakeTarget target;
    tp::InitResponse init;
    if (c.targetAnswersUtf8)
        init.otherInfo = {tp::charsetItem(kUtf8Level)};
    tp::PresentResponse present;
    present.records = {tp::Record{.syntaxOid = c.syntaxOid, .data = c.record}};
    target.expectPdu(tp::InitRequestTag)
        .reply(tp::initResponse(init))
        .expectPdu(tp::SearchRequestTag)
        .reply(tp::searchResponse({.resultCount = 1}))
        .expectPdu(tp::PresentRequestTag)
        .reply(tp::presentResponse(present));
    Tarnic control;
    control.setServer(QStringLiteral("127.0.0.1"));
    control.setPort(target.port());
    QString output;
    QTextStream out(&output);
    Ztool tool(control, out, tarnictest::kEventWaitMs);
    ASSERT_TRUE(tool.connectTarget());
    tool.execute(QStringLiteral("init - - ") + QLatin1String(c.initCharset));
    tool.execute(QStringLiteral("search Default 636F6D/4"));
    tool.execute(QStringLiteral("present 1 1"));
    EXPECT_TRUE(output.contains(QStringLiteral("$a ") + QString::fromUtf8(kTitleUtf8))) << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("error"))) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, ZtoolCharset,
    testing::Values(
        // The target converted a MARC-8 record for the UTF-8 session and left leader/09
        // blank: it is UTF-8 all the same.
        CharsetCase{"Utf8SessionBlankLeader", "utf-8", true, tp::kUsmarcOid,
                    tp::isoRecord(' ', "245", kTitleUtf8)},
        // CNMARC is never MARC-8: outside a Unicode session it is GBK.
        CharsetCase{"CnmarcInGbk", "-", false, tp::kCnmarcOid, tp::isoRecord(' ', "200", kTitleGbk)},
        // Zebra labels its GBK CNMARC records USMARC with leader/09 blank: their fields
        // say CNMARC, so they are GBK, never MARC-8.
        CharsetCase{"CnmarcLabelledUsmarc", "-", false, tp::kUsmarcOid, tp::isoRecord(' ', "200", kTitleGbk)},
        CharsetCase{"Marc21Unicode", "-", false, tp::kUsmarcOid, tp::isoRecord('a', "245", kTitleUtf8)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZtoolEvents, AWaitKeepsOnlyWhatItWaitsFor)
{
    FakeTarget::ensureApplication();
    Tarnic control;
    OriginDriver driver(control, tarnictest::kEventWaitMs);
    driver.setKeepOnlyAwaited(true);
    // While the driver waits for a search answer, other events keep coming.
    QTimer::singleShot(0, &control, [&] {
        for (int i = 0; i < 100; ++i)
            control.injectPdu(tp::initResponse());
        control.injectPdu(tp::searchResponse({.resultCount = 4}));
    });
    const std::optional<OriginDriver::Event> found = driver.waitFor({"OnSearchResponse"});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->intArg(1), 4);
    EXPECT_TRUE(driver.events().isEmpty());
}

} // namespace
