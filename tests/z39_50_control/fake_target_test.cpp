// The scripted fake target itself: its PDU builders decode to what a target sends, and its
// script handles echoing answers, reconnections and silence.

#include "tests/z39_50_control/EventWait.h"
#include "tests/z39_50_control/fake_target/FakeTarget.h"
#include "z39_50_control/Tarnic.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

using namespace TargetPdus;

// Decodes what a builder returned with the control's own codec, so the tests can look fields up by
// tag. The tree and the bytes it was parsed from are both members, which keeps the returned nodes
// usable until the test ends.
class TargetPdusTest : public ::testing::Test
{
protected:
    // EXPECT is used because gtest's ASSERT macros need a function returning void. After a failed
    // parse the test therefore goes on with whatever the tree holds.
    const BerNode* parse(const QByteArray& pdu)
    {
        m_keep = pdu;
        EXPECT_TRUE(berParse(m_keep, tree.get()));
        return tree.get();
    }
    BerTree tree{berNewPool()};

private:
    // Nodes can refer to the parsed bytes, and a builder's result passed in directly is a
    // temporary that is gone after the statement.
    QByteArray m_keep;
};

TEST_F(TargetPdusTest, InitResponseCarriesItsFieldsAndItems)
{
    InitResponse init;
    init.result = false;
    // Differs from the default options and sets the last bit, so a bit string cut short or filled
    // from the defaults would show up.
    init.options = "yynnnnnnnnnnnny";
    init.otherInfo = {binaryItem("LIB01"), externalItem("1.2.840.10003.100", {contextText(127, "http://notice")})};
    const BerNode* pdu = parse(initResponse(init));
    EXPECT_EQ(pdu->tag, InitResponseTag);
    EXPECT_EQ(pdu->cls, BerContext);
    EXPECT_EQ(berGetBitString(berFindChild(pdu, 3)), "yyy");
    EXPECT_EQ(berGetBitString(berFindChild(pdu, 4)), "yynnnnnnnnnnnny");
    EXPECT_EQ(berGetInteger(berFindChild(pdu, 12)), 0);
    EXPECT_EQ(berGetString(berFindChild(pdu, 111)), "Scripted test target");
    const BerNode* other = berFindChild(pdu, 201);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->count, 2);
    // Tag 16 is the SEQUENCE around an item. Both items have that tag, so the second one is
    // reached below as the sibling of the first.
    EXPECT_EQ(berGetString(berFindPath(other, {16, 3})), "LIB01");
    const BerNode* external = berFindChild(berNextSibling(berFirstChild(other)), 4);
    EXPECT_EQ(berGetOid(berFirstChild(external)), "1.2.840.10003.100");
    EXPECT_EQ(berGetString(berFindPath(external, {0, 127})), "http://notice");
}

TEST_F(TargetPdusTest, PresentResponseHoldsOctetAlignedRecords)
{
    Record marc;
    marc.data = "00026nam";
    marc.indirectReference = 3;
    Record diagnostic;
    diagnostic.diagnostic = Diagnostic{.condition = 14, .addinfo = "system error"};
    // The count and the next position are left unset, so the builder has to derive 2 and 3 from
    // the two records.
    const BerNode* pdu = parse(presentResponse({.presentStatus = 2, .records = {marc, diagnostic}}));
    EXPECT_EQ(pdu->tag, PresentResponseTag);
    EXPECT_EQ(berGetInteger(berFindChild(pdu, 24)), 2);
    EXPECT_EQ(berGetInteger(berFindChild(pdu, 25)), 3);
    EXPECT_EQ(berGetInteger(berFindChild(pdu, 27)), 2);
    const BerNode* records = berFindChild(pdu, 28);
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->count, 2);
    const BerNode* first = berFirstChild(records);
    EXPECT_EQ(berGetString(berFindChild(first, 0)), "Default");
    // The path goes through record [1] and its choice [1] to the EXTERNAL. The second record takes
    // choice [2] instead, which leads to the SEQUENCE (16) of its diagnostic.
    const BerNode* external = berFindPath(first, {1, 1, BerTagExternal});
    ASSERT_NE(external, nullptr);
    EXPECT_EQ(berGetOid(berFindChild(external, BerTagOid, BerUniversal)), kUsmarcOid);
    EXPECT_EQ(berGetInteger(berFindChild(external, BerTagInteger, BerUniversal)), 3);
    EXPECT_EQ(berGetString(berFindChild(external, 1, BerContext)), "00026nam");
    const BerNode* surrogate = berFindPath(berNextSibling(first), {1, 2, 16});
    EXPECT_EQ(berGetInteger(berFindChild(surrogate, BerTagInteger)), 14);
    EXPECT_EQ(berGetString(berFindChild(surrogate, BerTagVisibleString)), "system error");
}

