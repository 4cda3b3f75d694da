#include "z39_50_control/detail/OwedResponses.h"

namespace {

enum Tag {
    InitRequest = 20, InitResponse = 21, SearchRequest = 22, SearchResponse = 23,
    PresentRequest = 24, PresentResponse = 25, DeleteRequest = 26, DeleteResponse = 27,
    AccessControlRequest = 28, AccessControlResponse = 29, ResourceReportRequest = 33, ResourceReportResponse = 34,
    ScanRequest = 35, ScanResponse = 36, SortRequest = 43, SortResponse = 44, Segment = 45,
    ExtendedServicesRequest = 46, ExtendedServicesResponse = 47, Close = 48,
};

} // namespace

int OwedResponses::responseTo(int requestTag)
{
    switch (requestTag) {
    case InitRequest: return InitResponse;
    case SearchRequest: return SearchResponse;
    case PresentRequest: return PresentResponse;
    case DeleteRequest: return DeleteResponse;
    case ResourceReportRequest: return ResourceReportResponse;
    case ScanRequest: return ScanResponse;
    case SortRequest: return SortResponse;
    case ExtendedServicesRequest: return ExtendedServicesResponse;
    default: return 0;
    }
}

void OwedResponses::requestSent(int requestTag)
{
    if (requestTag == AccessControlResponse)
        m_challenged = false;
    else if (const int response = responseTo(requestTag))
        ++m_owed[response];
}

bool OwedResponses::accept(int pduTag)
{
    switch (pduTag) {
    case Close:
        return true;
    case Segment:
        return m_owed.value(PresentResponse) > 0;
    case AccessControlRequest:
        // Challenges come one at a time: the next one only after the answer.
        if (m_challenged)
            return false;
        m_challenged = true;
        return true;
    default:
        break;
    }
    const auto owed = m_owed.find(pduTag);
    if (owed == m_owed.end() || owed.value() <= 0)
        return false;
    if (--owed.value() == 0)
        m_owed.erase(owed);
    return true;
}

bool OwedResponses::isResponse(int pduTag)
{
    for (int request : {InitRequest, SearchRequest, PresentRequest, DeleteRequest,
                        ResourceReportRequest, ScanRequest, SortRequest, ExtendedServicesRequest})
        if (responseTo(request) == pduTag)
            return true;
    return false;
}

void OwedResponses::allow(int pduTag)
{
    if (pduTag == Segment)
        ++m_owed[PresentResponse];
    else if (pduTag == AccessControlRequest)
        m_challenged = false;
    else if (isResponse(pduTag))
        ++m_owed[pduTag];
}
