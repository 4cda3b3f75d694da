// Delete of a result set: the request bytes, the response decoding and the outcome texts.

#include "tests/z39_50_control/ServiceSession.h"
#include "z39_50_control/DeleteResponse.h"
#include "z39_50_control/ber/Ber.h"

#include <gtest/gtest.h>

namespace {

TEST(DeleteRequestBytes, ListDeleteOfOneSet)
{
    BerTree root(berNewTree(26, BerContext));
    // The root's length octet is the sum of its parts: [32] takes 4 octets (9f 20 01 00) and the
    // SEQUENCE 2 + 7, which gives 13, or 0d. Tags 31 and 32 need the longer form that starts with
    // 9f, because a single identifier octet holds tag numbers up to 30 only.
    ASSERT_TRUE(DeleteResponse::buildRequest(root.get(), "Set3"));
    // [26] {[32] 0, SEQUENCE {[31] Set3}}
    EXPECT_EQ(berEncode(root.get()).toHex(' ').toStdString(), "ba 0d 9f 20 01 00 30 07 9f 1f 04 53 65 74 33");
}

// deleteResultSetResponse [27] {[0] operation, [1] {SEQUENCE {[31] Set, [33] list}}, [36] msg}
QByteArray deletePdu(int operation, int listStatus, const char* message)
{
    BerTree root(berNewTree(27, BerContext));
    berAddInteger(root.get(), 0, BerContext, operation);
    // A status of 0 is a real value and is encoded; a negative one leaves out the whole [1]
    // element, so that a case can describe a response without a list.
    if (listStatus >= 0) {
        BerNode* status = berAddConstructed(berAddConstructed(root.get(), 1, BerContext), BerTagSequence,
                                            BerUniversal);
        berAddOctets(status, 31, BerContext, QByteArray("Set3"));
        berAddInteger(status, 33, BerContext, listStatus);
    }
    if (message)
        berAddOctets(root.get(), 36, BerContext, QByteArray(message));
    return berEncode(root.get());
}

// The first three fields go into deletePdu(), the last three are what outcome() must make of them.
struct OutcomeCase
{
    int operation;
    int listStatus;      // -1: no list statuses
    const char* message; // nullptr: none
    bool deleted;
    int code;
    const char* text;
};

class DeleteOutcomes : public testing::TestWithParam<OutcomeCase>
{};

TEST_P(DeleteOutcomes, CodeAndText)
{
    const OutcomeCase& c = GetParam();
    BerTree root(berNewPool());
    const QByteArray pdu = deletePdu(c.operation, c.listStatus, c.message); // the tree points into it
    ASSERT_TRUE(berParse(pdu, root.get()));
    DeleteResponseData data;
    ASSERT_TRUE(DeleteResponse::decode(root.get(), &data));
    const DeleteOutcome outcome = DeleteResponse::outcome(data);
    EXPECT_EQ(outcome.deleted, c.deleted);
    EXPECT_EQ(outcome.errorCode, c.code);
    EXPECT_EQ(outcome.errorText, QByteArray(c.text));
}

// The cases fix how the code is chosen. Operation 0 means deleted, and a message is then dropped.
// Otherwise a nonzero list status wins over the operation: 9 with 10 gives 10, while 9 with 0
// stays 9. A message from the target replaces the built-in text, and codes without one, here 11
// and -1, give an empty text.
INSTANTIATE_TEST_SUITE_P(
    Responses, DeleteOutcomes,
    testing::Values(OutcomeCase{0, -1, nullptr, true, 0, ""}, OutcomeCase{0, 0, "ignored on success", true, 0, ""},
                    OutcomeCase{1, -1, nullptr, false, 1, "Result set did not exist"},
                    OutcomeCase{9, 10, nullptr, false, 10, "Result set in use"},
                    OutcomeCase{9, 0, nullptr, false, 9, "Not all requested result sets deleted"},
                    OutcomeCase{7, -1, nullptr, false, 7, "Bulk delete not suported"},
                    OutcomeCase{3, 4, "busy here", false, 4, "busy here"},
                    OutcomeCase{11, -1, nullptr, false, 11, ""}, OutcomeCase{-1, -1, nullptr, false, -1, ""}));

TEST(DeleteResponseDecode, OtherPduIsRefused)
{
    BerTree root(berNewTree(25, BerContext));
    DeleteResponseData data;
    EXPECT_FALSE(DeleteResponse::decode(root.get(), &data));
}

TEST(DeleteResponseDecode, FirstListEntryThatIsNoSequenceIsIgnored)
{
    BerTree root(berNewTree(27, BerContext));
    berAddInteger(root.get(), 0, BerContext, 9);
    // [33] stands directly in [1], without the SEQUENCE that deletePdu() puts around it. Were it
    // read, the code would be 10, as for 9 with 10 in the cases above.
    berAddInteger(berAddConstructed(root.get(), 1, BerContext), 33, BerContext, 10);
    DeleteResponseData data;
    ASSERT_TRUE(DeleteResponse::decode(root.get(), &data));
    EXPECT_EQ(DeleteResponse::outcome(data).errorCode, 9);
}

// ---- through the control ----

class DeleteService : public ServiceSession
{};

TEST_F(DeleteService, SendsTheNameUnchangedAndReportsTheOutcome)
{
    openSession("yynnnnnnnnnnnnn"); // no named result sets: the name still goes as given
    // Drops what the session opening sent, so that nextReceived() yields the delete request.
    skipReceived();
    ASSERT_TRUE(control.Delete(QStringLiteral("Set3")));
    EXPECT_EQ(hex(nextReceived()), "ba 0d 9f 20 01 00 30 07 9f 1f 04 53 65 74 33");
    target.send(deletePdu(9, 10, nullptr));
    const Event answer = await({"OnDeleteResponse"});
    EXPECT_FALSE(answer.boolArg(0));
    EXPECT_EQ(answer.intArg(1), 10);
    EXPECT_EQ(answer.textArg(2), QStringLiteral("Result set in use"));
}

TEST_F(DeleteService, EmptyNameOrNoConnectionIsRefused)
{
    openSession();
    // Tested while the connection is still open, so the refusal can only come from the empty name.
    // It leaves ErrorMsg() empty, unlike the refusal after CloseTimeOut().
    EXPECT_FALSE(control.Delete(QString()));
    EXPECT_EQ(control.ErrorMsg(), QString());
    control.CloseTimeOut();
    EXPECT_FALSE(control.Delete(QStringLiteral("Set1")));
    EXPECT_TRUE(control.ErrorMsg().endsWith(QLatin1String("connection has close")));
}

TEST_F(DeleteService, ResponseThatIsNoDeleteResponseFiresNothing)
{
    openSession();
    // A primitive element has no children to decode. The PDU is handed to the control directly,
    // and the error text is checked without waiting for an event.
    control.injectPdu(TargetPdus::primitive(TargetPdus::DeleteResponseTag, BerContext, "\x01"));
    EXPECT_TRUE(control.ErrorMsg().endsWith(QLatin1String("delete_response is NULL")));
    for (const Event& event : driver.events())
        EXPECT_NE(event.name, QStringLiteral("OnDeleteResponse"));
}

} // namespace