TEST_F(TargetPdusTest, SearchResponseAndClose)
{
    SearchResponse search;
    search.resultCount = 5;
    search.searchStatus = false;
    search.diagnostic = Diagnostic{.condition = 114, .addinfo = "1016"};
    const BerNode* pdu = parse(searchResponse(search));
    EXPECT_EQ(berGetInteger(berFindChild(pdu, 23)), 5);
    EXPECT_EQ(berGetInteger(berFindChild(pdu, 22)), 0);
    // The [130] tag replaces the SEQUENCE tag, so the condition (tag 2, INTEGER) and addinfo (tag
    // 26, VisibleString) are found directly below it.
    const BerNode* diag = berFindChild(pdu, 130);
    EXPECT_EQ(berGetInteger(berFindChild(diag, 2)), 114);
    EXPECT_EQ(berGetString(berFindChild(diag, 26)), "1016");

    // Pins the exact bytes. Tag 48 does not fit in one byte, hence bf 30; 211 is 128 + 83, hence
    // 9f 81 53. The reason takes 5 bytes with its header and the 12-character text takes 14, which
    // gives the length 0x13 = 19.
    EXPECT_EQ(TargetPdus::close(0, "not avaiable").toHex(' '),
              QByteArray("bf 30 13 9f 81 53 01 00 83 0c 6e 6f 74 20 61 76 61 69 61 62 6c 65"));
    EXPECT_GT(largePresentResponse(50000).size(), 49152);
}

// The update answers as the control reads them: its six event values and the returned record.
TEST(TargetPdusEs, TheControlReadsEveryPart)
{
    // One answer with the values the control should report for it. The name is printed with a
    // failed check to tell the cases apart.
    struct Case
    {
        const char* name;
        EsResponse es;
        int esStatus;
        const char* esError;
        int updateStatus;
        const char* updateError;
        const char* errorMsg;
        QByteArray record;
    };
    EsResponse accepted{.esError = "1MRV 0042 ok", .record = "00026nam"};
    // Without a task package the control is expected to report update status 0, although the
    // builder's updateStatus field still holds its default of 1.
    EsResponse refused{.esStatus = 3, .esError = "no such package", .esErrorCondition = 221, .taskPackage = false};
    EsResponse failed{
        .updateStatus = 3, .updateError = "bad record", .recordError = "field 200", .recordErrorCondition = 224};
    EsResponse done{.taskPackage = false};
    const Case cases[] = {
        {"accepted with a record", accepted, 1, "1MRV 0042 ok", 1, "", "", "00026nam"},
        {"refused operation", refused, 3, "no such package", 0, "", "", {}},
        {"failed update", failed, 1, "", 3, "bad record", "field 200", {}},
        {"done without a task package", done, 1, "", 0, "", "", {}},
    };
    for (const Case& c : cases) {
        // A new control for each case, so a record or status left from the previous answer cannot
        // satisfy the checks.
        Tarnic control;
        // No case expects -1, so a signal that never arrives fails the status checks.
        int esStatus = -1, updateStatus = -1;
        QString esError, updateError, errorMsg;
        QByteArray record;
        QObject::connect(&control, &Tarnic::OnESResponse,
                         [&](int s, const QString& e, int us, const QString& ue, int, const QString& msg) {
                             esStatus = s;
                             esError = e;
                             updateStatus = us;
                             updateError = ue;
                             errorMsg = msg;
                             // A TarnicError leaves the record empty, which is what the cases
                             // without a returned record expect.
                             try {
                                 record = control.RecordBytes();
                             } catch (const TarnicError&) {
                             }
                         });
        // The checks follow with no wait in between, so the signal has to be emitted before
        // injectPdu returns.
        control.injectPdu(esResponse(c.es));
        EXPECT_EQ(esStatus, c.esStatus) << c.name;
        EXPECT_EQ(esError, QString::fromLatin1(c.esError)) << c.name;
        EXPECT_EQ(updateStatus, c.updateStatus) << c.name;
        EXPECT_EQ(updateError, QString::fromLatin1(c.updateError)) << c.name;
        EXPECT_EQ(errorMsg, QString::fromLatin1(c.errorMsg)) << c.name;
        EXPECT_EQ(record, c.record) << c.name;
    }
}

