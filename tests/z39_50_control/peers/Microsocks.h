#pragma once
// A SOCKS5 proxy (microsocks) on a free port of 127.0.0.1 that demands a user name and
// a password (RFC 1929) and connects only from 127.0.0.1.

#include "tests/z39_50_control/peers/PeerProcess.h"

class Microsocks : public PeerProcess
{
public:
    static bool available();
    bool start(const QString& userName, const QString& password);
};
