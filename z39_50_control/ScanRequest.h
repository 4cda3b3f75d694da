#pragma once
// The start term of a Scan as the host writes it, and the ScanRequest built from it.
//
// "computer/4" scans use 4 from "computer"; "computer/4/1" adds structure 1; a quoted
// term may hold blanks ("\"vol 2\"/21"). Without slash attributes the term is scanned at
// any position in the field. A step size of 78 asks for the use attribute under type
// 127 and is sent as step size 1.

#include "z39_50_control/TarnicGlobal.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct BerNode;

struct ScanAttribute
{
    int type = 0;
    int value = 0;
    bool operator==(const ScanAttribute&) const = default;
};

struct ScanStart
{
    QString term; // without its quotes
    QList<ScanAttribute> attributes;
    int stepSize = 0; // the step size to send
};

namespace ScanRequest {

inline constexpr int kAlternativeUseStep = 78;
inline constexpr int kAlternativeUseType = 127;

TARNIC_EXPORT ScanStart parseStart(const QString& term, int stepSize);

// Fills a scanRequest root [35] with the database names (split at ",", empty pieces
// skipped), the attribute list and the numbers. The term itself depends on the session
// character set: the caller appends it to the returned termListAndStartPoint [102],
// after its AttributeList. nullptr when the pool runs out of memory.
TARNIC_EXPORT BerNode* buildRequest(BerNode* root, const QList<QByteArray>& databaseNames, const ScanStart& start,
                                    int numberOfTermsRequested, int preferredPosition);

} // namespace ScanRequest