TEST(FakeTargetScript, EchoesReconnectsAndFallsSilent)
{
    FakeTarget target;
    // The script spans two connections: the first is answered with an echo of its request and
    // closed, the second gets one reply and then silence.
    target.expectPdu(SearchRequestTag)
        .replyWith([](const QByteArray& request) { return TargetPdus::close(1, request.toHex()); })
        .closeConnection()
        .expectConnection()
        .expectPdu(CloseTag)
        .reply(TargetPdus::close(2))
        .staySilent()
        .reply(TargetPdus::close(3)); // never sent

    // Not a full search, only a well-formed element with the expected tag: b6 03 8d 01 01. The
    // echo therefore carries the text "b6038d0101".
    const QByteArray request = constructed(SearchRequestTag, BerContext, {contextInteger(13, 1)});
    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, target.port());
    first.write(request);
    // connectToHost has already taken the socket out of UnconnectedState, so reaching it again
    // means the connection has ended. The reply is scripted before the close and can then be read
    // whole.
    ASSERT_TRUE(FakeTarget::waitUntil([&] { return first.state() == QAbstractSocket::UnconnectedState; },
                                      tarnictest::kEventWaitMs));
    EXPECT_EQ(first.readAll(), TargetPdus::close(1, request.toHex()));

    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, target.port());
    // The close PDU is bf 30 05 9f 81 53 01 00. The first three bytes are just its tag and length,
    // so the target must wait for the rest before it can match the step.
    second.write(TargetPdus::close(0).left(3));
    // The condition is never true, which makes this a plain delay that keeps the two writes apart.
    FakeTarget::waitUntil([] { return false; }, 20);
    second.write(TargetPdus::close(0).mid(3));
    ASSERT_TRUE(target.waitForScript(tarnictest::kEventWaitMs));
    // Waits for the full length, since TCP may deliver the reply in pieces.
    ASSERT_TRUE(FakeTarget::waitUntil([&] { return second.bytesAvailable() >= TargetPdus::close(2).size(); },
                                      tarnictest::kEventWaitMs));
    // Gives a wrongly sent third close time to arrive; it would then make the comparison of
    // readAll below fail.
    FakeTarget::waitUntil([] { return false; }, 50);
    EXPECT_EQ(second.readAll(), TargetPdus::close(2));
    // The PDUs of both connections are in one list, and the one written in two parts appears as a
    // single entry.
    EXPECT_EQ(target.receivedPdus(), (QList<QByteArray>{request, TargetPdus::close(0)}));
    EXPECT_EQ(target.receivedTags(), (QList<int>{SearchRequestTag, CloseTag}));
    EXPECT_EQ(target.connectionCount(), 2);
    EXPECT_TRUE(target.failures().isEmpty()) << target.failures().join('\n').toStdString();
}

TEST(FakeTargetScript, WrongTagIsAFailure)
{
    FakeTarget target;
    target.expectPdu(InitRequestTag);
    QTcpSocket origin;
    origin.connectToHost(QHostAddress::LocalHost, target.port());
    origin.write(TargetPdus::close(0));
    // A mismatch has to end the script as well. The wait succeeds, and the error is seen only in
    // failures().
    ASSERT_TRUE(target.waitForScript(tarnictest::kEventWaitMs));
    EXPECT_EQ(target.failures().size(), 1);
}

