#pragma once
// The Resource-1 report of a session's costs: the request for one and the decoded answer.

#include "z39_50_control/TarnicGlobal.h"

#include <QString>

struct BerNode;

struct ResourceReportData
{
    int status = 0;             // 0 success, 1 partial, 2..4 failures
    int currentSessionCost = 0; // estimate type 14
    int totalCost = 0;          // estimate type 16
};

namespace ResourceReport {

inline constexpr const char* kResource1 = "1.2.840.10003.7.1";
inline constexpr int kCurrentSessionCost = 14;
inline constexpr int kTotalCost = 16;

// Fills a resourceReportRequest root [33]: only the preferred report format.
TARNIC_EXPORT bool buildRequest(BerNode* root);

// Reads a resourceReportResponse [34]; false with the control's text when the report
// cannot be read ("No EXTERNAL found", "Nothing inside the EXTERNAL", ...). An estimate
// without a type of its own is not booked under any cost.
TARNIC_EXPORT bool decode(const BerNode* pdu, ResourceReportData* out, QString* error);

// The event's text for a report status ("" for success and partial reports).
TARNIC_EXPORT QString statusText(int status);

} // namespace ResourceReport
