#pragma once
// What a search session hears from its connection table: the events of every
// connection's control, by the connection's index, and the changes of a
// connection's state. The table hands over only the answers that are still
// current (an answer to a request sent before the connection's latest search
// never arrives here); everything else the control reports comes as it is.

#include "results/ConnectionState.h"

#include <QString>

namespace results {

class ConnectionEvents
{
public:
    virtual ~ConnectionEvents() = default;
    virtual void onConnected(int i, int error) = 0;
    virtual void onInitResponse(int i, const QString& charSet, bool accepted, const QString& errorMsg) = 0;
    virtual void onClosed(int i, int reason) = 0;
    virtual void onProxyConnected(int i, int error) = 0;
    virtual void onSearchResponse(int i, int count, int errorCode, const QString& errorMsg,
                                  const QString& additional) = 0;
    virtual void onSortResponse(int i, int status, int errorCode, const QString& errorMsg) = 0;
    virtual void onScanResponse(int i, int status, int entries, int errorCode, const QString& errorMsg) = 0;
    virtual void onPresentAnswer(int i, const QString& referenceId, int returned, int status, int errorCode,
                                 const QString& errorMsg) = 0;
    virtual void onSegmentArrive(int i, int returned, int errorCode, const QString& errorMsg) = 0;
    virtual void onStateChanged(int i, ConnectionState state) = 0;
};

} // namespace results
