#pragma once
// The answers a target still owes one association: one entry per request sent and not
// yet answered, kept by the tag of the response that will answer it. The dispatcher asks
// it about every received PDU, so that a response nobody asked for (a target that keeps
// sending them) is caught instead of reaching the host as an event.
//
// Tags are the context-class APDU tags of Z39.50. It trusts nothing about the PDUs: an
// unknown tag is simply never owed.

#include <QHash>

class OwedResponses
{
public:
    // The tag of the response that answers a request of that tag; 0 when the PDU asks
    // for no answer (a Close, an access control response).
    static int responseTo(int requestTag);

    // A PDU of that tag went out (an access control response answers the challenge).
    void requestSent(int requestTag);
    // The target sent a PDU of that tag. True when it may come now: a response that
    // answers an outstanding request (which is then no longer owed), a segment while a
    // present is outstanding, an access challenge while no other one waits for its
    // answer, or a Close.
    bool accept(int pduTag);
    // Lets one PDU of that tag through as if its request had been sent.
    void allow(int pduTag);
    // The association ended: nothing is owed any more.
    void clear()
    {
        m_owed.clear();
        m_challenged = false;
    }

private:
    static bool isResponse(int pduTag);

    QHash<int, int> m_owed;    // response tag -> requests waiting for it
    bool m_challenged = false; // an access challenge waits for the origin's answer
};
