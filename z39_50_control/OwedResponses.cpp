/*
 * Keeps account of which PDUs the other side may send at the moment. requestSent books one
 * response for a request, and accept uses up one booking when that response arrives, refusing what
 * is not owed. Bookings are counted per response tag in m_owed, while access-control challenges
 * use the flag m_challenged instead. Requests therefore have to be booked before their answers are
 * put to accept. allow opens the way for a PDU without a request having been sent.
 */
#include "z39_50_control/detail/OwedResponses.h"

namespace {

// The APDU tags, qualified where used: several of these names are also the
// library's codec namespaces (DeleteResponse, ScanRequest, ...).
namespace pdu {

enum Tag {
    InitRequest = 20,
    InitResponse = 21,
    SearchRequest = 22,
    SearchResponse = 23,
    PresentRequest = 24,
    PresentResponse = 25,
    DeleteRequest = 26,
    DeleteResponse = 27,
    AccessControlRequest = 28,
    AccessControlResponse = 29,
    ResourceReportRequest = 33,
    ResourceReportResponse = 34,
    ScanRequest = 35,
    ScanResponse = 36,
    SortRequest = 43,
    SortResponse = 44,
    Segment = 45,
    ExtendedServicesRequest = 46,
    ExtendedServicesResponse = 47,
    Close = 48,
};

} // namespace pdu

} // namespace

// The 0 for a tag that expects no response matters to requestSent, which tests it as false and
// books nothing.
int OwedResponses::responseTo(int requestTag)
{
    switch (requestTag) {
    case pdu::InitRequest: return pdu::InitResponse;
    case pdu::SearchRequest: return pdu::SearchResponse;
    case pdu::PresentRequest: return pdu::PresentResponse;
    case pdu::DeleteRequest: return pdu::DeleteResponse;
    case pdu::ResourceReportRequest: return pdu::ResourceReportResponse;
    case pdu::ScanRequest: return pdu::ScanResponse;
    case pdu::SortRequest: return pdu::SortResponse;
    case pdu::ExtendedServicesRequest: return pdu::ExtendedServicesResponse;
    default: return 0;
    }
}

void OwedResponses::requestSent(int requestTag)
{
    // Sending the answer settles the open challenge, so accept lets the next one in.
    if (requestTag == pdu::AccessControlResponse)
        m_challenged = false;
    else if (const int response = responseTo(requestTag))
        ++m_owed[response];
}

bool OwedResponses::accept(int pduTag)
{
    switch (pduTag) {
    case pdu::Close: return true;
    // A segment needs an owed PresentResponse but does not use it up: several segments may come
    // before the response that settles the request.
    case pdu::Segment: return m_owed.value(pdu::PresentResponse) > 0;
    case pdu::AccessControlRequest:
        // Challenges come one at a time: the next one only after the answer.
        if (m_challenged)
            return false;
        m_challenged = true;
        return true;
    default: break;
    }
    // Two searches sent make m_owed[23] 2; two SearchResponses pass and a third is refused.
    const auto owed = m_owed.find(pduTag);
    if (owed == m_owed.end() || owed.value() <= 0)
        return false;
    if (--owed.value() == 0)
        m_owed.erase(owed);
    return true;
}

bool OwedResponses::isResponse(int pduTag)
{
    // This list must match the cases of responseTo. A pair added only there would be booked by
    // requestSent but ignored by allow.
    for (int request :
         {pdu::InitRequest, pdu::SearchRequest, pdu::PresentRequest, pdu::DeleteRequest,
          pdu::ResourceReportRequest, pdu::ScanRequest, pdu::SortRequest, pdu::ExtendedServicesRequest})
        if (responseTo(request) == pduTag)
            return true;
    return false;
}

void OwedResponses::allow(int pduTag)
{
    // accept judges a segment by the owed PresentResponse, so allowing one means booking that
    // response, which may then arrive as well.
    if (pduTag == pdu::Segment)
        ++m_owed[pdu::PresentResponse];
    else if (pduTag == pdu::AccessControlRequest)
        m_challenged = false;
    else if (isResponse(pduTag))
        ++m_owed[pduTag];
}