// A MARC 21 record in ISO 2709 from (tag, field data) pairs.
QByteArray iso2709(const QList<QPair<QByteArray, QByteArray>>& fields)
{
    QByteArray directory;
    QByteArray data;
    for (const auto& [tag, content] : fields) {
        // Each entry has 12 bytes: tag, length with terminator, and offset, taken before the field
        // is appended. The fields used below give "001" "0010" "00000" for 9 characters and "245"
        // "0019" "00010" for 18.
        directory += tag + QByteArray::number(content.size() + 1).rightJustified(4, '0')
                     + QByteArray::number(data.size()).rightJustified(5, '0');
        data += content + '\x1e';
    }
    // For those two fields the base is 24 + 24 + 1 = 49. With 29 bytes of data and the record
    // terminator the total is 79.
    const qsizetype base = 24 + directory.size() + 1;
    const qsizetype total = base + data.size() + 1;
    return QByteArray::number(total).rightJustified(5, '0') + "nam  22"
           + QByteArray::number(base).rightJustified(5, '0') + "   4500" + directory + '\x1e' + data + '\x1d';
}

// yaz-client as an independent peer: it must understand what the builders encode, and
// the codec must decode what yaz encodes.
TEST(FakeTargetWithYazClient, ARealOriginUnderstandsTheTarget)
{
    const QString client = QStandardPaths::findExecutable(QStringLiteral("yaz-client"));
    // The client is an external program, so a machine without it skips the test instead of failing
    // it.
    if (client.isEmpty())
        GTEST_SKIP() << "yaz-client is not installed";
    FakeTarget target;
    Record record;
    record.data = iso2709({{"001", "fake-0001"},
                           {"245", "10\x1f"
                                   "aScripted title"}});
    target.expectPdu(InitRequestTag)
        .reply(initResponse())
        .expectPdu(SearchRequestTag)
        .reply(searchResponse({.resultCount = 42}))
        .expectPdu(PresentRequestTag)
        .reply(presentResponse({.records = {record}}));

    // Merging the channels puts the client's error messages into the same output that the failed
    // checks print.
    QProcess yaz;
    yaz.setProcessChannelMode(QProcess::MergedChannels);
    yaz.start(client, {QStringLiteral("tcp:127.0.0.1:%1").arg(target.port())});
    ASSERT_TRUE(yaz.waitForStarted(tarnictest::kEventWaitMs));
    yaz.write("find water\nshow 1\nquit\n");
    // Ends the client's input after the three commands, so it cannot wait for more.
    yaz.closeWriteChannel();
    QByteArray output;
    const bool finished = FakeTarget::waitUntil(
        [&] {
            // Output is collected while the client runs. What it wrote just before exiting may
            // still be unread when the loop ends, hence the second readAll after it.
            output += yaz.readAll();
            return yaz.state() == QProcess::NotRunning;
        },
        tarnictest::kEventWaitMs);
    // Ends a hanging client before the ASSERT below leaves the function and destroys the QProcess.
    if (!finished) {
        yaz.kill();
        yaz.waitForFinished(1000);
    }
    ASSERT_TRUE(finished) << output.toStdString();
    output += yaz.readAll();
    // The v3 comes from the third bit of the default protocolVersion "yyy", which offers version
    // 3.
    EXPECT_TRUE(output.contains("Connection accepted by v3 target")) << output.toStdString();
    EXPECT_TRUE(output.contains("Scripted test target"));
    EXPECT_TRUE(output.contains("Number of hits: 42"));
    EXPECT_TRUE(output.contains("fake-0001"));
    EXPECT_TRUE(output.contains("Scripted title"));
    EXPECT_TRUE(target.failures().isEmpty()) << target.failures().join('\n').toStdString();

    // yaz's InitRequest decodes with the codec.
    ASSERT_FALSE(target.receivedPdus().isEmpty());
    BerTree tree(berNewPool());
    // A named copy keeps the bytes alive while the tree's nodes are read.
    const QByteArray init = target.receivedPdus().first();
    ASSERT_TRUE(berParse(init, tree.get()));
    EXPECT_EQ(berGetString(berFindChild(tree.get(), 111)), "YAZ");
    // Only the first three versions matter, so further bits sent by the client are accepted.
    EXPECT_TRUE(berGetBitString(berFindChild(tree.get(), 3)).startsWith("yyy"));
}

} // namespace
