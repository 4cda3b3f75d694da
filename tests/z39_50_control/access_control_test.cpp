// Access control: the target's challenge reaches the host, and the host's answer goes
// out only for a challenge that came on the open connection.

#include "tests/z39_50_control/ServiceSession.h"

namespace {

// The simple text form of a challenge; the externally defined form comes under tag 0 instead.
constexpr int kChallengeTag = 37;

QByteArray accessRequest(const QList<QByteArray>& children)
{
    return TargetPdus::constructed(TargetPdus::AccessControlRequestTag, BerContext, children);
}

class AccessControl : public ServiceSession
{};

TEST_F(AccessControl, SimpleChallengeIsAnsweredWithUserAndPassword)
{
    openSession();
    target.send(accessRequest({TargetPdus::contextText(kChallengeTag, "who are you?")}));
    const Event request = await({"OnAccessRequest"});
    EXPECT_EQ(request.textArg(0), QStringLiteral("who are you?"));
    // Has to come before Access: it steps over the InitRequest, so that nextReceived returns the
    // answer.
    skipReceived();
    // User and password leave as one string joined by a slash. Below, 9f 26 is tag 38 and 05 the
    // length of "u1/p1"; the outer 08 counts those three octets and the five of text.
    ASSERT_TRUE(control.Access(QStringLiteral("u1"), QStringLiteral("p1")));
    // [29] {[38] "u1/p1"}
    EXPECT_EQ(hex(nextReceived()), spaced("bd 08 9f 26 05 75 31 2f 70 31"));
    EXPECT_EQ(control.Status(), QStringLiteral("End Access"));
    // The password goes to the target and must not turn up in a text the host may show or log.
    EXPECT_FALSE(control.ErrorMsg().contains(QLatin1String("p1")));
}

TEST_F(AccessControl, HostMayAnswerFromInsideTheHandler)
{
    openSession();
    // Set before the challenge is sent, because the answer goes out while the event is still being
    // handled.
    driver.setAccessCredentials(QStringLiteral("cataloguer"), QStringLiteral("pw"));
    target.send(accessRequest({TargetPdus::contextText(kChallengeTag, "password please")}));
    await({"OnAccessRequest"});
    skipReceived();
    const QByteArray answer = nextReceived();
    EXPECT_TRUE(answer.endsWith("cataloguer/pw")) << hex(answer);
}

TEST_F(AccessControl, ExternallyDefinedChallengeReadsAsEmpty)
{
    openSession();
    const QByteArray external = TargetPdus::constructed(
        0, BerContext,
        {TargetPdus::constructed(BerTagExternal, BerUniversal, {TargetPdus::oid("1.2.840.10003.8.1")})});
    target.send(accessRequest({external}));
    // The event is still raised, with no text, so the host learns of a challenge it cannot read as
    // a simple question.
    EXPECT_EQ(await({"OnAccessRequest"}).textArg(0), QString());
}

TEST_F(AccessControl, AnswerWithoutAChallengeIsRefusedAndSendsNothing)
{
    openSession();
    // With the InitRequest counted as seen, nothingMoreReceived below fails on any PDU that the
    // refused call sends.
    skipReceived();
    EXPECT_FALSE(control.Access(QStringLiteral("u1"), QStringLiteral("secret-pw")));
    EXPECT_FALSE(control.ErrorMsg().contains(QLatin1String("secret-pw")));
    EXPECT_FALSE(control.Status().contains(QLatin1String("secret-pw")));
    EXPECT_TRUE(nothingMoreReceived());
}

TEST_F(AccessControl, OneChallengeGetsOneAnswer)
{
    openSession();
    target.send(accessRequest({TargetPdus::contextText(kChallengeTag, "once")}));
    await({"OnAccessRequest"});
    EXPECT_TRUE(control.Access(QStringLiteral("u1"), QStringLiteral("p1")));
    // The first answer used up the challenge, so the same call now fails although the connection
    // is still open.
    EXPECT_FALSE(control.Access(QStringLiteral("u1"), QStringLiteral("p1")));
}

TEST_F(AccessControl, ChallengeOfAnEarlierConnectionIsNotAnsweredOnANewOne)
{
    openSession();
    target.send(accessRequest({TargetPdus::contextText(kChallengeTag, "old")}));
    await({"OnAccessRequest"});
    // The challenge is still unanswered at this point; once the connection is closed, Access must
    // refuse to answer it.
    control.CloseTimeOut();
    EXPECT_FALSE(control.Access(QStringLiteral("u1"), QStringLiteral("p1")));
}

TEST_F(AccessControl, MalformedRequestsAreReportedNotFatal)
{
    openSession();
    // a primitive PDU, then a challenge whose simple form is constructed
    control.injectPdu(TargetPdus::primitive(TargetPdus::AccessControlRequestTag, BerContext, "x"));
    EXPECT_TRUE(control.ErrorMsg().endsWith(QLatin1String("access_request is NULL")));
    control.injectPdu(accessRequest({TargetPdus::constructed(kChallengeTag, BerContext, {})}));
    // A single event means that the primitive PDU raised none, while the challenge with a
    // constructed simple form was passed on with empty text.
    ASSERT_EQ(driver.events().size(), 1);
    EXPECT_EQ(driver.events().first().textArg(0), QString());
    // The header announces five octets of contents and only two follow.
    control.injectPdu(QByteArray::fromHex("bc 05 9f 25")); // cut short
    EXPECT_TRUE(control.ErrorMsg().contains(QLatin1String("Can't build BER code from response")));
}

} // namespace
